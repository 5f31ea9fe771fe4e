// The level design reader and writer: terrain cut into convex pieces that cover exactly the
// ground, the faults a design can have (each named with its line), and the level file written
// from a design, read back with the game's own rules.
#include "tools/assets/levels/level_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

namespace kxlevels {
namespace {

double area(const std::vector<Pt>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2;
}

bool convex(const std::vector<Pt>& p) {
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % p.size()];
        const Pt& c = p[(i + 2) % p.size()];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::fabs(cross) < 1e-9) return false;
        if (sign && (cross > 0) != (sign > 0)) return false;
        sign = cross > 0 ? 1 : -1;
    }
    return true;
}

const char* const kMinimal =
    "level 3\n"
    "frame -100 0 1000 480\n"
    "start 300\n"
    "view -100 0.3 240\n"
    "view 1000 0.3 240\n";

TEST(LevelDesignTest, TerrainIsCutIntoFewConvexPiecesThatCoverTheGround) {
    struct Case {
        const char* name;
        std::vector<Pt> top;
        size_t maxPoints;
        size_t pieces;
    };
    const Case cases[] = {
        {"flat", {{0, 100}, {500, 100}}, 150, 1},
        // A hill's cap stays one piece; a valley needs a cut at its bottom.
        {"hill", {{0, 100}, {100, 60}, {200, 50}, {300, 60}, {400, 100}}, 150, 1},
        {"valley", {{0, 50}, {100, 90}, {200, 100}, {300, 90}, {400, 50}}, 150, 4},
        {"step up", {{0, 100}, {100, 100}, {101, 40}, {300, 40}}, 150, 2},
        // Points in a row on a slope are merged, not kept as a degenerate corner.
        {"straight slope", {{0, 100}, {100, 80}, {200, 60}, {300, 40}}, 150, 1},
        // The point limit splits even a smooth cap.
        {"long cap at 5 points",
         {{0, 100}, {100, 70}, {200, 55}, {300, 50}, {400, 55}, {500, 70}, {600, 100}},
         5,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pieces = cutTerrain(c.top, 200, c.maxPoints);
        EXPECT_EQ(pieces.size(), c.pieces);
        double covered = 0;
        for (const auto& p : pieces) {
            EXPECT_TRUE(convex(p));
            EXPECT_GE(p.size(), 3u);
            EXPECT_LE(p.size(), c.maxPoints);
            covered += area(p);
        }
        std::vector<Pt> whole = c.top;
        whole.push_back({c.top.back().x, 200});
        whole.push_back({c.top.front().x, 200});
        EXPECT_NEAR(covered, area(whole), 1e-6);
    }
}

TEST(LevelDesignTest, FaultsAreReportedWithTheirLine) {
    struct Case {
        const char* extra;
        const char* message;
    };
    const Case cases[] = {
        {"shape a poly 0,0 10,0 5,5 10,10 0,10\n", "level.lvl:6: poly \"a\" is not convex"},
        {"body b nothing 0 0\n", "level.lvl:6: shape \"nothing\" is not defined (yet)"},
        {"shape a box 10 10\nbody b a 0 0\nbody b a 5 5\n", "level.lvl:8: entry \"b\" placed twice"},
        {"shape a box 10 10\nbody b a 0 0 den heavy\n", "level.lvl:7: \"den\" needs a number, not \"heavy\""},
        {"shape a box 10 10\nbody b a 0 0\njoint revolute b c 0 0\n",
         "level.lvl:8: joint names \"c\", which is not placed"},
        {"joint none\njoint gear ground ground 1 2 1\n", "level.lvl:7: a gear couples two earlier joints"},
        {"shape g ground 500 0,50 10,60 5,40\n", "level.lvl:6: ground top must run left to right"},
        {"shape w box 2000 10\n", "level.lvl:6: shape \"w\" is larger than a frame can be (2048 points)"},
        {"shape a box 10 10\nsprite playerBall a 0 0\n",
         "level.lvl:7: \"playerBall\" is written by the generator itself"},
        {"wobble 3\n", "level.lvl:6: unknown line \"wobble\""},
        {"shape c ceiling 0 0,50 10,-5\n", "level.lvl:6: ceiling bottom must lie below its top"},
        {"cave 0 0,100,200 50,300,100\n",
         "level.lvl:6: cave column \"0,100,200\" has its ceiling at or below its floor"},
        {"cave 0 0,300,100 0,300,100\n", "level.lvl:6: cave columns must run left to right"},
        {"shape a box 10 10\nhidden body_1 a 0 0\ncave 0 0,300,100 50,300,100\n",
         "level.lvl:8: entry \"body_1\" placed twice"},
        {"mask 0,0 10,0 10,10 5,5 0,10\n", "level.lvl:6: mask needs one convex polygon of at least 3 points"},
        {"child belt1 rolls/r x 1\n", "level.lvl:6: child names \"belt1\", which is not placed (yet)"},
        {"shape a box 10 10\nsprite belt1 a 0 0\nchild belt1 rolls//r x 1\n",
         "level.lvl:8: child path \"rolls//r\" has an empty element name"},
        {"shape a box 10 10\nsprite belt1 a 0 0\nchild belt1 rolls/r x\n", "level.lvl:8: \"x\" has no value"},
        {"piece plank 0 0\n", "level.lvl:6: \"plank\" is not a shared piece"},
        {"laser laser_1 0,0\n", "level.lvl:6: a laser line needs 2 to 15 points"},
        {"laser laser_1 0,0 0,0.5\n", "level.lvl:6: a laser line's points must lie apart"},
        {"place beginTeleport 0 0\nplace beginTeleport 5 5\n",
         "level.lvl:7: entry \"beginTeleport\" placed twice"},
        {"place laser_1_to 0 0\nlaser laser_1 0,0 10,0\n", "level.lvl:7: entry \"laser_1_to\" placed twice"},
        {"place body_0 0 0\nlaser laser_1 0,0 10,0\n", "level.lvl:7: entry \"body_0\" placed twice"},
        {"# the door\ngate\n", "level.lvl:7: gate needs the entries it holds shut"},
        {"shape a box 10 10\nbody door1 a 0 0\ngate door1\n",
         "level.lvl:8: gate needs a comment line above it saying what it blocks"},
        {"shape a box 10 10\n# the door\nbody door1 a 0 0\ngate door1\n",
         "level.lvl:9: gate needs a comment line above it saying what it blocks"},
        {"shape a box 10 10\nbody door1 a 0 0\n# the door\ngate door1 button1\n",
         "level.lvl:9: gate names \"button1\", which is not placed"},
        {"enemy roll1 0 0\nambush 0 roll1\n", "level.lvl:7: ambush needs a comment line above it saying why"},
        {"# it rolls in\nambush 0\n", "level.lvl:7: ambush needs the enemies that threaten the idle ball"},
        {"# it rolls in\nambush -1 roll1\n",
         "level.lvl:7: ambush needs a start: 0 or a check-point's number"},
        {"enemy roll1 0 0\n# it rolls in\nambush 1 roll1\n",
         "level.lvl:8: ambush at check-point 1, but the level has 0"},
        {"# it rolls in\nambush 0 roll1\n", "level.lvl:7: ambush names \"roll1\", which is not placed"},
        {"shape a box 10 10\nsprite roll1 a 0 0\n# it rolls in\nambush 0 roll1\n",
         "level.lvl:9: ambush names \"roll1\", which threatens nothing"},
        {"enemy roll1 0 0\n# it rolls in\nambush 0 roll1\n# again\nambush 0 roll1\n",
         "level.lvl:10: a second ambush at start 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        LevelDesign d;
        std::string error;
        EXPECT_FALSE(parseLevelDesign(std::string(kMinimal) + c.extra, "level.lvl", &d, &error));
        EXPECT_EQ(error, c.message);
    }
    // View points that leave the camera without a rule somewhere.
    LevelDesign d;
    std::string error;
    EXPECT_FALSE(parseLevelDesign(
        "level 3\nframe 0 0 1000 480\nstart 300\nview 10 0.3 240\nview 1100 0.3 240\n", "l", &d, &error));
    EXPECT_EQ(error, "l:5: the first view point lies right of the frame's left edge");
    EXPECT_FALSE(parseLevelDesign(
        "level 3\nframe 0 0 1000 480\nstart 300\nview 0 0.3 240\nview 1020 0.3 240\n", "l", &d, &error));
    EXPECT_EQ(error, "l:5: the last view point lies before the finish line");
}

TEST(LevelDesignTest, GatesAreReadWithWhatTheyBlockAndLeaveTheLevelFileAlone) {
    const std::string body =
        std::string(kMinimal) + "shape a box 10 10\nbody door1 a 0 0\nbody lift a 50 0\n";
    LevelDesign plain, gated;
    std::string error;
    ASSERT_TRUE(parseLevelDesign(body, "l", &plain, &error)) << error;
    ASSERT_TRUE(parseLevelDesign(body + "# the door shuts the cave\ngate door1\n\n#  the lift, or the door\n"
                                        "gate lift door1 # both\n",
                                 "l", &gated, &error))
        << error;
    ASSERT_EQ(gated.gates.size(), 2u);
    EXPECT_EQ(gated.gates[0].entries, std::vector<std::string>{"door1"});
    EXPECT_EQ(gated.gates[0].blocks, "the door shuts the cave");
    EXPECT_EQ(gated.gates[1].entries, (std::vector<std::string>{"lift", "door1"}));
    EXPECT_EQ(gated.gates[1].blocks, "the lift, or the door");
    EXPECT_EQ(levelXml(gated), levelXml(plain));
}

TEST(LevelDesignTest, AmbushesAreReadWithWhyAndLeaveTheLevelFileAlone) {
    const std::string body =
        std::string(kMinimal) +
        "check 400 300\nshape boss box 80 80\nenemy roll1 300 300\nhidden bossBox boss 500 300\n";
    LevelDesign plain, ambushed;
    std::string error;
    ASSERT_TRUE(parseLevelDesign(body, "l", &plain, &error)) << error;
    ASSERT_TRUE(
        parseLevelDesign(body + "# the boss and a roll box meet a waiting ball\nambush 1 roll1 bossBox\n",
                         "l", &ambushed, &error))
        << error;
    ASSERT_EQ(ambushed.ambushes.size(), 1u);
    EXPECT_EQ(ambushed.ambushAt(0), nullptr);
    ASSERT_NE(ambushed.ambushAt(1), nullptr);
    EXPECT_EQ(ambushed.ambushAt(1)->enemies, (std::vector<std::string>{"roll1", "bossBox"}));
    EXPECT_EQ(ambushed.ambushAt(1)->why, "the boss and a roll box meet a waiting ball");
    EXPECT_EQ(levelXml(ambushed), levelXml(plain));
}

TEST(LevelDesignTest, LevelFileKeepsTheStartRulesAndAnchorsPicturesAtTheirBodies) {
    LevelDesign d;
    std::string error;
    ASSERT_TRUE(parseLevelDesign(std::string(kMinimal) +
                                     "check 500 280\n"
                                     "shape land1 ground 600 0,340 1800,340\n"
                                     "shape plank box 100 20\n"
                                     "shape wheel circle 40\n"
                                     "body land1 land1 -100 0\n"
                                     "body plank1 plank 300 200 rot 10 type dynamic\n"
                                     "body wheel1 wheel 400 300 type dynamic\n"
                                     "enemy roll1 600 300 x1 500 x2 700\n"
                                     "star 450 250 ach 5\n"
                                     "joint revolute plank1 wheel1 400 300 motor 2 50 limit -1 1\n"
                                     "joint none\n",
                                 "l", &d, &error))
        << error;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(levelXml(d).c_str()));
    const pugi::xml_node root = doc.first_child();
    // The two readings of the start agree: the ball sits (31.25, -3.125) from check-point 0,
    // which is 50 units right of the frame's left edge.
    const pugi::xml_node ball = root.child("playerBall");
    const pugi::xml_node start = root.child("checkPoints").first_child();
    EXPECT_DOUBLE_EQ(ball.attribute("x").as_double() - start.attribute("x").as_double(), 31.25);
    EXPECT_DOUBLE_EQ(ball.attribute("y").as_double() - start.attribute("y").as_double(), -3.125);
    EXPECT_DOUBLE_EQ(start.attribute("x").as_double(), -100 + 50);
    EXPECT_EQ(std::string(start.next_sibling().attribute("x").value()), "500");
    // The left wall's origin is x 0 with its edge at the frame; the right wall stands clear of
    // the finish line (35 points beyond the frame).
    EXPECT_EQ(root.child("frameLeft").attribute("x").as_double(), 0);
    EXPECT_EQ(root.child("frameLeft").first_child().attribute("x").as_double(), -100);
    EXPECT_GT(root.child("frameRight").attribute("x").as_double() * 1.6, (900) * 1.6 + 35 + 36 * 1.6);
    // A picture's anchor is its body's origin: the plank (centred) at one half, the terrain at
    // the fraction of its bounding box where the origin lies, and wide terrain is a long strip.
    const pugi::xml_node plank = root.child("plank1");
    EXPECT_DOUBLE_EQ(plank.attribute("dx").as_double(), 0.5);
    EXPECT_DOUBLE_EQ(plank.attribute("dy").as_double(), 0.5);
    EXPECT_EQ(std::string(plank.attribute("type").value()), "2");
    EXPECT_EQ(std::string(plank.attribute("rot").value()), "10");
    const pugi::xml_node land = root.child("land1");
    EXPECT_NEAR(land.attribute("dx").as_double(), 2.0 / 1804, 1e-6);
    EXPECT_NEAR(land.attribute("long").as_double(), 1804, 1e-6);
    EXPECT_EQ(std::string(root.child("wheel1").child("radius").text().get()), "40");
    // Enemies, stars and joints keep what their objects read.
    EXPECT_EQ(std::string(root.child("roll1").attribute("x1").value()), "500");
    EXPECT_EQ(std::string(root.child("star1").attribute("ach").value()), "5");
    EXPECT_TRUE(root.child("star1").attribute("sens").as_bool());
    const pugi::xml_node joint = root.child("joints").first_child();
    EXPECT_EQ(joint.attribute("type").as_int(), 1);
    EXPECT_EQ(std::string(joint.child("speed").text().get()), "2");
    EXPECT_EQ(std::string(joint.child("limitA").text().get()), "-1");
    // A kept number names bodies the reader always finds.
    const pugi::xml_node kept = joint.next_sibling();
    EXPECT_EQ(kept.attribute("type").as_int(), 0);
    EXPECT_EQ(std::string(kept.attribute("bA").value()), "ground");
}

bool insideConvex(const std::vector<Pt>& poly, const Pt& q) {
    int sign = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Pt& a = poly[i];
        const Pt& b = poly[(i + 1) % poly.size()];
        const double c = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        if (c == 0) continue;
        if (sign && (c > 0) != (sign > 0)) return false;
        sign = c > 0 ? 1 : -1;
    }
    return true;
}

