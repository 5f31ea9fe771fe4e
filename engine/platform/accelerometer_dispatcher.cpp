// Delivery of acceleration samples to the engine receiver.
#include "engine/platform/accelerometer_dispatcher.h"

#include "engine/base/input/accelerometer.h"
#include "engine/platform/accelerometer_simulation.h"

namespace gx {

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispatcher() {
    // The lambda runs only once, on the first call, so the dispatcher is registered with the
    // engine's accelerometer front only once, however often this is called.
    static AccelerometerDispatcher* const dispatcher = [] {
        static AccelerometerDispatcher shared;
        GxAccelerometer::setBackend(&shared);
        return &shared;
    }();
    return dispatcher;
}

void AccelerometerDispatcher::addDelegate(GxAccelerometerDelegate* delegate) {
    delegate_ = delegate;
    // A null delegate also detaches the dispatcher from the simulation, so drained samples are
    // skipped there instead of reaching this object.
    AccelerometerSimulation::getAccelerometer()->setDelegate(delegate ? this : nullptr);
}

void AccelerometerDispatcher::setAccelerometerInterval(float seconds) {
    interval_ = seconds;
    AccelerometerSimulation::getAccelerometer();
}

void AccelerometerDispatcher::didAccelerate(double timestamp, double x, double y, double z, int orientation) {
    // Without a receiver the sample is dropped here.
    if (delegate_ == nullptr) return;
    acceleration_.timestamp = timestamp;
    acceleration_.z = z;
    // Axes are rotated to the interface orientation; for example, in landscape right a device
    // sample x=1, y=0 becomes x=0, y=1. Portrait and any unknown value pass through unchanged.
    switch (orientation) {
        case kOrientationPortraitUpsideDown:
            acceleration_.x = -y;
            acceleration_.y = -x;
            break;
        case kOrientationLandscapeRight:
            acceleration_.x = -y;
            acceleration_.y = x;
            break;
        case kOrientationLandscapeLeft:
            acceleration_.x = y;
            acceleration_.y = -x;
            break;
        default:
            acceleration_.x = x;
            acceleration_.y = y;
            break;
    }
    // The receiver gets a pointer to the member sample, which the next call overwrites.
    delegate_->didAccelerate(&acceleration_);
}

}  // namespace gx
