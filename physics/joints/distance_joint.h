// Keeps two anchor points at a fixed distance, rigidly or as a damped spring.
#pragma once

#include "physics/joints/joint.h"

struct rbDistanceJointDef : public rbJointDef {
    rbDistanceJointDef() { type = e_distanceJoint; }

    // Anchors from two world points; the length is their current distance.
    void Initialize(rbBody* bodyA, rbBody* bodyB, const rbVec2& anchorA, const rbVec2& anchorB);

    rbVec2 localAnchorA = rbVec2(0.0f, 0.0f);
    rbVec2 localAnchorB = rbVec2(0.0f, 0.0f);
    float length = 1.0f;
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};

class rbDistanceJoint : public rbJoint {
public:
    explicit rbDistanceJoint(const rbDistanceJointDef* def);

    rbVec2 GetAnchorA() const override;
    rbVec2 GetAnchorB() const override;
    rbVec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;
    void Dump() override;

    float GetLength() const { return m_length; }

    void InitVelocityConstraints(const rbSolverData& data) override;
    void SolveVelocityConstraints(const rbSolverData& data) override;
    // A soft joint makes no position correction.
    bool SolvePositionConstraints(const rbSolverData& data) override;

    float m_frequencyHz;
    float m_dampingRatio;
    rbVec2 m_localAnchorA;
    rbVec2 m_localAnchorB;
    float m_length;
    float m_impulse;

    float m_bias = 0.0f;
    float m_gamma = 0.0f;
    int m_indexA = 0;
    int m_indexB = 0;
    rbVec2 m_u, m_rA, m_rB;
    rbVec2 m_localCenterA, m_localCenterB;
    float m_invMassA = 0.0f, m_invMassB = 0.0f;
    float m_invIA = 0.0f, m_invIB = 0.0f;
    float m_mass = 0.0f;
};
