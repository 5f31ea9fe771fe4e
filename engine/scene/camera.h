// A node's look-at camera. A restored camera's matrix is the identity, so
// applying it changes nothing; only a moved eye has an effect. The matrix is
// rebuilt lazily after a move.
#pragma once

#include "engine/base/object.h"
#include "engine/scene/render/mat4.h"

namespace gx {

class GxCamera : public GxObject {
public:
    GxCamera();

    // Eye (0, 0, FLT_EPSILON), centre at the origin, up along y, identity matrix.
    void restore();
    // The eye distance of a restored camera.
    static float getZEye();

    void setEyeXYZ(float x, float y, float z);
    void getEyeXYZ(float* x, float* y, float* z) const;
    void getCenterXYZ(float* x, float* y, float* z) const;

    // Multiplies the current GL matrix by the look-at matrix, rebuilding it when
    // the eye moved.
    void locate();

    bool isDirty() const { return dirty; }
    const mxMat4& getLookupMatrix() const { return lookupMatrix; }

private:
    float eyeX = 0.0f, eyeY = 0.0f, eyeZ = 0.0f;
    float centerX = 0.0f, centerY = 0.0f, centerZ = 0.0f;
    float upX = 0.0f, upY = 0.0f, upZ = 0.0f;
    bool dirty = false;
    mxMat4 lookupMatrix;
};

}  // namespace gx
