// Enemy boxes meeting the level's real hazards in fixture arenas: a rolling box patrols into a
// pool and drowns, into a pit and falls, through a laser's beam and under a saw; each death
// pays once, counts one kill and plays its own sound, and the drowned and fallen boxes keep
// their bodies.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/level/level.h"
#include "game/objects/player.h"
#include "game/objects/roll_box.h"
#include "game/objects/taran_box.h"
#include "physics/body.h"
#include "tests/game/objects/enemies/enemy_arena.h"
#include "tests/game/objects/machinery/machinery_fixture.h"
#include "tests/game/objects/scenery/scenery_fixture.h"

namespace {

using kxtest::enemyEntry;

template <class T>
T* enemyIn(Level& level, const std::string& name) {
    auto& objects = static_cast<GenericLevel&>(level).objects;
    auto it = objects.find(name);
    return it == objects.end() ? nullptr : dynamic_cast<T*>(it->second);
}

int countOf(const std::vector<std::string>& effects, const std::string& name) {
    return static_cast<int>(std::count(effects.begin(), effects.end(), name));
}

// A box patrolling right from 480 points toward its limit at 1440 points.
const std::string kPatrolRight = "x1=\"250\" x2=\"900\" phase=\"1\"";

class SceneryHazardsTest : public kxtest::SceneryFixture {
protected:
    void SetUp() override {
        SceneryFixture::SetUp();
        kxtest::addEnemyFrames();
        // A box that a hazard kills pays its points only in a level the player has played.
        host_.session().playedInput = true;
    }
};

class MachineryHazardsTest : public kxtest::MachineryTest {
protected:
    void SetUp() override {
        MachineryTest::SetUp();
        kxtest::addEnemyFrames();
        // A box that a hazard kills pays its points only in a level the player has played.
        host_.session().playedInput = true;
    }
};

TEST_F(SceneryHazardsTest, ARollingBoxDrownsInAPoolOrFallsIntoAPit) {
    struct Case {
        const char* what;
        std::string entries;
        std::string recipe;
        const char* sound;
    };
    const Case cases[] = {
        {"pool", kxtest::sensorBox("water1", 500, 420, 200, 60), "obj Water water1 - 0\n", "box_drown"},
        {"pit", kxtest::sensorBox("precipice1", 500, 420, 200, 60), "", "box_fall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_.effects.clear();
        host_.session().rememberedObjects.clear();
        writeLevel(1, kxtest::flatLevelXml(c.entries + enemyEntry("rollBox1", 300, 440, kPatrolRight)));
        int deathFrame = -1;
        bool bodyKept = false;
        float deathX = 0;
        const RunOutcome out = play(replay(1, "600 -\n"), c.recipe + "obj RollBox rollBox1", 0, nullptr,
                                    [&](int frame, Level& level) {
                                        auto* box = enemyIn<RollBox>(level, "rollBox1");
                                        if (deathFrame < 0 && !box->alive) {
                                            deathFrame = frame;
                                            bodyKept = box->body != nullptr;
                                            deathX = box->node->getPosition().x;
                                        }
                                    });
        EXPECT_GE(deathFrame, 0);
        EXPECT_NEAR(deathX, 800, 40);  // where the hazard begins
        EXPECT_TRUE(bodyKept);
        EXPECT_EQ(countOf(host_.effects, c.sound), 1);
        EXPECT_EQ(out.kills, 1);
        EXPECT_EQ(out.score, 200);
        EXPECT_EQ(host_.session().rememberedObjects.count("rollBox1"), 1u);
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

// The laser turret's still beam points down at x = 640 points.
TEST_F(MachineryHazardsTest, ABoxPatrollingThroughALaserBeamDies) {
    for (const char* kind : {"RollBox", "TaranBox"}) {
        SCOPED_TRACE(kind);
        host_.effects.clear();
        writeLevel(
            31, kxtest::flatLevelXml(kxtest::boxEntry("laser1", 400, 260, 30, 20, 0,
                                                      "limitA=\"0\" limitB=\"0\" speed=\"1\" direct=\"1\"") +
                                     enemyEntry("box1", 300, 440, kPatrolRight) + "<joints/>"));
        float deathX = -1;
        const RunOutcome out =
            play(replay(31, "600 -\n"), std::string("obj Laser laser1\nobj ") + kind + " box1", 0, nullptr,
                 [&](int, Level& level) {
                     auto* box = enemyIn<Enemy>(level, "box1");
                     if (deathX < 0 && !box->alive) deathX = box->node->getPosition().x;
                 });
        EXPECT_NEAR(deathX, 640 - 32, 40);
        EXPECT_EQ(effectCount("box_boom"), 1);
        EXPECT_EQ(out.kills, 1);
        EXPECT_EQ(out.health, 30.0f);
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

// The saw runs its track from 960 points; the box patrols left into it.
TEST_F(MachineryHazardsTest, ASawCutsAPatrollingBox) {
    const float x = 600, y = 427.5f;
    writeLevel(31, kxtest::flatLevelXml(
                       kxtest::circleEntry("blade1", x, y, 60, 2, "x1=\"300\" x2=\"900\" phase=\"-1\"") +
                       kxtest::boxEntry("carriage", x, y, 60, 30, 2, "mask=\"0\"") +
                       enemyEntry("rollBox1", 420, 440, "x1=\"250\" x2=\"900\" phase=\"-1\"") + "<joints>" +
                       kxtest::prismaticJoint("carriage", "ground", x, y, 1, 0, 0, 10000) +
                       kxtest::revoluteJoint("blade1", "carriage", x, y) + "</joints>"));
    bool cut = false;
    const RunOutcome out = play(replay(31, "600 -\n"), "b carriage\nobj Blade blade1\nobj RollBox rollBox1",
                                0, nullptr, [&](int, Level& level) {
                                    auto* box = enemyIn<RollBox>(level, "rollBox1");
                                    cut = cut || (!box->alive && box->body == nullptr);
                                });
    EXPECT_TRUE(cut);
    EXPECT_EQ(effectCount("box_boom"), 1);
    EXPECT_EQ(out.kills, 1);
    EXPECT_EQ(out.score, 200);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

}  // namespace
