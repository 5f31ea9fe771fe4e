/*
 * Checks how the GxAccelerometer front hands its receiver and sample interval to a backend. It
 * reaches the platform AccelerometerDispatcher singleton when that is registered, and when no
 * backend is set the requests wait until setBackend supplies one. The backend is static state
 * shared across tests, so the second test saves it first and restores it at the end.
 */
#include "engine/base/input/accelerometer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/accelerometer_dispatcher.h"

namespace gx {
namespace {

class TiltLayer : public GxAccelerometerDelegate {
public:
    // Copies each delivered sample so the test can count them.
    void didAccelerate(GxAcceleration* a) override { samples.push_back(*a); }
    std::vector<GxAcceleration> samples;
};

TEST(AccelerometerTest, FrontRegistersTheReceiverWithThePlatformDispatcher) {
    GxAccelerometer front;
    TiltLayer layer;
    AccelerometerDispatcher* platform = AccelerometerDispatcher::sharedAccelerometerDispatcher();

    // The front's setters reach the dispatcher at once, and a sample pushed into the dispatcher
    // lands in the layer.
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

class RecordingBackend : public GxAccelerometerBackend {
public:
    // Records every call in order, nullptr included, so the test can see how often each request
    // arrived.
    void addDelegate(GxAccelerometerDelegate* delegate) override { delegates.push_back(delegate); }
    void setAccelerometerInterval(float seconds) override { intervals.push_back(seconds); }
    std::vector<GxAccelerometerDelegate*> delegates;
    std::vector<float> intervals;
};

// A layer may ask for samples before the platform has registered its backend: the request
// waits and reaches the backend when it registers, once.
TEST(AccelerometerTest, RequestsMadeBeforeTheBackendRegistersReachItOnRegistration) {
    GxAccelerometerBackend* platform = GxAccelerometer::getBackend();
    // With no backend set, the two requests below must wait.
    GxAccelerometer::setBackend(nullptr);
    GxAccelerometer front;
    TiltLayer layer;
    front.setAccelerometerInterval(0.25f);
    front.setDelegate(&layer);

    RecordingBackend backend;
    GxAccelerometer::setBackend(&backend);
    EXPECT_EQ(backend.delegates, (std::vector<GxAccelerometerDelegate*>{&layer}));
    EXPECT_EQ(backend.intervals, (std::vector<float>{0.25f}));

    // With a backend present, clearing the receiver goes straight through as nullptr, and
    // registering the same backend again does not replay the earlier request.
    front.setDelegate(nullptr);
    GxAccelerometer::setBackend(nullptr);
    GxAccelerometer::setBackend(&backend);
    EXPECT_EQ(backend.delegates, (std::vector<GxAccelerometerDelegate*>{&layer, nullptr}))
        << "a request already passed on is not passed again";

    // Turning delivery off before any backend leaves nothing waiting.
    GxAccelerometer::setBackend(nullptr);
    front.setDelegate(&layer);
    front.setDelegate(nullptr);
    RecordingBackend later;
    GxAccelerometer::setBackend(&later);
    EXPECT_TRUE(later.delegates.empty());
    // Restores the saved backend for later tests.
    GxAccelerometer::setBackend(platform);
}

}  // namespace
}  // namespace gx
