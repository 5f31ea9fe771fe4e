// The engine's accelerometer front: passes the one receiver and the update interval on to
// the registered platform backend, which delivers the samples.
#pragma once

#include "engine/base/input/accelerometer_backend.h"
#include "engine/base/input/accelerometer_delegate.h"

namespace gx {

class GxAccelerometer {
public:
    GxAccelerometer() = default;
    ~GxAccelerometer() = default;

    // Null turns delivery off.
    void setDelegate(GxAccelerometerDelegate* delegate);
    void setAccelerometerInterval(float seconds);

    // The platform registers its backend here. What the fronts asked for before a backend
    // was registered is handed to it on registration. Null unregisters.
    static void setBackend(GxAccelerometerBackend* backend);
    static GxAccelerometerBackend* getBackend();
    // Forgets a receiver and interval still waiting for a backend.
    static void clearPending();
};

}  // namespace gx
