// Pulley constraint; a side whose anchor is nearly at its ground point has no rope direction
// and takes no impulse.
#include "physics/joints/pulley_joint.h"

#include "physics/body.h"

namespace {
// Below this length, ten times the linear slop, a side's rope direction is treated as undefined
// and its unit vector is set to zero.
constexpr float k_minPulleyLength = 10.0f * rb_linearSlop;
}  // namespace

// Each world anchor is converted into its body's frame through the inverse of the body's current
// transform. The rest lengths are the current distances from anchor to ground point, e.g. anchorA
// (0,0) and groundA (0,3) give lengthA 3.
void rbPulleyJointDef::Initialize(rbBody* bA, rbBody* bB, const rbVec2& groundA, const rbVec2& groundB,
                                  const rbVec2& anchorA, const rbVec2& anchorB, float r) {
    bodyA = bA;
    bodyB = bB;
    groundAnchorA = groundA;
    groundAnchorB = groundB;
    localAnchorA = rbMulT(bA->GetTransform(), anchorA);
    localAnchorB = rbMulT(bB->GetTransform(), anchorB);
    lengthA = (anchorA - groundA).Length();
    lengthB = (anchorB - groundB).Length();
    ratio = r;
}

rbPulleyJoint::rbPulleyJoint(const rbPulleyJointDef* def) : rbJoint(def) {
    m_groundAnchorA = def->groundAnchorA;
    m_groundAnchorB = def->groundAnchorB;
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_lengthA = def->lengthA;
    m_lengthB = def->lengthB;
    m_ratio = def->ratio;
    // The quantity the solver holds fixed for the joint's life, e.g. lengthA 3, lengthB 2 and
    // ratio 2 give 7.
    m_constant = def->lengthA + m_ratio * def->lengthB;
    m_impulse = 0.0f;
}

