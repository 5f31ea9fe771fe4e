// Buttons, pressers and doors: the press and release thresholds, a latching button opening a
// door for good, and a hold button whose door waits, blinks its lamps and closes.
#include <gtest/gtest.h>

#include "game/level/level.h"
#include "game/objects/button.h"
#include "game/objects/door.h"
#include "game/objects/player.h"
#include "game/objects/presser.h"
#include "physics/body.h"
#include "physics/joints/prismatic_joint.h"
#include "tests/game/objects/scenery/scenery_fixture.h"

namespace {

using kxtest::countOf;

template <class T>
T* objectNamed(Level& level, const char* name) {
    rbBody* body = level.findBody(name);
    auto* node = body ? static_cast<gx::GxNode*>(body->GetUserData()) : nullptr;
    return node ? dynamic_cast<T*>(node->getUserObject()) : nullptr;
}

// A button plate 1.33 x 0.33 m hovering 0.5 m above the ground at map x 200-240, sliding down
// (positive translation) up to 0.45 m; its motor lifts it with 16 N, less than plate and ball.
std::string buttonEntry(const std::string& name, bool hold, int orient) {
    return kxtest::boxEntry(
        name, 200, 435, 40, 10, 2,
        std::string("hold=\"") + (hold ? "1" : "0") + "\" orient=\"" + std::to_string(orient) + "\"");
}
std::string buttonJoint(const std::string& name) {
    return kxtest::prismaticJoint(name, "ground", 220, 440, 0, 1, 0, 0.45f, -1, 16);
}

// A door 6 m tall at map x 400-420 that slides up to 2.2 m (negative translation) at 2 m/s once
// its motor is on.
std::string doorEntry(float delay) {
    return kxtest::boxEntry("door1", 400, 277, 20, 180, 2, "delay=\"" + std::to_string(delay) + "\"");
}
std::string doorJoint() {
    return kxtest::prismaticJoint("door1", "ground", 410, 370, 0, 1, -2.2f, 0, -2, 2000, false);
}

std::string volume2Level(const std::string& entries, const std::string& joints, float ballX, float ballY) {
    return kxtest::levelWithBall(
        "<land1 x=\"0\" y=\"0\" z=\"1\"/>" + entries + "<joints>" + joints + "</joints>", ballX, ballY);
}

class SwitchesTest : public kxtest::SceneryFixture {};

TEST_F(SwitchesTest, ButtonsAndPressersPressAndReleaseAtTheirThresholds) {
    struct Case {
        const char* kind;
        bool hold;
        int orient;
        std::vector<float> travel;  // translations set one after another
        std::vector<int> pressed;
        std::vector<int> changed;
    };
    const Case cases[] = {
        // A hold button presses beyond 0.2 and releases below 0.1; in between it keeps its state.
        {"Button", true, 1, {0.15f, 0.25f, 0.15f, 0.05f, 0.05f}, {0, 1, 1, 0, 0}, {0, 1, 0, 1, 0}},
        {"Button", true, -1, {-0.15f, -0.25f, -0.15f, -0.05f}, {0, 1, 1, 0}, {0, 1, 0, 1}},
        // Another button needs 0.35 and then latches: its body turns static and stays put.
        {"Button", false, 1, {0.3f, 0.4f}, {0, 1}, {0, 1}},
        // An orientation of 0 never presses.
        {"Button", true, 0, {0.5f, -0.5f}, {0, 0}, {0, 0}},
        // A presser presses beyond 0.15 and releases below 0.05.
        {"Presser", false, 1, {0.1f, 0.16f, 0.1f, 0.04f}, {0, 1, 1, 0}, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " hold " + std::to_string(c.hold) + " orient " +
                     std::to_string(c.orient));
        host_.effects.clear();
        const bool presser = std::string(c.kind) == "Presser";
        const int number = presser ? 31 : 16;
        writeLevel(number,
                   volume2Level(buttonEntry("button1", c.hold, c.orient), buttonJoint("button1"), 50, 440));
        std::vector<int> pressed, changed;
        bool latchedStatic = false;
        const RunOutcome out = play(replay(number, "1 -\n"), std::string("obj ") + c.kind + " button1", 0,
                                    nullptr, nullptr, [&](Level& level) {
                                        rbBody* plate = level.findBody("button1");
                                        const rbVec2 rest = plate->GetPosition();
                                        for (float t : c.travel) {
                                            // Body A moving down by t makes the translation +t.
                                            plate->SetTransform(rbVec2(rest.x, rest.y - t), 0);
                                            if (presser) {
                                                auto* p = objectNamed<Presser>(level, "button1");
                                                p->update(0);
                                                pressed.push_back(p->pressed);
                                                changed.push_back(p->changed);
                                            } else {
                                                auto* b = objectNamed<Button>(level, "button1");
                                                b->update(0);
                                                pressed.push_back(b->pressed);
                                                changed.push_back(b->changed);
                                            }
                                        }
                                        latchedStatic = plate->GetType() == rb_staticBody;
                                    });
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(latchedStatic, !presser && !c.hold && c.orient == 1);
        int presses = 0;
        for (size_t i = 0; i < c.pressed.size(); ++i)
            presses += c.pressed[i] && (i == 0 || !c.pressed[i - 1]);
        EXPECT_EQ(countOf(host_.effects, "red_button_light"), presses);
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

TEST_F(SwitchesTest, ALatchingButtonOpensItsDoorForGood) {
    // The ball starts on the button, waits for it to latch, then rolls through the door.
    writeLevel(16, volume2Level(buttonEntry("button1", false, 1) + doorEntry(0),
                                buttonJoint("button1") + doorJoint(), 220, 420));
    int changes = 0, pressedFrames = 0, frames = 0;
    float openedAt120 = -1, progressAt10 = -1;
    const RunOutcome out = play(replay(16, "60 -\n900 R\n"), "obj Button button1\nobj Door door1 button1", 0,
                                nullptr, [&](int frame, Level& level) {
                                    auto* b = objectNamed<Button>(level, "button1");
                                    auto* d = objectNamed<Door>(level, "door1");
                                    changes += b->changed;
                                    pressedFrames += b->pressed;
                                    ++frames;
                                    const float p = -0.5f * d->joint->GetJointTranslation();
                                    if (frame == 10) progressAt10 = p;
                                    if (frame == 120) openedAt120 = p;
                                });
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_NEAR(progressAt10, 0.0f, 0.01f);
    EXPECT_GT(openedAt120, 1.0f);
    EXPECT_EQ(changes, 1);  // pressed once, never released
    EXPECT_GT(pressedFrames, frames - 60);
    EXPECT_EQ(countOf(host_.effects, "door_slide"), 1);
    EXPECT_EQ(countOf(host_.effects, "door_end"), 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(SwitchesTest, AHoldButtonsDoorWaitsBlinkingThenCloses) {
    // The ball holds the button down for two seconds, then rolls off to the left.
    writeLevel(16, volume2Level(buttonEntry("button1", true, 1) + doorEntry(2),
                                buttonJoint("button1") + doorJoint(), 220, 420));
    std::vector<int> lamps;
    float waitAtRelease = -1, progressAtRelease = -1;
    int releaseFrame = -1;
    std::vector<float> progress;
    const RunOutcome out =
        play(replay(16, "120 -\n30 L\n600 -\n"), "obj Button button1\nobj Door door1 button1", 0, nullptr,
             [&](int frame, Level& level) {
                 auto* b = objectNamed<Button>(level, "button1");
                 auto* d = objectNamed<Door>(level, "door1");
                 if (lamps.empty() || lamps.back() != b->light) lamps.push_back(b->light);
                 const float p = -0.5f * d->joint->GetJointTranslation();
                 progress.push_back(p);
                 if (releaseFrame < 0 && d->closeTimer > 0) {
                     releaseFrame = frame;
                     waitAtRelease = d->closeTimer;
                     progressAtRelease = p;
                 }
             });
    ASSERT_GT(releaseFrame, 120);
    EXPECT_GT(progressAtRelease, 1.05f);
    // The wait is the door's progress times its delay, less the frame already counted down.
    EXPECT_NEAR(waitAtRelease, progressAtRelease * 2 - 1.0f / 60, 1e-3f);
    const size_t held = static_cast<size_t>(releaseFrame) + static_cast<size_t>(waitAtRelease * 60) - 3;
    ASSERT_LT(held, progress.size());
    EXPECT_NEAR(progress[held], progressAtRelease, 0.01f);  // held still through the wait
    EXPECT_LT(progress.back(), 0.05f);                      // then closed
    ASSERT_GE(lamps.size(), 5u);
    EXPECT_EQ(std::vector<int>(lamps.begin(), lamps.begin() + 4), (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(lamps.back(), 1);
    EXPECT_GE(countOf(host_.effects, "flashlight_blink"), 2);
    EXPECT_EQ(countOf(host_.effects, "door_slide"), 2);  // opening and closing
    EXPECT_EQ(countOf(host_.effects, "door_end"), 2);
    EXPECT_FALSE(out.won || out.lost) << out.summary();
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(SwitchesTest, TwoDoorsOnOneButtonMoveButOnlyTheFirstDrivesTheLamps) {
    writeLevel(16, volume2Level(buttonEntry("button1", true, 1) + doorEntry(2) +
                                    kxtest::boxEntry("door2", 600, 277, 20, 180, 2, "delay=\"1\""),
                                buttonJoint("button1") + doorJoint() +
                                    kxtest::prismaticJoint("door2", "ground", 610, 370, 0, 1, -2.2f, 0, -2,
                                                           2000, false),
                                220, 420));
    bool firstPrimary = false, secondPrimary = true;
    float secondOpened = 0;
    play(replay(16, "120 -\n"), "obj Button button1\nobj Door door1 button1\nobj Door door2 button1", 0,
         nullptr, [&](int, Level& level) {
             auto* second = objectNamed<Door>(level, "door2");
             secondOpened = -0.5f * second->joint->GetJointTranslation();
             firstPrimary = objectNamed<Door>(level, "door1")->primary;
             secondPrimary = second->primary;
         });
    EXPECT_TRUE(firstPrimary);
    EXPECT_FALSE(secondPrimary);
    EXPECT_GT(secondOpened, 1.0f);
}

}  // namespace
