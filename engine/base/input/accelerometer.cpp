// Forwarding to the registered platform backend.
#include "engine/base/input/accelerometer.h"

namespace gx {

namespace {

GxAccelerometerBackend* s_backend = nullptr;
// A request made while no backend was registered; one receiver and one interval, as the
// backend itself keeps.
GxAccelerometerDelegate* s_pendingDelegate = nullptr;
float s_pendingInterval = 0.0f;
bool s_hasPendingInterval = false;

}  // namespace

void GxAccelerometer::setDelegate(GxAccelerometerDelegate* delegate) {
    if (s_backend)
        s_backend->addDelegate(delegate);
    else
        s_pendingDelegate = delegate;
}

void GxAccelerometer::setAccelerometerInterval(float seconds) {
    if (s_backend) {
        s_backend->setAccelerometerInterval(seconds);
    } else {
        s_pendingInterval = seconds;
        s_hasPendingInterval = true;
    }
}

void GxAccelerometer::setBackend(GxAccelerometerBackend* backend) {
    s_backend = backend;
    if (!backend) return;
    if (s_hasPendingInterval) backend->setAccelerometerInterval(s_pendingInterval);
    if (s_pendingDelegate) backend->addDelegate(s_pendingDelegate);
    clearPending();
}

GxAccelerometerBackend* GxAccelerometer::getBackend() {
    return s_backend;
}

void GxAccelerometer::clearPending() {
    s_pendingDelegate = nullptr;
    s_pendingInterval = 0.0f;
    s_hasPendingInterval = false;
}

}  // namespace gx
