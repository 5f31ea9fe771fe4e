// Transitions under the director's main loop: when each kind hands over to the incoming
// scene, which lifecycle calls both scenes get and in what order, touches held back while
// it runs, the drawing order of the two scenes, and the transitions that are refused.
#include "engine/scene/transition_scene.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/camera.h"
#include "engine/scene/transition_fade.h"
#include "engine/scene/transition_flip.h"
#include "engine/scene/transition_slide_in.h"
#include "tests/engine/scene/transition_fixture.h"

namespace gx {
namespace {

using kxtest::Log;
using kxtest::Rgba;

struct Kind {
    const char* name;
    std::function<GxTransitionScene*(float, GxScene*)> create;
    // Which scene draw() puts last.
    bool inSceneOnTop;
};

void PrintTo(const Kind& kind, std::ostream* os) {
    *os << kind.name;
}

const Kind kKinds[] = {
    {"SlideInT", [](float d, GxScene* s) { return GxTransitionSlideInT::create(d, s); }, false},
    {"SlideInB", [](float d, GxScene* s) { return GxTransitionSlideInB::create(d, s); }, true},
    {"FlipX", [](float d, GxScene* s) { return GxTransitionFlipX::create(d, s); }, true},
    {"FlipY", [](float d, GxScene* s) { return GxTransitionFlipY::create(d, s, 1); }, true},
    {"Fade", [](float d, GxScene* s) { return GxTransitionFade::create(d, s); }, true},
};

class TransitionKindTest : public kxtest::TransitionTest, public ::testing::WithParamInterface<Kind> {};

INSTANTIATE_TEST_SUITE_P(Kinds, TransitionKindTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return info.param.name; });

TEST_P(TransitionKindTest, HandsOverTheFrameAfterItsOneSecondAnimationEnds) {
    startOutgoing();
    GxTransitionScene* transition = GetParam().create(1.0f, incoming);
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->getOutScene(), outgoing);
    EXPECT_EQ(transition->getInScene(), incoming);
    director->replaceScene(transition);
    GxTouchDispatcher* touches = director->getTouchDispatcher();

    // The switch to the transition: the outgoing scene hears only that its exit started,
    // the incoming one is entered but not yet finished entering.
    const std::vector<Log> frames = quarterFrames(7);
    EXPECT_EQ(frames[0], (Log{"A exitStart", "B enter"}));
    // Actions take their first step (t = 0) in frame 2 and end at t = 1 in frame 6; the
    // hand-over is scheduled then and runs at the scheduler's next tick, in frame 7.
    for (int i = 1; i < 6; ++i) EXPECT_EQ(frames[i], Log{}) << "frame " << i + 1;
    EXPECT_EQ(frames[6], (Log{"A exit", "B enterDone", "A cleanup", "A destroyed"}));
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_TRUE(touches->isDispatchEvents());

    // The incoming scene runs at rest: in place, flat and shown.
    EXPECT_TRUE(incoming->isVisible());
    EXPECT_TRUE(incoming->getPosition().equals(GxPointZero));
    EXPECT_EQ(incoming->getScale(), 1.0f);
    EXPECT_EQ(incoming->getRotation(), 0.0f);
    EXPECT_FALSE(incoming->getCamera()->isDirty());
    EXPECT_EQ(gl().pixel(1, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(gl().pixel(62, 62), (Rgba{0, 0, 255, 255}));

    log.clear();
    frame(0.25);
    EXPECT_EQ(log, Log{});
}

TEST_P(TransitionKindTest, RunsWhileTheFramesBeforeTheHandOverShowIt) {
    startOutgoing();
    GxTransitionScene* transition = GetParam().create(1.0f, incoming);
    director->replaceScene(transition);
    for (int i = 1; i <= 6; ++i) {
        frame(0.25);
        EXPECT_EQ(director->getRunningScene(), transition) << "frame " << i;
        EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents()) << "frame " << i;
    }
    // The animation's end put both scenes at rest, the outgoing one hidden.
    EXPECT_TRUE(incoming->getPosition().equals(GxPointZero));
    EXPECT_TRUE(incoming->isVisible());
    EXPECT_TRUE(outgoing->getPosition().equals(GxPointZero));
    EXPECT_FALSE(outgoing->isVisible());
    EXPECT_FALSE(outgoing->getCamera()->isDirty());
}

TEST_P(TransitionKindTest, DrawsTheScenesInItsOrder) {
    startOutgoing();
    GxTransitionScene* transition = GetParam().create(1.0f, incoming);
    EXPECT_EQ(transition->isInSceneDrawnOnTop(), GetParam().inSceneOnTop);
    // Both scenes cover the window: only the one drawn last shows.
    gl().clear(0, 0, 0, 0);
    transition->visit();
    const Rgba top = GetParam().inSceneOnTop ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 0, 255};
    EXPECT_EQ(gl().pixel(10, 10), top);
    EXPECT_EQ(gl().pixel(50, 50), top);
}

TEST_P(TransitionKindTest, EndingTheDirectorMidWayFreesTheTransitionAndBothScenes) {
    startOutgoing();
    director->replaceScene(GetParam().create(1.0f, incoming));
    quarterFrames(3);
    log.clear();
    director->end();
    director->mainLoop();
    EXPECT_EQ(log, (Log{"A exit", "B enterDone", "B destroyed", "A destroyed"}));
}

