// Look-at camera.
#include "engine/scene/camera.h"

#include <cfloat>

#include "engine/scene/render/gl_matrix.h"

namespace gx {

// A new camera starts in the restored state, so its matrix is the identity and it is not dirty
// until the eye moves.
GxCamera::GxCamera() {
    restore();
}

void GxCamera::restore() {
    eyeX = eyeY = 0.0f;
    eyeZ = getZEye();
    centerX = centerY = centerZ = 0.0f;
    upX = 0.0f;
    upY = 1.0f;
    upZ = 0.0f;
    // The identity is set directly rather than built from the restored eye, and dirty is cleared,
    // so locate changes nothing until setEyeXYZ is called.
    mxMat4Identity(&lookupMatrix);
    dirty = false;
}

float GxCamera::getZEye() {
    return FLT_EPSILON;
}

void GxCamera::setEyeXYZ(float x, float y, float z) {
    eyeX = x;
    eyeY = y;
    eyeZ = z;
    // The matrix is not rebuilt here; the next locate rebuilds it once, however many moves came
    // before.
    dirty = true;
}

void GxCamera::getEyeXYZ(float* x, float* y, float* z) const {
    *x = eyeX;
    *y = eyeY;
    *z = eyeZ;
}

void GxCamera::getCenterXYZ(float* x, float* y, float* z) const {
    *x = centerX;
    *y = centerY;
    *z = centerZ;
}

void GxCamera::locate() {
    if (dirty) {
        mxVec3 eye, center, up;
        mxVec3Fill(&eye, eyeX, eyeY, eyeZ);
        mxVec3Fill(&center, centerX, centerY, centerZ);
        mxVec3Fill(&up, upX, upY, upZ);
        mxMat4LookAt(&lookupMatrix, &eye, &center, &up);
        dirty = false;
    }
    // The multiply runs on every call, dirty or not; only the rebuild is skipped.
    mxGLMultMatrix(&lookupMatrix);
}

}  // namespace gx
