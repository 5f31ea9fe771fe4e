// Sequential-impulse solver for the touching contacts of one island: friction, then
// non-penetration with a two-point block solver, restitution above a speed threshold, warm
// starting from the previous step, and position correction with a slop.
#pragma once

#include "physics/collision.h"
#include "physics/math.h"
#include "physics/time_step.h"

class rbContact;
class rbStackAllocator;

struct rbContactSolverDef {
    rbTimeStep step;
    rbContact** contacts = nullptr;
    int count = 0;
    rbPosition* positions = nullptr;
    rbVelocity* velocities = nullptr;
    rbStackAllocator* allocator = nullptr;
    // The velocity constraints are not kept: a batched solver makes each one with
    // MakeVelocityConstraint and holds them itself; the position constraints are then made
    // only for the first position pass.
    bool unstoredVelocityConstraints = false;
};

struct rbVelocityConstraintPoint {
    rbVec2 rA;
    rbVec2 rB;
    float normalImpulse;
    float tangentImpulse;
    float normalMass;
    float tangentMass;
    float velocityBias;
};

struct rbContactVelocityConstraint {
    rbVelocityConstraintPoint points[rb_maxManifoldPoints];
    rbVec2 normal;
    rbMat22 normalMass;
    rbMat22 K;
    int indexA;
    int indexB;
    float invMassA, invMassB;
    float invIA, invIB;
    float friction;
    float restitution;
    float tangentSpeed;
    int pointCount;
    int contactIndex;
};

struct rbContactPositionConstraint {
    rbVec2 localPoints[rb_maxManifoldPoints];
    rbVec2 localNormal;
    rbVec2 localPoint;
    int indexA;
    int indexB;
    float invMassA, invMassB;
    rbVec2 localCenterA, localCenterB;
    float invIA, invIB;
    int type;
    float radiusA, radiusB;
    int pointCount;
};

// One contact constraint's warm start: its stored impulses applied to its two bodies'
// velocities, point by point. pointAt(j, &rA, &rB, &normalImpulse, &tangentImpulse) gives
// point j. The sequential and the batched solver both run it, so the bodies' velocities come
// out the same to the bit either way.
template <typename PointAt>
inline void rbWarmStartContact(rbVelocity* velocities, int indexA, int indexB, float mA, float iA, float mB,
                               float iB, const rbVec2& normal, int pointCount, PointAt pointAt) {
    rbVec2 vA = velocities[indexA].v;
    float wA = velocities[indexA].w;
    rbVec2 vB = velocities[indexB].v;
    float wB = velocities[indexB].w;

    rbVec2 tangent = rbCross(normal, 1.0f);
    for (int j = 0; j < pointCount; ++j) {
        rbVec2 rA, rB;
        float normalImpulse, tangentImpulse;
        pointAt(j, &rA, &rB, &normalImpulse, &tangentImpulse);
        rbVec2 P = normalImpulse * normal + tangentImpulse * tangent;
        wA -= iA * rbCross(rA, P);
        vA -= mA * P;
        wB += iB * rbCross(rB, P);
        vB += mB * P;
    }

    velocities[indexA].v = vA;
    velocities[indexA].w = wA;
    velocities[indexB].v = vB;
    velocities[indexB].w = wB;
}

class rbContactSolver {
public:
    explicit rbContactSolver(rbContactSolverDef* def);
    ~rbContactSolver();
    rbContactSolver(const rbContactSolver&) = delete;
    rbContactSolver& operator=(const rbContactSolver&) = delete;

    void InitializeVelocityConstraints();
    void WarmStart();
    void SolveVelocityConstraints();
    void StoreImpulses();
    // True when no contact overlaps by more than three slops.
    bool SolvePositionConstraints();
    // Moves only the two bodies of a time-of-impact event.
    bool SolveTOIPositionConstraints(int toiIndexA, int toiIndexB);
    // Makes the position constraints on top of the stack allocator unless they exist (the
    // constructor makes them with stored velocity constraints); the position passes call it.
    void PreparePositionConstraints();
    // One constraint as the constructor and InitializeVelocityConstraints make it, for a
    // solver that keeps the constraints in its own form: the same operations in the same order,
    // so the same bits.
    void MakeVelocityConstraint(int i, rbContactVelocityConstraint* vc) const;

    rbTimeStep m_step;
    rbPosition* m_positions;
    rbVelocity* m_velocities;
    rbStackAllocator* m_allocator;
    rbContactPositionConstraint* m_positionConstraints;  // unstored: null until the first position pass
    rbContactVelocityConstraint* m_velocityConstraints;  // null when not stored
    rbContact** m_contacts;
    int m_count;

private:
    // The constraints of contact i that the flags ask for (the other pointer is unused).
    template <bool kVelocity, bool kPosition>
    void FillConstraints(int i, rbContactVelocityConstraint* vc, rbContactPositionConstraint* pc) const;
    // Inlined into its loop, as it was written there before it served a second caller.
    [[gnu::always_inline]] inline void InitializeVelocityConstraint(rbContactVelocityConstraint* vc,
                                                                    float radiusA, float radiusB,
                                                                    const rbVec2& localCenterA,
                                                                    const rbVec2& localCenterB) const;
};