// A cave passage: rock below the floor and above the ceiling, hidden, and the visible cave area
// exactly the open passage between them, so what is seen open is where the ball can roll.
TEST(LevelDesignTest, CaveRockIsHiddenAndTheVisibleAreaIsTheOpenPassage) {
    LevelDesign d;
    std::string error;
    ASSERT_TRUE(parseLevelDesign(std::string(kMinimal) +
                                     "cave 3 -100,300,100 300,320,120 301,250,60 600,250,20 900,300,150\n"
                                     "mask 900,150 1000,150 1000,300 900,300\n",
                                 "l", &d, &error))
        << error;
    ASSERT_EQ(d.entries.size(), 2u);
    EXPECT_EQ(d.entries[0].name, "body_3");
    EXPECT_EQ(d.entries[1].name, "body_4");
    for (const Entry& e : d.entries) EXPECT_EQ(e.form, Entry::Form::Hidden);
    ASSERT_EQ(d.caveMask.size(), 5u);
    const Shape* floor = d.shape("body_3");
    const Shape* ceiling = d.shape("body_4");
    ASSERT_TRUE(floor && ceiling);
    auto inRock = [&](const Pt& q) {
        for (const Shape* s : {floor, ceiling})
            for (const auto& piece : s->polygons)
                if (insideConvex(piece, q)) return true;
        return false;
    };
    auto inMask = [&](const Pt& q) {
        for (const auto& poly : d.caveMask)
            if (insideConvex(poly, q)) return true;
        return false;
    };
    struct Probe {
        Pt at;
        bool rock, open;
    };
    const Probe probes[] = {
        {{0, 200}, false, true},    // mid passage
        {{0, 310}, true, false},    // under the floor
        {{0, 90}, true, false},     // above the ceiling
        {{450, 240}, false, true},  // after the step up
        {{450, 260}, true, false},  // inside the step
        {{700, 30}, true, false},   // the ceiling dips toward the end
        {{950, 200}, false, true},  // the extra mask polygon
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.at.x) + "," + std::to_string(p.at.y));
        EXPECT_EQ(inRock(p.at), p.rock);
        EXPECT_EQ(inMask(p.at), p.open);
    }
    for (const Shape* s : {floor, ceiling})
        for (const auto& piece : s->polygons) EXPECT_TRUE(convex(piece));
    // The level file carries the mask in map units, one polygon per child.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(levelXml(d).c_str()));
    const pugi::xml_node mask = doc.first_child().child("caveMask");
    ASSERT_TRUE(mask);
    EXPECT_EQ(std::distance(mask.begin(), mask.end()), 5);
    const pugi::xml_node corner = mask.first_child().first_child();
    EXPECT_EQ(corner.attribute("x").as_double(), -100);
    EXPECT_EQ(corner.attribute("y").as_double(), 100);
    // A level without a cave writes no mask.
    LevelDesign plain;
    ASSERT_TRUE(parseLevelDesign(kMinimal, "l", &plain, &error));
    EXPECT_EQ(levelXml(plain).find("caveMask"), std::string::npos);
}

