// The ram box and the ninja box in fixture arenas: the ram box's sight (range, facing, what
// blocks the ray, volume 4's sight without anger), its charge, its helmet lost on the first
// defeat and its death on the second; the ninja box's jumps on its cool-down, the achievement for
// two hits without a jump between them, and the low-health clash achievements of both.
#include <gtest/gtest.h>

#include "game/level/level.h"
#include "game/objects/ninja_box.h"
#include "game/objects/player.h"
#include "game/objects/taran_box.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/polygon_shape.h"
#include "physics/world.h"
#include "tests/game/objects/enemies/enemy_arena.h"

namespace {

using kxtest::boxEntry;
using kxtest::enemyEntry;
using kxtest::mapXAhead;

class TaranNinjaTest : public kxtest::EnemyArena {};

// Each case puts the ram box `metres` ahead, facing by `phase`, and reads its sight, anger, push
// force and growls at frame 5. Phase -1 faces the ball and 1 faces away, while 0 (idle) still
// sees. 9 m is in reach and 11 m is not. A solid wall blocks the ray and a wall marked as a sensor
// does not. Volume 4 (level 46) sees without anger.
TEST_F(TaranNinjaTest, TheRamBoxChargesOnlyAtABallItSeesAheadAndClose) {
    struct Case {
        const char* what;
        int level;
        float metres;
        const char* phase;
        std::string extra;
        bool unseenSensor;  // a sensor body without a display node between them
        bool sees, angry;
    };
    // The wall stands 4 m ahead, between the ball and a box 6 m ahead.
    const float between = mapXAhead(4.0f);
    const Case cases[] = {
        {"9 m ahead", 1, 9, "-1", "", false, true, true},
        {"11 m ahead", 1, 11, "-1", "", false, false, false},
        {"facing away", 1, 6, "1", "", false, false, false},
        {"idle", 1, 6, "0", "", false, true, true},
        {"behind a wall", 1, 6, "-1", boxEntry("wall", between, 300, 10, 150), false, false, false},
        {"through a sensor", 1, 6, "-1", boxEntry("wall", between, 300, 10, 150, 0, "sens=\"1\""), false,
         true, true},
        {"behind an unseen sensor", 1, 6, "-1", "", true, false, false},
        {"volume 4", 46, 6, "-1", "", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeLevel(c.level, kxtest::flatLevelXml(enemyEntry("taranBox1", mapXAhead(c.metres), 440,
                                                            std::string("phase=\"") + c.phase + "\"") +
                                                 c.extra));
        bool sees = false, angry = false;
        float force = 0;
        int growls = 0;
        // Effects are cleared for each case, so the growl count belongs to this case alone.
        host_.effects.clear();
        play(
            replay(c.level, "6 -\n"),
            c.extra.empty() ? "obj TaranBox taranBox1" : "b wall\nobj TaranBox taranBox1", 0,
            [&](Level& level) {
                // Only the unseen-sensor case adds this body: a sensor 0.2 m wide and 4 m tall,
                // centred 4 m past 80 points (48 points to the metre) and 2 m up, with no display
                // node. Unlike the sensor wall, it is expected to block the sight.
                if (!c.unseenSensor) return;
                rbBodyDef def;
                def.position = rbVec2(80.0f / 48.0f + 4.0f, 2.0f);
                rbBody* b = level.world->CreateBody(&def);
                rbPolygonShape shape;
                const rbVec2 corners[] = {{-0.1f, -2.0f}, {0.1f, -2.0f}, {0.1f, 2.0f}, {-0.1f, 2.0f}};
                shape.Set(corners, 4);
                rbFixtureDef fd;
                fd.shape = &shape;
                fd.isSensor = true;
                b->CreateFixture(&fd);
            },
            [&](int frame, Level& level) {
                auto* box = enemyOf<TaranBox>(level, "taranBox1");
                if (frame != 5) return;
                sees = box->seesPlayer;
                angry = box->angry;
                force = box->pushForce;
                growls = count("box_grrr");
            });
        EXPECT_EQ(sees, c.sees);
        EXPECT_EQ(angry, c.angry);
        // The push force follows the anger, 30.4 when angry and 7.2 otherwise, and the box growls
        // once only when angry.
        EXPECT_FLOAT_EQ(force, angry ? 30.4f : 7.2f);
        EXPECT_EQ(growls, angry ? 1 : 0);
    }
}

// The ball dropped onto the ram box wins: that first defeat takes the helmet (the box then looks
// like a rolling box) and half its health; the second kills it, as a rolling box.
TEST_F(TaranNinjaTest, TheRamBoxLosesItsHelmetFirstAndItsLifeSecond) {
    writeLevel(1, kxtest::flatLevelXml(enemyEntry("taranBox1", 300, 440)));
    std::vector<float> healths;
    bool helmetLost = false, diedAsRollBox = false;
    std::string frameAfterHelmet;
    const RunOutcome out = play(
        replay(1, "240 -\n"), "obj TaranBox taranBox1", 0,
        [](Level& level) {
            // The ball starts 2.5 m above the box, so it falls onto it and wins the first clash.
            level.player->body->SetTransform(level.findBody("taranBox1")->GetPosition() + rbVec2(0, 2.5f), 0);
        },
        [&](int frame, Level& level) {
            auto* box = enemyOf<TaranBox>(level, "taranBox1");
            // Health is recorded only when it changes, so two defeats read 20, 10, 0. On the
            // change to dead, a running roll_die animation shows the box died as a rolling box.
            if (healths.empty() || healths.back() != box->health) {
                healths.push_back(box->health);
                if (!box->alive) diedAsRollBox = Level::isAnimationRunning(box->node, "roll_die");
            }
            if (!box->helmet && !helmetLost) helmetLost = true;
            // This is overwritten while the box lives, so it ends as the last frame name shown
            // before death.
            if (helmetLost && box->alive) frameAfterHelmet = box->frameName;
            // The second defeat is dealt by hand at frame 120.
            if (frame == 120) box->hurtByEnemy();
        });
    EXPECT_EQ(healths, (std::vector<float>{20, 10, 0}));
    EXPECT_TRUE(helmetLost);
    EXPECT_EQ(frameAfterHelmet, "rollBox_0001");
    EXPECT_TRUE(diedAsRollBox);
    EXPECT_EQ(count("box_helmet"), 1);
    EXPECT_EQ(count("box_boom"), 1);
    // The box is one kill worth 400 points, and the ball keeps its full 30 health.
    EXPECT_EQ(out.kills, 1);
    EXPECT_EQ(out.score, 400);
    EXPECT_EQ(out.health, 30.0f);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

// A ball with 10 health or less beaten by an angry ram box that sees it, or by a ninja box.
TEST_F(TaranNinjaTest, BeatingAWeakBallReportsTheBoxsAchievement) {
    struct Case {
        const char* kind;
        int achievement;
    };
    // The ram box reports achievement 10 and the ninja box 25. Achievements are cleared and the
    // level rewritten for each kind, so both runs start alike.
    for (const Case& c : {Case{"TaranBox", 10}, Case{"NinjaBox", 25}}) {
        SCOPED_TRACE(c.kind);
        host_.achievements.clear();
        writeLevel(1, kxtest::flatLevelXml(enemyEntry("box1", mapXAhead(3), 440, "phase=\"-1\"")));
        const RunOutcome out = play(replay(1, "120 R\n"), std::string("obj ") + c.kind + " box1", 0,
                                    [](Level& level) { level.player->health = 10; });
        EXPECT_EQ(countAchievement(c.achievement), 1);
        // Either the attempt is lost or the ball ends with no health.
        EXPECT_TRUE(out.lost || out.health == 0.0f) << out.summary();
    }
}

TEST_F(TaranNinjaTest, TheNinjaBoxJumpsAfterOneSecondAndThenEveryTwo) {
    writeLevel(1, kxtest::flatLevelXml(enemyEntry("ninjaBox1", 600, 440)));
    std::vector<int> takeOffs;
    float lastVy = 0;
    const RunOutcome out =
        play(replay(1, "330 -\n"), "obj NinjaBox ninjaBox1", 0, nullptr, [&](int frame, Level& level) {
            auto* box = enemyOf<NinjaBox>(level, "ninjaBox1");
            const float vy = box->body->GetLinearVelocity().y;
            // A take-off is the first frame with an upward speed of exactly 9. Frames from 330 on
            // are ignored. At 60 frames a second, the take-offs fall near frames 60, 180 and 300.
            if (vy == 9.0f && lastVy != 9.0f && frame < 330) takeOffs.push_back(frame);
            lastVy = vy;
        });
    ASSERT_EQ(takeOffs.size(), 3u);
    EXPECT_NEAR(takeOffs[0], 60, 2);
    EXPECT_NEAR(takeOffs[1] - takeOffs[0], 120, 2);
    EXPECT_NEAR(takeOffs[2] - takeOffs[1], 120, 2);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(TaranNinjaTest, TwoHitsOnTheNinjaBoxWithoutAJumpBetweenReportAchievement19) {
    // The level is written once and both runs play it.
    writeLevel(1, kxtest::flatLevelXml(enemyEntry("ninjaBox1", 600, 440)));
    for (const bool jumpBetween : {false, true}) {
        SCOPED_TRACE(jumpBetween ? "a jump between" : "no jump between");
        host_.achievements.clear();
        host_.effects.clear();
        std::vector<float> healths;
        const RunOutcome out =
            play(replay(1, "30 -\n"), "obj NinjaBox ninjaBox1", 0, nullptr, [&](int frame, Level& level) {
                auto* box = enemyOf<NinjaBox>(level, "ninjaBox1");
                // The two defeats come 5 frames apart and take 10 health each. A jump counted on
                // frame 6, between them, withholds achievement 19.
                if (frame == 5) box->hurtByEnemy();
                if (frame == 6 && jumpBetween) level.jumps += 1;
                if (frame == 10) box->hurtByEnemy();
                if (frame == 5 || frame == 10) healths.push_back(box->health);
            });
        EXPECT_EQ(healths, (std::vector<float>{10, 0}));
        EXPECT_EQ(countAchievement(19), jumpBetween ? 0 : 1);
        EXPECT_EQ(count("ninja_punch"), 1);
        EXPECT_EQ(count("ninja_kill"), 1);
        EXPECT_EQ(out.kills, 1);
        EXPECT_EQ(out.score, 400);
    }
}

}  // namespace
