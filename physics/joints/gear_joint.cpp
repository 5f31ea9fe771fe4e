// Gear constraint over four bodies: the two ends of each coupled joint.
#include "physics/joints/gear_joint.h"

#include "physics/body.h"
#include "physics/joints/prismatic_joint.h"
#include "physics/joints/revolute_joint.h"

// Checks only that both joints exist and are revolute or prismatic; the bodies they join are not
// examined.
bool rbGearJoint::IsValidDef(const rbGearJointDef* def) {
    auto usable = [](const rbJoint* j) {
        return j != nullptr && (j->GetType() == e_revoluteJoint || j->GetType() == e_prismaticJoint);
    };
    return usable(def->joint1) && usable(def->joint2);
}

namespace {

// One coupled joint seen from the gear: its body B is the gear's own body, its body A the
// ground the joint moves against. Returns the joint's current coordinate (angle or
// translation along the axis).
float BindGearSide(rbJoint* joint, rbBody*& ground, rbBody*& body, rbVec2& localAnchorGround,
                   rbVec2& localAnchorBody, float& referenceAngle, rbVec2& localAxisGround) {
    // Body A of the coupled joint is the ground, and body B moves against it.
    ground = joint->GetBodyA();
    body = joint->GetBodyB();

    rbTransform xfBody = body->m_xf;
    float aBody = body->m_sweep.a;
    rbTransform xfGround = ground->m_xf;
    float aGround = ground->m_sweep.a;

    // For a revolute joint the coordinate is the relative angle minus the reference angle. For
    // example, a body at 1.0, ground at 0.25 and a reference of 0.25 give 0.5. No axis is needed.
    if (joint->GetType() == e_revoluteJoint) {
        rbRevoluteJoint* revolute = static_cast<rbRevoluteJoint*>(joint);
        localAnchorGround = revolute->m_localAnchorA;
        localAnchorBody = revolute->m_localAnchorB;
        referenceAngle = revolute->m_referenceAngle;
        localAxisGround.SetZero();
        return aBody - aGround - referenceAngle;
    }

    rbPrismaticJoint* prismatic = static_cast<rbPrismaticJoint*>(joint);
    localAnchorGround = prismatic->m_localAnchorA;
    localAnchorBody = prismatic->m_localAnchorB;
    referenceAngle = prismatic->m_referenceAngle;
    localAxisGround = prismatic->m_localXAxisA;

    // For a prismatic joint, the body's anchor is expressed in the ground's frame, and the
    // coordinate is its offset from the ground anchor projected on the ground's local axis.
    rbVec2 pGround = localAnchorGround;
    rbVec2 pBody = rbMulT(xfGround.q, rbMul(xfBody.q, localAnchorBody) + (xfBody.p - xfGround.p));
    return rbDot(pBody - pGround, localAxisGround);
}

}  // namespace

// BindGearSide overwrites m_bodyA and m_bodyB, which the base constructor took from the def, with
// joint1's and joint2's body B. m_bodyC and m_bodyD become their grounds.
rbGearJoint::rbGearJoint(const rbGearJointDef* def) : rbJoint(def) {
    m_joint1 = def->joint1;
    m_joint2 = def->joint2;
    m_typeA = m_joint1->GetType();
    m_typeB = m_joint2->GetType();

    float coordinateA = BindGearSide(def->joint1, m_bodyC, m_bodyA, m_localAnchorC, m_localAnchorA,
                                     m_referenceAngleA, m_localAxisC);
    float coordinateB = BindGearSide(def->joint2, m_bodyD, m_bodyB, m_localAnchorD, m_localAnchorB,
                                     m_referenceAngleB, m_localAxisD);

    m_ratio = def->ratio;
    // m_constant freezes coordinateA + ratio·coordinateB at creation, and the solver holds that
    // sum. For example, coordinates 0.5 and -0.25 with ratio 2 give a constant of 0.
    m_constant = coordinateA + m_ratio * coordinateB;
    m_impulse = 0.0f;
}