TEST(LevelDesignTest, SharedPicturesPlatformFramesAndDoorMotorsReachTheLevelFile) {
    LevelDesign d;
    std::string error;
    ASSERT_TRUE(parseLevelDesign(
        std::string(kMinimal) + "shape land2 ground 100 0,50 100,50 sheet main\n"
                                "shape door box 30 125\n"
                                "shape lift box 100 20\n"
                                "body land2 land2 0 0\n"
                                "place line 300 380 z -1\n"
                                "hidden door1 door 400 300 type dynamic delay 0\n"
                                "hidden hide1 lift 500 300 type dynamic graph platform1\n"
                                "joint prismatic door1 ground 400 300 0 1 motor -2 2000 off limit 0 2.2\n"
                                "joint prismatic hide1 ground 500 300 1 0 motor 1.2 10000\n",
        "l", &d, &error))
        << error;
    EXPECT_EQ(d.shape("land2")->sheet, "main");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(levelXml(d).c_str()));
    const pugi::xml_node root = doc.first_child();
    // A placed entry is a bare picture position: centred, its values as written, no body.
    const pugi::xml_node line = root.child("line");
    EXPECT_EQ(std::string(line.attribute("x").value()), "300");
    EXPECT_DOUBLE_EQ(line.attribute("dx").as_double(), 0.5);
    EXPECT_EQ(std::string(line.attribute("z").value()), "-1");
    EXPECT_TRUE(line.attribute("geom").empty());
    EXPECT_EQ(std::string(root.child("hide1").attribute("graph").value()), "platform1");
    // The door's motor is written off with its speed and force, for the door to start it.
    const pugi::xml_node door = root.child("joints").first_child();
    EXPECT_EQ(std::string(door.child("isMotor").text().get()), "0");
    EXPECT_EQ(std::string(door.child("speed").text().get()), "-2");
    EXPECT_EQ(std::string(door.child("force").text().get()), "2000");
    EXPECT_EQ(std::string(door.next_sibling().child("isMotor").text().get()), "1");

    EXPECT_FALSE(parseLevelDesign(std::string(kMinimal) + "shape a box 10 10 sheet q\n", "l", &d, &error));
    EXPECT_EQ(error, "l:6: sheet must be a, b, w or main");
}

