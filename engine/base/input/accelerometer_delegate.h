// Receiver of acceleration samples (a layer with its accelerometer flag on).
#pragma once

namespace gx {

struct GxAcceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class GxAccelerometerDelegate {
public:
    virtual void didAccelerate(GxAcceleration* acceleration) = 0;

protected:
    ~GxAccelerometerDelegate() = default;
};

}  // namespace gx
