// Two bodies hanging from two fixed ground points on one rope: lengthA + ratio·lengthB stays
// constant.
#pragma once

#include "physics/joints/joint.h"

struct rbPulleyJointDef : public rbJointDef {
    rbPulleyJointDef() {
        type = e_pulleyJoint;
        // The two bodies collide with each other unless the caller turns this off.
        collideConnected = true;
    }

    void Initialize(rbBody* bodyA, rbBody* bodyB, const rbVec2& groundAnchorA, const rbVec2& groundAnchorB,
                    const rbVec2& anchorA, const rbVec2& anchorB, float ratio);

    rbVec2 groundAnchorA = rbVec2(-1.0f, 1.0f);
    rbVec2 groundAnchorB = rbVec2(1.0f, 1.0f);
    rbVec2 localAnchorA = rbVec2(-1.0f, 0.0f);
    rbVec2 localAnchorB = rbVec2(1.0f, 0.0f);
    // Zero until set, e.g. by Initialize; together with ratio they fix the joint's constant.
    float lengthA = 0.0f;
    float lengthB = 0.0f;
    // Multiplies lengthB in the invariant, and the impulse on B is ratio times the impulse on A.
    float ratio = 1.0f;
};

class rbPulleyJoint : public rbJoint {
public:
    explicit rbPulleyJoint(const rbPulleyJointDef* def);

    rbVec2 GetAnchorA() const override;
    rbVec2 GetAnchorB() const override;
    rbVec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;
    void Dump() override;
    void ShiftOrigin(const rbVec2& newOrigin) override;

    const rbVec2& GetGroundAnchorA() const { return m_groundAnchorA; }
    const rbVec2& GetGroundAnchorB() const { return m_groundAnchorB; }
    // Current rope lengths from the bodies' state.
    float GetCurrentLengthA() const;
    float GetCurrentLengthB() const;

    void InitVelocityConstraints(const rbSolverData& data) override;
    void SolveVelocityConstraints(const rbSolverData& data) override;
    bool SolvePositionConstraints(const rbSolverData& data) override;

    rbVec2 m_groundAnchorA;
    rbVec2 m_groundAnchorB;
    float m_lengthA;
    float m_lengthB;
    rbVec2 m_localAnchorA;
    rbVec2 m_localAnchorB;
    // lengthA + ratio·lengthB, taken from the def when the joint is built.
    float m_constant;
    float m_ratio;
    float m_impulse;

    int m_indexA = 0;
    int m_indexB = 0;
    // Per-step cache filled by InitVelocityConstraints: the unit rope directions, zero for a
    // degenerate side, and the anchors' lever arms from the centres of mass.
    rbVec2 m_uA, m_uB;
    rbVec2 m_rA, m_rB;
    rbVec2 m_localCenterA, m_localCenterB;
    float m_invMassA = 0.0f, m_invMassB = 0.0f;
    float m_invIA = 0.0f, m_invIB = 0.0f;
    // Inverse effective mass of the rope constraint, zero when nothing can move along it.
    float m_mass = 0.0f;
};
