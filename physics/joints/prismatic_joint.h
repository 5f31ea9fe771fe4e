// Slider: body B translates along an axis fixed in body A without relative rotation,
// optionally within a translation range and driven by a motor of limited force.
#pragma once

#include "physics/joints/joint.h"
#include "physics/joints/limit_state.h"

struct rbPrismaticJointDef : public rbJointDef {
    rbPrismaticJointDef() { type = e_prismaticJoint; }

    // Anchors from one world point, the axis from a world direction (not normalised here).
    void Initialize(rbBody* bodyA, rbBody* bodyB, const rbVec2& anchor, const rbVec2& axis);

    rbVec2 localAnchorA = rbVec2(0.0f, 0.0f);
    rbVec2 localAnchorB = rbVec2(0.0f, 0.0f);
    rbVec2 localAxisA = rbVec2(1.0f, 0.0f);
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerTranslation = 0.0f;
    float upperTranslation = 0.0f;
    bool enableMotor = false;
    float maxMotorForce = 0.0f;
    float motorSpeed = 0.0f;
};

class rbPrismaticJoint : public rbJoint {
public:
    explicit rbPrismaticJoint(const rbPrismaticJointDef* def);

    rbVec2 GetAnchorA() const override;
    rbVec2 GetAnchorB() const override;
    rbVec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;
    void Dump() override;

    // Both wake the two bodies even when the value does not change.
    void EnableMotor(bool flag);
    // Ignored (and reported once) for a speed that is not finite.
    void SetMotorSpeed(float speed);
    bool IsMotorEnabled() const { return m_enableMotor; }

    // From the bodies' own state, so they reflect the last completed step.
    float GetJointTranslation() const;
    float GetJointSpeed() const;

    const rbVec2& GetLocalAxisA() const { return m_localXAxisA; }
    rbLimitState GetLimitState() const { return m_limitState; }
    float GetMotorImpulse() const { return m_motorImpulse; }

    void InitVelocityConstraints(const rbSolverData& data) override;
    void SolveVelocityConstraints(const rbSolverData& data) override;
    bool SolvePositionConstraints(const rbSolverData& data) override;

    rbVec2 m_localAnchorA;
    rbVec2 m_localAnchorB;
    rbVec2 m_localXAxisA;
    rbVec2 m_localYAxisA;
    float m_referenceAngle;
    rbVec3 m_impulse;  // x perpendicular, y angular, z limit
    float m_motorImpulse;
    float m_lowerTranslation;
    float m_upperTranslation;
    float m_maxMotorForce;
    float m_motorSpeed;
    bool m_enableLimit;
    bool m_enableMotor;
    rbLimitState m_limitState;

    int m_indexA = 0;
    int m_indexB = 0;
    rbVec2 m_localCenterA, m_localCenterB;
    float m_invMassA = 0.0f, m_invMassB = 0.0f;
    float m_invIA = 0.0f, m_invIB = 0.0f;
    rbVec2 m_axis, m_perp;
    float m_s1 = 0.0f, m_s2 = 0.0f;
    float m_a1 = 0.0f, m_a2 = 0.0f;
    rbMat33 m_K;
    float m_motorMass;
};
