// A level as its designer writes it (assets/levels/level_NN.lvl): the playfield, the start, the
// check-points and camera hints, the shapes (each one picture and one collision outline), the
// entries placed by name, and the joints. From one design come both the level file the game
// reads ("level_NN.xml") and the level's sprite frames, so what is seen is what collides.
//
// Source lines (map units: x right, y down from the top of the screen, 480 units = a 4:3
// screen's height; "#" starts a comment):
//   level N
//   frame X Y W H                       the playfield
//   start Y                             the ball's centre height; it starts at frame x + 81.25
//   check X Y                           a check-point, in order
//   view X F H                          camera hint: ball held at fraction F, camera centred on H
//   shape NAME box W H [OPTIONS]        a W x H box centred on its origin
//   shape NAME circle D [OPTIONS]       a circle of diameter D
//   shape NAME poly X,Y X,Y ... [OPTIONS]        one convex polygon
//   shape NAME ground DEPTH X,Y X,Y ... [OPTIONS] terrain: solid from the top outline (left to
//                                       right) down to the local y DEPTH, cut into convex pieces
//   shape NAME water W H                a pool whose origin is its top-left corner (the surface)
//   shape NAME ceiling TOP X,Y X,Y ... [OPTIONS] rock hanging from the local y TOP down to its
//                                       bottom outline (left to right), cut into convex pieces
//     OPTIONS: style S (wood, earth, stone, wheel, ball, metal, leaf, label, rock, rope),
//              sheet a|b|w|main (which of the level's sheets holds the frame; main is
//              Level_NN itself, for a ground piece of a level without an "a" sheet)
//   body NAME SHAPE X Y [KEY VALUE ...] a sprite and a body (the frame is the shape's name)
//   hidden NAME SHAPE X Y [KEY VALUE ...] a body only: its shape is never drawn
//   sprite NAME SHAPE X Y [KEY VALUE ...] a sprite only
//   place NAME X Y [KEY VALUE ...]      an entry whose picture a shared sheet holds (a volume's
//                                       track line): no shape, nothing drawn for the level
//   enemy NAME X Y [KEY VALUE ...]      a box enemy's body (its pictures live in the enemy sheets)
//   star X Y [KEY VALUE ...]            star1, star2 ... in order
//   pit X Y W H                         precipice1 ... : falling in loses a life
//   joint revolute A B X Y [motor SPEED TORQUE] [limit A B] [col]
//   joint prismatic A B X Y AX AY [motor SPEED FORCE [off]] [limit A B] [col]
//                                       ("off": the speed and force are kept for an object that
//                                       starts the motor itself, a door)
//   joint distance A B X1 Y1 X2 Y2 [col]
//   joint weld A B X Y
//   joint rope A B X1 Y1 X2 Y2 MAXLENGTH [col]
//   joint gear A B J1 J2 RATIO         couples joints J1 and J2 (earlier numbers)
//   joint none                          keeps a number with no joint
//   cave N X,FLOOR,CEIL X,FLOOR,CEIL ... a cave passage (volume 5): hidden bodies body_N (the
//                                       floor) and body_N+1 (the ceiling), and the visible cave
//                                       area between them (caveMask), one quad per stretch
//   mask X,Y X,Y ...                    one more convex polygon of the visible cave area
//   gate ENTRY [ENTRY ...]              mechanism entries that, held shut together, must keep the
//                                       committed normal replay from winning (the level checks
//                                       play it so); a comment line just above says what the
//                                       gate blocks. Nothing of it goes into the level file.
//   ambush START ENTRY [ENTRY ...]      enemies (or a boss) meant to threaten a ball that waits
//                                       at a start (0: the level's start, K: a restart at
//                                       check-point K; a boss hall's 1 and 2 are its
//                                       fight's phases) at once: the idle-start check lets a
//                                       ball idle there be lost. A comment line just above says
//                                       why; nothing of it goes into the level file.
//   child NAME PATH [KEY VALUE ...]     an element inside entry NAME's element: PATH "rolls/r"
//                                       adds an r to NAME's (first) rolls, "visArea" a visArea
// KEY VALUE pairs: rot, type (static|kinematic|dynamic), den, frc, rst, z, sens, lDamp, aDamp;
// any other key is written as an attribute as it stands (x1, x2, phase, ach ...); ach, image and
// graph (a platform's frame) take a word, the others a number.
//
// Levels without a sheet of their own (volumes 4 and 5 but the last level) show only frames of
// their volume's shared sheet; they are built with:
//   piece FRAME X Y [KEY VALUE ...]     a static body "body_N" (N counts from 0 in source order)
//                                       drawn with the shared frame FRAME; it collides with the
//                                       frame's box (see sharedPieces)
//   place NAME X Y [KEY VALUE ...]      (above) also serves for signs and markers
//   laser NAME X,Y X,Y ... [KEY VALUE ...]  a laser line: an emitter at each end point facing
//                                       along the line, a glowing reflector at each inner point,
//                                       and a thin sensor "body_N" along the segments that kills
// In levels 47-59 the start teleport "beginTeleport" is written at the ball's start.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/level/level_validator.h"

