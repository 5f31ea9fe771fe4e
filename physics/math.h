// Value types of the physics engine (vectors, matrices, rotations, transforms, sweeps and
// boxes) with their arithmetic. All single precision; matrices with a zero determinant
// solve to zero instead of dividing by it.
#pragma once

#include <cmath>

#include "physics/settings.h"

// False for NaN and for either infinity.
inline bool rbIsValid(float x) {
    return std::isfinite(x);
}

struct rbVec2 {
    // Members default to zero, so a default-constructed vector is the origin.
    rbVec2() = default;
    constexpr rbVec2(float xIn, float yIn) : x(xIn), y(yIn) {}

    void SetZero() { x = 0.0f, y = 0.0f; }
    void Set(float x_, float y_) { x = x_, y = y_; }

    rbVec2 operator-() const { return rbVec2(-x, -y); }
    // Index 0 reads x and index 1 reads y, through the address of x.
    float operator()(int i) const { return (&x)[i]; }
    float& operator()(int i) { return (&x)[i]; }
    void operator+=(const rbVec2& v) { x += v.x, y += v.y; }
    void operator-=(const rbVec2& v) { x -= v.x, y -= v.y; }
    void operator*=(float a) { x *= a, y *= a; }

    float Length() const { return std::sqrt(x * x + y * y); }
    float LengthSquared() const { return x * x + y * y; }

    // Returns the former length, or 0 leaving the vector alone when it is too short to scale.
    float Normalize() {
        float length = Length();
        if (length < rb_epsilon) return 0.0f;
        float inv = 1.0f / length;
        x *= inv;
        y *= inv;
        return length;
    }

    bool IsValid() const { return rbIsValid(x) && rbIsValid(y); }
    // A quarter turn counter-clockwise: (1, 0) becomes (0, 1).
    rbVec2 Skew() const { return rbVec2(-y, x); }

    float x = 0.0f, y = 0.0f;
};

struct rbVec3 {
    rbVec3() = default;
    constexpr rbVec3(float xIn, float yIn, float zIn) : x(xIn), y(yIn), z(zIn) {}

    void SetZero() { x = 0.0f, y = 0.0f, z = 0.0f; }
    void Set(float x_, float y_, float z_) { x = x_, y = y_, z = z_; }
    rbVec3 operator-() const { return rbVec3(-x, -y, -z); }
    void operator+=(const rbVec3& v) { x += v.x, y += v.y, z += v.z; }
    void operator-=(const rbVec3& v) { x -= v.x, y -= v.y, z -= v.z; }
    void operator*=(float s) { x *= s, y *= s, z *= s; }

    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct rbMat22 {
    rbMat22() = default;
    constexpr rbMat22(const rbVec2& c1, const rbVec2& c2) : ex(c1), ey(c2) {}
    // Takes the entries row by row but stores columns: rbMat22(a11, a12, a21, a22) puts (a11, a21)
    // in ex.
    constexpr rbMat22(float a11, float a12, float a21, float a22) : ex(a11, a21), ey(a12, a22) {}

    void Set(const rbVec2& c1, const rbVec2& c2) { ex = c1, ey = c2; }
    void SetIdentity() { ex.Set(1.0f, 0.0f), ey.Set(0.0f, 1.0f); }
    void SetZero() { ex.SetZero(), ey.SetZero(); }

    rbMat22 GetInverse() const;
    // Solves A·x = b; a singular matrix gives the zero vector.
    rbVec2 Solve(const rbVec2& b) const;

    // Columns of the matrix.
    rbVec2 ex, ey;
};

struct rbMat33 {
    rbMat33() = default;
    constexpr rbMat33(const rbVec3& c1, const rbVec3& c2, const rbVec3& c3) : ex(c1), ey(c2), ez(c3) {}

    void SetZero() { ex.SetZero(), ey.SetZero(), ez.SetZero(); }

    rbVec3 Solve33(const rbVec3& b) const;
    // Solves only the upper-left 2×2 block.
    rbVec2 Solve22(const rbVec2& b) const;
    // Writes the inverse of the upper-left 2×2 block into M, with all other entries zero.
    void GetInverse22(rbMat33* M) const;
    // Inverse of a matrix taken as symmetric; only its upper triangle is read.
    void GetSymInverse33(rbMat33* M) const;

