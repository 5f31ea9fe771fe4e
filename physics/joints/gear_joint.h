// Couples two revolute or prismatic joints so that coordinate1 + ratio·coordinate2 stays
// constant. The gear refers to both joints; the world destroys it together with either of them.
#pragma once

#include "physics/joints/joint.h"

struct rbGearJointDef : public rbJointDef {
    rbGearJointDef() { type = e_gearJoint; }

    rbJoint* joint1 = nullptr;
    rbJoint* joint2 = nullptr;
    float ratio = 1.0f;
};

class rbGearJoint : public rbJoint {
public:
    explicit rbGearJoint(const rbGearJointDef* def);

    // Both joints must exist and be revolute or prismatic.
    static bool IsValidDef(const rbGearJointDef* def);

    rbVec2 GetAnchorA() const override;
    rbVec2 GetAnchorB() const override;
    rbVec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;
    void Dump() override;

    rbJoint* GetJoint1() const { return m_joint1; }
    rbJoint* GetJoint2() const { return m_joint2; }

    void InitVelocityConstraints(const rbSolverData& data) override;
    void SolveVelocityConstraints(const rbSolverData& data) override;
    // Corrects and always reports success.
    bool SolvePositionConstraints(const rbSolverData& data) override;

    rbJoint* m_joint1;
    rbJoint* m_joint2;
    rbJointType m_typeA;
    rbJointType m_typeB;
    // Body A and C belong to joint1 (C its body A), B and D to joint2 (D its body A).
    rbBody* m_bodyC;
    rbBody* m_bodyD;
    rbVec2 m_localAnchorA, m_localAnchorB, m_localAnchorC, m_localAnchorD;
    rbVec2 m_localAxisC, m_localAxisD;
    float m_referenceAngleA;
    float m_referenceAngleB;
    float m_constant;
    float m_ratio;
    float m_impulse;

    int m_indexA = 0, m_indexB = 0, m_indexC = 0, m_indexD = 0;
    rbVec2 m_lcA, m_lcB, m_lcC, m_lcD;
    float m_mA = 0.0f, m_mB = 0.0f, m_mC = 0.0f, m_mD = 0.0f;
    float m_iA = 0.0f, m_iB = 0.0f, m_iC = 0.0f, m_iD = 0.0f;
    rbVec2 m_JvAC, m_JvBD;
    float m_JwA = 0.0f, m_JwB = 0.0f, m_JwC = 0.0f, m_JwD = 0.0f;
    float m_mass = 0.0f;

private:
    // Adds the impulse along the gear's Jacobian to the four bodies' working velocities.
    void ApplyImpulse(const rbSolverData& data, float impulse);
};
