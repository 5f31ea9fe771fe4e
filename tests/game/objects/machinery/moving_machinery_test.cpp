// Platforms, lifts, hammers and trolleys in fixture levels played by replays: each moves within
// its limits, waits its delays and follows its switch, driven through the machines' switch
// interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/level/level.h"
#include "game/objects/hammer.h"
#include "game/objects/lift.h"
#include "game/objects/move_platform.h"
#include "game/objects/platform.h"
#include "game/objects/trolley.h"
#include "physics/body.h"
#include "physics/joints/prismatic_joint.h"
#include "tests/game/objects/machinery/machinery_fixture.h"

namespace {

using kxtest::TestSwitch;

class MovingMachineryTest : public kxtest::MachineryTest {};

// A platform 3 x 0.5 m at map (300, 300) sliding along x on a motor of 1000 N that the level
// file starts at `speed`.
std::string platformLevel(const std::string& attributes, float speed = 0) {
    return kxtest::flatLevelXml(
        kxtest::boxEntry("plat", 300, 300, 90, 15, 2, "graph=\"platform1\" " + attributes) + "<joints>" +
        kxtest::prismaticJoint("plat", "ground", 300, 300, 1, 0, speed, 1000) + "</joints>");
}

TEST_F(MovingMachineryTest, AFreePlatformShuttlesBetweenItsLimitsAndPausesItsDelayAtEachEnd) {
    struct Case {
        float delay;
        int pauseFrames;  // frames held still at each end
    };
    for (const Case c : {Case{0.0f, 0}, Case{0.5f, 30}}) {
        SCOPED_TRACE(c.delay);
        // limitA 60 and limitB 90 map units: 2 m one way, 3 m the other.
        writeLevel(
            31, platformLevel("limitA=\"60\" limitB=\"90\" delay=\"" + std::to_string(c.delay) + "\"", 1.2f));
        float low = 0, high = 0;
        std::vector<int> stillRuns;
        int still = 0, turns = 0;
        float lastCommand = 0;
        const RunOutcome out =
            play(replay(31, "900 -\n"), "obj Platform plat", 0, nullptr, [&](int, Level& level) {
                auto* p = object<Platform>(level, "plat");
                ASSERT_TRUE(p && p->joint);
                const float t = p->joint->GetJointTranslation();
                low = std::min(low, t);
                high = std::max(high, t);
                const float command = p->joint->m_motorSpeed;
                if (command != 0 && lastCommand != 0 && (command > 0) != (lastCommand > 0)) ++turns;
                if (command != 0) lastCommand = command;
                if (command == 0) {
                    ++still;
                } else if (still > 0) {
                    stillRuns.push_back(still);
                    still = 0;
                }
            });
        EXPECT_TRUE(out.missing.empty()) << out.summary();
        // Turns 1 point short of each limit; one frame of travel (1.2 m/s) may pass it.
        EXPECT_GT(high, (96 - 1) / 48.0f - 0.03f);
        EXPECT_LT(high, 96 / 48.0f + 0.03f);
        EXPECT_LT(low, -(144 - 1) / 48.0f + 0.03f);
        EXPECT_GT(low, -144 / 48.0f - 0.03f);
        EXPECT_GE(turns, 3);
        if (c.pauseFrames == 0) {
            EXPECT_TRUE(stillRuns.empty());
        } else {
            ASSERT_GE(stillRuns.size(), 3u);
            for (int frames : stillRuns) EXPECT_NEAR(frames, c.pauseFrames, 1);
        }
    }
}

TEST_F(MovingMachineryTest, AButtonPlatformReleasedPartWayWaitsInProportionAndSlidesBack) {
    // Out along negative translation while pressed (orient 1), 5 s delay for the full travel.
    writeLevel(31, platformLevel("limitA=\"0\" limitB=\"150\" delay=\"5\" orient=\"1\""));
    TestSwitch* button = nullptr;
    Platform* platform = nullptr;
    float progressAtRelease = 0, waitAtRelease = 0;
    int releaseFrame = -1, firstMoveBack = -1;
    float minT = 0;
    const RunOutcome out = play(replay(31, "600 -\n"), "obj TestSwitch button\nobj Platform plat button", 0,
                                nullptr, [&](int frame, Level& level) {
                                    button = object<TestSwitch>(level, "button");
                                    platform = object<Platform>(level, "plat");
                                    ASSERT_TRUE(button && platform && platform->joint);
                                    const float t = platform->joint->GetJointTranslation();
                                    minT = std::min(minT, t);
                                    if (frame == 10) button->press(true);
                                    if (frame == 11) button->changed = false;
                                    const float p = std::fabs(t) * 48 / 240;
                                    if (releaseFrame < 0 && frame > 10 && p >= 0.6f) {
                                        releaseFrame = frame;
                                        progressAtRelease = p;
                                        button->press(false);
                                    } else if (frame == releaseFrame + 1) {
                                        button->changed = false;
                                        waitAtRelease = platform->returnTimer;
                                    }
                                    if (releaseFrame >= 0 && frame > releaseFrame + 1 && firstMoveBack < 0 &&
                                        platform->joint->m_motorSpeed != 0)
                                        firstMoveBack = frame;
                                });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    ASSERT_GE(releaseFrame, 0);
    EXPECT_NEAR(waitAtRelease, 5 * progressAtRelease - 1.0f / 60, 0.05f);
    EXPECT_NEAR((firstMoveBack - releaseFrame - 1) / 60.0f, waitAtRelease, 2.0f / 60);
    EXPECT_EQ(button->followers, 1);
    // The first follower of a hold button drives the lamps with its wait timer.
    ASSERT_FALSE(button->lampWaits.empty());
    EXPECT_GT(*std::max_element(button->lampWaits.begin(), button->lampWaits.end()), 2.9f);
    // The slide sound starts with the press, stops for the wait and restarts when it ends.
    EXPECT_EQ(effectCount("stick_slide"), 3);
}

TEST_F(MovingMachineryTest, ALiftRisesWhileItsSwitchIsHeldAndSinksWhenLetGo) {
    // A 3 x 0.5 m lift resting on the ground, rising up to 3 m (axis up, limits 0 to 3 m).
    writeLevel(31, kxtest::flatLevelXml(kxtest::boxEntry("lift1", 300, 440, 90, 15, 2, "maxSpeed=\"2\"") +
                                        "<joints>" +
                                        kxtest::prismaticJoint("lift1", "ground", 300, 440, 0, -1, 0, 500,
                                                               "<isLimit>1</isLimit><limitA>-3</limitA>"
                                                               "<limitB>0</limitB>") +
                                        "</joints>"));
    std::vector<float> commands;
    float top = 0, end = 1;
    bool loopWhileFast = false, loopAfter = true;
    const RunOutcome out = play(replay(31, "480 -\n"), "obj TestSwitch sw\nobj Lift lift1 sw", 0, nullptr,
                                [&](int frame, Level& level) {
                                    auto* sw = object<TestSwitch>(level, "sw");
                                    auto* lift = object<Lift>(level, "lift1");
                                    ASSERT_TRUE(sw && lift && lift->joint);
                                    if (frame == 30) sw->press(true);
                                    if (frame == 31) sw->changed = false;
                                    if (frame == 210) sw->press(false);
                                    if (frame == 211) sw->changed = false;
                                    commands.push_back(lift->joint->m_motorSpeed);
                                    const float t = lift->joint->GetJointTranslation();
                                    top = std::max(top, t);
                                    if (frame == 100) loopWhileFast = loopPlaying("lift_loop");
                                    if (frame == 400) {
                                        end = t;
                                        loopAfter = loopPlaying("lift_loop");
                                    }
                                });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    // Held: the command is the lift's speed plus 10 m/s every second, up to the top speed; let
    // go, its speed less 5 m/s every second.
    EXPECT_NEAR(commands[29], -5.0f / 60, 1e-4f);
    EXPECT_NEAR(commands[31], 10.0f / 60, 1e-4f);
    EXPECT_GE(*std::max_element(commands.begin() + 31, commands.begin() + 210), 2.0f);
    for (float c : commands) EXPECT_LE(c, 2.0f + 10.0f / 60 + 0.01f);
    EXPECT_GT(top, 2.9f);
    EXPECT_LT(top, 3.05f);
    // Let go: it sinks back to its rest and falls silent.
    EXPECT_LT(commands[215], commands[210]);
    EXPECT_NEAR(end, 0.0f, 0.05f);
    EXPECT_TRUE(loopWhileFast);
    EXPECT_FALSE(loopAfter);
}

// A 2 x 1 m hammer at map (300, 200) on a vertical joint: wound up at 2 m/s by its motor,
// falling down to 6.5 m below its start; it is up above map y 210, landed below map y 380.
std::string hammerLevel(const std::string& attributes) {
    return kxtest::flatLevelXml(
        kxtest::boxEntry("ham", 300, 200, 60, 30, 2,
                         "patch=\"patch1\" limitA=\"210\" limitB=\"380\" " + attributes) +
        kxtest::boxEntry("patch1", 320, 100, 20, 20) + "<joints>" +
        kxtest::prismaticJoint("ham", "ground", 300, 200, 0, -1, 2, 2000,
                               "<isLimit>1</isLimit><limitA>-0.5</limitA><limitB>6.5</limitB>") +
        "</joints>");
}

struct HammerTrace {
    float low = 1e9f, high = -1e9f;
    std::vector<int> landings;  // frames of a "press" or of a landing (motor switched on)
};

TEST_F(MovingMachineryTest, AFreeHammerPoundsForEverAndLandsSilentlyInLevel37) {
    for (int levelNumber : {31, 37}) {
        SCOPED_TRACE(levelNumber);
        host_.effects.clear();
        writeLevel(levelNumber, hammerLevel(""));
        HammerTrace trace;
        bool wasMotor = true;
        const RunOutcome out =
            play(replay(levelNumber, "900 -\n"), "obj Hammer ham", 0, nullptr, [&](int frame, Level& level) {
                auto* h = object<Hammer>(level, "ham");
                ASSERT_TRUE(h && h->joint && h->body);
                const float y = h->body->GetPosition().y;
                trace.low = std::min(trace.low, y);
                trace.high = std::max(trace.high, y);
                if (h->joint->IsMotorEnabled() && !wasMotor) trace.landings.push_back(frame);
                wasMotor = h->joint->IsMotorEnabled();
            });
        EXPECT_TRUE(out.missing.empty()) << out.summary();
        const float start = (768 - 320) / 48.0f;
        EXPECT_GE(trace.low, start - 6.5f - 0.05f);
        EXPECT_LE(trace.high, start + 0.5f + 0.05f);
        EXPECT_LT(trace.low, (768 - 1.6f * 380) / 48.0f);
        EXPECT_GE(trace.landings.size(), 3u);
        EXPECT_EQ(effectCount("press"), levelNumber == 37 ? 0 : static_cast<int>(trace.landings.size()));
    }
}

TEST_F(MovingMachineryTest, AControlledHammerWaitsAtTheTopUntilItIsDropped) {
    writeLevel(31, hammerLevel("control=\"1\""));
    const float topY = (768 - 1.6f * 210) / 48.0f;
    float lowBeforeDrop = 1e9f, lowAfter = 1e9f;
    int landings = 0;
    bool wasMotor = true;
    const RunOutcome out =
        play(replay(31, "1200 -\n"), "obj Hammer ham", 0, nullptr, [&](int frame, Level& level) {
            auto* h = object<Hammer>(level, "ham");
            ASSERT_TRUE(h && h->joint);
            const float y = h->body->GetPosition().y;
            if (frame < 180) lowBeforeDrop = std::min(lowBeforeDrop, y);
            if (frame == 180) h->dropAfter(0.0f);
            if (frame > 180) lowAfter = std::min(lowAfter, y);
            if (h->joint->IsMotorEnabled() && !wasMotor) ++landings;
            wasMotor = h->joint->IsMotorEnabled();
        });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    EXPECT_GT(lowBeforeDrop, topY - 0.1f);
    EXPECT_LT(lowAfter, (768 - 1.6f * 380) / 48.0f);
    // After landing it winds up and waits again: one landing for one drop. (The drop order is
    // cleared only after the top rule has stopped the motor once more, so the landing sounds on
    // two frames in a row.)
    EXPECT_EQ(landings, 1);
    EXPECT_GE(effectCount("press"), 1);
    EXPECT_LE(effectCount("press"), 2);
}

TEST_F(MovingMachineryTest, APresserHammerFallsWhilePressedAndStaysUpWhenReleased) {
    writeLevel(31, hammerLevel(""));
    const float topY = (768 - 1.6f * 210) / 48.0f;
    const float bottomY = (768 - 1.6f * 380) / 48.0f;
    float lowBefore = 1e9f, lowPressed = 1e9f, lowAfter = 1e9f;
    const RunOutcome out = play(replay(31, "1200 -\n"), "obj TestSwitch sw\nobj Hammer ham sw", 0, nullptr,
                                [&](int frame, Level& level) {
                                    auto* sw = object<TestSwitch>(level, "sw");
                                    auto* h = object<Hammer>(level, "ham");
                                    ASSERT_TRUE(sw && h && h->joint);
                                    const float y = h->body->GetPosition().y;
                                    if (frame == 300) sw->press(true);
                                    if (frame == 301) sw->changed = false;
                                    if (frame == 600) sw->press(false);
                                    if (frame == 601) sw->changed = false;
                                    if (frame < 300) lowBefore = std::min(lowBefore, y);
                                    if (frame >= 300 && frame < 600) lowPressed = std::min(lowPressed, y);
                                    if (frame > 900) lowAfter = std::min(lowAfter, y);
                                });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    // Released it is held up, before the press and after it has wound up again.
    EXPECT_GT(lowBefore, topY - 0.1f);
    EXPECT_GT(lowAfter, topY - 0.1f);
    EXPECT_LT(lowPressed, bottomY);
    EXPECT_GE(effectCount("press"), 1);
}

// A 3 m plank at map (300, 300) on a horizontal joint, turning at 320 and 800 points.
std::string trolleyLevel(const std::string& attributes) {
    return kxtest::flatLevelXml(
        kxtest::boxEntry("trolley", 300, 300, 90, 10, 2,
                         "maxSpeed=\"3\" limitA=\"200\" limitB=\"500\" " + attributes) +
        "<joints>" + kxtest::prismaticJoint("trolley", "ground", 300, 300, 1, 0, 0, 1000) + "</joints>");
}

TEST_F(MovingMachineryTest, ATrolleyRunsBetweenItsMarksOrAsItsSwitchCommands) {
    struct Case {
        const char* attributes;
        const char* recipe;
        bool pressed;
        float minX, maxX;  // where the plank's node must go
    };
    // phase -1 runs left first, turns past 320 points and then past 800; 1.5 m/s² braking
    // carries it at most 3 m (144 points) past a mark. phase 0 never turns: right for ever.
    const Case cases[] = {
        {"phase=\"-1\"", "obj Trolley trolley", false, 320 - 150, 800 + 150},
        {"phase=\"0\"", "obj Trolley trolley", false, 480, 1e9f},
        // Pressed (not inverted) drives toward smaller x, whatever the marks say.
        {"phase=\"1\"", "obj TestSwitch sw\nobj Trolley trolley sw", true, -1e9f, 480},
        {"phase=\"1\" invert=\"1\"", "obj TestSwitch sw\nobj Trolley trolley sw", true, 480, 1e9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        writeLevel(31, trolleyLevel(c.attributes));
        float low = 1e9f, high = -1e9f;
        bool sounded = false;
        const RunOutcome out = play(
            replay(31, "600 -\n"), c.recipe, 0, nullptr,
            [&](int, Level& level) {
                auto* t = object<Trolley>(level, "trolley");
                ASSERT_TRUE(t && t->joint);
                const float x = t->node->getPosition().x;
                low = std::min(low, x);
                high = std::max(high, x);
                sounded = sounded || loopPlaying("lift_loop");
            },
            [&](Level& level) {
                object<Trolley>(level, "trolley")->setJoint(1);
                if (auto* sw = object<TestSwitch>(level, "sw")) sw->press(c.pressed);
            });
        EXPECT_TRUE(out.missing.empty()) << out.summary();
        EXPECT_GE(low, c.minX - 1);
        EXPECT_LE(high, c.maxX + 1);
        if (c.maxX < 1e8f && c.minX > -1e8f) {
            EXPECT_LT(low, 330.0f);  // it reached both marks
            EXPECT_GT(high, 790.0f);
        }
        EXPECT_TRUE(sounded);
    }
}

}  // namespace

namespace {

// A factory level (volume 4): the teleports the level builds, and a platform 3 x 0.5 m at map
// (300, 300) shuttling along x between 476.8 and 720 points. It starts at its low end, as the
// platforms of the levels below 50 must: the first pause would leave a platform elsewhere still.
std::string movePlatformLevel(const std::string& graph) {
    return kxtest::flatLevelXml(
        "<beginTeleport x=\"30\" y=\"420\"/>" +
        kxtest::boxEntry("winTeleport", 900, 400, 40, 40, 0, "sens=\"1\"") +
        kxtest::boxEntry("mp1", 300, 300, 90, 15, 2,
                         "graph=\"" + graph + "\" orient=\"0\" limitA=\"298\" limitB=\"450\"") +
        "<joints>" + kxtest::prismaticJoint("mp1", "ground", 300, 300, 1, 0, 0, 10000) + "</joints>");
}

TEST_F(MovingMachineryTest, AMovePlatformWaitsASecondBeforeLevel50ThenShuttlesPausingAtEachEnd) {
    std::vector<std::string> frames = {"teleportOut", "teleportIn"};
    for (int d = 1; d <= 4; ++d) {
        for (int i = 1; i <= 11; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "decor_%d_%04d", d, i);
            frames.push_back(name);
        }
    }
    addFrames(frames);
    dir_.write(
        "bundle/teleportIn.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><string>10</string>"
        "<key>particleLifespan</key><string>0</string></dict></plist>");
    struct Case {
        int level;
        const char* graph;
        int firstMoveFrame;
        int cogs;
    };
    for (const Case c : {Case{49, "movePlatform1", 60, 3}, Case{53, "balk110", 0, 2}}) {
        SCOPED_TRACE(c.level);
        writeLevel(c.level, movePlatformLevel(c.graph));
        int firstMove = -1, cogs = 0;
        float low = 1e9f, high = -1e9f;
        std::vector<int> pauses;
        int still = 0;
        float lastX = 480;
        const RunOutcome out = play(replay(c.level, "900 -\n"), "obj MovePlatform mp1", 0, nullptr,
                                    [&](int frame, Level& level) {
                                        auto* mp = object<MovePlatform>(level, "mp1");
                                        ASSERT_TRUE(mp && mp->joint);
                                        cogs = static_cast<int>(mp->node->getChildrenCount());
                                        const float x = mp->node->getPosition().x;
                                        if (firstMove < 0 && std::fabs(x - 480) > 0.5f) firstMove = frame;
                                        low = std::min(low, x);
                                        high = std::max(high, x);
                                        if (std::fabs(x - lastX) < 1e-3f) {
                                            ++still;
                                        } else {
                                            if (still > 5 && firstMove >= 0) pauses.push_back(still);
                                            still = 0;
                                        }
                                        lastX = x;
                                    });
        EXPECT_TRUE(out.missing.empty()) << out.summary();
        EXPECT_EQ(cogs, c.cogs);
        EXPECT_NEAR(firstMove, c.firstMoveFrame, 2);
        // It turns 8 points inside each bound; a frame at 4 m/s carries it 3 points further.
        EXPECT_GT(low, 476.8f);
        EXPECT_LT(high, 720 - 8 + 6.0f);
        EXPECT_GT(high, 720 - 8.0f);
        ASSERT_GE(pauses.size(), 2u);
        for (int p : pauses) EXPECT_NEAR(p, 60, 2);
    }
}

}  // namespace
