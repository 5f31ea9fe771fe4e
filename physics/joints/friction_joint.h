// Top-down friction: resists relative motion of two bodies up to a maximum force and torque.
#pragma once

#include "physics/joints/joint.h"

// Anchors are in each body's local frame. With maxForce and maxTorque left at 0, the clamp limits
// are 0 and the joint resists nothing.
struct rbFrictionJointDef : public rbJointDef {
    rbFrictionJointDef() { type = e_frictionJoint; }

    rbVec2 localAnchorA = rbVec2(0.0f, 0.0f);
    rbVec2 localAnchorB = rbVec2(0.0f, 0.0f);
    float maxForce = 0.0f;
    float maxTorque = 0.0f;
};

class rbFrictionJoint : public rbJoint {
public:
    explicit rbFrictionJoint(const rbFrictionJointDef* def);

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
    float m_maxForce;
    float m_maxTorque;
    // Accumulated across iterations, and across steps when warm starting, scaled by dtRatio; they
    // are reported as the reaction force and torque.
    rbVec2 m_linearImpulse;
    float m_angularImpulse;

    int m_indexA = 0;
    int m_indexB = 0;
    rbVec2 m_rA, m_rB;
    rbVec2 m_localCenterA, m_localCenterB;
    float m_invMassA = 0.0f, m_invMassB = 0.0f;
    float m_invIA = 0.0f, m_invIB = 0.0f;
    // Set in InitVelocityConstraints from the current anchor arms; m_angularMass is 0 when neither
    // body can rotate.
    rbMat22 m_linearMass;
    float m_angularMass = 0.0f;
};
