// One-sided distance: the anchors may come closer but not farther apart than a maximum length.
#pragma once

#include "physics/joints/joint.h"

// Anchors are given in each body's local frame; the rbRopeJoint constructor copies these values.
struct rbRopeJointDef : public rbJointDef {
    rbRopeJointDef() { type = e_ropeJoint; }

    rbVec2 localAnchorA = rbVec2(-1.0f, 0.0f);
    rbVec2 localAnchorB = rbVec2(1.0f, 0.0f);
    // With the default 0, any anchor distance beyond rb_linearSlop counts as stretch.
    float maxLength = 0.0f;
};

class rbRopeJoint : public rbJoint {
public:
    explicit rbRopeJoint(const rbRopeJointDef* def);

    rbVec2 GetAnchorA() const override;
    rbVec2 GetAnchorB() const override;
    rbVec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;
    void Dump() override;

    void InitVelocityConstraints(const rbSolverData& data) override;
    void SolveVelocityConstraints(const rbSolverData& data) override;
    bool SolvePositionConstraints(const rbSolverData& data) override;

    rbVec2 m_localAnchorA;
    rbVec2 m_localAnchorB;
    float m_maxLength;
    // Accumulated impulse along m_u. The velocity solve keeps it at or below zero, and it is
    // reused next step for warm starting.
    float m_impulse;

    int m_indexA = 0;
    int m_indexB = 0;
    // Distance measured in InitVelocityConstraints. m_u is its unit direction, and is zero when
    // that distance was within rb_linearSlop.
    float m_length = 0.0f;
    rbVec2 m_u, m_rA, m_rB;
    rbVec2 m_localCenterA, m_localCenterB;
    float m_invMassA = 0.0f, m_invMassB = 0.0f;
    float m_invIA = 0.0f, m_invIB = 0.0f;
    float m_mass = 0.0f;
};
