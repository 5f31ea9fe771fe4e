// Point on a line fixed in body A, with a spring along the line and a rotational motor.
#pragma once

#include "physics/joints/joint.h"

// The default frequencyHz of 2 turns the axial spring on. A value of 0 or below removes it and
// clears its impulse each step.
struct rbWheelJointDef : public rbJointDef {
    rbWheelJointDef() { type = e_wheelJoint; }

    rbVec2 localAnchorA = rbVec2(0.0f, 0.0f);
    rbVec2 localAnchorB = rbVec2(0.0f, 0.0f);
    // Direction of free travel in body A's frame; the point-on-line row acts along its
    // perpendicular.
    rbVec2 localAxisA = rbVec2(1.0f, 0.0f);
    bool enableMotor = false;
    float maxMotorTorque = 0.0f;
    float motorSpeed = 0.0f;
    float frequencyHz = 2.0f;
    float dampingRatio = 0.7f;
};

class rbWheelJoint : public rbJoint {
public:
    explicit rbWheelJoint(const rbWheelJointDef* def);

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
    rbVec2 m_localXAxisA;
    // Derived from m_localXAxisA in the constructor. It is not read from the definition and not
    // printed by Dump.
    rbVec2 m_localYAxisA;
    float m_maxMotorTorque;
    float m_motorSpeed;
    bool m_enableMotor;

    float m_impulse;
    float m_motorImpulse;
    float m_springImpulse;

    int m_indexA = 0;
    int m_indexB = 0;
    rbVec2 m_localCenterA, m_localCenterB;
    float m_invMassA = 0.0f, m_invMassB = 0.0f;
    float m_invIA = 0.0f, m_invIB = 0.0f;
    // World-space axes and their moment-arm terms, cached by InitVelocityConstraints for the
    // velocity rows.
    rbVec2 m_ax, m_ay;
    float m_sAx = 0.0f, m_sBx = 0.0f;
    float m_sAy = 0.0f, m_sBy = 0.0f;
    float m_mass = 0.0f;
    float m_motorMass = 0.0f;
    // Soft effective mass 1/(invMass + m_gamma); zero when the spring is off.
    float m_springMass = 0.0f;
    float m_bias = 0.0f;
    float m_gamma = 0.0f;
};
