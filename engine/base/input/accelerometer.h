// The engine's accelerometer front: passes the one receiver and the update interval on to
// the platform accelerometer dispatcher, which delivers the samples.
#pragma once

#include "engine/base/input/accelerometer_delegate.h"

namespace gx {

class GxAccelerometer {
public:
    GxAccelerometer() = default;
    ~GxAccelerometer() = default;

    // Null turns delivery off.
    void setDelegate(GxAccelerometerDelegate* delegate);
    void setAccelerometerInterval(float seconds);
};

}  // namespace gx
