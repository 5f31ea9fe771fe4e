// Blades and emitters in fixture levels played by replays: a saw runs its track, turning 256
// points from its ends, cuts the ball and wooden beams; an emitter fires after its start delay
// and then after each delay in turn, its bullets fly straight, hurt the ball and leave the
// world at their first contact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/level/level.h"
#include "game/objects/blade.h"
#include "game/objects/emitter.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/joints/joint.h"
#include "physics/world.h"
#include "tests/game/objects/machinery/machinery_fixture.h"

namespace {

class BladeEmitterTest : public kxtest::MachineryTest {};

// A saw of radius 1 m whose centre runs 84 points up at x = 960 on a carriage (2 x 1 m, touching
// nothing) that slides on the ground (joint 1), the saw turning on the carriage (joint 2). Its
// track is 480 to 1440 points.
std::string bladeLevel(const std::string& extra = "") {
    const float x = 600, y = 427.5f;
    return kxtest::flatLevelXml(
        kxtest::circleEntry("blade1", x, y, 60, 2, "x1=\"300\" x2=\"900\" phase=\"-1\"") +
        kxtest::boxEntry("carriage", x, y, 60, 30, 2, "mask=\"0\"") + extra + "<joints>" +
        kxtest::prismaticJoint("carriage", "ground", x, y, 1, 0, 0, 10000) +
        kxtest::revoluteJoint("blade1", "carriage", x, y) + "</joints>");
}

TEST_F(BladeEmitterTest, ASawRunsItsTrackTurning256PointsFromItsEndsAndSpins) {
    writeLevel(31, bladeLevel());
    float low = 1e9f, high = -1e9f, spin = 0;
    int turns = 0, lastDirection = -1;
    bool sounded = false;
    const RunOutcome out =
        play(replay(31, "600 -\n"), "b carriage\nobj Blade blade1", 0, nullptr, [&](int, Level& level) {
            auto* blade = object<Blade>(level, "blade1");
            ASSERT_TRUE(blade && blade->joint);
            const float x = blade->node->getPosition().x;
            low = std::min(low, x);
            high = std::max(high, x);
            if (blade->direction != lastDirection) ++turns;
            lastDirection = blade->direction;
            spin = std::max(spin, std::fabs(blade->body->GetAngularVelocity()));
            sounded = sounded || loopPlaying("circular_saw_loop");
        });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    // 5 m/s is 4 points a frame: it turns within a frame or two of each mark.
    EXPECT_LT(low, 480 + 256);
    EXPECT_GT(low, 480 + 256 - 12);
    EXPECT_GT(high, 1440 - 256);
    EXPECT_LT(high, 1440 - 256 + 12);
    EXPECT_GE(turns, 4);
    EXPECT_GT(spin, 4.0f);  // it spins as it runs (angular speed = its speed)
    EXPECT_TRUE(sounded);
}

TEST_F(BladeEmitterTest, ASawCutsTheBallAndFallsSilentForTheAttempt) {
    writeLevel(31, bladeLevel());
    bool silenced = false;
    const RunOutcome out =
        play(replay(31, "400 R\n"), "b carriage\nobj Blade blade1", 0, nullptr,
             [&](int, Level& level) { silenced = object<Blade>(level, "blade1")->silenced; });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    EXPECT_TRUE(out.lost) << out.summary();
    EXPECT_TRUE(silenced);
    EXPECT_EQ(host_.session().bladeDeathCount, 1);
    EXPECT_FALSE(loopPlaying("circular_saw_loop"));
}

TEST_F(BladeEmitterTest, ASawCutsAWoodenBeamAndTheBallIsToldToRestart) {
    // A standing beam at 704 points, inside the saw's reach when it turns at 736.
    writeLevel(31, bladeLevel(kxtest::boxEntry("beam1", 440, 400, 10, 60, 0)));
    rbBody* beam = nullptr;
    int bodiesAtStart = 0, bodiesAtEnd = 0, cutFrame = -1, resetFrame = -1;
    auto bodies = [](Level& level) {
        int n = 0;
        for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) ++n;
        return n;
    };
    const RunOutcome out = play(
        replay(31, "300 -\n"), "b carriage\nobj Blade blade1", 0,
        [&](Level& level) { beam = level.createBeam("beam1"); },
        [&](int frame, Level& level) {
            if (frame == 0) bodiesAtStart = bodies(level);
            bodiesAtEnd = bodies(level);
            auto* blade = object<Blade>(level, "blade1");
            if (cutFrame < 0 && blade->beamCutTimer > 0) cutFrame = frame;
            if (resetFrame < 0 && level.player->resetSuggested) resetFrame = frame;
        });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    ASSERT_NE(beam, nullptr);
    ASSERT_GE(cutFrame, 0);
    EXPECT_EQ(bodiesAtEnd, bodiesAtStart - 1);
    EXPECT_EQ(effectCount("circiular_wood_action"), 1);
    // A second after the cut (the timer counts the cut frame twice) the ball, far left of
    // x = 2240, gets the restart hint.
    EXPECT_NEAR(resetFrame - cutFrame, 59, 2);
    EXPECT_EQ(effectCount("need_reset"), 1);
}

