// Matrix solvers and sweep interpolation of the physics value types.
#include "physics/math.h"

namespace {
// Reciprocal of a determinant, or 0 for a singular matrix. Every solver here therefore returns
// zero rather than infinity.
float InverseOrZero(float det) {
    return det != 0.0f ? 1.0f / det : 0.0f;
}
}  // namespace

rbMat22 rbMat22::GetInverse() const {
    float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
    // Adjugate divided by the determinant; e.g. diag(2, 4) inverts to diag(0.5, 0.25).
    float det = InverseOrZero(a * d - b * c);
    rbMat22 B;
    B.ex.x = det * d;
    B.ey.x = -det * b;
    B.ex.y = -det * c;
    B.ey.y = det * a;
    return B;
}

rbVec2 rbMat22::Solve(const rbVec2& b) const {
    float a11 = ex.x, a12 = ey.x, a21 = ex.y, a22 = ey.y;
    float det = InverseOrZero(a11 * a22 - a12 * a21);
    // Cramer's rule, without forming the inverse.
    return rbVec2(det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x));
}

rbVec3 rbMat33::Solve33(const rbVec3& b) const {
    // The triple product ex·(ey×ez) is the 3×3 determinant. Each component below replaces one
    // column with b.
    float det = InverseOrZero(rbDot(ex, rbCross(ey, ez)));
    rbVec3 x;
    x.x = det * rbDot(b, rbCross(ey, ez));
    x.y = det * rbDot(ex, rbCross(b, ez));
    x.z = det * rbDot(ex, rbCross(ey, b));
    return x;
}

rbVec2 rbMat33::Solve22(const rbVec2& b) const {
    float a11 = ex.x, a12 = ey.x, a21 = ex.y, a22 = ey.y;
    float det = InverseOrZero(a11 * a22 - a12 * a21);
    return rbVec2(det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x));
}

void rbMat33::GetInverse22(rbMat33* M) const {
    float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
    float det = InverseOrZero(a * d - b * c);
    M->ex.x = det * d;
    M->ey.x = -det * b;
    // The third row and column are zeroed, so multiplying a vector by M never produces a z
    // component.
    M->ex.z = 0.0f;
    M->ex.y = -det * c;
    M->ey.y = det * a;
    M->ey.z = 0.0f;
    M->ez.x = 0.0f;
    M->ez.y = 0.0f;
    M->ez.z = 0.0f;
}

void rbMat33::GetSymInverse33(rbMat33* M) const {
    // Reads only the upper triangle and mirrors the result, so it assumes a symmetric matrix.
    float det = InverseOrZero(rbDot(ex, rbCross(ey, ez)));
    float a11 = ex.x, a12 = ey.x, a13 = ez.x;
    float a22 = ey.y, a23 = ez.y;
    float a33 = ez.z;

    M->ex.x = det * (a22 * a33 - a23 * a23);
    M->ex.y = det * (a13 * a23 - a12 * a33);
    M->ex.z = det * (a12 * a23 - a13 * a22);

    M->ey.x = M->ex.y;
    M->ey.y = det * (a11 * a33 - a13 * a13);
    M->ey.z = det * (a13 * a12 - a11 * a23);

    M->ez.x = M->ex.z;
    M->ez.y = M->ey.z;
    M->ez.z = det * (a11 * a22 - a12 * a12);
}

void rbSweep::GetTransform(rbTransform* xf, float beta) const {
    xf->p = (1.0f - beta) * c0 + beta * c;
    float angle = (1.0f - beta) * a0 + beta * a;
    xf->q.Set(angle);
    // The sweep follows the centre of mass; subtracting the rotated local centre turns it into the
    // body origin.
    xf->p -= rbMul(xf->q, localCenter);
}

void rbSweep::Advance(float alpha) {
    // Rescales over the remaining interval: alpha0 0.5 and alpha 0.75 give beta 0.5, moving c0 and
    // a0 halfway to c and a.
    float beta = (alpha - alpha0) / (1.0f - alpha0);
    c0 += beta * (c - c0);
    a0 += beta * (a - a0);
    alpha0 = alpha;
}

void rbSweep::Normalize() {
    const float twoPi = 2.0f * rb_pi;
    // Shifts both angles by a whole number of turns. For example, a0 = 7 shifts by 2π, and a0 = -1
    // shifts by -2π, giving about 5.28.
    float d = twoPi * std::floor(a0 / twoPi);
    a0 -= d;
    a -= d;
}
