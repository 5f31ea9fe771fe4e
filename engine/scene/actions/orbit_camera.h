// Camera actions: GxOrbitCamera moves the eye of its node's camera along a sphere around
// the camera's centre, turning the node's drawing in 3D (the flip transitions use it).
#pragma once

#include "engine/scene/actions/action_interval.h"

namespace gx {

class GxActionCamera : public GxActionInterval {
public:
    GxActionCamera();

    GxFiniteTimeAction* reverse() override;

protected:
    // Never changed from 0: the orbit is centred on the origin, where a node's camera
    // keeps its centre.
    float centerXOrig = 0.0f;
    float centerYOrig = 0.0f;
    float centerZOrig = 0.0f;
    float eyeXOrig = 0.0f;
    float eyeYOrig = 0.0f;
    float eyeZOrig = 0.0f;
    float upXOrig = 0.0f;
    float upYOrig = 0.0f;
    float upZOrig = 0.0f;
};

class GxOrbitCamera : public GxActionCamera {
public:
    // Radii are in units of the camera's eye distance, angles in degrees (zenith from +Z,
    // azimuth from +X toward +Y). A NaN start value continues from the camera's current eye.
    static GxOrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX);
    bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);
    using GxActionCamera::initWithDuration;

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void update(float t) override;

    // The target camera's eye relative to its centre: radius (in eye-distance units),
    // zenith and azimuth in radians.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

protected:
    float radius = 0.0f;
    float deltaRadius = 0.0f;
    float angleZ = 0.0f;
    float deltaAngleZ = 0.0f;
    float angleX = 0.0f;
    float deltaAngleX = 0.0f;
    float radZ = 0.0f;
    float radDeltaZ = 0.0f;
    float radX = 0.0f;
    float radDeltaX = 0.0f;
};

}  // namespace gx