    // Columns; rbMul combines them weighted by the vector's components.
    rbVec3 ex, ey, ez;
};

struct rbRot {
    rbRot() = default;
    // Stores sine and cosine, so angles that differ by a whole turn give the same rotation.
    explicit rbRot(float angle) : s(std::sin(angle)), c(std::cos(angle)) {}

    void Set(float angle) {
        s = std::sin(angle);
        c = std::cos(angle);
    }
    void SetIdentity() { s = 0.0f, c = 1.0f; }
    // Recovers an angle in the range of atan2, -π to π, whatever angle was set.
    float GetAngle() const { return std::atan2(s, c); }
    // First and second columns of the rotation matrix: the frame's x and y axes in world space.
    rbVec2 GetXAxis() const { return rbVec2(c, s); }
    rbVec2 GetYAxis() const { return rbVec2(-s, c); }

    // The defaults are the identity rotation.
    float s = 0.0f, c = 1.0f;
};

struct rbTransform {
    rbTransform() = default;
    rbTransform(const rbVec2& position, const rbRot& rotation) : p(position), q(rotation) {}

    void SetIdentity() { p.SetZero(), q.SetIdentity(); }
    void Set(const rbVec2& position, float angle) { p = position, q.Set(angle); }

    // Position of the frame origin. q rotates a point before p is added.
    rbVec2 p;
    rbRot q;
};

// Motion of a body over one step, about its centre of mass.
struct rbSweep {
    void GetTransform(rbTransform* xf, float beta) const;
    void Advance(float alpha);
    // Keeps a0 in [0, 2π) without changing the angular span.
    void Normalize();