namespace kxlevels {

struct Pt {
    double x = 0, y = 0;
};

struct Shape {
    enum class Kind { Box, Circle, Poly, Ground, Water, Ceiling };
    std::string name;
    Kind kind = Kind::Box;
    // A cave's floor or ceiling slab: the level's rock, not something standing on the way.
    enum class Rock { None, Floor, Ceiling };
    Rock rock = Rock::None;
    std::string style;
    std::string sheet;  // "", "a", "b", "w" or "main": Level_NN, Level_NNa ... ("main" = Level_NN)
    double diameter = 0;
    std::vector<Pt> outline;                // the drawn outline (polygons and terrain)
    std::vector<std::vector<Pt>> polygons;  // convex collision pieces, y down
    // The bounding box of the picture, relative to the origin.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

// An element written inside an entry's element (a belt's rolls, a laser line's parts).
struct Child {
    std::string name;
    std::map<std::string, std::string> values;
    std::vector<Child> children;
};

struct Entry {
    enum class Form { Body, Hidden, Sprite, Enemy, Star, Pit, Place, Piece, Laser };
    std::string name;
    Form form = Form::Body;
    std::string shape;
    double x = 0, y = 0;
    std::map<std::string, std::string> values;  // every other attribute, as written
    std::vector<Child> children;
    int line = 0;
    std::string frame;       // a piece's shared frame
    std::string body;        // the "body_N" of a laser line
    std::vector<Pt> points;  // a laser line's points
};

// A frame of a volume's shared sheet that level designs build bodies with: its box in map units,
// centred on the body's origin.
struct SharedPiece {
    const char* frame;
    int volume;
    double w, h;
};
const std::vector<SharedPiece>& sharedPieces();
const SharedPiece* sharedPiece(const std::string& frame);
// Whether the level loads a sheet of its own (Level_NN and its lettered sheets).
bool levelHasOwnSheet(int level);
// What the game's rules for the level ask of its frame; the game's tests hold both to agree.
LevelFrameRules levelFrameRules(int level);

struct Joint {
    std::string type;  // revolute, prismatic, distance, weld, rope, none
    std::string a, b;
    Pt anchor, anchorB, axis;
    bool motor = false, limit = false, collide = false;
    bool motorOff = false;
    double speed = 0, power = 0, limitA = 0, limitB = 0, maxLength = 0, ratio = 0;
    int joint1 = 0, joint2 = 0;
    int line = 0;
};

struct LevelDesign {
    int number = 0;
    double frameX = 0, frameY = 0, frameW = 0, frameH = 0;
    double startY = 0;
    std::vector<Pt> checks;
    struct View {
        double x, f, h;
    };
    std::vector<View> views;
    std::vector<Shape> shapes;
    std::vector<Entry> entries;
    std::vector<Joint> joints;
    // The visible area of a cave level: convex polygons in map units.
    std::vector<std::vector<Pt>> caveMask;
    struct Gate {
        std::vector<std::string> entries;
        std::string blocks;  // the comment above it
        int line = 0;
    };
    std::vector<Gate> gates;
    struct Ambush {
        int start = 0;  // 0: the level's start; K: check-point K
        std::vector<std::string> enemies;
        std::string why;  // the comment above it
        int line = 0;
    };
    std::vector<Ambush> ambushes;
    // The ambush at a start, or null.
    const Ambush* ambushAt(int start) const;

    const Shape* shape(const std::string& name) const;
    double ballX() const { return frameX + 81.25; }
};

// Reads a design; false with "file:line: what" in `error` on a fault.
bool parseLevelDesign(const std::string& text, const std::string& file, LevelDesign* out, std::string* error);
// Reads every "level_NN.lvl" of a folder, in level order.
bool loadLevelDesigns(const std::string& dir, std::vector<LevelDesign>* out, std::string* error);

// Cuts the solid below a top outline (x increasing) down to `depth` into convex pieces of at
// most `maxPoints` points, as few as the outline allows.
std::vector<std::vector<Pt>> cutTerrain(const std::vector<Pt>& top, double depth, size_t maxPoints = 150);

// The level file of a design.
std::string levelXml(const LevelDesign& design);

// The widest stretch along the way through (from the ball's start to the finish line) where
// nothing stands that the ball must deal with: no entry but the floors and drawn-only decor (a
// sprite, a sign, a body that collides with nothing), no gap between or end of a floor that no
// other floor carries on at its height or from a seam, no hole in a floor's top (a sheer drop of
// at least 20 units whose floor comes back up as high within 400 units). A step up or down a
// floor, or from one floor to the next at a seam, is nothing to do. Floors are the terrain, a
// cave's floor rock (its ceiling rock counts for nothing) and every static body or deck at least
// half a screen wide that no joint moves. Where floors lie one above another, each is measured on
// its own as well, holding what stands over it and the ends of the floors above it (a terrain
// buried under another's top is no floor). In map units; `from` and `to` are its ends.
struct EmptyStretch {
    double from = 0, to = 0;
    double width() const { return to - from; }
    double widthPoints() const { return width() * 1.6; }
};
EmptyStretch widestEmptyStretch(const LevelDesign& design);

// Where the pieces of a long strip start, in points right of the strip's left edge: the strip
// itself, then one more piece per whole 2048 points (two for level 11's "land1").
std::vector<double> stripPieceOffsets(int level, const std::string& entry, double widthPoints);
// The frame names of a picture: the shape's own name, and for a strip its pieces' names.
constexpr double kMaxFramePoints = 2048;

}  // namespace kxlevels
