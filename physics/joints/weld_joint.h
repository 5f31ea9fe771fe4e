// Glues two bodies together at an anchor, rigidly or with a soft angular spring.
#pragma once

#include "physics/joints/joint.h"

struct rbWeldJointDef : public rbJointDef {
    rbWeldJointDef() { type = e_weldJoint; }

    // Anchors from one world point; the reference angle from the bodies' current angles.
    void Initialize(rbBody* bodyA, rbBody* bodyB, const rbVec2& anchor);

    rbVec2 localAnchorA = rbVec2(0.0f, 0.0f);
    rbVec2 localAnchorB = rbVec2(0.0f, 0.0f);
    float referenceAngle = 0.0f;
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};

class rbWeldJoint : public rbJoint {
public:
    explicit rbWeldJoint(const rbWeldJointDef* def);

    rbVec2 GetAnchorA() const override;
    rbVec2 GetAnchorB() const override;
    rbVec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;
    void Dump() override;

    void InitVelocityConstraints(const rbSolverData& data) override;
    void SolveVelocityConstraints(const rbSolverData& data) override;
    bool SolvePositionConstraints(const rbSolverData& data) override;

    float m_frequencyHz;
    float m_dampingRatio;
    rbVec2 m_localAnchorA;
    rbVec2 m_localAnchorB;
    float m_referenceAngle;
    rbVec3 m_impulse;

    float m_bias = 0.0f;
    float m_gamma = 0.0f;
    int m_indexA = 0;
    int m_indexB = 0;
    rbVec2 m_rA, m_rB;
    rbVec2 m_localCenterA, m_localCenterB;
    float m_invMassA = 0.0f, m_invMassB = 0.0f;
    float m_invIA = 0.0f, m_invIB = 0.0f;
    rbMat33 m_mass;
};
