// What the engine's accelerometer front needs of the platform: somewhere to register the one
// receiver and the wanted update interval. The platform's dispatcher implements it and
// registers itself with GxAccelerometer::setBackend.
#pragma once

#include "engine/base/input/accelerometer_delegate.h"

namespace gx {

class GxAccelerometerBackend {
public:
    // Null turns delivery off.
    virtual void addDelegate(GxAccelerometerDelegate* delegate) = 0;
    virtual void setAccelerometerInterval(float seconds) = 0;

protected:
    ~GxAccelerometerBackend() = default;
};

}  // namespace gx
