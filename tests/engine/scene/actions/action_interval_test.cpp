// Interval timing and composition: which update each inner action receives on which frame,
// driven through the action manager with exact frame times.
#include "engine/scene/actions/action_interval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/scene/actions/action_instant.h"
#include "tests/engine/scene/actions/action_test_support.h"
#include "tests/engine/scene/actions/callback_probe.h"

namespace gx {
namespace {

using testing_support::ActionTest;
using testing_support::Callee;
using testing_support::Log;
using testing_support::RecordingAction;

using IntervalTest = ActionTest;

// Counts entries that equal entry exactly, so "b:1" does not also count "b:10".
size_t countOf(const Log& log, const std::string& entry) {
    return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
}

// Each case lists the frame dts, the progress values RecordingAction should receive and the
// running count after each frame. In the second case the first dt of 2.0 is ignored (update 0),
// 0.25 gives 0.25, and the next 2.0 pushes elapsed to 2.25, which is clamped to progress 1 and
// ends the action.
TEST_F(IntervalTest, FirstStepCountsAsTimeZeroAndTheActionEndsWhenLaterStepsSumToItsDuration) {
    struct Case {
        float duration;
        std::vector<float> dts;
        std::vector<float> updates;
        std::vector<unsigned int> runningAfter;
    };
    const Case cases[] = {
        // The dt of the first frame is dropped, so 0.5 + 0.5 ends a 1 s action on frame 3.
        {1.0f, {0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 1.0f}, {1, 1, 0}},
        {1.0f, {2.0f, 0.25f, 2.0f}, {0.0f, 0.25f, 1.0f}, {1, 1, 0}},
        // Zero duration is stored as FLT_EPSILON: done at the second step, not the first.
        {0.0f, {0.1f, 0.1f}, {0.0f, 1.0f}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        RecordingAction* action = run(RecordingAction::create("a", c.duration, nullptr));
        // The extra reference keeps the action readable after the manager drops it on completion.
        action->retain();
        for (size_t i = 0; i < c.dts.size(); ++i) {
            tick(c.dts[i]);
            EXPECT_EQ(running(), c.runningAfter[i]) << "after step " << i;
        }
        EXPECT_EQ(action->updates, c.updates);
        action->release();
    }
    EXPECT_EQ(GxDelayTime::create(0.0f)->getDuration(), FLT_EPSILON);
}

// Both callbacks fire on the time-zero frame even though no time has passed, yet the sequence
// itself is still counted as running until the following step.
TEST_F(IntervalTest, ASequenceOfTwoCallbacksFiresBothOnItsFirstUpdateInOrderAndEndsAFrameLater) {
    run(GxSequence::create(Callee::call("first", &log), Callee::call("second", &log), nullptr));
    tick(0.016f);
    EXPECT_EQ(log, (Log{"first", "second"}));
    EXPECT_EQ(running(), 1u);
    tick(0.016f);
    EXPECT_EQ(log, (Log{"first", "second"}));
    EXPECT_EQ(running(), 0u);
}

// With 0.5 s frames the first frame is time zero and the second reaches 0.5. The third brings the
// move to 1 and stops it, and the callback fires in that same frame, after the stop.
TEST_F(IntervalTest, ACallbackAfterATimedActionFiresAfterThatActionsFinalUpdateAndStop) {
    run(GxSequence::create(RecordingAction::create("move", 1.0f, &log), Callee::call("done", &log), nullptr));
    tick(0.5f);
    tick(0.5f);
    EXPECT_EQ(log, (Log{"move:start", "move:0", "move:0.5"}));
    tick(0.5f);
    EXPECT_EQ(log, (Log{"move:start", "move:0", "move:0.5", "move:1", "move:stop", "done"}));
    EXPECT_EQ(running(), 0u);
}

// Durations add to 1 + 1 + 2. With 1 s frames, t = 1 ends a and starts b at 0 in one frame, and t
// = 2 does the same from b to c. c, lasting 2 s, then sees 0.5 at t = 3 and 1 at t = 4.
TEST_F(IntervalTest, ThreeActionsFoldFromTheLeftAndRunOneAfterTheOther) {
    GxSequence* sequence =
        GxSequence::create(RecordingAction::create("a", 1.0f, &log), RecordingAction::create("b", 1.0f, &log),
                           RecordingAction::create("c", 2.0f, &log), nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 4.0f);
    run(sequence);
    for (int i = 0; i < 5; ++i) tick(1.0f);
    EXPECT_EQ(log, (Log{"a:start", "a:0", "a:1", "a:stop", "b:start", "b:0", "b:1", "b:stop", "c:start",
                        "c:0", "c:0.5", "c:1", "c:stop"}));
    EXPECT_EQ(running(), 0u);
}

// A null first argument yields null rather than an empty composite.
TEST_F(IntervalTest, SequenceAndSpawnOfOneActionArePaddedAndANullFirstActionGivesNull) {
    EXPECT_EQ(GxSequence::create(nullptr), nullptr);
    EXPECT_EQ(GxSpawn::create(nullptr), nullptr);

    run(GxSequence::create(RecordingAction::create("only", 0.5f, &log), nullptr));
    run(GxSpawn::create(RecordingAction::create("alone", 0.5f, &log), nullptr));
    // The 0 s tick is the time-zero frame, and the 0.5 s tick then finishes both single-member
    // composites.
    tick(0.0f);
    tick(0.5f);
    // The spawn starts its members when it starts; the sequence starts its first on its first update.
    EXPECT_EQ(log, (Log{"alone:start", "only:start", "only:0", "alone:0", "only:1", "only:stop", "alone:1",
                        "alone:stop"}));
    EXPECT_EQ(running(), 0u);
}

// The spawn takes the longer member's 3 s. The shorter member reaches progress 1 at t = 1, which
// is spawn progress 1/3.
TEST_F(IntervalTest, ASpawnLastsAsLongAsItsLongerMemberAndPadsTheShorterOne) {
    RecordingAction* shorter = RecordingAction::create("short", 1.0f, &log);
    RecordingAction* longer = RecordingAction::create("long", 3.0f, nullptr);
    GxSpawn* spawn = GxSpawn::create(shorter, longer, nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    run(spawn);
    tick(0.0f);
    tick(0.5f);
    tick(0.5f);
    // A third of the way through the spawn the shorter member is complete and stopped.
    EXPECT_EQ(log, (Log{"short:start", "short:0", "short:0.5", "short:1", "short:stop"}));
    tick(2.0f);
    // The shorter member gets no updates after its stop, even though the spawn runs two more
    // seconds.
    EXPECT_EQ(log.size(), 5u);
    // The longer member sees spawn time over 3 s: t = 0.5 gives 0.5/3, t = 1 gives 1/3, and the 2
    // s frame reaches t = 3, giving 1.
    EXPECT_EQ(longer->updates, (std::vector<float>{0.0f, 0.5f / 3.0f, 1.0f / 3.0f, 1.0f}));
    EXPECT_EQ(running(), 0u);
}

// The inner sequence lasts 0.05 + 0.05 = 0.1 s, so five repeats make 0.5 s. A large frame must not
// skip the closing update of any run it crosses.
TEST_F(IntervalTest, ARepeatEndsEveryRunWithUpdateOneAndStopEvenWhenOneFrameSpansSeveralRuns) {
    GxSequence* inner = GxSequence::create(RecordingAction::create("a", 0.05f, &log),
                                           RecordingAction::create("b", 0.05f, &log), nullptr);
    GxRepeat* repeat = GxRepeat::create(inner, 5);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 0.5f);
    run(repeat);
    tick(0.0f);
    tick(0.25f);  // t = 0.5: two runs complete within this frame, the third is under way.
    EXPECT_EQ(countOf(log, "b:1"), 2u);
    EXPECT_EQ(countOf(log, "b:stop"), 2u);
    // Each "b:1" must be followed at once by "b:stop", so no run ends without being stopped.
    for (size_t i = 0; i + 1 < log.size(); ++i) {
        if (log[i] == "b:1") {
            EXPECT_EQ(log[i + 1], "b:stop");
        }
    }
    // This frame brings the total to the full duration, so runs three to five finish here.
    tick(0.25f);
    // Five runs in all, each ended with update 1 and stop.
    EXPECT_EQ(countOf(log, "b:1"), 5u);
    for (size_t i = 0; i + 1 < log.size(); ++i) {
        if (log[i] == "b:1") {
            EXPECT_EQ(log[i + 1], "b:stop");
        }
    }
    EXPECT_EQ(running(), 0u);
}

// The 1.25 s frame ends the first run at 1, restarts the inner action, and hands it the remaining
// 0.25 s, so elapsed restarts at 0.25 rather than 0.
TEST_F(IntervalTest, RepeatForeverRestartsItsActionAndCarriesTheOvershootIntoTheNewRun) {
    RecordingAction* inner = RecordingAction::create("r", 1.0f, &log);
    run(GxRepeatForever::create(inner));
    tick(0.0f);
    tick(1.25f);
    EXPECT_EQ(log, (Log{"r:start", "r:0", "r:1", "r:start", "r:0", "r:0.25"}));
    EXPECT_FLOAT_EQ(inner->getElapsed(), 0.25f);
    for (int i = 0; i < 10; ++i) tick(1.0f);
    // Ten more seconds still leave it running: it never counts as done.
    EXPECT_EQ(running(), 1u);
    // Removal does not stop the inner action.
    node->stopAllActions();
    EXPECT_EQ(countOf(log, "r:stop"), 0u);
}

// The inner action receives 1 minus the progress: time zero gives 1, t = 0.25 gives 0.75, and t =
// 1 gives 0.
TEST_F(IntervalTest, ReverseTimeFeedsOneMinusTheProgress) {
    RecordingAction* inner = RecordingAction::create("m", 1.0f, nullptr);
    GxReverseTime* reverse = GxReverseTime::create(inner);
    EXPECT_FLOAT_EQ(reverse->getDuration(), 1.0f);
    run(reverse);
    tick(0.0f);
    tick(0.25f);
    tick(0.75f);
    EXPECT_EQ(inner->updates, (std::vector<float>{1.0f, 0.75f, 0.0f}));
}

// The log shows reversed members carrying a "~" suffix and b's reverse running first. The 1 s
// frame finishes b~ and starts a~ in the same frame.
TEST_F(IntervalTest, ReversedCompositesPlayTheirMembersBackwards) {
    GxFiniteTimeAction* sequence = GxSequence::create(RecordingAction::create("a", 1.0f, &log),
                                                      RecordingAction::create("b", 1.0f, &log), nullptr)
                                       ->reverse();
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 2.0f);
    run(sequence);
    tick(0.0f);
    tick(1.0f);
    EXPECT_EQ(log, (Log{"b~:start", "b~:0", "b~:1", "b~:stop", "a~:start", "a~:0"}));

    // DelayTime's reverse keeps the original duration.
    GxDelayTime* delay = GxDelayTime::create(0.7f);
    GxFiniteTimeAction* delayBack = delay->reverse();
    ASSERT_NE(delayBack, nullptr);
    EXPECT_FLOAT_EQ(delayBack->getDuration(), 0.7f);
}

// A bare GxActionInterval has no reverse, so each composite built on it must report null instead
// of a reverse with a hole in it.
TEST_F(IntervalTest, CompositesOfAnActionWithoutAReverseHaveNoReverseInsteadOfABrokenOne) {
    auto* plain = new GxActionInterval();
    plain->initWithDuration(1.0f);
    plain->autorelease();
    ASSERT_EQ(plain->reverse(), nullptr);
    GxDelayTime* delay = GxDelayTime::create(1.0f);
    EXPECT_EQ(GxSequence::create(delay, plain, nullptr)->reverse(), nullptr);
    EXPECT_EQ(GxSpawn::create(delay, plain, nullptr)->reverse(), nullptr);
    EXPECT_EQ(GxRepeat::create(plain, 3)->reverse(), nullptr);
    EXPECT_EQ(GxRepeatForever::create(plain)->reverse(), nullptr);
    // A null second action also makes the two-action constructor return null.
    EXPECT_EQ(GxSequence::createWithTwoActions(delay, nullptr), nullptr);
}

// The log shows copied members carrying a "'" suffix, so the copy runs new member objects rather
// than the originals. The tag and the total duration are carried over.
TEST_F(IntervalTest, ACopiedCompositeRunsItsOwnCopiesOfTheMembers) {
    GxSequence* original = GxSequence::create(RecordingAction::create("a", 1.0f, &log),
                                              RecordingAction::create("b", 1.0f, &log), nullptr);
    original->setTag(7);
    auto* copy = static_cast<GxSequence*>(original->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(copy->getTag(), 7);
    run(copy);
    // Released straight after run: only the manager's reference keeps the copy alive.
    copy->release();
    tick(0.0f);
    EXPECT_EQ(log, (Log{"a':start", "a':0"}));

    log.clear();
    auto* repeatCopy =
        static_cast<GxRepeat*>(GxRepeat::create(RecordingAction::create("r", 1.0f, &log), 3)->copy());
    EXPECT_FLOAT_EQ(repeatCopy->getDuration(), 3.0f);
    EXPECT_NE(repeatCopy->getInnerAction(), nullptr);
    repeatCopy->release();
}

// The node is removed with cleanup partway through the sequence's own step. The callback after it
// still fires in that step and the sequence ends, and a further tick fires nothing more.
TEST_F(IntervalTest, ASequenceThatRemovesItsOwnNodeCompletesItsStepSafely) {
    auto* parent = new GxNode();
    parent->addChild(node);
    run(GxSequence::create(GxDelayTime::create(0.5f), GxRemoveSelf::create(true), Callee::call("after", &log),
                           nullptr));
    tick(0.0f);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    tick(0.5f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(log, (Log{"after"}));
    EXPECT_EQ(running(), 0u);
    tick(0.5f);
    EXPECT_EQ(log, (Log{"after"}));
    parent->release();
}

// The retained sequence is reused after finishing. The second run must restart from its first
// member, so the callback logs a second time.
TEST_F(IntervalTest, ACompositeCanBeRunAgainAfterItEnded) {
    GxSequence* sequence = GxSequence::create(Callee::call("x", &log), GxDelayTime::create(0.5f), nullptr);
    sequence->retain();
    for (int round = 0; round < 2; ++round) {
        run(sequence);
        tick(0.0f);
        tick(0.5f);
        EXPECT_EQ(running(), 0u);
    }
    EXPECT_EQ(log, (Log{"x", "x"}));
    sequence->release();
}

}  // namespace
}  // namespace gx
