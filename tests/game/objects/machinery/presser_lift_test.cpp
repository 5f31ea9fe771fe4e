// A presser drives a lift: the ball resting on the presser holds it down and the lift rises; the
// ball rolls off, the presser springs back and the lift sinks to its rest.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/level/level.h"
#include "game/objects/lift.h"
#include "game/objects/player.h"
#include "game/objects/presser.h"
#include "physics/joints/prismatic_joint.h"
#include "tests/game/objects/machinery/machinery_fixture.h"

namespace {

class PresserLiftTest : public kxtest::MachineryTest {};

TEST_F(PresserLiftTest, TheBallOnAPresserRaisesALiftAndLeavingItLetsTheLiftSink) {
    addFrames({"bigButton"});
    // The presser (2 m wide) lies under the ball's start, 0.17 m above the ground, on a vertical
    // joint whose motor pushes it back up with less than its weight and the ball's together; the
    // lift stands far right.
    writeLevel(31, kxtest::flatLevelXml(
                       kxtest::boxEntry("pres1", 20, 450, 60, 5, 2) +
                       kxtest::boxEntry("lift1", 700, 440, 90, 15, 2, "maxSpeed=\"2\"") + "<joints>" +
                       kxtest::prismaticJoint("pres1", "ground", 20, 450, 0, 1, -1, 10,
                                              "<isLimit>1</isLimit><limitA>-0.3</limitA><limitB>0</limitB>") +
                       kxtest::prismaticJoint("lift1", "ground", 700, 440, 0, -1, 0, 500,
                                              "<isLimit>1</isLimit><limitA>-3</limitA><limitB>0</limitB>") +
                       "</joints>"));
    bool pressedOnIt = false, releasedAfter = true;
    float liftHigh = 0, liftEnd = 1;
    const RunOutcome out = play(replay(31, "150 -\n40 R\n400 -\n"), "obj Presser pres1\nobj Lift lift1 pres1",
                                0, nullptr, [&](int frame, Level& level) {
                                    auto* presser = object<Presser>(level, "pres1");
                                    auto* lift = object<Lift>(level, "lift1");
                                    ASSERT_TRUE(presser && presser->joint && lift && lift->joint);
                                    const float t = lift->joint->GetJointTranslation();
                                    if (frame == 140) {
                                        pressedOnIt = presser->pressed;
                                        liftHigh = t;
                                    }
                                    if (frame == 580) {
                                        releasedAfter = presser->pressed;
                                        liftEnd = t;
                                    }
                                });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    EXPECT_TRUE(pressedOnIt);
    EXPECT_GT(liftHigh, 2.5f);
    EXPECT_FALSE(releasedAfter);
    EXPECT_NEAR(liftEnd, 0.0f, 0.05f);
    EXPECT_EQ(effectCount("red_button_light"), 1);
}

}  // namespace