void rbGearJoint::InitVelocityConstraints(const rbSolverData& data) {
    CacheBody(m_bodyA, m_indexA, m_lcA, m_mA, m_iA);
    CacheBody(m_bodyB, m_indexB, m_lcB, m_mB, m_iB);
    CacheBody(m_bodyC, m_indexC, m_lcC, m_mC, m_iC);
    CacheBody(m_bodyD, m_indexD, m_lcD, m_mD, m_iD);

    float aA = data.positions[m_indexA].a;
    float aB = data.positions[m_indexB].a;
    float aC = data.positions[m_indexC].a;
    float aD = data.positions[m_indexD].a;

    rbRot qA(aA), qB(aB), qC(aC), qD(aD);

    m_mass = 0.0f;

    // A revolute side has a purely angular Jacobian with weight 1. A prismatic side acts along C's
    // world axis u, with angular terms from the anchor arms' cross products. Each side adds its
    // share to the inverse effective mass.
    if (m_typeA == e_revoluteJoint) {
        m_JvAC.SetZero();
        m_JwA = 1.0f;
        m_JwC = 1.0f;
        m_mass += m_iA + m_iC;
    } else {
        rbVec2 u = rbMul(qC, m_localAxisC);
        rbVec2 rC = rbMul(qC, m_localAnchorC - m_lcC);
        rbVec2 rA = rbMul(qA, m_localAnchorA - m_lcA);
        m_JvAC = u;
        m_JwC = rbCross(rC, u);
        m_JwA = rbCross(rA, u);
        m_mass += m_mC + m_mA + m_iC * m_JwC * m_JwC + m_iA * m_JwA * m_JwA;
    }

    // Side B is scaled by the ratio, so its inverse-mass share scales by ratio².
    if (m_typeB == e_revoluteJoint) {
        m_JvBD.SetZero();
        m_JwB = m_ratio;
        m_JwD = m_ratio;
        m_mass += m_ratio * m_ratio * (m_iB + m_iD);
    } else {
        rbVec2 u = rbMul(qD, m_localAxisD);
        rbVec2 rD = rbMul(qD, m_localAnchorD - m_lcD);
        rbVec2 rB = rbMul(qB, m_localAnchorB - m_lcB);
        m_JvBD = m_ratio * u;
        m_JwD = m_ratio * rbCross(rD, u);
        m_JwB = m_ratio * rbCross(rB, u);
        m_mass += m_ratio * m_ratio * (m_mD + m_mB) + m_iD * m_JwD * m_JwD + m_iB * m_JwB * m_JwB;
    }

    // If none of the four bodies can move, the mass is 0 and every impulse vanishes.
    m_mass = m_mass > 0.0f ? 1.0f / m_mass : 0.0f;

    // The gear's impulse is not scaled by the step ratio.
    if (data.step.warmStarting) {
        // ApplyImpulse writes the four working velocities directly.
        ApplyImpulse(data, m_impulse);
    } else {
        m_impulse = 0.0f;
    }
}

void rbGearJoint::SolveVelocityConstraints(const rbSolverData& data) {
    rbVec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;
    rbVec2 vC = data.velocities[m_indexC].v;
    float wC = data.velocities[m_indexC].w;
    rbVec2 vD = data.velocities[m_indexD].v;
    float wD = data.velocities[m_indexD].w;

    // Cdot is the Jacobian times the four velocities. The impulse drives it to zero, with no bias
    // and no clamp.
    float Cdot = rbDot(m_JvAC, vA - vC) + rbDot(m_JvBD, vB - vD);
    Cdot += (m_JwA * wA - m_JwC * wC) + (m_JwB * wB - m_JwD * wD);

    float impulse = -m_mass * Cdot;
    m_impulse += impulse;
    ApplyImpulse(data, impulse);
}

// A and B receive the impulse, while C and D, the grounds, receive it with opposite sign, each
// scaled by its own inverse mass and inertia.
void rbGearJoint::ApplyImpulse(const rbSolverData& data, float impulse) {
    rbVec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;
    rbVec2 vC = data.velocities[m_indexC].v;
    float wC = data.velocities[m_indexC].w;
    rbVec2 vD = data.velocities[m_indexD].v;
    float wD = data.velocities[m_indexD].w;

    vA += (m_mA * impulse) * m_JvAC;
    wA += m_iA * impulse * m_JwA;
    vB += (m_mB * impulse) * m_JvBD;
    wB += m_iB * impulse * m_JwB;
    vC -= (m_mC * impulse) * m_JvAC;
    wC -= m_iC * impulse * m_JwC;
    vD -= (m_mD * impulse) * m_JvBD;
    wD -= m_iD * impulse * m_JwD;

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
    data.velocities[m_indexC].v = vC;
    data.velocities[m_indexC].w = wC;
    data.velocities[m_indexD].v = vD;
    data.velocities[m_indexD].w = wD;
}

