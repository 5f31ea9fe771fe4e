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
        {"shape g ground 100 0,50 10,60 5,40\n", "level.lvl:6: ground top must run left to right"},
        {"shape w box 2000 10\n", "level.lvl:6: shape \"w\" is larger than a frame can be (2048 points)"},
        {"shape a box 10 10\nsprite playerBall a 0 0\n",
         "level.lvl:7: \"playerBall\" is written by the generator itself"},
        {"wobble 3\n", "level.lvl:6: unknown line \"wobble\""},
        {"child belt1 rolls/r x 1\n", "level.lvl:6: child names \"belt1\", which is not placed (yet)"},
        {"shape a box 10 10\nsprite belt1 a 0 0\nchild belt1 rolls//r x 1\n",
         "level.lvl:8: child path \"rolls//r\" has an empty element name"},
        {"shape a box 10 10\nsprite belt1 a 0 0\nchild belt1 rolls/r x\n", "level.lvl:8: \"x\" has no value"},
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

TEST(LevelDesignTest, LongStripPiecesFollowTheGamesPlacement) {
    // One piece per whole 2048 points beyond the first, 2046.5 points apart; level 11's bank
    // always has two, the second moved 1024 points back.
    EXPECT_EQ(stripPieceOffsets(3, "land1", 2000), (std::vector<double>{0}));
    EXPECT_EQ(stripPieceOffsets(3, "land1", 5120), (std::vector<double>{0, 2046.5, 4093}));
    EXPECT_EQ(stripPieceOffsets(11, "land1", 3500), (std::vector<double>{0, 2046.5, 3069}));
    EXPECT_EQ(stripPieceOffsets(11, "land2", 2000), (std::vector<double>{0}));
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

// A boss hall's side walls stop high above the floor, so the boss and its helpers can leave the
// hall and come back; other levels are walled from far above to far below.
TEST(LevelDesignTest, ABossHallsWallsLeaveTheFloorLaneOpen) {
    for (const auto& [level, bottom] : {std::pair{3, 800.0}, std::pair{45, 100.0}}) {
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
            EXPECT_EQ(points.last_child().attribute("y").as_double(), bottom) << wall;
        }
    }
}

}  // namespace
}  // namespace kxlevels
