// What a volume's levels do differently from every level, and what one level does differently
// from its volume. Level asks its rules at each such point and knows no level or volume number
// itself. The defaults are the plain rules of the first volume; each volume_N.cpp defines its
// volume's rules, and a level class with exceptions hands Level its own rules derived from them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "game/level/level_validator.h"

class Level;
class LiveObject;
class rbBody;

// The camera's aim for one frame, in level points: the ball at the screen fraction `fraction`
// across, the view centred on height `y`. `along` runs from 0 to 1 between the two view points
// around the ball.
struct CameraAim {
    float fraction = 0.0f;
    float y = 0.0f;
    float along = 0.0f;
    gx::GxPoint ball;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    float dt = 0.0f;
};

// A key door as a level builds it: the entries of its keys, its frames (door, lock, key) and its
// lock's lift over the door's middle (points).
struct KeyDoorParts {
    std::vector<std::string> keys;
    std::string door, lock, key;
    float lockLift = 0.0f;
};

// How a volume's backdrop is laid: the scales of its far picture ("back1") and its near one
// ("back2", none at scale 0), the far one held at the middle of the screen's height rather than
// at its top, and the near one drawn twice side by side (it then scrolls twice as far).
struct BackdropLayout {
    float farScale = 1.1577f;
    float nearScale = 1.7448f;
    bool farAtMiddle = false;
    bool nearTwice = false;
};

// The counters of a won level, for the achievements a win earns.
struct WinTally {
    int kills = 0;
    int stars = 0;
    int jumps = 0;
    float time = 0.0f;
    int deaths = 0;
    bool unhurt = false;
};

class LevelRules {
public:
    virtual ~LevelRules() = default;

    // The rules of level n: its own where its class has exceptions, else its volume's (defined
    // with the level classes, in game/levels).
    static const LevelRules& ofLevel(int n);

    // The world.
    // What the level file's frame must be like; a boss hall is one screen, its walls fixed.
    virtual LevelFrameRules frameRules(bool bossLevel) const {
        return bossLevel ? LevelFrameRules{false, false, false} : LevelFrameRules{};
    }
    virtual float gravity() const { return 15.0f; }
    // Game seconds per real second.
    virtual float timeScale() const { return 1.0f; }

    // Started from the level selection in normal mode, the level comes after its volume's
    // introduction video.
    virtual bool followsIntroVideo() const { return false; }

    // Loading: the level's own sheet, and a second sheet of the volume (or null).
    virtual bool hasOwnAtlas() const { return true; }
    virtual const char* secondVolumeAtlas() const { return nullptr; }

    // Building.
    virtual bool startsFromTeleport(const Level& /*level*/) const { return false; }
    // A boss room ends at the screen's right edge, and its finish line with it.
    virtual bool bossRoomEndsAtScreen() const { return true; }
    // Called once the frame is read.
    virtual void frameRead(Level& /*level*/) const {}
    // Progress runs left to right: a check-point is passed by crossing its x, the wall behind the
    // ball follows it there, and what lies behind a passed check-point is never made again.
    // Otherwise a check-point is a box to enter and objects are remembered one by one.
    virtual bool progressRunsLeftToRight() const { return true; }
    // The flags of passed check-points still stand when the level is built again.
    virtual bool keepsPassedFlags() const { return false; }
    // The ball starts at check-point `index` when `reached` was the last one reached.
    virtual bool placesBallAt(int index, int reached) const { return index == reached; }
    // Check-points the level's script sets beyond the file's (numbered after them).
    virtual int checkPointsBeyondFile() const { return 0; }
    // A restart at check-point `index` turns the world upside down, and only a ball in that world
    // takes the check-point: a restart never gives a gravity pad's turn to a ball that passed there
    // without it.
    virtual bool restartsUpsideDown(int /*index*/) const { return false; }
    // Whether an entry lies beyond the reached check-point, where the level has its own answer
    // (x and y in points, the y measured down from the top of the first screen).
    virtual std::optional<bool> beyondCheckPoint(const Level& /*level*/, const std::string& /*entry*/,
                                                 double /*x*/, double /*y*/) const {
        return std::nullopt;
    }
    // Numbered bodies may each hang on a chain entry of the same number.
    virtual bool chainsNumberedBodies() const { return false; }
    // Sprites take their scale from their entry, or keep the content scale by frame name.
    virtual bool spritesScaleFromFile() const { return false; }
    virtual bool scalesToContent(const std::string& frameName) const;
    // A long sprite's extra pieces, and how far piece `k` moves from its place in the row.
    virtual int stripPieces(const std::string& /*entry*/, float length) const {
        return static_cast<int>(length / 2048.0f);
    }
    virtual float stripPieceShift(int /*k*/) const { return 0.0f; }
    // A body's display node stands where the body is from the start.
    virtual bool placesBodyNodes() const { return false; }
    // A chain of three or more points closes into a loop.
    virtual bool closesOutlines() const { return true; }
    // A sprite-and-body entry was made with that frame.
    virtual void bodyMade(rbBody* /*body*/, const std::string& /*frameName*/) const {}
    // On a screen wider than the design, the level's top and bottom halves move apart to its edges.
    virtual bool spreadsOnWideScreen() const { return false; }
    // Joints go to the object of their first body.
    virtual bool objectsTakeJoints() const { return false; }
    // The volume's own scenery, made after the base entries and after the joints.
    virtual void createScenery(Level& /*level*/) const {}
    virtual void jointsRead(Level& /*level*/) const {}

