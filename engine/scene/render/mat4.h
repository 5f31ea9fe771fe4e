// The 4x4 matrix and vector routines the renderer needs: column-major float matrices as GL
// reads them, projections, look-at, inversion, and the conversion of a node's 2D affine
// transform into a GL matrix. Free functions on plain values; nothing allocates.
//
// Every routine with an output pointer writes the result there and returns it, so calls
// chain; mxMat4Inverse and mxMat4PerspectiveProjection return null (out untouched) on
// singular or degenerate input.
#pragma once

#include "engine/base/affine_transform.h"

namespace gx {

// Element (row r, column c) is mat[r + 4 * c]; an affine matrix keeps its translation in
// mat[12], mat[13], mat[14].
struct mxMat4 {
    float mat[16];
};

struct mxVec3 {
    float x, y, z;
};

struct mxVec4 {
    float x, y, z, w;
};

inline float mxSQR(float x) {
    return x * x;
}
// The factor is the engine's own rounded constant, not a more precise pi / 180.
inline float mxDegreesToRadians(float degrees) {
    return degrees * 0.017453f;
}

mxVec3* mxVec3Fill(mxVec3* out, float x, float y, float z);
float mxVec3Length(const mxVec3* v);
// A zero vector yields non-finite components.
mxVec3* mxVec3Normalize(mxVec3* out, const mxVec3* v);
mxVec3* mxVec3Cross(mxVec3* out, const mxVec3* a, const mxVec3* b);
mxVec3* mxVec3Subtract(mxVec3* out, const mxVec3* a, const mxVec3* b);
mxVec3* mxVec3Assign(mxVec3* out, const mxVec3* v);
// m x (v, 1), divided by the resulting w.
mxVec3* mxVec3TransformCoord(mxVec3* out, const mxVec3* v, const mxMat4* m);

mxVec4* mxVec4Fill(mxVec4* out, float x, float y, float z, float w);
mxVec4* mxVec4Transform(mxVec4* out, const mxVec4* v, const mxMat4* m);

mxMat4* mxMat4Identity(mxMat4* out);
mxMat4* mxMat4Assign(mxMat4* out, const mxMat4* m);
// out = m1 x m2; out may be m1 or m2.
mxMat4* mxMat4Multiply(mxMat4* out, const mxMat4* m1, const mxMat4* m2);
mxMat4* mxMat4Translation(mxMat4* out, float x, float y, float z);
// Full-pivoting Gauss-Jordan inversion of a in place; 0 when a is singular (a is then left
// half-reduced), 1 otherwise.
int mxGaussJordan(mxMat4* a);
mxMat4* mxMat4Inverse(mxMat4* out, const mxMat4* m);
mxMat4* mxMat4PerspectiveProjection(mxMat4* out, float fovY, float aspect, float zNear, float zFar);
mxMat4* mxMat4OrthographicProjection(mxMat4* out, float left, float right, float bottom, float top,
                                     float nearVal, float farVal);
mxMat4* mxMat4LookAt(mxMat4* out, const mxVec3* eye, const mxVec3* center, const mxVec3* up);

// The GL matrix of a node's 2D transform: a, b, c, d in the upper-left 2x2, tx and ty as
// translation, z passed through unchanged.
void CGAffineToGL(const GxAffineTransform* t, float* out);
void CGAffineToGL(const GxAffineTransform* t, mxMat4* out);

}  // namespace gx