// Must run before SolveVelocityConstraints in each step, which reuses the m_rA, m_rB, m_uA, m_uB
// and m_mass computed here.
void rbPulleyJoint::InitVelocityConstraints(const rbSolverData& data) {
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
    m_rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    m_rB = rbMul(qB, m_localAnchorB - m_localCenterB);

    // Ground point to anchor; the lengths of these vectors are the current rope lengths.
    m_uA = cA + m_rA - m_groundAnchorA;
    m_uB = cB + m_rB - m_groundAnchorB;

    float lengthA = m_uA.Length();
    float lengthB = m_uB.Length();
    // A zeroed direction gives that side zero effective mass, zero share of Cdot and zero impulse.
    if (lengthA > k_minPulleyLength) {
        m_uA *= 1.0f / lengthA;
    } else {
        m_uA.SetZero();
    }
    if (lengthB > k_minPulleyLength) {
        m_uB *= 1.0f / lengthB;
    } else {
        m_uB.SetZero();
    }

    // The effective mass sums each side's inverse mass and the rotational term from its lever arm
    // across the rope. B's share is scaled by ratio squared because B's rope enters the constraint
    // multiplied by ratio.
    float ruA = rbCross(m_rA, m_uA);
    float ruB = rbCross(m_rB, m_uB);
    float mA = m_invMassA + m_invIA * ruA * ruA;
    float mB = m_invMassB + m_invIB * ruB * ruB;
    m_mass = mA + m_ratio * m_ratio * mB;
    // When nothing can move along the ropes, m_mass stays 0, so every impulse computed from it is
    // zero and there is no division by zero.
    if (m_mass > 0.0f) m_mass = 1.0f / m_mass;

    // dtRatio rescales last step's impulse to this step's length. The impulse pulls each anchor
    // toward its ground point, against u, and B's share is ratio times A's.
    if (data.step.warmStarting) {
        m_impulse *= data.step.dtRatio;
        rbVec2 PA = -m_impulse * m_uA;
        rbVec2 PB = (-m_ratio * m_impulse) * m_uB;
        vA += m_invMassA * PA;
        wA += m_invIA * rbCross(m_rA, PA);
        vB += m_invMassB * PB;
        wB += m_invIB * rbCross(m_rB, PB);
    } else {
        m_impulse = 0.0f;
    }

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

void rbPulleyJoint::SolveVelocityConstraints(const rbSolverData& data) {
    rbVec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    rbVec2 vpA = vA + rbCross(wA, m_rA);
    rbVec2 vpB = vB + rbCross(wB, m_rB);

    // The time derivative of C = constant − lengthA − ratio·lengthB. The impulse drives it to
    // zero, and the accumulated impulse is not clamped to one sign.
    float Cdot = -rbDot(m_uA, vpA) - m_ratio * rbDot(m_uB, vpB);
    float impulse = -m_mass * Cdot;
    m_impulse += impulse;

    rbVec2 PA = -impulse * m_uA;
    rbVec2 PB = (-m_ratio * impulse) * m_uB;
    vA += m_invMassA * PA;
    wA += m_invIA * rbCross(m_rA, PA);
    vB += m_invMassB * PB;
    wB += m_invIB * rbCross(m_rB, PB);

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

// Geometry and effective mass are recomputed from the current positions, because earlier position
// iterations have already moved the bodies.
bool rbPulleyJoint::SolvePositionConstraints(const rbSolverData& data) {
    rbVec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    rbVec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;

    rbRot qA(aA), qB(aB);
    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);

    rbVec2 uA = cA + rA - m_groundAnchorA;
    rbVec2 uB = cB + rB - m_groundAnchorB;

    float lengthA = uA.Length();
    float lengthB = uB.Length();
    if (lengthA > k_minPulleyLength) {
        uA *= 1.0f / lengthA;
    } else {
        uA.SetZero();
    }
    if (lengthB > k_minPulleyLength) {
        uB *= 1.0f / lengthB;
    } else {
        uB.SetZero();
    }

    float ruA = rbCross(rA, uA);
    float ruB = rbCross(rB, uB);
    float mA = m_invMassA + m_invIA * ruA * ruA;
    float mB = m_invMassB + m_invIB * ruB * ruB;
    float mass = mA + m_ratio * m_ratio * mB;
    if (mass > 0.0f) mass = 1.0f / mass;

    // C is positive when the ropes are shorter than at rest, e.g. constant 7, lengths 3.5 and 1.5,
    // ratio 2 gives C = 7 − 3.5 − 3 = 0.5.
    float C = m_constant - lengthA - m_ratio * lengthB;
    float linearError = rbAbs(C);
    float impulse = -mass * C;

    rbVec2 PA = -impulse * uA;
    rbVec2 PB = (-m_ratio * impulse) * uB;
    cA += m_invMassA * PA;
    aA += m_invIA * rbCross(rA, PA);
    cB += m_invMassB * PB;
    aB += m_invIB * rbCross(rB, PB);

    data.positions[m_indexA].c = cA;
    data.positions[m_indexA].a = aA;
    data.positions[m_indexB].c = cB;
    data.positions[m_indexB].a = aB;

    // Converged when the error measured before this correction is under the linear slop.
    return linearError < rb_linearSlop;
}

rbVec2 rbPulleyJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbPulleyJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbPulleyJoint::GetReactionForce(float inv_dt) const {
    // The accumulated impulse over the step, directed along B's rope.
    return (inv_dt * m_impulse) * m_uB;
}

float rbPulleyJoint::GetReactionTorque(float /*inv_dt*/) const {
    return 0.0f;
}

// Uses the bodies' transforms rather than the solver arrays, so this reflects the last completed
// step.
float rbPulleyJoint::GetCurrentLengthA() const {
    return (GetAnchorA() - m_groundAnchorA).Length();
}

float rbPulleyJoint::GetCurrentLengthB() const {
    return (GetAnchorB() - m_groundAnchorB).Length();
}

// Only the ground anchors are stored in world space; the local anchors move with their bodies and
// need no shift.
void rbPulleyJoint::ShiftOrigin(const rbVec2& newOrigin) {
    m_groundAnchorA -= newOrigin;
    m_groundAnchorB -= newOrigin;
}

void rbPulleyJoint::Dump() {
    DumpHead("rbPulleyJointDef");
    // Writes each field with 15 significant digits, as statements that rebuild the def.
    rbLog("  jd.groundAnchorA.Set(%.15lef, %.15lef);\n", double(m_groundAnchorA.x),
          double(m_groundAnchorA.y));
    rbLog("  jd.groundAnchorB.Set(%.15lef, %.15lef);\n", double(m_groundAnchorB.x),
          double(m_groundAnchorB.y));
    rbLog("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", double(m_localAnchorA.x), double(m_localAnchorA.y));
    rbLog("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", double(m_localAnchorB.x), double(m_localAnchorB.y));
    rbLog("  jd.lengthA = %.15lef;\n", double(m_lengthA));
    rbLog("  jd.lengthB = %.15lef;\n", double(m_lengthB));
    rbLog("  jd.ratio = %.15lef;\n", double(m_ratio));
    DumpTail();
}