// The Jacobian and mass are rebuilt from the current positions because the bodies have moved since
// the velocity phase.
bool rbGearJoint::SolvePositionConstraints(const rbSolverData& data) {
    rbVec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    rbVec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;
    rbVec2 cC = data.positions[m_indexC].c;
    float aC = data.positions[m_indexC].a;
    rbVec2 cD = data.positions[m_indexD].c;
    float aD = data.positions[m_indexD].a;

    rbRot qA(aA), qB(aB), qC(aC), qD(aD);

    float coordinateA, coordinateB;
    rbVec2 JvAC, JvBD;
    float JwA, JwB, JwC, JwD;
    float mass = 0.0f;

    if (m_typeA == e_revoluteJoint) {
        JvAC.SetZero();
        JwA = 1.0f;
        JwC = 1.0f;
        mass += m_iA + m_iC;
        coordinateA = aA - aC - m_referenceAngleA;
    } else {
        rbVec2 u = rbMul(qC, m_localAxisC);
        rbVec2 rC = rbMul(qC, m_localAnchorC - m_lcC);
        rbVec2 rA = rbMul(qA, m_localAnchorA - m_lcA);
        JvAC = u;
        JwC = rbCross(rC, u);
        JwA = rbCross(rA, u);
        mass += m_mC + m_mA + m_iC * JwC * JwC + m_iA * JwA * JwA;

        // Both points are taken relative to C's center and rotated into C's frame, so this
        // measures the same coordinate as BindGearSide.
        rbVec2 pC = m_localAnchorC - m_lcC;
        rbVec2 pA = rbMulT(qC, rA + (cA - cC));
        coordinateA = rbDot(pA - pC, m_localAxisC);
    }

    if (m_typeB == e_revoluteJoint) {
        JvBD.SetZero();
        JwB = m_ratio;
        JwD = m_ratio;
        mass += m_ratio * m_ratio * (m_iB + m_iD);
        coordinateB = aB - aD - m_referenceAngleB;
    } else {
        rbVec2 u = rbMul(qD, m_localAxisD);
        rbVec2 rD = rbMul(qD, m_localAnchorD - m_lcD);
        rbVec2 rB = rbMul(qB, m_localAnchorB - m_lcB);
        JvBD = m_ratio * u;
        JwD = m_ratio * rbCross(rD, u);
        JwB = m_ratio * rbCross(rB, u);
        mass += m_ratio * m_ratio * (m_mD + m_mB) + m_iD * JwD * JwD + m_iB * JwB * JwB;

        rbVec2 pD = m_localAnchorD - m_lcD;
        rbVec2 pB = rbMulT(qD, rB + (cB - cD));
        coordinateB = rbDot(pB - pD, m_localAxisD);
    }

    // The error against the frozen sum is removed in one unclamped impulse. For example, a
    // constant of 0, coordinateA 0.1, ratio 2 and coordinateB 0 give C = 0.1 and an impulse of
    // -0.1/mass.
    float C = (coordinateA + m_ratio * coordinateB) - m_constant;
    float impulse = mass > 0.0f ? -C / mass : 0.0f;

    cA += (m_mA * impulse) * JvAC;
    aA += m_iA * impulse * JwA;
    cB += (m_mB * impulse) * JvBD;
    aB += m_iB * impulse * JwB;
    cC -= (m_mC * impulse) * JvAC;
    aC -= m_iC * impulse * JwC;
    cD -= (m_mD * impulse) * JvBD;
    aD -= m_iD * impulse * JwD;

    data.positions[m_indexA].c = cA;
    data.positions[m_indexA].a = aA;
    data.positions[m_indexB].c = cB;
    data.positions[m_indexB].a = aB;
    data.positions[m_indexC].c = cC;
    data.positions[m_indexC].a = aC;
    data.positions[m_indexD].c = cD;
    data.positions[m_indexD].a = aD;

    return true;
}

rbVec2 rbGearJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbGearJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbGearJoint::GetReactionForce(float inv_dt) const {
    // Along m_JvAC, which is zero when joint1 is revolute; the torque uses m_JwA, which is 1 in
    // that case.
    return (inv_dt * m_impulse) * m_JvAC;
}

float rbGearJoint::GetReactionTorque(float inv_dt) const {
    return inv_dt * m_impulse * m_JwA;
}

void rbGearJoint::Dump() {
    DumpHead("rbGearJointDef");
    // The coupled joints are written as joints[m_index], so those entries must already exist where
    // the dump is replayed.
    rbLog("  jd.joint1 = joints[%d];\n", m_joint1->m_index);
    rbLog("  jd.joint2 = joints[%d];\n", m_joint2->m_index);
    rbLog("  jd.ratio = %.15lef;\n", double(m_ratio));
    DumpTail();
}
