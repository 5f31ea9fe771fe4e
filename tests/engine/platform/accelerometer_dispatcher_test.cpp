/*
 * Feeds one raw sample, axes 0.1 and -0.2, through the shared dispatcher under each interface
 * orientation and checks what the delegate gets: (0.2, 0.1) in landscape right, (0.2, -0.1) upside
 * down, (-0.2, -0.1) in landscape left, and unchanged in portrait or an unknown orientation, with
 * z and the timestamp passed through.
 */
#include "engine/platform/accelerometer_dispatcher.h"

#include <gtest/gtest.h>

#include "engine/platform/accelerometer_simulation.h"

namespace gx {
namespace {

class TiltLayer : public GxAccelerometerDelegate {
public:
    void didAccelerate(GxAcceleration* a) override {
        last = *a;
        ++count;
    }
    GxAcceleration last;
    int count = 0;
};

TEST(AccelerometerDispatcherTest, SamplesAreTurnedToTheInterfaceOrientation) {
    AccelerometerSimulation::setSharedPort(0);
    TiltLayer layer;
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispatcher();
    dispatcher->addDelegate(&layer);

    struct Case {
        int orientation;
        double x, y;
    };
    const Case cases[] = {
        {kOrientationLandscapeRight, 0.2, 0.1},
        {kOrientationPortrait, 0.1, -0.2},
        {kOrientationPortraitUpsideDown, 0.2, -0.1},
        {kOrientationLandscapeLeft, -0.2, -0.1},
        {0, 0.1, -0.2},  // unknown orientations leave the axes alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        dispatcher->didAccelerate(12.5, 0.1, -0.2, 0.98, c.orientation);
        EXPECT_DOUBLE_EQ(layer.last.x, c.x);
        EXPECT_DOUBLE_EQ(layer.last.y, c.y);
        EXPECT_DOUBLE_EQ(layer.last.z, 0.98);
        EXPECT_DOUBLE_EQ(layer.last.timestamp, 12.5);
    }
    EXPECT_EQ(layer.count, 5);
    // A null delegate leaves the shared dispatcher holding no pointer to this stack layer once the
    // test returns.
    dispatcher->addDelegate(nullptr);
}

}  // namespace
}  // namespace gx
