// Hinge: both bodies share one anchor and only turn relative to each other, optionally within
// an angle range and driven by a motor of limited torque.
#pragma once

#include "physics/joints/joint.h"
#include "physics/joints/joint_solver.h"
#include "physics/joints/limit_state.h"
#include "physics/settings.h"

struct rbRevoluteJointDef : public rbJointDef {
    rbRevoluteJointDef() { type = e_revoluteJoint; }

    // Anchors from one world point; the reference angle from the bodies' current angles.
    void Initialize(rbBody* bodyA, rbBody* bodyB, const rbVec2& anchor);

    rbVec2 localAnchorA = rbVec2(0.0f, 0.0f);
    rbVec2 localAnchorB = rbVec2(0.0f, 0.0f);
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerAngle = 0.0f;
    float upperAngle = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f;
    float maxMotorTorque = 0.0f;
};

class rbRevoluteJoint : public rbJoint {
public:
    explicit rbRevoluteJoint(const rbRevoluteJointDef* def);

    rbVec2 GetAnchorA() const override;
    rbVec2 GetAnchorB() const override;
    rbVec2 GetReactionForce(float inv_dt) const override;
    // The limit's share only; the motor's torque is not included.
    float GetReactionTorque(float inv_dt) const override;
    void Dump() override;

    // Both wake the two bodies even when the value does not change.
    void EnableMotor(bool flag);
    // Ignored (and reported once) for a speed that is not finite.
    void SetMotorSpeed(float speed);

    // Angle of B relative to A minus the reference angle, from the bodies' current state.
    float GetJointAngle() const;
    float GetMotorImpulse() const { return m_motorImpulse; }
    rbLimitState GetLimitState() const { return m_limitState; }

    void InitVelocityConstraints(const rbSolverData& data) override;
    void SolveVelocityConstraints(const rbSolverData& data) override;
    bool SolvePositionConstraints(const rbSolverData& data) override;

    // The passes of a hinge whose motor and limit take no part in this step (chains, bridges,
    // pendulums), which the island calls directly, without the virtual call and the tests of
    // the general passes: the same operations in the same order, so the same results to the
    // bit. InitVelocityConstraints decides which passes are plain.
    bool HasPlainVelocityPass() const { return m_plainVelocity; }
    bool HasPlainPositionPass() const { return m_plainPosition; }
    // The point block alone (the general pass's last branch).
    void SolvePointVelocity(const rbSolverData& data) {
        const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
        rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);
        SolvePointBlockVelocity(mass, v);
        v.Store(data, m_indexA, m_indexB);
    }
    // The point alone: there is no angular error to report.
    bool SolvePointPosition(const rbSolverData& data) {
        const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
        rbJointPositions p = rbJointPositions::Load(data, m_indexA, m_indexB);
        float positionError = SolvePoint(mass, p);
        p.Store(data, m_indexA, m_indexB);
        return positionError <= rb_linearSlop;
    }

    rbVec2 m_localAnchorA;
    rbVec2 m_localAnchorB;
    rbVec3 m_impulse;
    float m_motorImpulse;
    bool m_enableMotor;
    // Set up by InitVelocityConstraints for this step (see HasPlainVelocityPass).
    bool m_plainVelocity = false;
    bool m_plainPosition = false;
    float m_maxMotorTorque;
    float m_motorSpeed;
    bool m_enableLimit;
    float m_referenceAngle;
    float m_lowerAngle;
    float m_upperAngle;

    int m_indexA = 0;
    int m_indexB = 0;
    rbVec2 m_rA, m_rB;
    rbVec2 m_localCenterA, m_localCenterB;
    float m_invMassA = 0.0f, m_invMassB = 0.0f;
    float m_invIA = 0.0f, m_invIB = 0.0f;
    rbMat33 m_mass;
    // The inverse determinant of m_mass's point block, which the velocity iterations solve with
    // every time; kept from the set-up instead of dividing again in each iteration.
    float m_pointInvDet = 0.0f;
    float m_motorMass = 0.0f;
    rbLimitState m_limitState;

private:
    // rbMat33::Solve22 with the block's inverse determinant already known.
    rbVec2 SolvePointBlock(const rbVec2& b) const {
        return rbVec2(m_pointInvDet * (m_mass.ey.y * b.x - m_mass.ey.x * b.y),
                      m_pointInvDet * (m_mass.ex.x * b.y - m_mass.ex.y * b.x));
    }
    // Stops the anchors' relative motion: the point block's impulse on the velocities.
    void SolvePointBlockVelocity(const rbJointMass& mass, rbJointVelocities& v) {
        rbVec2 Cdot = v.Relative(m_rA, m_rB);
        rbVec2 impulse = SolvePointBlock(-Cdot);
        m_impulse.x += impulse.x;
        m_impulse.y += impulse.y;
        v.ApplyLinear(mass, impulse, m_rA, m_rB);
    }
    // Moves the bodies so that the anchors meet; returns the distance they were apart.
    float SolvePoint(const rbJointMass& mass, rbJointPositions& p) const {
        rbRot qA = p.RotA(), qB = p.RotB();
        rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
        rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);

        rbVec2 C = p.cB + rB - p.cA - rA;
        float positionError = C.Length();

        rbVec2 impulse = -rbPointInvMass(mass, rA, rB).Solve(C);
        p.ApplyLinear(mass, impulse, rA, rB);
        return positionError;
    }
};
