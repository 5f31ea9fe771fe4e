#include "engine/base/input/accelerometer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/accelerometer_dispatcher.h"

namespace gx {
namespace {

class TiltLayer : public GxAccelerometerDelegate {
public:
    void didAccelerate(GxAcceleration* a) override { samples.push_back(*a); }
    std::vector<GxAcceleration> samples;
};

TEST(AccelerometerTest, FrontRegistersTheReceiverWithThePlatformDispatcher) {
    GxAccelerometer front;
    TiltLayer layer;
    AccelerometerDispatcher* platform = AccelerometerDispatcher::sharedAccelerometerDispatcher();

    front.setDelegate(&layer);
    front.setAccelerometerInterval(1.0f / 30.0f);
    EXPECT_EQ(platform->getDelegate(), &layer);
    EXPECT_FLOAT_EQ(platform->getAccelerometerInterval(), 1.0f / 30.0f);
    platform->didAccelerate(1.0, 0.0, 0.0, 1.0, kOrientationPortrait);
    EXPECT_EQ(layer.samples.size(), 1u);

    front.setDelegate(nullptr);
    EXPECT_EQ(platform->getDelegate(), nullptr);
    platform->didAccelerate(2.0, 0.0, 0.0, 1.0, kOrientationPortrait);
    EXPECT_EQ(layer.samples.size(), 1u) << "samples without a receiver go nowhere";
}

}  // namespace
}  // namespace gx
