// Forwarding to the platform accelerometer dispatcher.
#include "engine/base/input/accelerometer.h"

#include "engine/platform/accelerometer_dispatcher.h"

namespace gx {

void GxAccelerometer::setDelegate(GxAccelerometerDelegate* delegate) {
    AccelerometerDispatcher::sharedAccelerometerDispatcher()->addDelegate(delegate);
}

void GxAccelerometer::setAccelerometerInterval(float seconds) {
    AccelerometerDispatcher::sharedAccelerometerDispatcher()->setAccelerometerInterval(seconds);
}

}  // namespace gx
