// Motion and appearance actions: the values they give their node along the way and at the end.
#include "engine/scene/actions/action_motion.h"

#include <typeinfo>
#include <vector>

#include "engine/scene/actions/action_ease.h"
#include "engine/scene/node_rgba.h"
#include "tests/engine/scene/actions/action_test_support.h"

namespace gx {
namespace {

using testing_support::ActionTest;

// Adds direct driving to the shared fixture: the progress values reach update() exactly, with no
// manager or frame times in between.
class MotionTest : public ActionTest {
protected:
    // Starts the action on the node and applies the given progress values in turn.
    void drive(GxActionInterval* action, std::initializer_list<float> ts, GxNode* on = nullptr) {
        // startWithTarget comes first because the tests below show actions measuring from the
        // node's values at that moment, such as the start angle, position, scale or opacity.
        action->startWithTarget(on ? on : node);
        for (float t : ts) action->update(t);
    }
    void expectPosition(float x, float y) {
        // A tolerance rather than exact equality, since positions come from float sums along lines
        // and curves.
        EXPECT_NEAR(node->getPosition().x, x, 1e-4f);
        EXPECT_NEAR(node->getPosition().y, y, 1e-4f);
    }
};

// Each case sets a start angle, turns to a destination over 1 s, and checks the angle at t 0.5 and
// t 1.
TEST_F(MotionTest, RotateToTakesTheShorterWayRound) {
    struct Case {
        float start, destination, halfway, end;
    };
    // Traces: from 350 to 10 the raw difference is -340, taken as +20, so 360 then 370. From 730,
    // reduced to 10, the difference to 0 is -10, so 5 then 0. From 10 to 300 the raw +290 becomes
    // -70, so -25 then -60.
    const Case cases[] = {
        {350.0f, 10.0f, 360.0f, 370.0f},     // +20, not -340
        {-270.0f, 90.0f, -270.0f, -270.0f},  // already there: a difference of 360 is no turn
        {0.0f, 90.0f, 45.0f, 90.0f},
        {730.0f, 0.0f, 5.0f, 0.0f},  // the start is reduced to (-360, 360) first
        {10.0f, 300.0f, -25.0f, -60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        node->setRotationX(c.start);
        node->setRotationY(c.start);
        GxRotateTo* rotate = GxRotateTo::create(1.0f, c.destination);
        drive(rotate, {0.5f});
        EXPECT_FLOAT_EQ(node->getRotationX(), c.halfway);
        rotate->update(1.0f);
        EXPECT_FLOAT_EQ(node->getRotationX(), c.end);
        EXPECT_FLOAT_EQ(node->getRotationY(), c.end);
        // This action has no reverse and returns null.
        EXPECT_EQ(rotate->reverse(), nullptr);
    }
}

TEST_F(MotionTest, RotateByTurnsFromTheCurrentAngleAndItsReverseTurnsBack) {
    node->setRotation(30.0f);
    // Run through a sequence under the manager; the first tick of 0 s counts as time 0.
    run(GxSequence::create(GxRotateBy::create(1.0f, 90.0f), nullptr));
    tick(0.0f);
    tick(0.5f);
    // 30 plus half of 90 gives 75; the full turn gives 120.
    EXPECT_FLOAT_EQ(node->getRotationX(), 75.0f);
    tick(0.5f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 120.0f);
    // The reverse turns X by -90 and Y by +40: X 120 → 30, and Y, also turned to 120 by the first
    // action, ends at 160.
    GxFiniteTimeAction* back = GxRotateBy::create(1.0f, 90.0f, -40.0f)->reverse();
    drive(static_cast<GxActionInterval*>(back), {1.0f});
    EXPECT_FLOAT_EQ(node->getRotationX(), 30.0f);
    EXPECT_FLOAT_EQ(node->getRotationY(), 160.0f);
}

// Each move adds its change since the last step to the current position, so two moves and a direct
// change all add up.
TEST_F(MotionTest, MovesStackWithEachOtherAndWithDirectPositionChanges) {
    node->setPosition(GxPoint(10.0f, 20.0f));
    run(GxMoveBy::create(1.0f, GxPoint(100.0f, 0.0f)));
    run(GxMoveBy::create(1.0f, GxPoint(0.0f, 100.0f)));
    tick(0.0f);
    tick(0.5f);
    // Halfway, each move has added 50: (10 + 50, 20 + 50).
    expectPosition(60.0f, 70.0f);
    node->setPosition(GxPoint(node->getPosition().x + 5.0f, node->getPosition().y));
    tick(0.5f);
    // The 5 added by hand is kept: 65 + 50 on x and 70 + 50 on y.
    expectPosition(115.0f, 120.0f);
    // At their full duration both moves end and leave the manager.
    EXPECT_EQ(running(), 0u);
}

TEST_F(MotionTest, MoveToEndsOnItsPointAndItsReverseMovesBackByTheDeltaOfItsLastStart) {
    node->setPosition(GxPoint(10.0f, 10.0f));
    GxMoveTo* move = GxMoveTo::create(2.0f, GxPoint(50.0f, -30.0f));
    // A reverse taken before any start has a zero delta, so the node does not move.
    auto* unstartedBack = static_cast<GxActionInterval*>(move->reverse());
    drive(unstartedBack, {1.0f});
    expectPosition(10.0f, 10.0f);
    drive(move, {0.25f});
    // Started from (10, 10) toward (50, -30): a delta of (40, -40), a quarter of which gives (20,
    // 0).
    expectPosition(20.0f, 0.0f);
    move->update(1.0f);
    expectPosition(50.0f, -30.0f);
    // The reverse moves by minus the delta of the last start, (-40, 40), bringing (50, -30) back
    // to (10, 10).
    drive(static_cast<GxActionInterval*>(move->reverse()), {1.0f});
    expectPosition(10.0f, 10.0f);

    auto* copy = static_cast<GxMoveTo*>(move->copy());
    drive(copy, {1.0f});
    expectPosition(50.0f, -30.0f);
    // copy() hands the caller an owned object, so the test releases it.
    copy->release();
}

TEST_F(MotionTest, BezierMovesFollowTheCubicCurveFromTheStartAndReverseAlongIt) {
    // The config lists the end point first and then the two control points, here (100, 0), (0,
    // 100) and (100, 100).
    gxBezierConfig relative{GxPoint(100.0f, 0.0f), GxPoint(0.0f, 100.0f), GxPoint(100.0f, 100.0f)};
    node->setPosition(GxPoint(10.0f, 10.0f));
    GxBezierBy* by = GxBezierBy::create(1.0f, relative);
    drive(by, {0.5f});
    // Halfway, the cubic weights are 1/8, 3/8, 3/8 and 1/8: x = 3/8·100 + 1/8·100 = 50 and y =
    // 3/8·100 + 3/8·100 = 75, which the start (10, 10) moves to (60, 85).
    expectPosition(60.0f, 85.0f);
    by->update(1.0f);
    expectPosition(110.0f, 10.0f);
    // The reverse runs the same curve backwards from the end, so its halfway point is the same and
    // it ends on the start.
    auto* back = static_cast<GxActionInterval*>(by->reverse());
    drive(back, {0.5f});
    expectPosition(60.0f, 85.0f);
    back->update(1.0f);
    expectPosition(10.0f, 10.0f);

    // The same curve in absolute points from (10, 10) gives the same halfway point.
    gxBezierConfig absolute{GxPoint(110.0f, 10.0f), GxPoint(10.0f, 110.0f), GxPoint(110.0f, 110.0f)};
    GxBezierTo* to = GxBezierTo::create(1.0f, absolute);
    drive(to, {0.5f});
    expectPosition(60.0f, 85.0f);
    // A copy keeps the absolute points, so from elsewhere it still ends on them.
    auto* copy = static_cast<GxBezierTo*>(to->copy());
    node->setPosition(GxPoint(-40.0f, 0.0f));
    drive(copy, {1.0f});
    expectPosition(110.0f, 10.0f);
    copy->release();
}

// One target value for both axes, each reached from its own start value.
TEST_F(MotionTest, ScaleToScalesBothAxesFromTheirCurrentValues) {
    node->setScaleX(1.0f);
    node->setScaleY(3.0f);
    GxScaleTo* scale = GxScaleTo::create(1.0f, 2.0f);
    drive(scale, {0.5f});
    // X goes from 1 toward 2 and Y from 3 toward 2, each halfway.
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.5f);
    scale->update(1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
}

// Five blinks in 1 s make slices of 0.2: hidden while the time into the slice is under 0.1, shown
// after.
TEST_F(MotionTest, BlinkHidesInTheFirstHalfOfEachSliceAndRestoresTheOriginalVisibility) {
    for (bool original : {true, false}) {
        SCOPED_TRACE(original);
        node->setVisible(original);
        GxBlink* blink = GxBlink::create(1.0f, 5);
        blink->startWithTarget(node);
        const float ts[] = {0.05f, 0.15f, 0.25f, 0.35f, 0.85f, 0.95f};
        // 0.05 falls 0.05 into its slice, so the node is hidden; 0.15 falls 0.15 in, so it is
        // shown; and so on. The result does not depend on the starting visibility.
        const bool visible[] = {false, true, false, true, false, true};
        for (size_t i = 0; i < 6; ++i) {
            blink->update(ts[i]);
            EXPECT_EQ(node->isVisible(), visible[i]) << "t = " << ts[i];
        }
        // Left hidden before the stop so the stop's restore can be seen.
        blink->update(0.85f);
        blink->stop();
        EXPECT_EQ(node->isVisible(), original);
    }
    node->setVisible(true);
    run(GxBlink::create(1.0f, 5));
    tick(0.0f);
    tick(0.45f);
    EXPECT_FALSE(node->isVisible());
    // Reaching the full 1 s ends the action; its stop restores the visibility it found, here true.
    tick(0.55f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(running(), 0u);
}

TEST_F(MotionTest, FadesSetATruncatedOpacityAndKeepOvershootsWithinAByte) {
    GxNodeRGBA* sprite = GxNodeRGBA::create();
    struct Case {
        const char* name;
        GxActionInterval* action;
        unsigned char from;
        float t;
        unsigned char expected;
    };
    // FadeTo 0 from 255 at 0.5 gives 127.5, truncated to 127. FadeOut at 0.25 gives 191.25,
    // truncated to 191. FadeIn ignores the start opacity: from 255 at -0.1 it still gives 0.
    const Case cases[] = {
        {"fade to halfway", GxFadeTo::create(1.0f, 0), 255, 0.5f, 127},
        {"fade to up", GxFadeTo::create(1.0f, 200), 100, 0.25f, 125},
        {"fade in", GxFadeIn::create(1.0f), 0, 0.5f, 127},
        {"fade out", GxFadeOut::create(1.0f), 255, 0.25f, 191},
        {"fade in past the end", GxFadeIn::create(1.0f), 0, 1.2f, 255},
        {"fade in before the start", GxFadeIn::create(1.0f), 255, -0.1f, 0},
        {"fade out past the end", GxFadeOut::create(1.0f), 255, 1.3f, 0},
        {"fade to past the end", GxFadeTo::create(1.0f, 250), 0, 1.1f, 255},
        {"fade to before the start", GxFadeTo::create(1.0f, 250), 10, -0.5f, 0},
        {"back-out eased fade", GxEaseBackOut::create(GxFadeIn::create(1.0f)), 0, 0.8f, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setOpacity(c.from);
        drive(c.action, {c.t}, sprite);
        EXPECT_EQ(sprite->getOpacity(), c.expected);
    }
    // A node without colour and opacity is left alone.
    drive(GxFadeOut::create(1.0f), {0.5f});
    // FadeOut and FadeIn reverse into each other.
    EXPECT_NE(dynamic_cast<GxFadeIn*>(GxFadeOut::create(1.0f)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<GxFadeOut*>(GxFadeIn::create(1.0f)->reverse()), nullptr);
}

TEST_F(MotionTest, CopiesKeepTheFieldsOfEveryLevelAndPlayLikeTheOriginal) {
    // Each level of the class tree fills its own fields into the one copy; a level skipped or
    // run on a second object would lose the tag, the duration or the action's own values.
    GxNodeRGBA* sprite = GxNodeRGBA::create();
    // One vector of every property any of these actions changes, so one comparison covers each
    // action.
    auto state = [sprite] {
        return std::vector<float>{sprite->getRotationX(),
                                  sprite->getRotationY(),
                                  sprite->getPosition().x,
                                  sprite->getPosition().y,
                                  sprite->getScaleX(),
                                  sprite->getScaleY(),
                                  static_cast<float>(sprite->getOpacity()),
                                  sprite->isVisible() ? 1.0f : 0.0f};
    };
    // The same state before the original and before the copy, so any difference comes from the
    // copy.
    auto reset = [sprite] {
        sprite->setRotation(10.0f);
        sprite->setPosition(GxPoint(5.0f, -5.0f));
        sprite->setScale(2.0f);
        sprite->setOpacity(40);
        sprite->setVisible(true);
    };
    const gxBezierConfig curve{GxPoint(30.0f, 0.0f), GxPoint(0.0f, 30.0f), GxPoint(30.0f, 30.0f)};
    struct Case {
        const char* name;
        GxActionInterval* action;
    };
    const Case cases[] = {
        {"rotate to", GxRotateTo::create(2.0f, 100.0f)},
        {"rotate by", GxRotateBy::create(2.0f, 30.0f, -60.0f)},
        {"move by", GxMoveBy::create(2.0f, GxPoint(7.0f, 9.0f))},
        {"move to", GxMoveTo::create(2.0f, GxPoint(-20.0f, 4.0f))},
        {"bezier by", GxBezierBy::create(2.0f, curve)},
        {"bezier to", GxBezierTo::create(2.0f, curve)},
        {"scale to", GxScaleTo::create(2.0f, 0.5f)},
        {"blink", GxBlink::create(2.0f, 3)},
        {"fade to", GxFadeTo::create(2.0f, 220)},
        {"fade out", GxFadeOut::create(2.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.action->setTag(9);
        auto* copy = static_cast<GxActionInterval*>(c.action->copy());
        EXPECT_NE(copy, c.action);
        EXPECT_EQ(typeid(*copy), typeid(*c.action));
        EXPECT_EQ(copy->getTag(), 9);
        EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
        // The copy is owned by the caller alone, hence the release at the end of each case.
        EXPECT_EQ(copy->referenceCount, 1u);
        // Two midway points, so values that matter only before or after halfway are compared too.
        for (float t : {0.3f, 0.7f}) {
            reset();
            drive(c.action, {t}, sprite);
            const std::vector<float> original = state();
            reset();
            drive(copy, {t}, sprite);
            EXPECT_EQ(state(), original) << t;
        }
        copy->release();
    }
}

}  // namespace
}  // namespace gx
