// Motor joint: velocity-level drive towards the offset, feeding back a fraction of the error.
#include "physics/joints/motor_joint.h"

#include "physics/body.h"

rbMotorJoint::rbMotorJoint(const rbMotorJointDef* def) : rbJoint(def) {
    m_linearOffset = def->linearOffset;
    m_angularOffset = def->angularOffset;
    m_linearImpulse.SetZero();
    m_angularImpulse = 0.0f;
    m_maxForce = def->maxForce;
    m_maxTorque = def->maxTorque;
    m_correctionFactor = def->correctionFactor;
}

void rbMotorJoint::InitVelocityConstraints(const rbSolverData& data) {
    CacheBody(m_bodyA, m_indexA, m_localCenterA, m_invMassA, m_invIA);
    CacheBody(m_bodyB, m_indexB, m_localCenterB, m_invMassB, m_invIB);

    rbVec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    rbVec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    rbVec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    rbRot qA(aA), qB(aB);
    // The joint acts at the bodies' origins.
    m_rA = rbMul(qA, -m_localCenterA);
    m_rB = rbMul(qB, -m_localCenterB);

    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;

    rbMat22 K;
    K.ex.x = mA + mB + iA * m_rA.y * m_rA.y + iB * m_rB.y * m_rB.y;
    K.ex.y = -iA * m_rA.x * m_rA.y - iB * m_rB.x * m_rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mA + mB + iA * m_rA.x * m_rA.x + iB * m_rB.x * m_rB.x;
    m_linearMass = K.GetInverse();

    m_angularMass = iA + iB;
    if (m_angularMass > 0.0f) m_angularMass = 1.0f / m_angularMass;

    m_linearError = cB + m_rB - cA - m_rA - rbMul(qA, m_linearOffset);
    m_angularError = aB - aA - m_angularOffset;

    if (data.step.warmStarting) {
        m_linearImpulse *= data.step.dtRatio;
        m_angularImpulse *= data.step.dtRatio;
        rbVec2 P = m_linearImpulse;
        vA -= mA * P;
        wA -= iA * (rbCross(m_rA, P) + m_angularImpulse);
        vB += mB * P;
        wB += iB * (rbCross(m_rB, P) + m_angularImpulse);
    } else {
        m_linearImpulse.SetZero();
        m_angularImpulse = 0.0f;
    }

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

void rbMotorJoint::SolveVelocityConstraints(const rbSolverData& data) {
    rbVec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    float h = data.step.dt;
    float inv_h = data.step.inv_dt;

    {
        float Cdot = wB - wA + inv_h * m_correctionFactor * m_angularError;
        float impulse = -m_angularMass * Cdot;
        float oldImpulse = m_angularImpulse;
        float maxImpulse = h * m_maxTorque;
        m_angularImpulse = rbClamp(m_angularImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_angularImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }

    {
        rbVec2 Cdot =
            vB + rbCross(wB, m_rB) - vA - rbCross(wA, m_rA) + (inv_h * m_correctionFactor) * m_linearError;
        rbVec2 impulse = -rbMul(m_linearMass, Cdot);
        rbVec2 oldImpulse = m_linearImpulse;
        m_linearImpulse += impulse;

        float maxImpulse = h * m_maxForce;
        if (m_linearImpulse.LengthSquared() > maxImpulse * maxImpulse) {
            m_linearImpulse.Normalize();
            m_linearImpulse *= maxImpulse;
        }
        impulse = m_linearImpulse - oldImpulse;

        vA -= mA * impulse;
        wA -= iA * rbCross(m_rA, impulse);
        vB += mB * impulse;
        wB += iB * rbCross(m_rB, impulse);
    }

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

bool rbMotorJoint::SolvePositionConstraints(const rbSolverData& /*data*/) {
    return true;
}

rbVec2 rbMotorJoint::GetAnchorA() const {
    return m_bodyA->GetPosition();
}

rbVec2 rbMotorJoint::GetAnchorB() const {
    return m_bodyB->GetPosition();
}

rbVec2 rbMotorJoint::GetReactionForce(float inv_dt) const {
    return inv_dt * m_linearImpulse;
}

float rbMotorJoint::GetReactionTorque(float inv_dt) const {
    return inv_dt * m_angularImpulse;
}

void rbMotorJoint::Dump() {
    DumpHead("rbMotorJointDef");
    rbLog("  jd.linearOffset.Set(%.15lef, %.15lef);\n", double(m_linearOffset.x), double(m_linearOffset.y));
    rbLog("  jd.angularOffset = %.15lef;\n", double(m_angularOffset));
    rbLog("  jd.maxForce = %.15lef;\n", double(m_maxForce));
    rbLog("  jd.maxTorque = %.15lef;\n", double(m_maxTorque));
    rbLog("  jd.correctionFactor = %.15lef;\n", double(m_correctionFactor));
    DumpTail();
}
