// Soft spring that pulls body B's anchor towards a world target with a limited force.
#pragma once

#include "physics/joints/joint.h"

// The constructor sets the kind, so rbJoint::Create builds an rbMouseJoint.
struct rbMouseJointDef : public rbJointDef {
    rbMouseJointDef() { type = e_mouseJoint; }

    // A world point. The constructor also uses it to fix the grabbed point on body B.
    rbVec2 target = rbVec2(0.0f, 0.0f);
    // Left at zero, the solver scales every impulse to zero and the joint does not pull.
    float maxForce = 0.0f;
    // A zero frequency leaves gamma and beta at zero. The joint then only resists the anchor's
    // velocity and does not pull towards the target.
    float frequencyHz = 5.0f;
    float dampingRatio = 0.7f;
};

class rbMouseJoint : public rbJoint {
public:
    explicit rbMouseJoint(const rbMouseJointDef* def);

    rbVec2 GetAnchorA() const override;
    rbVec2 GetAnchorB() const override;
    rbVec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;
    void Dump() override;
    void ShiftOrigin(const rbVec2& newOrigin) override;

    void InitVelocityConstraints(const rbSolverData& data) override;
    void SolveVelocityConstraints(const rbSolverData& data) override;
    bool SolvePositionConstraints(const rbSolverData& data) override;

    rbVec2 m_localAnchorB;
    rbVec2 m_targetA;
    float m_frequencyHz;
    float m_dampingRatio;
    float m_maxForce;
    rbVec2 m_impulse;

    // Recomputed from the spring settings and dt in every InitVelocityConstraints.
    float m_beta;
    float m_gamma;
    int m_indexB = 0;
    rbVec2 m_rB;
    rbVec2 m_localCenterB;
    float m_invMassB = 0.0f;
    float m_invIB = 0.0f;
    rbMat22 m_mass;
    // The beta-scaled position error, used as a velocity bias in every iteration of the step.
    rbVec2 m_C;
};
