// The platform side of acceleration samples: holds the one engine receiver that the engine's
// accelerometer front registered and hands it each sample on the main thread, turned to the
// interface orientation. The sample source (the simulated accelerometer fed over UDP, see
// accelerometer_simulation.h) calls didAccelerate; without a receiver samples are dropped.
#pragma once

#include "engine/base/input/accelerometer_backend.h"
#include "engine/base/input/accelerometer_delegate.h"

namespace gx {

// Interface orientations, numbered as the platform numbers them.
enum AccelerometerOrientation {
    kOrientationPortrait = 1,
    kOrientationPortraitUpsideDown = 2,
    kOrientationLandscapeRight = 3,
    kOrientationLandscapeLeft = 4,
};

class AccelerometerDispatcher : public GxAccelerometerBackend {
public:
    // The one dispatcher; created on first use, when it registers itself as the engine's
    // accelerometer backend.
    static AccelerometerDispatcher* sharedAccelerometerDispatcher();

    // Null turns delivery off. Asking for samples starts the platform accelerometer.
    void addDelegate(GxAccelerometerDelegate* delegate) override;
    GxAccelerometerDelegate* getDelegate() const { return delegate_; }

    // The simulated source has no update interval: the value is accepted without effect
    // (but, as any request, starts the platform accelerometer).
    void setAccelerometerInterval(float seconds) override;
    float getAccelerometerInterval() const { return interval_; }

    // One sample in device axes; the receiver sees it in the axes of the given orientation.
    void didAccelerate(double timestamp, double x, double y, double z, int orientation);

private:
    AccelerometerDispatcher() = default;

    GxAccelerometerDelegate* delegate_ = nullptr;
    GxAcceleration acceleration_;
    float interval_ = 0.0f;
};

}  // namespace gx