    // The frame.
    // The level is won in its teleport, not past its finish line.
    virtual bool winsThroughTeleport() const { return false; }
    // Each frame of play while the level is on.
    virtual void playing(Level& /*level*/, float /*dt*/) const {}
    virtual void aimCamera(Level& /*level*/, CameraAim& /*aim*/) const {}
    // On a wide screen, `across` is the ball's place between the frame's edges (0 to 1) and
    // `lift` the height the view moves up.
    virtual void aimWideCamera(Level& /*level*/, float /*across*/, CameraAim& /*aim*/,
                               float& /*lift*/) const {}
    // A backdrop layer stands behind the level.
    virtual bool hasBackdrop() const { return true; }
    // A shake moves the level itself rather than its backdrop.
    virtual bool shakesLevel() const { return false; }
    // A hazard has just killed something living.
    virtual void hazardKilled(Level& /*level*/) const {}
    // The ball has come out of the start teleport.
    virtual bool arrivesFalling() const { return false; }
    // The achievements a win earns.
    virtual void levelWon(Level& /*level*/, const WinTally& /*tally*/) const {}
    // The grass bounds read from the level, before the strips are laid.
    virtual void adjustGrass(std::vector<float>& /*bounds*/) const {}
    // What the objects do differently.
    // Something crushed between two bodies dies (the ball when `ball`).
    virtual bool crushes(bool /*ball*/) const { return true; }
    // Bodies press hard enough to crush in a boss room too.
    virtual bool crushesInBossRoom() const { return false; }
    // A roll box the ball pushes at x (points) is crushed.
    virtual bool crushesPushedRollBoxAt(float /*x*/) const { return false; }
    // An enemy at x (points) is never pushed by the ball.
    virtual bool enemyUnpushableAt(float /*x*/) const { return false; }
    // The achievement a crushed ball counts toward (0 for none).
    virtual int crushDeathAchievement() const { return 0; }
    // A jump pushes away from the gravity of the moment (which pads can turn), else straight up.
    virtual bool jumpsAgainstGravity() const { return false; }
    // A ball that falls into a pit turns the world's gravity toward where it was going.
    virtual bool pitFallTurnsGravity() const { return false; }
    // Enemies see the ball only while they are on screen.
    virtual bool enemiesSeeOnScreenOnly() const { return false; }
    // Stars are drawn over the ball.
    virtual bool starsOverBall() const { return false; }
    // Boom boxes wake as they come on screen and burst on their own clock, heard only on screen.
    virtual bool boomBoxesWakeOnScreen() const { return false; }
    // A boom box sees the ball at x (points).
    virtual bool boomBoxSeesBallAt(float /*x*/) const { return true; }
    // The ball, low on health, is hurt by a boom box's thorns.
    virtual void ballHurtByThorns(Level& /*level*/) const {}
    // An emitter at `at` is heard with the ball at `ball` (the emitter on screen).
    virtual bool emitterHeard(const gx::GxPoint& /*at*/, const gx::GxPoint& /*ball*/) const { return true; }
    // A conveyor's belt drawn wider than its standard scale.
    virtual std::optional<float> conveyorBeltScaleX() const { return std::nullopt; }
    // A wall at x (points) parts the ball from the laser turrets on its other side (0: none).
    virtual float laserWallX() const { return 0.0f; }
    // A hammer at x (points) lands without a sound.
    virtual bool hammerMuffledAt(float /*x*/) const { return false; }
    // A moving platform waits this long (seconds) before it first moves.
    virtual float platformStartPause() const { return 1.0f; }
    // A laser switch turned off before stays off even ahead of the reached check-point.
    virtual bool switchedLasersStayOff() const { return false; }
    // Key door `index`: key `index` opens door `index`, each with the frames of its number.
    // `keyOrder` is the level's dealt order of keys (Level::keyOrder).
    virtual KeyDoorParts keyDoor(int index, const std::vector<int>& keyOrder) const;
    // Key door `index` starts open only while the entry this names is not made again (null: always).
    virtual const char* doorHeldBy(int /*index*/) const { return nullptr; }
    // The scale of the waves of the water entry `water` in level n: its frames fit one pool size.
    virtual float waterWaveScale(int /*n*/, const std::string& /*water*/) const { return 1.0f; }
    // Water of that flow speed cuts the cave strips as wide as this many times its box (0: not at all).
    virtual float waterCutsCave(float /*flowSpeed*/) const { return 0.0f; }

    // The HUD and the backdrop.
    // The boss's hearts show (phase 2 of a two-phase boss has none).
    virtual bool showsBossHearts(const Level& level) const;
    // The boss's heart frames go when its last heart does.
    virtual bool bossHeartFramesGo() const { return false; }
    // The medal bar's moves run to their end rather than being cut by the next.
    virtual bool medalBarFinishesMoves() const { return false; }
    virtual BackdropLayout backdropLayout() const { return {}; }
    // The backdrop stands centred, still, or lowered to show its middle.
    virtual bool backdropCentred() const { return false; }
    virtual bool backdropStill() const { return false; }
    virtual bool backdropLowered() const { return false; }

    // The ball at x (points) jumps in the level's own way there.
    virtual bool inJumpZone(float /*x*/) const { return false; }
    // A one-way platform lets the ball through from above at x (metres).
    virtual bool oneWayOpenAt(float /*x*/) const { return false; }
};

inline KeyDoorParts LevelRules::keyDoor(int index, const std::vector<int>& /*keyOrder*/) const {
    const std::string n = std::to_string(index);
    return {{"key" + n}, "door" + n, "lock" + n, "key" + n, 0.0f};
}

inline bool LevelRules::scalesToContent(const std::string& frameName) const {
    return frameName.find("land") != std::string::npos;
}
