// Drives body B towards a target position and angle relative to body A with limited force
// and torque.
#pragma once

#include "physics/joints/joint.h"

// The constructor sets the kind, so rbJoint::Create builds an rbMotorJoint from this definition.
struct rbMotorJointDef : public rbJointDef {
    rbMotorJointDef() { type = e_motorJoint; }

    rbVec2 linearOffset = rbVec2(0.0f, 0.0f);  // position of B in A's frame
    float angularOffset = 0.0f;
    // maxForce and maxTorque are rates. The solver multiplies each by dt to get the bound on the
    // accumulated impulse.
    float maxForce = 1.0f;
    float maxTorque = 1.0f;
    // The fraction of the position error that each step turns into a velocity bias.
    float correctionFactor = 0.3f;
};

class rbMotorJoint : public rbJoint {
public:
    explicit rbMotorJoint(const rbMotorJointDef* def);

    rbVec2 GetAnchorA() const override;
    rbVec2 GetAnchorB() const override;
    rbVec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;
    void Dump() override;

    void InitVelocityConstraints(const rbSolverData& data) override;
    void SolveVelocityConstraints(const rbSolverData& data) override;
    bool SolvePositionConstraints(const rbSolverData& data) override;

    rbVec2 m_linearOffset;
    float m_angularOffset;
    float m_maxForce;
    float m_maxTorque;
    float m_correctionFactor;
    // The accumulated impulses persist between steps for warm starting and for the reaction force
    // and torque.
    rbVec2 m_linearImpulse;
    float m_angularImpulse;

    // Everything from here down is rewritten by InitVelocityConstraints at the start of every
    // step.
    int m_indexA = 0;
    int m_indexB = 0;
    rbVec2 m_rA, m_rB;
    rbVec2 m_localCenterA, m_localCenterB;
    // The errors are measured once in InitVelocityConstraints and stay fixed across the velocity
    // iterations of that step.
    rbVec2 m_linearError;
    float m_angularError = 0.0f;
    float m_invMassA = 0.0f, m_invMassB = 0.0f;
    float m_invIA = 0.0f, m_invIB = 0.0f;
    rbMat22 m_linearMass;
    float m_angularMass = 0.0f;
};
