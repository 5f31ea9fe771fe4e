// Line constraint, soft axial spring and angular motor of the wheel joint.
#include "physics/joints/wheel_joint.h"

#include "physics/body.h"
#include "physics/joints/joint_solver.h"

rbWheelJoint::rbWheelJoint(const rbWheelJointDef* def) : rbJoint(def) {
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_localXAxisA = def->localAxisA;
    // The axis turned a quarter turn counter-clockwise, so axis (1, 0) gives (0, 1). The axis is
    // not normalized here.
    m_localYAxisA = rbCross(1.0f, m_localXAxisA);
    m_maxMotorTorque = def->maxMotorTorque;
    m_motorSpeed = def->motorSpeed;
    m_enableMotor = def->enableMotor;
    m_frequencyHz = def->frequencyHz;
    m_dampingRatio = def->dampingRatio;
    m_impulse = 0.0f;
    m_motorImpulse = 0.0f;
    m_springImpulse = 0.0f;
    m_ax.SetZero();
    m_ay.SetZero();
}

void rbWheelJoint::InitVelocityConstraints(const rbSolverData& data) {
    CacheBody(m_bodyA, m_indexA, m_localCenterA, m_invMassA, m_invIA);
    CacheBody(m_bodyB, m_indexB, m_localCenterB, m_invMassB, m_invIB);
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    float iA = m_invIA, iB = m_invIB;

    rbVec2 cA = data.positions[m_indexA].c;
    rbVec2 cB = data.positions[m_indexB].c;
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);

    rbRot qA = data.positions[m_indexA].Rot(), qB = data.positions[m_indexB].Rot();
    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    // World vector from anchor A to anchor B. Its component along an axis is the offset each row
    // works on.
    rbVec2 d = cB + rB - cA - rA;

    {
        m_ay = rbMul(qA, m_localYAxisA);
        // A's moment arm reaches anchor B's position (d + rA), not anchor A.
        m_sAy = rbCross(d + rA, m_ay);
        m_sBy = rbCross(rB, m_ay);
        m_mass = rbAxisInvMass(mass, m_sAy, m_sBy);
        // When no body can move across the line, the inverse mass is 0 and m_mass stays 0, which
        // switches the row off.
        if (m_mass > 0.0f) m_mass = 1.0f / m_mass;
    }

    m_springMass = 0.0f;
    m_bias = 0.0f;
    m_gamma = 0.0f;
    // The axial spring row is built only for a positive frequency. Otherwise m_springMass stays 0,
    // so the spring row in the velocity solve applies nothing.
    if (m_frequencyHz > 0.0f) {
        m_ax = rbMul(qA, m_localXAxisA);
        m_sAx = rbCross(d + rA, m_ax);
        m_sBx = rbCross(rB, m_ax);
        float invMass = rbAxisInvMass(mass, m_sAx, m_sBx);
        if (invMass > 0.0f) {
            m_springMass = 1.0f / invMass;
            float C = rbDot(d, m_ax);
            float omega = 2.0f * rb_pi * m_frequencyHz;
            float damp = 2.0f * m_springMass * m_dampingRatio * omega;
            float k = m_springMass * omega * omega;
            float h = data.step.dt;
            // Example with frequencyHz 2, dampingRatio 0.7, spring mass 1 and h 1/60: omega ≈
            // 12.57, damp ≈ 17.6, k ≈ 158 and h·(damp + h·k) ≈ 0.337. So m_gamma ≈ 2.97, m_bias ≈
            // 7.8·C, and the soft mass is 1/(1 + 2.97) ≈ 0.25.
            m_gamma = h * (damp + h * k);
            if (m_gamma > 0.0f) m_gamma = 1.0f / m_gamma;
            m_bias = C * h * k * m_gamma;
            m_springMass = invMass + m_gamma;
            if (m_springMass > 0.0f) m_springMass = 1.0f / m_springMass;
        }
    } else {
        m_springImpulse = 0.0f;
    }

    if (m_enableMotor) {
        // The motor's effective mass is 1/(iA + iB); it stays 0 when neither body can rotate.
        m_motorMass = iA + iB;
        if (m_motorMass > 0.0f) m_motorMass = 1.0f / m_motorMass;
    } else {
        m_motorMass = 0.0f;
        m_motorImpulse = 0.0f;
    }

    if (data.step.warmStarting) {
        m_impulse *= data.step.dtRatio;
        m_springImpulse *= data.step.dtRatio;
        m_motorImpulse *= data.step.dtRatio;

        // The three accumulated impulses, scaled by data.step.dtRatio, are merged into one linear
        // impulse and one angular impulse per body. That way they are applied in a single call.
        rbVec2 P = m_impulse * m_ay + m_springImpulse * m_ax;
        float LA = m_impulse * m_sAy + m_springImpulse * m_sAx + m_motorImpulse;
        float LB = m_impulse * m_sBy + m_springImpulse * m_sBx + m_motorImpulse;

        v.ApplyWithMoments(mass, P, LA, LB);
    } else {
        m_impulse = 0.0f;
        m_springImpulse = 0.0f;
        m_motorImpulse = 0.0f;
    }

    v.Store(data, m_indexA, m_indexB);
}