// Another transition, or a scene, set while a transition runs: the running one ends at once
// (its outgoing scene exits and is cleaned up; its incoming one, which never finishes entering,
// is the scene replaced), the new one runs as after a settled scene, and every scene left
// behind is freed.
TEST_P(TransitionKindTest, ReplacedMidWayItEndsAtOnceAndLeavesNoSceneBehind) {
    startOutgoing();
    director->replaceScene(GetParam().create(1.0f, incoming));
    quarterFrames(2);
    auto* third = kxtest::LoggedScene::create("C", &log, kRed);
    GxTransitionScene* next = GetParam().create(1.0f, third);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getOutScene(), incoming);
    EXPECT_EQ(GetParam().create(1.0f, incoming), nullptr);  // B would replace itself
    log.clear();
    director->replaceScene(next);
    frame(0.25);
    EXPECT_EQ(log, (Log{"A exit", "A cleanup", "A destroyed", "B exitStart", "C enter"}));
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents());
    EXPECT_EQ(quarterFrames(6).back(), (Log{"B exit", "C enterDone", "B cleanup", "B destroyed"}));
    EXPECT_EQ(director->getRunningScene(), third);
    EXPECT_TRUE(third->isVisible());
    EXPECT_FALSE(third->getCamera()->isDirty());

    // A scene instead of a transition: the scene the transition brought in leaves at once too.
    director->replaceScene(GetParam().create(1.0f, kxtest::LoggedScene::create("D", &log, kBlue)));
    quarterFrames(2);
    log.clear();
    director->replaceScene(kxtest::LoggedScene::create("E", &log, kRed));
    frame(0.25);
    EXPECT_EQ(log, (Log{"C exit", "C cleanup", "C destroyed", "D exitStart", "D exit", "D cleanup",
                        "D destroyed", "E enter", "E enterDone"}));
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
    for (const Log& later : quarterFrames(6)) EXPECT_EQ(later, Log{});
}

TEST_P(TransitionKindTest, RefusesNoSceneAndTheRunningScene) {
    startOutgoing();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(GetParam().create(1.0f, nullptr), nullptr);
    EXPECT_EQ(GetParam().create(1.0f, outgoing), nullptr);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("gx: GxTransitionScene: no incoming scene"), std::string::npos) << out;
    EXPECT_NE(out.find("gx: GxTransitionScene: the incoming scene is the running scene"), std::string::npos)
        << out;

    // The running scene keeps running untouched; nothing holds the unused scene B, which
    // goes with the frame's pool.
    frame(0.25);
    EXPECT_EQ(director->getRunningScene(), outgoing);
    EXPECT_EQ(log, Log{"B destroyed"});
}

class TransitionTouchTest : public kxtest::TransitionTest {};

TEST_F(TransitionTouchTest, NoLayerHearsATouchWhileATransitionRuns) {
    startOutgoing();
    touch();
    EXPECT_EQ(log, Log{"A touched"});

    director->replaceScene(GxTransitionFade::create(1.0f, incoming));
    frame(0.25);
    for (int i = 2; i <= 6; ++i) {
        log.clear();
        touch();
        frame(0.25);
        EXPECT_EQ(log, Log{}) << "frame " << i;
    }
    log.clear();
    frame(0.25);
    touch();
    EXPECT_EQ(log, (Log{"A exit", "B enterDone", "A cleanup", "A destroyed", "B touched"}));
}

TEST_F(TransitionTouchTest, StartsTheFirstSceneWithAStandInOutgoingScene) {
    // Nothing runs yet: an empty scene stands in as the outgoing one.
    GxScene* first = kxtest::LoggedScene::create("B", &log, kBlue);
    GxTransitionScene* transition = GxTransitionFade::create(1.0f, first);
    ASSERT_NE(transition, nullptr);
    ASSERT_NE(transition->getOutScene(), nullptr);
    EXPECT_NE(transition->getOutScene(), first);
    transition->retain();

    director->runWithScene(transition);
    frame(0.0);
    EXPECT_EQ(log, Log{"B enter"});
    const std::vector<Log> frames = quarterFrames(6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frames[i], Log{}) << "frame " << i + 1;
    EXPECT_EQ(frames[5], Log{"B enterDone"});
    EXPECT_EQ(director->getRunningScene(), first);
    // A first scene is started, not replaced: the stand-in is not sent cleanup.
    EXPECT_FALSE(transition->willSendCleanupToScene());
    transition->release();
}

TEST_F(TransitionTouchTest, ReplacingTheSceneSendsTheOutgoingSceneCleanup) {
    startOutgoing();
    GxTransitionScene* transition = GxTransitionSlideInB::create(0.5f, incoming);
    transition->retain();
    director->replaceScene(transition);
    quarterFrames(5);
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_TRUE(transition->willSendCleanupToScene());
    // The transition still holds the outgoing scene, already cleaned up and exited.
    EXPECT_EQ(log, (Log{"A exit", "B enterDone", "A cleanup"}));
    log.clear();
    transition->release();
    EXPECT_EQ(log, Log{"A destroyed"});
}

}  // namespace
}  // namespace gx