// Levels with no sheet of their own: hull pieces of the shared sheet, signs, laser lines and
// the start teleport.
TEST(LevelDesignTest, SharedSheetLevelsBuildFromNumberedPiecesMarksAndLaserLines) {
    EXPECT_TRUE(levelHasOwnSheet(45));
    EXPECT_FALSE(levelHasOwnSheet(30));
    EXPECT_FALSE(levelHasOwnSheet(46));
    EXPECT_FALSE(levelHasOwnSheet(74));
    EXPECT_TRUE(levelHasOwnSheet(75));
    LevelDesign d;
    std::string error;
    ASSERT_TRUE(
        parseLevelDesign("level 47\nframe -600 -300 2000 780\nstart 382\nview -600 0.4 240\n"
                         "view 1500 0.4 240\n"
                         "piece deck4 -280 410\n"
                         "laser laser_1 0,300 100,300 100,200 ach 9\n"
                         "piece block2 500 380 rot -14\n"
                         "laser laser_2 300,250 200,250\n"
                         "place exitLabel 40 50 z 8\n"
                         "joint weld body_2 ground 500 380\n",
                         "l", &d, &error))
        << error;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(levelXml(d).c_str()));
    const pugi::xml_node root = doc.first_child();
    // Pieces and laser bodies share one count, in source order.
    const pugi::xml_node deck = root.child("body_0");
    EXPECT_EQ(std::string(deck.attribute("image").value()), "deck4");
    EXPECT_DOUBLE_EQ(deck.attribute("dx").as_double(), 0.5);
    const SharedPiece* deck4 = sharedPiece("deck4");
    ASSERT_NE(deck4, nullptr);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (pugi::xml_node t : deck.child("p").children()) {
        minX = std::min(minX, t.attribute("x").as_double());
        maxX = std::max(maxX, t.attribute("x").as_double());
        minY = std::min(minY, t.attribute("y").as_double());
        maxY = std::max(maxY, t.attribute("y").as_double());
    }
    EXPECT_DOUBLE_EQ(maxX - minX, deck4->w);
    EXPECT_DOUBLE_EQ(maxY - minY, deck4->h);
    EXPECT_DOUBLE_EQ(minX + maxX, 0);
    EXPECT_EQ(std::string(root.child("body_2").attribute("image").value()), "block2");
    EXPECT_EQ(std::string(root.child("body_2").attribute("rot").value()), "-14");
    // A laser line lists its parts: an emitter at each end facing along the line, reflectors
    // (named "splash") between; its killing body is a sensor with one thin piece per segment.
    const pugi::xml_node line = root.child("laser_1");
    EXPECT_EQ(std::string(line.attribute("body").value()), "body_1");
    EXPECT_EQ(std::string(line.attribute("ach").value()), "9");
    std::vector<std::string> parts;
    for (pugi::xml_node part : line.children()) parts.push_back(part.name());
    EXPECT_EQ(parts, (std::vector<std::string>{"laser_1_from", "laser_1_splash1", "laser_1_to"}));
    struct Emitter {
        const char* name;
        double dx, rot;
    };
    // Right-facing pictures (lens at three quarters) for beams to the right; an end above its
    // beam turns the right-facing picture a quarter clockwise, to face down; a beam to the left
    // takes the left-facing picture unturned.
    const Emitter emitters[] = {{"laser_1_from", 0.75, 0},
                                {"laser_1_to", 0.75, 90},
                                {"laser_2_from", 0.25, 0},
                                {"laser_2_to", 0.75, 0}};
    for (const Emitter& e : emitters) {
        SCOPED_TRACE(e.name);
        EXPECT_DOUBLE_EQ(root.child(e.name).attribute("dx").as_double(), e.dx);
        EXPECT_DOUBLE_EQ(root.child(e.name).attribute("rot").as_double(), e.rot);
    }
    EXPECT_EQ(std::string(root.child("laser_1_splash1").attribute("x").value()), "100");
    const pugi::xml_node beam = root.child("body_1");
    EXPECT_TRUE(beam.attribute("sens").as_bool());
    EXPECT_EQ(beam.attribute("x").as_double(), 0);
    EXPECT_EQ(beam.attribute("type").as_int(), 0);
    int pieces = 0;
    for (pugi::xml_node poly : beam.children()) {
        ++pieces;
        for (pugi::xml_node t : poly.children()) {
            // Along (0..100, 300) then (100, 300..200), 3 units either side, from the level's origin.
            const double x = t.attribute("x").as_double(), y = t.attribute("y").as_double();
            if (pieces == 1) {
                EXPECT_NEAR(std::fabs(y - 300), 3, 1e-9);
            } else {
                EXPECT_NEAR(std::fabs(x - 100), 3, 1e-9);
            }
        }
    }
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(std::string(root.child("laser_2").attribute("body").value()), "body_3");
    // Signs are bare entries; the start teleport stands on the ball in levels 47-59.
    EXPECT_EQ(std::string(root.child("exitLabel").attribute("z").value()), "8");
    EXPECT_FALSE(root.child("exitLabel").first_child());
    const pugi::xml_node teleport = root.child("beginTeleport");
    EXPECT_EQ(teleport.attribute("x").as_double(), root.child("playerBall").attribute("x").as_double());
    EXPECT_EQ(teleport.attribute("y").as_double(), root.child("playerBall").attribute("y").as_double());
    EXPECT_EQ(std::string(root.child("joints").first_child().attribute("bA").value()), "body_2");

    // Level 46 has no start teleport; numbered bodies end at body_100.
    std::string design =
        "level 46\nframe -600 -300 2000 780\nstart 382\nview -600 0.4 240\nview 1500 0.4 240\n";
    ASSERT_TRUE(parseLevelDesign(design, "l", &d, &error)) << error;
    ASSERT_TRUE(doc.load_string(levelXml(d).c_str()));
    EXPECT_FALSE(doc.first_child().child("beginTeleport"));
    // A boss room's right wall stands at the screen's right edge, not beyond.
    ASSERT_TRUE(parseLevelDesign("level 60\nframe 0 0 640 480\nstart 382\nview 0 0.5 240\nview 700 0.5 240\n",
                                 "l", &d, &error))
        << error;
    ASSERT_TRUE(doc.load_string(levelXml(d).c_str()));
    EXPECT_EQ(doc.first_child().child("frameRight").attribute("x").as_double(), 640);
    for (int i = 0; i <= 100; ++i) design += "piece block1 0 0\n";
    ASSERT_TRUE(parseLevelDesign(design, "l", &d, &error)) << error;
    EXPECT_FALSE(parseLevelDesign(design + "laser laser_1 0,0 10,0\n", "l", &d, &error));
    EXPECT_EQ(error, "l:107: more than 101 numbered bodies (body_0 to body_100)");
}

