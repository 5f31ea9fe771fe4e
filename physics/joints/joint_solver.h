// Small pieces the joints' solvers share: the two bodies' velocities or positions while a pass
// works on them, relative anchor velocity, impulses applied to both bodies, and effective
// masses. Each keeps the exact order of operations its callers had (floating-point sums are not
// associative), so sharing them changes no result by a bit.
#pragma once

#include "physics/math.h"
#include "physics/time_step.h"

// Inverse masses and inverse rotational inertias of a joint's two bodies.
struct rbJointMass {
    float mA, iA;
    float mB, iB;
};

// Velocities of a joint's two bodies during one solver pass.
struct rbJointVelocities {
    rbVec2 vA;
    float wA;
    rbVec2 vB;
    float wB;

    static rbJointVelocities Load(const rbSolverData& data, int indexA, int indexB) {
        return {data.velocities[indexA].v, data.velocities[indexA].w, data.velocities[indexB].v,
                data.velocities[indexB].w};
    }

    void Store(const rbSolverData& data, int indexA, int indexB) const {
        data.velocities[indexA].v = vA;
        data.velocities[indexA].w = wA;
        data.velocities[indexB].v = vB;
        data.velocities[indexB].w = wB;
    }

    // Velocity of anchor B (at rB from B's centre) relative to anchor A.
    rbVec2 Relative(const rbVec2& rA, const rbVec2& rB) const {
        return vB + rbCross(wB, rB) - vA - rbCross(wA, rA);
    }

    // Speed at which the anchors move apart along the unit direction u.
    float Separating(const rbVec2& u, const rbVec2& rA, const rbVec2& rB) const {
        rbVec2 vpA = vA + rbCross(wA, rA);
        rbVec2 vpB = vB + rbCross(wB, rB);
        return rbDot(u, vpB - vpA);
    }

    // Speed along an axis whose moment arms about the centres are sA and sB.
    float Axial(const rbVec2& axis, float sA, float sB) const {
        return rbDot(axis, vB - vA) + sB * wB - sA * wA;
    }

    // The linear impulse P at the anchors: -P on body A, +P on body B.
    void ApplyLinear(const rbJointMass& m, const rbVec2& P, const rbVec2& rA, const rbVec2& rB) {
        vA -= m.mA * P;
        wA -= m.iA * rbCross(rA, P);
        vB += m.mB * P;
        wB += m.iB * rbCross(rB, P);
    }

    // A linear impulse P with the angular impulses LA and LB it makes about the centres.
    void ApplyWithMoments(const rbJointMass& m, const rbVec2& P, float LA, float LB) {
        vA -= m.mA * P;
        wA -= m.iA * LA;
        vB += m.mB * P;
        wB += m.iB * LB;
    }

    // The linear impulse P at the anchors together with the angular impulse L.
    void ApplyLinearAndAngular(const rbJointMass& m, const rbVec2& P, float L, const rbVec2& rA,
                               const rbVec2& rB) {
        vA -= m.mA * P;
        wA -= m.iA * (rbCross(rA, P) + L);
        vB += m.mB * P;
        wB += m.iB * (rbCross(rB, P) + L);
    }

    // An impulse along an axis with moment arms sA and sB.
    void ApplyAxial(const rbJointMass& m, float impulse, const rbVec2& axis, float sA, float sB) {
        ApplyWithMoments(m, impulse * axis, impulse * sA, impulse * sB);
    }

    // The angular impulse L: -L on body A, +L on body B.
    void ApplyAngular(const rbJointMass& m, float L) {
        wA -= m.iA * L;
        wB += m.iB * L;
    }
};

// Centres and angles of a joint's two bodies during one position pass.
struct rbJointPositions {
    rbVec2 cA;
    float aA;
    rbVec2 cB;
    float aB;
    // The rotations of the angles the step started from (see rbPosition).
    rbRot qA;
    float qaA;
    rbRot qB;
    float qaB;

    static rbJointPositions Load(const rbSolverData& data, int indexA, int indexB) {
        const rbPosition& a = data.positions[indexA];
        const rbPosition& b = data.positions[indexB];
        return {a.c, a.a, b.c, b.a, a.q, a.qa, b.q, b.qa};
    }

    // The rotations of the current angles.
    rbRot RotA() const { return rbRotNear(qA, qaA, aA); }
    rbRot RotB() const { return rbRotNear(qB, qaB, aB); }

