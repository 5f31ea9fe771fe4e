// Rope: pulls only, and only once the anchors would pass the maximum length within the step.
#include "physics/joints/rope_joint.h"

#include "physics/body.h"

rbRopeJoint::rbRopeJoint(const rbRopeJointDef* def) : rbJoint(def) {
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_maxLength = def->maxLength;
    m_impulse = 0.0f;
}

void rbRopeJoint::InitVelocityConstraints(const rbSolverData& data) {
    CacheBody(m_bodyA, m_indexA, m_localCenterA, m_invMassA, m_invIA);
    CacheBody(m_bodyB, m_indexB, m_localCenterB, m_invMassB, m_invIB);

    rbVec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    rbVec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;

    rbRot qA(aA), qB(aB);
    m_rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    m_rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    m_u = cB + m_rB - cA - m_rA;
    m_length = m_u.Length();

    if (m_length <= rb_linearSlop) {
        // No direction: leave the velocities alone.
        m_u.SetZero();
        m_mass = 0.0f;
        m_impulse = 0.0f;
        return;
    }

    m_u *= 1.0f / m_length;
    float crA = rbCross(m_rA, m_u);
    float crB = rbCross(m_rB, m_u);
    float invMass = m_invMassA + m_invIA * crA * crA + m_invMassB + m_invIB * crB * crB;
    m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

    rbVec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    if (data.step.warmStarting) {
        m_impulse *= data.step.dtRatio;
        rbVec2 P = m_impulse * m_u;
        vA -= m_invMassA * P;
        wA -= m_invIA * rbCross(m_rA, P);
        vB += m_invMassB * P;
        wB += m_invIB * rbCross(m_rB, P);
    } else {
        m_impulse = 0.0f;
    }

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

void rbRopeJoint::SolveVelocityConstraints(const rbSolverData& data) {
    rbVec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    rbVec2 vpA = vA + rbCross(wA, m_rA);
    rbVec2 vpB = vB + rbCross(wB, m_rB);
    float C = m_length - m_maxLength;
    float Cdot = rbDot(m_u, vpB - vpA);

    // Slack: act only if the rope would go taut within this step.
    if (C < 0.0f) Cdot += data.step.inv_dt * C;

    float impulse = -m_mass * Cdot;
    float oldImpulse = m_impulse;
    m_impulse = rbMin(0.0f, m_impulse + impulse);
    impulse = m_impulse - oldImpulse;

    rbVec2 P = impulse * m_u;
    vA -= m_invMassA * P;
    wA -= m_invIA * rbCross(m_rA, P);
    vB += m_invMassB * P;
    wB += m_invIB * rbCross(m_rB, P);

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

bool rbRopeJoint::SolvePositionConstraints(const rbSolverData& data) {
    rbVec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    rbVec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;

    rbRot qA(aA), qB(aB);
    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    rbVec2 u = cB + rB - cA - rA;

    float length = u.Normalize();
    float C = rbClamp(length - m_maxLength, 0.0f, rb_maxLinearCorrection);

    float impulse = -m_mass * C;
    rbVec2 P = impulse * u;

    cA -= m_invMassA * P;
    aA -= m_invIA * rbCross(rA, P);
    cB += m_invMassB * P;
    aB += m_invIB * rbCross(rB, P);

    data.positions[m_indexA].c = cA;
    data.positions[m_indexA].a = aA;
    data.positions[m_indexB].c = cB;
    data.positions[m_indexB].a = aB;

    return length - m_maxLength < rb_linearSlop;
}

rbVec2 rbRopeJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbRopeJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbRopeJoint::GetReactionForce(float inv_dt) const {
    return (inv_dt * m_impulse) * m_u;
}

float rbRopeJoint::GetReactionTorque(float /*inv_dt*/) const {
    return 0.0f;
}

void rbRopeJoint::Dump() {
    DumpHead("rbRopeJointDef");
    rbLog("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", double(m_localAnchorA.x), double(m_localAnchorA.y));
    rbLog("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", double(m_localAnchorB.x), double(m_localAnchorB.y));
    rbLog("  jd.maxLength = %.15lef;\n", double(m_maxLength));
    DumpTail();
}