TEST(LevelDesignTest, LongStripPiecesFollowTheGamesPlacement) {
    // One piece per whole 2048 points beyond the first, 2046.5 points apart; level 11's bank
    // always has two, the second moved 1024 points back.
    EXPECT_EQ(stripPieceOffsets(3, "land1", 2000), (std::vector<double>{0}));
    EXPECT_EQ(stripPieceOffsets(3, "land1", 5120), (std::vector<double>{0, 2046.5, 4093}));
    EXPECT_EQ(stripPieceOffsets(11, "land1", 3500), (std::vector<double>{0, 2046.5, 3069}));
    EXPECT_EQ(stripPieceOffsets(11, "land2", 2000), (std::vector<double>{0}));
}

// What the density check counts along the way: only what the ball must deal with. A floor's
// seam or step, up or down, is nothing (the ball rolls or drops over it); a hole in a floor and a
// gap between floors are pits to leap; a cave's floor rock is a floor and its ceiling counts for
// nothing; a wide static deck is a floor, the same deck loose is a thing in the way; a body that
// collides with nothing is drawn only. Where one floor lies above another, what stands on the
// lower one leaves the upper one empty, a ledge's end is something to do from the floor beneath
// it, and a terrain buried under another's top is no floor at all.
TEST(LevelDesignTest, EmptyStretchesCountPitsAndLooseBodiesButNotSteps) {
    const std::string head =
        "level 3\nframe -100 0 2000 480\nstart 300\nview -100 0.3 240\nview 2000 0.3 240\n";
    struct Case {
        const char* what;
        std::string body;
        double minWidth, maxWidth;  // map units
    };
    const Case cases[] = {
        {"flat cave", "cave 0 -100,400,100 1900,400,100\n", 1850, 1950},
        {"cave with a step", "cave 0 -100,400,100 900,400,100 901,340,100 1900,340,100\n", 1850, 1950},
        {"cave with a hole",
         "cave 0 -100,400,100 900,400,100 901,500,100 1100,500,100 1101,400,100 1900,400,100\n", 900, 930},
        {"cave dropping to a floor wider than a hop",
         "cave 0 -100,400,100 900,400,100 901,500,100 1500,500,100 1501,400,100 1900,400,100\n", 1850, 1950},
        {"cave whose ceiling dips", "cave 0 -100,400,100 900,400,300 1900,400,100\n", 1850, 1950},
        {"terrain seam at one height", "shape g ground 500 0,400 1000,400\nbody a g -100 0\nbody b g 900 0\n",
         1850, 1950},
        {"terrain seam at a step",
         "shape g ground 500 0,400 1000,400\nshape h ground 500 0,340 1000,340\nbody a g -100 0\n"
         "body b h 900 0\n",
         1850, 1950},
        {"terrain with a gap", "shape g ground 500 0,400 1000,400\nbody a g -100 0\nbody b g 1000 0\n", 880,
         930},
        {"static decks end to end", "shape deck box 1000 20\nbody d1 deck 400 400\nbody d2 deck 1400 400\n",
         1850, 1950},
        {"loose decks",
         "shape deck box 1000 20\nbody d1 deck 400 400 type dynamic\nbody d2 deck 1400 400 type dynamic\n", 0,
         50},
        {"cave with a post", "cave 0 -100,400,100 1900,400,100\nshape post box 16 80\nbody p post 900 360\n",
         980, 1000},
        {"cave with a post drawn only",
         "cave 0 -100,400,100 1900,400,100\nshape post box 16 80\nbody p post 900 360 mask 0 z -1\n", 1850,
         1950},
        {"gallery over a tunnel a boom box paces",
         "cave 0 -100,400,250 1900,400,250\ncave 2 -100,200,50 1000,200,50\n"
         "enemy b 500 381 x1 0 x2 1000 phase 0\nstar 1100 380\nstar 1600 380\n",
         990, 1010},
        {"gallery with a thorn over a tunnel a boom box paces",
         "cave 0 -100,400,250 1900,400,250\ncave 2 -100,200,50 1000,200,50\nshape thorn box 40 30\n"
         "body t thorn 500 185\nenemy b 500 381 x1 0 x2 1000 phase 0\nstar 1100 380\nstar 1600 380\n",
         470, 510},
        {"ledge over a slope",
         "shape g ground 500 0,300 1000,400\nshape h ground 500 0,400 1000,400\nshape ledge box 400 20\n"
         "body a g -100 0\nbody b h 900 0\nbody l ledge 500 150\nstar 1300 380\n",
         560, 600},
        {"hill on a buried flat",
         "shape g ground 500 0,400 1200,400\nshape h ground 500 0,400 300,300 700,300 1000,400\n"
         "body a g -100 0\nbody a2 g 1100 0\nbody b h 400 0\nstar 200 380\nstar 900 280\nstar 1600 380\n",
         640, 680},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDesign d;
        std::string error;
        ASSERT_TRUE(parseLevelDesign(head + c.body, "l", &d, &error)) << error;
        const EmptyStretch empty = widestEmptyStretch(d);
        EXPECT_GE(empty.width(), c.minWidth) << empty.from << " to " << empty.to;
        EXPECT_LE(empty.width(), c.maxWidth) << empty.from << " to " << empty.to;
    }
}