    // Centre of mass in the body frame, used to turn the swept centre back into a body origin.
    rbVec2 localCenter;
    // Centre of mass at alpha0 and at the end of the step.
    rbVec2 c0, c;
    float a0 = 0.0f, a = 0.0f;
    // Fraction of the step already advanced; c0 and a0 hold the pose at this fraction.
    float alpha0 = 0.0f;
};

inline float rbDot(const rbVec2& a, const rbVec2& b) {
    return a.x * b.x + a.y * b.y;
}
// The z component of the 3D cross product, a scalar.
inline float rbCross(const rbVec2& a, const rbVec2& b) {
    return a.x * b.y - a.y * b.x;
}
// A vector crossed with a scalar out of the plane: a turned clockwise and scaled by s.
inline rbVec2 rbCross(const rbVec2& a, float s) {
    return rbVec2(s * a.y, -s * a.x);
}
// A scalar crossed with a vector: a turned counter-clockwise and scaled, e.g. rbCross(1, (1, 0)) =
// (0, 1). For an angular speed s and an arm a, this is the point's velocity.
inline rbVec2 rbCross(float s, const rbVec2& a) {
    return rbVec2(-s * a.y, s * a.x);
}

inline rbVec2 operator+(const rbVec2& a, const rbVec2& b) {
    return rbVec2(a.x + b.x, a.y + b.y);
}
inline rbVec2 operator-(const rbVec2& a, const rbVec2& b) {
    return rbVec2(a.x - b.x, a.y - b.y);
}
inline rbVec2 operator*(float s, const rbVec2& a) {
    return rbVec2(s * a.x, s * a.y);
}
inline bool operator==(const rbVec2& a, const rbVec2& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const rbVec2& a, const rbVec2& b) {
    return a.x != b.x || a.y != b.y;
}

inline float rbDistance(const rbVec2& a, const rbVec2& b) {
    return (a - b).Length();
}
inline float rbDistanceSquared(const rbVec2& a, const rbVec2& b) {
    return (a - b).LengthSquared();
}

inline rbVec2 rbMul(const rbMat22& A, const rbVec2& v) {
    return rbVec2(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y);
}
// Multiplies by the transpose, which for a rotation matrix is the inverse.
inline rbVec2 rbMulT(const rbMat22& A, const rbVec2& v) {
    return rbVec2(rbDot(v, A.ex), rbDot(v, A.ey));
}
inline rbMat22 operator+(const rbMat22& A, const rbMat22& B) {
    return rbMat22(A.ex + B.ex, A.ey + B.ey);
}
inline rbMat22 rbMul(const rbMat22& A, const rbMat22& B) {
    return rbMat22(rbMul(A, B.ex), rbMul(A, B.ey));
}
// Computes Aᵀ·B, column by column.
inline rbMat22 rbMulT(const rbMat22& A, const rbMat22& B) {
    rbVec2 c1(rbDot(A.ex, B.ex), rbDot(A.ey, B.ex));
    rbVec2 c2(rbDot(A.ex, B.ey), rbDot(A.ey, B.ey));
    return rbMat22(c1, c2);
}

inline rbVec3 operator*(float s, const rbVec3& a) {
    return rbVec3(s * a.x, s * a.y, s * a.z);
}
inline rbVec3 operator+(const rbVec3& a, const rbVec3& b) {
    return rbVec3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline rbVec3 operator-(const rbVec3& a, const rbVec3& b) {
    return rbVec3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline float rbDot(const rbVec3& a, const rbVec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline rbVec3 rbCross(const rbVec3& a, const rbVec3& b) {
    return rbVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// The sum of A's columns weighted by v's components.
inline rbVec3 rbMul(const rbMat33& A, const rbVec3& v) {
    return v.x * A.ex + v.y * A.ey + v.z * A.ez;
}
// Uses the upper-left 2×2 block only; the third row and column are ignored.
inline rbVec2 rbMul22(const rbMat33& A, const rbVec2& v) {
    return rbVec2(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y);
}

// Angle addition: the result rotates by q's angle plus r's.
inline rbRot rbMul(const rbRot& q, const rbRot& r) {
    rbRot qr;
    qr.s = q.s * r.c + q.c * r.s;
    qr.c = q.c * r.c - q.s * r.s;
    return qr;
}
// Rotates by r's angle minus q's angle.
inline rbRot rbMulT(const rbRot& q, const rbRot& r) {
    rbRot qr;
    qr.s = q.c * r.s - q.s * r.c;
    qr.c = q.c * r.c + q.s * r.s;
    return qr;
}
inline rbVec2 rbMul(const rbRot& q, const rbVec2& v) {
    return rbVec2(q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y);
}
// Rotates by the negative angle, from world space into the frame of q.
inline rbVec2 rbMulT(const rbRot& q, const rbVec2& v) {
    return rbVec2(q.c * v.x + q.s * v.y, -q.s * v.x + q.c * v.y);
}

inline rbVec2 rbMul(const rbTransform& T, const rbVec2& v) {
    float x = (T.q.c * v.x - T.q.s * v.y) + T.p.x;
    float y = (T.q.s * v.x + T.q.c * v.y) + T.p.y;
    return rbVec2(x, y);
}
// Maps a world point into the transform's local frame: subtract p, then rotate back.
inline rbVec2 rbMulT(const rbTransform& T, const rbVec2& v) {
    float px = v.x - T.p.x;
    float py = v.y - T.p.y;
    return rbVec2(T.q.c * px + T.q.s * py, -T.q.s * px + T.q.c * py);
}
// Applies B first, then A: mapping a point by the result equals rbMul(A, rbMul(B, v)).
inline rbTransform rbMul(const rbTransform& A, const rbTransform& B) {
    rbTransform C;
    C.q = rbMul(A.q, B.q);
    C.p = rbMul(A.q, B.p) + A.p;
    return C;
}
// Frame B seen from frame A.
inline rbTransform rbMulT(const rbTransform& A, const rbTransform& B) {
    // The relative rotation and position are Aᵀ·B, the inverse of A applied to B.
    rbTransform C;
    C.q = rbMulT(A.q, B.q);
    C.p = rbMulT(A.q, B.p - A.p);
    return C;
}

template <typename T>
inline T rbAbs(T a) {
    return a > T(0) ? a : -a;
}
inline rbVec2 rbAbs(const rbVec2& a) {
    return rbVec2(rbAbs(a.x), rbAbs(a.y));
}
inline rbMat22 rbAbs(const rbMat22& A) {
    return rbMat22(rbAbs(A.ex), rbAbs(A.ey));
}

template <typename T>
inline T rbMin(T a, T b) {
    // On equal inputs, the second argument is returned.
    return a < b ? a : b;
}
template <typename T>
inline T rbMax(T a, T b) {
    return a > b ? a : b;
}
inline rbVec2 rbMin(const rbVec2& a, const rbVec2& b) {
    return rbVec2(rbMin(a.x, b.x), rbMin(a.y, b.y));
}
inline rbVec2 rbMax(const rbVec2& a, const rbVec2& b) {
    return rbVec2(rbMax(a.x, b.x), rbMax(a.y, b.y));
}

template <typename T>
inline T rbClamp(T a, T low, T high) {
    // Limits a to [low, high]; when low exceeds high, the result is low.
    return rbMax(low, rbMin(a, high));
}
inline rbVec2 rbClamp(const rbVec2& a, const rbVec2& low, const rbVec2& high) {
    // Clamps each component separately.
    return rbMax(low, rbMin(a, high));
}

template <typename T>
inline void rbSwap(T& a, T& b) {
    // Swaps through a temporary copy, so T must be copyable.
    T tmp = a;
    a = b;
    b = tmp;
}

struct rbRayCastInput;
struct rbRayCastOutput;

struct rbAABB {
    bool IsValid() const {
        rbVec2 d = upperBound - lowerBound;
        // A box is valid when upper is at least lower on both axes and all four bounds are finite;
        // a single point passes.
        return d.x >= 0.0f && d.y >= 0.0f && lowerBound.IsValid() && upperBound.IsValid();
    }
    rbVec2 GetCenter() const { return 0.5f * (lowerBound + upperBound); }
    rbVec2 GetExtents() const { return 0.5f * (upperBound - lowerBound); }
    // E.g. a 2 by 3 box gives 10.
    float GetPerimeter() const {
        float wx = upperBound.x - lowerBound.x;
        float wy = upperBound.y - lowerBound.y;
        return 2.0f * (wx + wy);
    }
    // Grows this box to the union of itself and aabb.
    void Combine(const rbAABB& aabb) {
        lowerBound = rbMin(lowerBound, aabb.lowerBound);
        upperBound = rbMax(upperBound, aabb.upperBound);
    }
    // Sets this box to the union of a and b, discarding its previous bounds.
    void Combine(const rbAABB& a, const rbAABB& b) {
        lowerBound = rbMin(a.lowerBound, b.lowerBound);
        upperBound = rbMax(a.upperBound, b.upperBound);
    }
    // Edges may coincide, so a box contains itself.
    bool Contains(const rbAABB& aabb) const {
        return lowerBound.x <= aabb.lowerBound.x && lowerBound.y <= aabb.lowerBound.y &&
               aabb.upperBound.x <= upperBound.x && aabb.upperBound.y <= upperBound.y;
    }

    rbVec2 lowerBound;
    rbVec2 upperBound;
};

// Touching boxes overlap.
inline bool rbTestOverlap(const rbAABB& a, const rbAABB& b) {
    rbVec2 d1 = b.lowerBound - a.upperBound;
    rbVec2 d2 = a.lowerBound - b.upperBound;
    // d1 positive on an axis means b starts beyond a's upper bound; d2 is the same test with the
    // boxes swapped.
    if (d1.x > 0.0f || d1.y > 0.0f) return false;
    if (d2.x > 0.0f || d2.y > 0.0f) return false;
    return true;
}

// The solvers and sweep steps below run in the innermost solver loops; defined here so that
// they inline.

// A singular matrix solves to zero instead of dividing by zero.
inline float rbInverseOrZero(float det) {
    return det != 0.0f ? 1.0f / det : 0.0f;
}

inline rbMat22 rbMat22::GetInverse() const {
    float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
    // Swaps the diagonal entries and negates the off-diagonal ones before scaling by 1/det.
    float det = rbInverseOrZero(a * d - b * c);
    rbMat22 B;
    B.ex.x = det * d;
    B.ey.x = -det * b;
    B.ex.y = -det * c;
    B.ey.y = det * a;
    return B;
}

inline rbVec2 rbMat22::Solve(const rbVec2& b) const {
    float a11 = ex.x, a12 = ey.x, a21 = ex.y, a22 = ey.y;
    // For diag(2, 4) and b = (2, 2): 1/det = 1/8, so the result is (8/8, 4/8) = (1, 0.5).
    float det = rbInverseOrZero(a11 * a22 - a12 * a21);
    return rbVec2(det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x));
}

inline rbVec3 rbMat33::Solve33(const rbVec3& b) const {
    // ey×ez dotted with ex gives the determinant; dotted with b, it gives the x numerator.
    float det = rbInverseOrZero(rbDot(ex, rbCross(ey, ez)));
    rbVec3 x;
    x.x = det * rbDot(b, rbCross(ey, ez));
    x.y = det * rbDot(ex, rbCross(b, ez));
    x.z = det * rbDot(ex, rbCross(ey, b));
    return x;
}

inline rbVec2 rbMat33::Solve22(const rbVec2& b) const {
    float a11 = ex.x, a12 = ey.x, a21 = ex.y, a22 = ey.y;
    float det = rbInverseOrZero(a11 * a22 - a12 * a21);
    // Ignores every z entry of the matrix.
    return rbVec2(det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x));
}

inline void rbMat33::GetInverse22(rbMat33* M) const {
    float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
    float det = rbInverseOrZero(a * d - b * c);
    M->ex.x = det * d;
    M->ey.x = -det * b;
    // The zeros are written explicitly, so M needs no prior clearing.
    M->ex.z = 0.0f;
    M->ex.y = -det * c;
    M->ey.y = det * a;
    M->ey.z = 0.0f;
    M->ez.x = 0.0f;
    M->ez.y = 0.0f;
    M->ez.z = 0.0f;
}

inline void rbMat33::GetSymInverse33(rbMat33* M) const {
    // A zero determinant gives an all-zero M.
    float det = rbInverseOrZero(rbDot(ex, rbCross(ey, ez)));
    float a11 = ex.x, a12 = ey.x, a13 = ez.x;
    float a22 = ey.y, a23 = ez.y;
    float a33 = ez.z;

    M->ex.x = det * (a22 * a33 - a23 * a23);
    M->ex.y = det * (a13 * a23 - a12 * a33);
    // Entries are cofactors over the determinant. Only six are computed; the other three are
    // copied by symmetry.
    M->ex.z = det * (a12 * a23 - a13 * a22);

    M->ey.x = M->ex.y;
    M->ey.y = det * (a11 * a33 - a13 * a13);
    M->ey.z = det * (a13 * a12 - a11 * a23);

    M->ez.x = M->ex.z;
    M->ez.y = M->ey.z;
    M->ez.z = det * (a11 * a22 - a12 * a12);
}

inline void rbSweep::GetTransform(rbTransform* xf, float beta) const {
    // A beta of 0 gives the pose at alpha0, and a beta of 1 gives the pose at the end of the step.
    xf->p = (1.0f - beta) * c0 + beta * c;
    float angle = (1.0f - beta) * a0 + beta * a;
    xf->q.Set(angle);
    xf->p -= rbMul(xf->q, localCenter);
}

inline void rbSweep::Advance(float alpha) {
    // Needs alpha0 below 1; at alpha0 = 1 the divisor is zero.
    float beta = (alpha - alpha0) / (1.0f - alpha0);
    c0 += beta * (c - c0);
    a0 += beta * (a - a0);
    // Later calls measure from this new alpha0.
    alpha0 = alpha;
}

inline void rbSweep::Normalize() {
    const float twoPi = 2.0f * rb_pi;
    // floor rounds toward negative infinity, so negative angles also land in [0, 2π).
    float d = twoPi * std::floor(a0 / twoPi);
    a0 -= d;
    a -= d;
}
