// Orbiting a node's camera eye around its centre.
#include "engine/scene/actions/orbit_camera.h"

#include <cfloat>
#include <cmath>

#include "engine/scene/actions/copy_target.h"
#include "engine/scene/actions/create_action.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"

namespace gx {

namespace {

// Pi in float precision, used to reflect the azimuth for eyes with negative x.
constexpr float kPi = 3.1415927f;

}  // namespace

GxActionCamera::GxActionCamera() = default;

GxFiniteTimeAction* GxActionCamera::reverse() {
    // Reversing hands this action to GxReverseTime::create instead of building a mirrored orbit.
    return GxReverseTime::create(this);
}

GxOrbitCamera* GxOrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX) {
    return gxCreateAction<GxOrbitCamera>([&](GxOrbitCamera* action) {
        return action->initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX,
                                        deltaAngleX);
    });
}

bool GxOrbitCamera::initWithDuration(float duration, float r, float dr, float z, float dz, float x,
                                     float dx) {
    if (!GxActionCamera::initWithDuration(duration)) return false;
    radius = r;
    deltaRadius = dr;
    angleZ = z;
    deltaAngleZ = dz;
    angleX = x;
    deltaAngleX = dx;
    // Only the deltas are converted here; radZ and radX wait for startWithTarget, where NaN start
    // values are first filled in from the camera.
    radDeltaZ = dz * kDegreesToRadians;
    radDeltaX = dx * kDegreesToRadians;
    return true;
}

GxObject* GxOrbitCamera::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionCamera>(this, zone, [&](GxOrbitCamera* copy) {
        copy->initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
    });
}

void GxOrbitCamera::startWithTarget(GxNode* node) {
    GxActionCamera::startWithTarget(node);
    float r = 0.0f, zenith = 0.0f, azimuth = 0.0f;
    sphericalRadius(&r, &zenith, &azimuth);
    // NaN means take the value from the camera as it stands: with the eye 10 units from the centre
    // and a z eye of 5, a NaN radius becomes 2.
    if (std::isnan(radius)) radius = r;
    if (std::isnan(angleZ)) angleZ = zenith * kRadiansToDegrees;
    if (std::isnan(angleX)) angleX = azimuth * kRadiansToDegrees;
    radZ = angleZ * kDegreesToRadians;
    radX = angleX * kDegreesToRadians;
}

void GxOrbitCamera::update(float t) {
    if (!target) return;
    // The radius is kept in units of GxCamera::getZEye, so it is scaled back to a world distance
    // here.
    const float r = (radius + deltaRadius * t) * GxCamera::getZEye();
    const float za = radZ + radDeltaZ * t;
    const float xa = radX + radDeltaX * t;
    // Spherical to Cartesian about the original centre: za is the angle from the z axis, xa the
    // angle within the x-y plane.
    const float i = sinf(za) * cosf(xa) * r + centerXOrig;
    const float j = sinf(za) * sinf(xa) * r + centerYOrig;
    const float k = cosf(za) * r + centerZOrig;
    target->getCamera()->setEyeXYZ(i, j, k);
}

void GxOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth) {
    // Reads the target's camera, so this runs only after the base startWithTarget has set a
    // target.
    GxCamera* camera = target->getCamera();
    float ex, ey, ez, cx, cy, cz;
    camera->getEyeXYZ(&ex, &ey, &ez);
    camera->getCenterXYZ(&cx, &cy, &cz);
    const float x = ex - cx;
    const float y = ey - cy;
    const float z = ez - cz;
    float r = sqrtf(x * x + y * y + z * z);
    float s = sqrtf(x * x + y * y);
    // Zero lengths are nudged to FLT_EPSILON so the divisions below never divide by zero; an eye
    // on the centre then gets a zenith of acos(0), 90 degrees.
    if (s == 0.0f) s = FLT_EPSILON;
    // asinf covers only -90 to 90 degrees, so below, a negative x has its angle reflected as pi
    // minus it: x -1, y 0 gives pi.
    if (r == 0.0f) r = FLT_EPSILON;
    *zenith = acosf(z / r);
    *azimuth = x < 0.0f ? kPi - asinf(y / s) : asinf(y / s);
    *newRadius = r / GxCamera::getZEye();
}

}  // namespace gx