// Elements inside an entry (a belt's rolls, its visible area) nest under the entry's element; a
// path's leading elements are shared, and text values pass where an object reads a name.
TEST(LevelDesignTest, ChildElementsNestInsideTheirEntry) {
    LevelDesign d;
    std::string error;
    ASSERT_TRUE(parseLevelDesign(std::string(kMinimal) +
                                     "shape belt box 217 20\n"
                                     "shape hammer box 80 60\n"
                                     "sprite conv1 belt 300 390 speed -4 land land1\n"
                                     "child conv1 rolls/r x 200 y 390\n"
                                     "child conv1 rolls/r x 400 y 390\n"
                                     "child conv1 visArea x1 200 x2 400\n"
                                     "hidden hammer0 hammer 500 200 patch rod0 base foot0\n"
                                     "child hammer0 marks/m/k n 1\n",
                                 "l", &d, &error))
        << error;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(levelXml(d).c_str()));
    const pugi::xml_node belt = doc.first_child().child("conv1");
    EXPECT_EQ(std::string(belt.attribute("land").value()), "land1");
    EXPECT_EQ(std::string(belt.attribute("speed").value()), "-4");
    std::vector<std::string> rolls;
    for (pugi::xml_node r : belt.child("rolls").children()) rolls.push_back(r.attribute("x").value());
    EXPECT_EQ(rolls, (std::vector<std::string>{"200", "400"}));
    EXPECT_EQ(std::distance(belt.children("rolls").begin(), belt.children("rolls").end()), 1);
    EXPECT_EQ(std::string(belt.child("visArea").attribute("x2").value()), "400");
    // A body entry keeps its polygons and gains its children after them.
    const pugi::xml_node hammer = doc.first_child().child("hammer0");
    EXPECT_EQ(std::string(hammer.attribute("patch").value()), "rod0");
    EXPECT_EQ(std::string(hammer.attribute("base").value()), "foot0");
    EXPECT_TRUE(hammer.child("p"));
    EXPECT_EQ(std::string(hammer.child("marks").child("m").child("k").attribute("n").value()), "1");
    EXPECT_EQ(std::string(hammer.last_child().name()), "marks");
}

// Every level is walled from far above to far below, so the ball cannot leave it; the walls of
// the halls of bosses 2 and 3 are of category 2, which the boss and its helpers (saws, bombs)
// leave out of their masks to run out of the hall and come back.
TEST(LevelDesignTest, ABossHallsWallsLetOnlyTheBossAndItsHelpersThrough) {
    for (const auto& [level, category] :
         {std::pair{3, 0}, std::pair{15, 0}, std::pair{30, 2}, std::pair{45, 2}}) {
        SCOPED_TRACE(level);
        std::string text = kMinimal;
        text.replace(text.find("level 3"), 7, "level " + std::to_string(level));
        LevelDesign d;
        std::string error;
        ASSERT_TRUE(parseLevelDesign(text, "l", &d, &error)) << error;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(levelXml(d).c_str()));
        for (const char* wall : {"frameLeft", "frameRight"}) {
            const pugi::xml_node points = doc.first_child().child(wall);
            EXPECT_EQ(points.first_child().attribute("y").as_double(), -640) << wall;
            EXPECT_EQ(points.last_child().attribute("y").as_double(), 800) << wall;
            EXPECT_EQ(points.attribute("category").as_int(), category) << wall;
        }
    }
}

}  // namespace
}  // namespace kxlevels