void rbWheelJoint::SolveVelocityConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);

    {
        // Spring row first: m_gamma times the accumulated spring impulse softens it, and m_bias
        // drives the axial offset back.
        float Cdot = v.Axial(m_ax, m_sAx, m_sBx);
        float impulse = -m_springMass * (Cdot + m_bias + m_gamma * m_springImpulse);
        m_springImpulse += impulse;
        v.ApplyAxial(mass, impulse, m_ax, m_sAx, m_sBx);
    }

    {
        float Cdot = v.wB - v.wA - m_motorSpeed;
        float impulse = -m_motorMass * Cdot;
        // rbAccumulateClamped receives the accumulated motor impulse and a bound of dt ×
        // maxMotorTorque, e.g. 10 × 1/60 ≈ 0.167. With the motor off, m_motorMass is 0, so the
        // proposed impulse is 0.
        v.ApplyAngular(mass, rbAccumulateClamped(m_motorImpulse, impulse, data.step.dt * m_maxMotorTorque));
    }

    {
        // The rigid line row runs last, so nothing later in this call changes its result.
        float Cdot = v.Axial(m_ay, m_sAy, m_sBy);
        float impulse = -m_mass * Cdot;
        m_impulse += impulse;
        v.ApplyAxial(mass, impulse, m_ay, m_sAy, m_sBy);
    }

    v.Store(data, m_indexA, m_indexB);
}

bool rbWheelJoint::SolvePositionConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointPositions p = rbJointPositions::Load(data, m_indexA, m_indexB);

    rbRot qA = p.RotA(), qB = p.RotB();
    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    rbVec2 d = (p.cB - p.cA) + rB - rA;

    // Axis and moment arms are recomputed from the current poses, unlike the velocity rows, which
    // use the values cached in Init.
    rbVec2 ay = rbMul(qA, m_localYAxisA);
    float sAy = rbCross(d + rA, ay);
    float sBy = rbCross(rB, ay);

    float C = rbDot(d, ay);
    float k = rbAxisInvMass(mass, sAy, sBy);
    // Removes the whole offset in one call, with no clamp; a k of 0 leaves the positions
    // unchanged.
    float impulse = k != 0.0f ? -C / k : 0.0f;
    p.ApplyAxial(mass, impulse, ay, sAy, sBy);
    p.Store(data, m_indexA, m_indexB);

    // Uses the offset measured before this call's correction.
    return rbAbs(C) <= rb_linearSlop;
}

rbVec2 rbWheelJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbWheelJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbWheelJoint::GetReactionForce(float inv_dt) const {
    // The line and spring impulses combined, divided by the step; the motor impulse gives the
    // torque.
    return inv_dt * (m_impulse * m_ay + m_springImpulse * m_ax);
}

float rbWheelJoint::GetReactionTorque(float inv_dt) const {
    return inv_dt * m_motorImpulse;
}

void rbWheelJoint::Dump() {
    DumpHead("rbWheelJointDef");
    rbLog("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", double(m_localAnchorA.x), double(m_localAnchorA.y));
    rbLog("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", double(m_localAnchorB.x), double(m_localAnchorB.y));
    rbLog("  jd.localAxisA.Set(%.15lef, %.15lef);\n", double(m_localXAxisA.x), double(m_localXAxisA.y));
    // The bool is printed as 0 or 1 inside bool(...).
    rbLog("  jd.enableMotor = bool(%d);\n", m_enableMotor);
    rbLog("  jd.motorSpeed = %.15lef;\n", double(m_motorSpeed));
    rbLog("  jd.maxMotorTorque = %.15lef;\n", double(m_maxMotorTorque));
    rbLog("  jd.frequencyHz = %.15lef;\n", double(m_frequencyHz));
    rbLog("  jd.dampingRatio = %.15lef;\n", double(m_dampingRatio));
    DumpTail();
}
