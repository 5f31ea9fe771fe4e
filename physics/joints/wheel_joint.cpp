// Line constraint, soft axial spring and angular motor of the wheel joint.
#include "physics/joints/wheel_joint.h"

#include "physics/body.h"

rbWheelJoint::rbWheelJoint(const rbWheelJointDef* def) : rbJoint(def) {
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_localXAxisA = def->localAxisA;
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

    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;

    rbVec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    rbVec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    rbVec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    rbRot qA(aA), qB(aB);
    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    rbVec2 d = cB + rB - cA - rA;

    {
        m_ay = rbMul(qA, m_localYAxisA);
        m_sAy = rbCross(d + rA, m_ay);
        m_sBy = rbCross(rB, m_ay);
        m_mass = mA + mB + iA * m_sAy * m_sAy + iB * m_sBy * m_sBy;
        if (m_mass > 0.0f) m_mass = 1.0f / m_mass;
    }

    m_springMass = 0.0f;
    m_bias = 0.0f;
    m_gamma = 0.0f;
    if (m_frequencyHz > 0.0f) {
        m_ax = rbMul(qA, m_localXAxisA);
        m_sAx = rbCross(d + rA, m_ax);
        m_sBx = rbCross(rB, m_ax);
        float invMass = mA + mB + iA * m_sAx * m_sAx + iB * m_sBx * m_sBx;
        if (invMass > 0.0f) {
            m_springMass = 1.0f / invMass;
            float C = rbDot(d, m_ax);
            float omega = 2.0f * rb_pi * m_frequencyHz;
            float damp = 2.0f * m_springMass * m_dampingRatio * omega;
            float k = m_springMass * omega * omega;
            float h = data.step.dt;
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

        rbVec2 P = m_impulse * m_ay + m_springImpulse * m_ax;
        float LA = m_impulse * m_sAy + m_springImpulse * m_sAx + m_motorImpulse;
        float LB = m_impulse * m_sBy + m_springImpulse * m_sBx + m_motorImpulse;

        vA -= m_invMassA * P;
        wA -= m_invIA * LA;
        vB += m_invMassB * P;
        wB += m_invIB * LB;
    } else {
        m_impulse = 0.0f;
        m_springImpulse = 0.0f;
        m_motorImpulse = 0.0f;
    }

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

void rbWheelJoint::SolveVelocityConstraints(const rbSolverData& data) {
    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;

    rbVec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    {
        float Cdot = rbDot(m_ax, vB - vA) + m_sBx * wB - m_sAx * wA;
        float impulse = -m_springMass * (Cdot + m_bias + m_gamma * m_springImpulse);
        m_springImpulse += impulse;

        rbVec2 P = impulse * m_ax;
        float LA = impulse * m_sAx;
        float LB = impulse * m_sBx;
        vA -= mA * P;
        wA -= iA * LA;
        vB += mB * P;
        wB += iB * LB;
    }

    {
        float Cdot = wB - wA - m_motorSpeed;
        float impulse = -m_motorMass * Cdot;
        float oldImpulse = m_motorImpulse;
        float maxImpulse = data.step.dt * m_maxMotorTorque;
        m_motorImpulse = rbClamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_motorImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }

    {
        float Cdot = rbDot(m_ay, vB - vA) + m_sBy * wB - m_sAy * wA;
        float impulse = -m_mass * Cdot;
        m_impulse += impulse;

        rbVec2 P = impulse * m_ay;
        float LA = impulse * m_sAy;
        float LB = impulse * m_sBy;
        vA -= mA * P;
        wA -= iA * LA;
        vB += mB * P;
        wB += iB * LB;
    }

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

bool rbWheelJoint::SolvePositionConstraints(const rbSolverData& data) {
    rbVec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    rbVec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;

    rbRot qA(aA), qB(aB);
    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    rbVec2 d = (cB - cA) + rB - rA;

    rbVec2 ay = rbMul(qA, m_localYAxisA);
    float sAy = rbCross(d + rA, ay);
    float sBy = rbCross(rB, ay);

    float C = rbDot(d, ay);
    float k = m_invMassA + m_invMassB + m_invIA * sAy * sAy + m_invIB * sBy * sBy;
    float impulse = k != 0.0f ? -C / k : 0.0f;

    rbVec2 P = impulse * ay;
    float LA = impulse * sAy;
    float LB = impulse * sBy;

    cA -= m_invMassA * P;
    aA -= m_invIA * LA;
    cB += m_invMassB * P;
    aB += m_invIB * LB;

    data.positions[m_indexA].c = cA;
    data.positions[m_indexA].a = aA;
    data.positions[m_indexB].c = cB;
    data.positions[m_indexB].a = aB;

    return rbAbs(C) <= rb_linearSlop;
}

rbVec2 rbWheelJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbWheelJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbWheelJoint::GetReactionForce(float inv_dt) const {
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
    rbLog("  jd.enableMotor = bool(%d);\n", m_enableMotor);
    rbLog("  jd.motorSpeed = %.15lef;\n", double(m_motorSpeed));
    rbLog("  jd.maxMotorTorque = %.15lef;\n", double(m_maxMotorTorque));
    rbLog("  jd.frequencyHz = %.15lef;\n", double(m_frequencyHz));
    rbLog("  jd.dampingRatio = %.15lef;\n", double(m_dampingRatio));
    DumpTail();
}