    void Store(const rbSolverData& data, int indexA, int indexB) const {
        data.positions[indexA].c = cA;
        data.positions[indexA].a = aA;
        data.positions[indexB].c = cB;
        data.positions[indexB].a = aB;
    }

    // The position impulse P at the anchors: -P on body A, +P on body B.
    void ApplyLinear(const rbJointMass& m, const rbVec2& P, const rbVec2& rA, const rbVec2& rB) {
        cA -= m.mA * P;
        aA -= m.iA * rbCross(rA, P);
        cB += m.mB * P;
        aB += m.iB * rbCross(rB, P);
    }

    void ApplyLinearAndAngular(const rbJointMass& m, const rbVec2& P, float L, const rbVec2& rA,
                               const rbVec2& rB) {
        cA -= m.mA * P;
        aA -= m.iA * (rbCross(rA, P) + L);
        cB += m.mB * P;
        aB += m.iB * (rbCross(rB, P) + L);
    }

    void ApplyWithMoments(const rbJointMass& m, const rbVec2& P, float LA, float LB) {
        cA -= m.mA * P;
        aA -= m.iA * LA;
        cB += m.mB * P;
        aB += m.iB * LB;
    }

    void ApplyAxial(const rbJointMass& m, float impulse, const rbVec2& axis, float sA, float sB) {
        ApplyWithMoments(m, impulse * axis, impulse * sA, impulse * sB);
    }
};

// Adds impulse to the accumulated impulse, keeps the sum within +-maxImpulse and returns the
// part that was added.
inline float rbAccumulateClamped(float& accumulated, float impulse, float maxImpulse) {
    float old = accumulated;
    accumulated = rbClamp(accumulated + impulse, -maxImpulse, maxImpulse);
    return accumulated - old;
}

// The same for a vector impulse whose length is bounded by maxImpulse.
inline rbVec2 rbAccumulateClamped(rbVec2& accumulated, const rbVec2& impulse, float maxImpulse) {
    rbVec2 old = accumulated;
    accumulated += impulse;
    if (accumulated.LengthSquared() > maxImpulse * maxImpulse) {
        accumulated.Normalize();
        accumulated *= maxImpulse;
    }
    return accumulated - old;
}

// 1 / invMass, or 0 when nothing can move (a scalar effective mass).
inline float rbEffectiveMass(float invMass) {
    return invMass != 0.0f ? 1.0f / invMass : 0.0f;
}

// Inverse mass along the unit direction u between anchors rA and rB (distance and rope).
inline float rbLineInvMass(const rbJointMass& m, const rbVec2& rA, const rbVec2& rB, const rbVec2& u) {
    float crA = rbCross(rA, u);
    float crB = rbCross(rB, u);
    return m.mA + m.iA * crA * crA + m.mB + m.iB * crB * crB;
}

// Inverse mass along an axis whose moment arms are sA and sB (prismatic and wheel).
inline float rbAxisInvMass(const rbJointMass& m, float sA, float sB) {
    return m.mA + m.mB + m.iA * sA * sA + m.iB * sB * sB;
}

// Inverse mass matrix of a point constraint with anchors rA and rB (friction and motor).
inline rbMat22 rbPointInvMass(const rbJointMass& m, const rbVec2& rA, const rbVec2& rB) {
    rbMat22 K;
    K.ex.x = m.mA + m.mB + m.iA * rA.y * rA.y + m.iB * rB.y * rB.y;
    K.ex.y = -m.iA * rA.x * rA.y - m.iB * rB.x * rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = m.mA + m.mB + m.iA * rA.x * rA.x + m.iB * rB.x * rB.x;
    return K;
}

// Inverse mass matrix of a point and angle constraint with anchors rA and rB (revolute and weld).
inline rbMat33 rbPointAngleInvMass(const rbJointMass& m, const rbVec2& rA, const rbVec2& rB) {
    rbMat33 K;
    K.ex.x = m.mA + m.mB + rA.y * rA.y * m.iA + rB.y * rB.y * m.iB;
    K.ey.x = -rA.y * rA.x * m.iA - rB.y * rB.x * m.iB;
    K.ez.x = -rA.y * m.iA - rB.y * m.iB;
    K.ex.y = K.ey.x;
    K.ey.y = m.mA + m.mB + rA.x * rA.x * m.iA + rB.x * rB.x * m.iB;
    K.ez.y = rA.x * m.iA + rB.x * m.iB;
    K.ex.z = K.ez.x;
    K.ey.z = K.ez.y;
    K.ez.z = m.iA + m.iB;
    return K;
}
