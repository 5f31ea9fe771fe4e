// Ease curves: the progress each ease hands its inner action, and what eases reverse to.
#include "engine/scene/actions/action_ease.h"

#include <functional>

#include "tests/engine/scene/actions/action_test_support.h"

namespace gx {
namespace {

using testing_support::ActionTest;
using testing_support::RecordingAction;

using EaseTest = ActionTest;

// Each case wraps a fresh 2-second RecordingAction, calls update once at t and compares the one
// progress value the inner action received with the expected value, within 1e-6.
TEST_F(EaseTest, CurvesPassTheirDocumentedValues) {
    using Factory = std::function<GxActionEase*(GxActionInterval*)>;
    struct Case {
        const char* name;
        Factory make;
        float t;
        float expected;
    };
    // Worked values: ease out with rate 2 turns 0.25 into 0.5, the square root; elastic in at 0.9
    // gives -0.25, the mirror of elastic out's 1.25 at 0.1; the three bounce-out points each fall
    // on a different parabola, offset by 1.5, 2.25 and 2.625 over 2.75; back in at 0.42 gives
    // about 0.1764 * -0.567, roughly -0.1, below the start.
    const Case cases[] = {
        {"plain", [](GxActionInterval* a) { return GxActionEase::create(a); }, 0.3f, 0.3f},
        {"out rate 2", [](GxActionInterval* a) { return GxEaseOut::create(a, 2.0f); }, 0.25f, 0.5f},
        {"expo in 0", [](GxActionInterval* a) { return GxEaseExponentialIn::create(a); }, 0.0f, 0.0f},
        // Ends 0.1 % short of the end point.
        {"expo in 1", [](GxActionInterval* a) { return GxEaseExponentialIn::create(a); }, 1.0f, 0.999f},
        {"expo in 0.5", [](GxActionInterval* a) { return GxEaseExponentialIn::create(a); }, 0.5f,
         0.03125f - 0.001f},
        {"expo out 1", [](GxActionInterval* a) { return GxEaseExponentialOut::create(a); }, 1.0f, 1.0f},
        {"expo out 0.5", [](GxActionInterval* a) { return GxEaseExponentialOut::create(a); }, 0.5f,
         1.0f - 0.03125f},
        {"elastic out 0", [](GxActionInterval* a) { return GxEaseElasticOut::create(a); }, 0.0f, 0.0f},
        {"elastic out 1", [](GxActionInterval* a) { return GxEaseElasticOut::create(a); }, 1.0f, 1.0f},
        // Overshoots early: 2^-1 * sin(pi / 6) + 1.
        {"elastic out 0.1", [](GxActionInterval* a) { return GxEaseElasticOut::create(a); }, 0.1f, 1.25f},
        {"elastic in 0.9", [](GxActionInterval* a) { return GxEaseElasticIn::create(a, 0.3f); }, 0.9f,
         -0.25f},
        {"bounce in 0", [](GxActionInterval* a) { return GxEaseBounceIn::create(a); }, 0.0f, 0.0f},
        {"bounce in 1", [](GxActionInterval* a) { return GxEaseBounceIn::create(a); }, 1.0f, 1.0f},
        {"bounce out 0.5", [](GxActionInterval* a) { return GxEaseBounceOut::create(a); }, 0.5f,
         7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
        {"bounce out 0.8", [](GxActionInterval* a) { return GxEaseBounceOut::create(a); }, 0.8f,
         7.5625f * (0.8f - 2.25f / 2.75f) * (0.8f - 2.25f / 2.75f) + 0.9375f},
        {"bounce out 0.95", [](GxActionInterval* a) { return GxEaseBounceOut::create(a); }, 0.95f,
         7.5625f * (0.95f - 2.625f / 2.75f) * (0.95f - 2.625f / 2.75f) + 0.984375f},
        {"back in 1", [](GxActionInterval* a) { return GxEaseBackIn::create(a); }, 1.0f, 1.0f},
        {"back in dips below 0", [](GxActionInterval* a) { return GxEaseBackIn::create(a); }, 0.42f,
         0.42f * 0.42f * (2.70158f * 0.42f - 1.70158f)},
        {"back out 0", [](GxActionInterval* a) { return GxEaseBackOut::create(a); }, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAction* inner = RecordingAction::create("in", 2.0f, nullptr);
        GxActionEase* ease = c.make(inner);
        ASSERT_NE(ease, nullptr);
        // The ease takes its inner action's duration.
        EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f);
        ease->startWithTarget(node);
        ease->update(c.t);
        // Each ease update forwards exactly one update to the inner action.
        ASSERT_EQ(inner->updates.size(), 1u);
        EXPECT_NEAR(inner->updates[0], c.expected, 1e-6f);
    }
    EXPECT_LT(GxEaseBackIn::create(RecordingAction::create("in", 1.0f, nullptr))->getDuration(), 1.5f);
    // bounceTime is static and can be called without an action.
    EXPECT_EQ(GxEaseBounce::bounceTime(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(GxEaseBounce::bounceTime(1.0f), 1.0f);
}

TEST_F(EaseTest, AnEaseKeepsItsOwnTimeAndDrivesTheInnerActionOnlyThroughUpdate) {
    RecordingAction* inner = RecordingAction::create("in", 1.0f, nullptr);
    // Over 1 second, ticks of 0, 0.25 and 0.75 give elapsed times 0, 0.25 and 1.0, and rate 2
    // turns them into 0, 0.5 and 1.0.
    run(GxEaseOut::create(inner, 2.0f));
    tick(0.0f);
    tick(0.25f);
    tick(0.75f);
    EXPECT_EQ(inner->updates, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // The inner action's elapsed time stays 0 because the ease calls its update, not its step.
    EXPECT_EQ(inner->getElapsed(), 0.0f);
    EXPECT_EQ(running(), 0u);
    // The ease's stop stopped the inner action too.
    EXPECT_EQ(inner->getTarget(), nullptr);
}

TEST_F(EaseTest, ReversesSwapTheCurveAroundTheReversedInnerAction) {
    RecordingAction* inner = RecordingAction::create("in", 1.0f, nullptr);
    // Elastic out reverses to elastic in with the same period, around the reversed inner action,
    // which RecordingAction names with a trailing tilde.
    auto* elasticIn = dynamic_cast<GxEaseElasticIn*>(GxEaseElasticOut::create(inner, 0.45f)->reverse());
    ASSERT_NE(elasticIn, nullptr);
    EXPECT_FLOAT_EQ(elasticIn->getPeriod(), 0.45f);
    auto* reversedInner = dynamic_cast<RecordingAction*>(elasticIn->getInnerAction());
    ASSERT_NE(reversedInner, nullptr);
    EXPECT_EQ(reversedInner->name, "in~");

    auto* easeOut = dynamic_cast<GxEaseOut*>(GxEaseOut::create(inner, 4.0f)->reverse());
    ASSERT_NE(easeOut, nullptr);
    // A rate of 4 reverses to its reciprocal, 0.25.
    EXPECT_FLOAT_EQ(easeOut->getRate(), 0.25f);
    EXPECT_NE(dynamic_cast<GxEaseExponentialOut*>(GxEaseExponentialIn::create(inner)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<GxEaseBounceIn*>(GxEaseBounceOut::create(inner)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<GxEaseBackOut*>(GxEaseBackIn::create(inner)->reverse()), nullptr);

    // Without a reverse of the inner action there is no reversed ease either.
    GxDelayTime* delay = GxDelayTime::create(1.0f);
    auto* plain = new GxActionInterval();
    plain->initWithDuration(1.0f);
    // A bare GxActionInterval has no reverse, so the ease has none either, while a delay does.
    EXPECT_EQ(GxEaseBackIn::create(plain)->reverse(), nullptr);
    EXPECT_NE(GxEaseBackIn::create(delay)->reverse(), nullptr);
    // plain was made with new, so this release drops its only reference.
    plain->release();
    // An ease needs an inner action; create with null returns null.
    EXPECT_EQ(GxEaseBackIn::create(nullptr), nullptr);
}

TEST_F(EaseTest, CopiesWrapTheirOwnCopyOfTheInnerActionWithTheSameParameter) {
    RecordingAction* inner = RecordingAction::create("in", 1.0f, nullptr);
    GxEaseElasticOut* original = GxEaseElasticOut::create(inner, 0.6f);
    auto* copy = static_cast<GxEaseElasticOut*>(original->copy());
    EXPECT_FLOAT_EQ(copy->getPeriod(), 0.6f);
    EXPECT_NE(copy->getInnerAction(), inner);
    // The copy wraps a copied inner action, which RecordingAction names with a trailing
    // apostrophe, and keeps the period of 0.6.
    EXPECT_EQ(static_cast<RecordingAction*>(copy->getInnerAction())->name, "in'");
    copy->release();
}

}  // namespace
}  // namespace gx
