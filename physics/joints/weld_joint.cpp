// Point and angle constraints of the weld joint. When neither body can rotate, the angle row
// of the 3×3 system is empty and the whole matrix singular; the point is then held with the
// 2×2 block alone instead of letting the weld go.
#include "physics/joints/weld_joint.h"

#include "physics/body.h"

void rbWeldJointDef::Initialize(rbBody* bA, rbBody* bB, const rbVec2& anchor) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA = rbMulT(bA->GetTransform(), anchor);
    localAnchorB = rbMulT(bB->GetTransform(), anchor);
    referenceAngle = bB->GetAngle() - bA->GetAngle();
}

rbWeldJoint::rbWeldJoint(const rbWeldJointDef* def) : rbJoint(def) {
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_referenceAngle = def->referenceAngle;
    m_frequencyHz = def->frequencyHz;
    m_dampingRatio = def->dampingRatio;
    m_impulse.SetZero();
}

void rbWeldJoint::InitVelocityConstraints(const rbSolverData& data) {
    CacheBody(m_bodyA, m_indexA, m_localCenterA, m_invMassA, m_invIA);
    CacheBody(m_bodyB, m_indexB, m_localCenterB, m_invMassB, m_invIB);

    float aA = data.positions[m_indexA].a;
    rbVec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    float aB = data.positions[m_indexB].a;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    rbRot qA(aA), qB(aB);
    m_rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    m_rB = rbMul(qB, m_localAnchorB - m_localCenterB);

    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;

    rbMat33 K;
    K.ex.x = mA + mB + m_rA.y * m_rA.y * iA + m_rB.y * m_rB.y * iB;
    K.ey.x = -m_rA.y * m_rA.x * iA - m_rB.y * m_rB.x * iB;
    K.ez.x = -m_rA.y * iA - m_rB.y * iB;
    K.ex.y = K.ey.x;
    K.ey.y = mA + mB + m_rA.x * m_rA.x * iA + m_rB.x * m_rB.x * iB;
    K.ez.y = m_rA.x * iA + m_rB.x * iB;
    K.ex.z = K.ez.x;
    K.ey.z = K.ez.y;
    K.ez.z = iA + iB;

    if (m_frequencyHz > 0.0f) {
        K.GetInverse22(&m_mass);

        float invM = iA + iB;
        float m = invM > 0.0f ? 1.0f / invM : 0.0f;
        float C = aB - aA - m_referenceAngle;
        float omega = 2.0f * rb_pi * m_frequencyHz;
        float d = 2.0f * m * m_dampingRatio * omega;
        float k = m * omega * omega;
        float h = data.step.dt;
        m_gamma = h * (d + h * k);
        m_gamma = m_gamma != 0.0f ? 1.0f / m_gamma : 0.0f;
        m_bias = C * h * k * m_gamma;

        invM += m_gamma;
        m_mass.ez.z = invM != 0.0f ? 1.0f / invM : 0.0f;
    } else if (K.ez.z == 0.0f) {
        K.GetInverse22(&m_mass);
        m_gamma = 0.0f;
        m_bias = 0.0f;
    } else {
        K.GetSymInverse33(&m_mass);
        m_gamma = 0.0f;
        m_bias = 0.0f;
    }

    if (data.step.warmStarting) {
        m_impulse *= data.step.dtRatio;
        rbVec2 P(m_impulse.x, m_impulse.y);
        vA -= mA * P;
        wA -= iA * (rbCross(m_rA, P) + m_impulse.z);
        vB += mB * P;
        wB += iB * (rbCross(m_rB, P) + m_impulse.z);
    } else {
        m_impulse.SetZero();
    }

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

void rbWeldJoint::SolveVelocityConstraints(const rbSolverData& data) {
    rbVec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;

    if (m_frequencyHz > 0.0f) {
        float Cdot2 = wB - wA;
        float impulse2 = -m_mass.ez.z * (Cdot2 + m_bias + m_gamma * m_impulse.z);
        m_impulse.z += impulse2;
        wA -= iA * impulse2;
        wB += iB * impulse2;

        rbVec2 Cdot1 = vB + rbCross(wB, m_rB) - vA - rbCross(wA, m_rA);
        rbVec2 impulse1 = -rbMul22(m_mass, Cdot1);
        m_impulse.x += impulse1.x;
        m_impulse.y += impulse1.y;

        rbVec2 P = impulse1;
        vA -= mA * P;
        wA -= iA * rbCross(m_rA, P);
        vB += mB * P;
        wB += iB * rbCross(m_rB, P);
    } else {
        rbVec2 Cdot1 = vB + rbCross(wB, m_rB) - vA - rbCross(wA, m_rA);
        float Cdot2 = wB - wA;
        rbVec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);

        rbVec3 impulse = -rbMul(m_mass, Cdot);
        m_impulse += impulse;

        rbVec2 P(impulse.x, impulse.y);
        vA -= mA * P;
        wA -= iA * (rbCross(m_rA, P) + impulse.z);
        vB += mB * P;
        wB += iB * (rbCross(m_rB, P) + impulse.z);
    }

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

bool rbWeldJoint::SolvePositionConstraints(const rbSolverData& data) {
    rbVec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    rbVec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;

    rbRot qA(aA), qB(aB);
    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;

    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);

    float positionError, angularError;

    rbMat33 K;
    K.ex.x = mA + mB + rA.y * rA.y * iA + rB.y * rB.y * iB;
    K.ey.x = -rA.y * rA.x * iA - rB.y * rB.x * iB;
    K.ez.x = -rA.y * iA - rB.y * iB;
    K.ex.y = K.ey.x;
    K.ey.y = mA + mB + rA.x * rA.x * iA + rB.x * rB.x * iB;
    K.ez.y = rA.x * iA + rB.x * iB;
    K.ex.z = K.ez.x;
    K.ey.z = K.ez.y;
    K.ez.z = iA + iB;

    // Soft welds and welds whose bodies cannot rotate correct the point only; the angle of
    // the latter cannot change, so it does not count as an error to wait for.
    if (m_frequencyHz > 0.0f || K.ez.z == 0.0f) {
        rbVec2 C1 = cB + rB - cA - rA;
        positionError = C1.Length();
        angularError = 0.0f;

        rbVec2 P = -K.Solve22(C1);
        cA -= mA * P;
        aA -= iA * rbCross(rA, P);
        cB += mB * P;
        aB += iB * rbCross(rB, P);
    } else {
        rbVec2 C1 = cB + rB - cA - rA;
        float C2 = aB - aA - m_referenceAngle;
        positionError = C1.Length();
        angularError = rbAbs(C2);

        rbVec3 C(C1.x, C1.y, C2);
        rbVec3 impulse = -K.Solve33(C);
        rbVec2 P(impulse.x, impulse.y);

        cA -= mA * P;
        aA -= iA * (rbCross(rA, P) + impulse.z);
        cB += mB * P;
        aB += iB * (rbCross(rB, P) + impulse.z);
    }

    data.positions[m_indexA].c = cA;
    data.positions[m_indexA].a = aA;
    data.positions[m_indexB].c = cB;
    data.positions[m_indexB].a = aB;

    return positionError <= rb_linearSlop && angularError <= rb_angularSlop;
}

rbVec2 rbWeldJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbWeldJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbWeldJoint::GetReactionForce(float inv_dt) const {
    return inv_dt * rbVec2(m_impulse.x, m_impulse.y);
}

float rbWeldJoint::GetReactionTorque(float inv_dt) const {
    return inv_dt * m_impulse.z;
}

void rbWeldJoint::Dump() {
    DumpHead("rbWeldJointDef");
    rbLog("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", double(m_localAnchorA.x), double(m_localAnchorA.y));
    rbLog("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", double(m_localAnchorB.x), double(m_localAnchorB.y));
    rbLog("  jd.referenceAngle = %.15lef;\n", double(m_referenceAngle));
    rbLog("  jd.frequencyHz = %.15lef;\n", double(m_frequencyHz));
    rbLog("  jd.dampingRatio = %.15lef;\n", double(m_dampingRatio));
    DumpTail();
}