// Emitters 288 points up at x = 960 (rotation 0: they fire left), out of their bullets' way.
std::string emitterLevel(const std::string& attributes, float y = 300, const std::string& second = "") {
    return kxtest::flatLevelXml(
        kxtest::boxEntry("emitter_0", 600, y, 20, 20, 0, "category=\"2\" " + attributes) + second +
        "<joints/>");
}

TEST_F(BladeEmitterTest, AnEmitterFiresAfterItsStartDelayThenAfterEachDelayInTurn) {
    writeLevel(31, emitterLevel("startDelay=\"0.5\" to_0=\"1\" to_1=\"2\""));
    std::vector<int> shots;
    float lastTimer = 1e9f;
    int mostJoints = 0, mostBullets = 0;
    float flightY = 0, flightVx = 0, worstDrift = 0;
    const float emitterY = 288 / 48.0f;
    const RunOutcome out =
        play(replay(31, "480 -\n"), "obj Emitter emitter_0", 0, nullptr, [&](int frame, Level& level) {
            auto* emitter = object<Emitter>(level, "emitter_0");
            ASSERT_TRUE(emitter);
            if (emitter->fireTimer > lastTimer) shots.push_back(frame);
            lastTimer = emitter->fireTimer;
            int joints = 0, bullets = 0;
            for (rbJoint* j = level.world->GetJointList(); j; j = j->GetNext()) ++joints;
            for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
                if (!b->m_projectile) continue;
                ++bullets;
                flightY = b->GetPosition().y;
                flightVx = b->GetLinearVelocity().x;
                worstDrift = std::max(worstDrift, std::fabs(flightY - emitterY));
            }
            mostJoints = std::max(mostJoints, joints);
            mostBullets = std::max(mostBullets, bullets);
        });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    // At about 0.5, 1.5, 3.5, 4.5, 6.5, 7.5 s: the first after the start delay, then the delays
    // in turn, each wait lengthened to whole frames and by the frame that fires.
    ASSERT_GE(shots.size(), 6u);
    EXPECT_NEAR(shots[0] + 1, 30, 1);
    const int waits[] = {60, 120, 60, 120, 60};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(shots[i + 1] - shots[i], waits[i] + 1.5, 1) << i;
    // Bullets fly left at 5 m/s on their line and leave the world when they reach the wall 20 m
    // away (4 s): never more than three fly at once, each with one joint.
    EXPECT_NEAR(flightVx, -5.0f, 0.01f);
    EXPECT_LT(worstDrift, 0.01f);
    EXPECT_LE(mostBullets, 3);
    EXPECT_EQ(mostJoints, mostBullets);
    EXPECT_EQ(effectCount("pl_damage"), 0);
}

TEST_F(BladeEmitterTest, ABulletHurtsTheBallAndIsGoneAtItsFirstContact) {
    // At the ball's height, firing once after 0.2 s and then every 100 s.
    writeLevel(31, emitterLevel("startDelay=\"0.2\" to_0=\"100\"", 425));
    float health = 0;
    int bulletsLeft = -1;
    const RunOutcome out =
        play(replay(31, "360 -\n"), "obj Emitter emitter_0", 0, nullptr, [&](int, Level& level) {
            health = level.player->health;
            bulletsLeft = 0;
            for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext())
                bulletsLeft += b->m_damaging ? 1 : 0;
        });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    EXPECT_EQ(effectCount("pl_damage"), 1);
    EXPECT_EQ(health, 20.0f);
    EXPECT_EQ(bulletsLeft, 0);
}

TEST_F(BladeEmitterTest, EmittersFiringTogetherShareOneSoundAndTheVariantsCycle) {
    writeLevel(31, emitterLevel("startDelay=\"0.5\" to_0=\"1\"", 300,
                                kxtest::boxEntry("emitter_1", 600, 250, 20, 20, 0,
                                                 "category=\"2\" startDelay=\"0.5\" to_0=\"1\"")));
    const RunOutcome out = play(replay(31, "290 -\n"), "obj Emitter emitter_0\nobj Emitter emitter_1", 0,
                                nullptr, [&](int, Level& level) {
                                    // The cave levels' clock of the fire sounds.
                                    level.session().emitterSoundTimer += 1.0f / 60;
                                });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    std::vector<std::string> sounds;
    for (const std::string& e : host_.effects) {
        if (e.rfind("bullet_fire_", 0) == 0) sounds.push_back(e);
    }
    // Volleys at 0.5, 1.5, 2.5, 3.5, 4.5 s (the run goes on 600 frames past the replay).
    ASSERT_GE(sounds.size(), 5u);
    const std::vector<std::string> cycle = {"bullet_fire_1", "bullet_fire_2", "bullet_fire_3",
                                            "bullet_fire_1", "bullet_fire_2"};
    EXPECT_EQ(std::vector<std::string>(sounds.begin(), sounds.begin() + 5), cycle);
}

}  // namespace
