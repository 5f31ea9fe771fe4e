// Distance constraint along the line between the anchors, with an optional soft spring.
#include "physics/joints/distance_joint.h"

#include "physics/body.h"
#include "physics/joints/joint_solver.h"

// Stores each world anchor in its body's local frame using the bodies' current transforms, and
// takes the rest length from the current distance so the joint starts out satisfied. For example,
// anchors at (0,0) and (3,4) give a length of 5.
void rbDistanceJointDef::Initialize(rbBody* bA, rbBody* bB, const rbVec2& anchorA, const rbVec2& anchorB) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA = rbMulT(bA->GetTransform(), anchorA);
    localAnchorB = rbMulT(bB->GetTransform(), anchorB);
    length = (anchorB - anchorA).Length();
}

rbDistanceJoint::rbDistanceJoint(const rbDistanceJointDef* def) : rbJoint(def) {
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_length = def->length;
    m_frequencyHz = def->frequencyHz;
    m_dampingRatio = def->dampingRatio;
    // The accumulated impulse starts at zero, so the first warm start adds nothing.
    m_impulse = 0.0f;
}

void rbDistanceJoint::InitVelocityConstraints(const rbSolverData& data) {
    CacheBody(m_bodyA, m_indexA, m_localCenterA, m_invMassA, m_invIA);
    CacheBody(m_bodyB, m_indexB, m_localCenterB, m_invMassB, m_invIB);
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};

    rbVec2 cA = data.positions[m_indexA].c;
    rbVec2 cB = data.positions[m_indexB].c;
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);

    rbRot qA = data.positions[m_indexA].Rot(), qB = data.positions[m_indexB].Rot();
    m_rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    m_rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    // m_u runs from anchor A to anchor B in world space; the lines below normalize it, and its
    // length is kept for the spring error.
    m_u = cB + m_rB - cA - m_rA;

    // Coincident anchors have no direction to push along.
    float length = m_u.Length();
    // When the anchors lie within rb_linearSlop of each other, m_u is zeroed. Every impulse is
    // applied as a multiple of m_u, so the joint then pushes on nothing for this step.
    if (length > rb_linearSlop) {
        m_u *= 1.0f / length;
    } else {
        m_u.Set(0.0f, 0.0f);
    }

    float invMass = rbLineInvMass(mass, m_rA, m_rB, m_u);
    m_mass = rbEffectiveMass(invMass);

    // Soft mode turns frequency and damping ratio into the usual gamma and bias terms, using the
    // effective mass m_mass. For example, with 1 Hz, damping 0, m_mass 1 and h = 1/60: omega ≈
    // 6.283, k ≈ 39.48 and d = 0. That gives gamma = 1/(h·h·k) ≈ 91.2 and bias = C·k/(d + h·k) =
    // 60·C.
    if (m_frequencyHz > 0.0f) {
        float C = length - m_length;
        float omega = 2.0f * rb_pi * m_frequencyHz;
        float d = 2.0f * m_mass * m_dampingRatio * omega;
        float k = m_mass * omega * omega;
        float h = data.step.dt;
        m_gamma = h * (d + h * k);
        // gamma stays 0 when h·(d + h·k) is zero, for example when m_mass is 0.
        m_gamma = m_gamma != 0.0f ? 1.0f / m_gamma : 0.0f;
        m_bias = C * h * k * m_gamma;
        // Adding gamma to the inverse mass softens the constraint; the effective mass is then
        // recomputed from it.
        invMass += m_gamma;
        m_mass = rbEffectiveMass(invMass);
    } else {
        m_gamma = 0.0f;
        m_bias = 0.0f;
    }

    // With warm starting, last step's impulse is scaled by dtRatio to fit a changed step length
    // and applied before the first iteration.
    if (data.step.warmStarting) {
        m_impulse *= data.step.dtRatio;
        v.ApplyLinear(mass, m_impulse * m_u, m_rA, m_rB);
    } else {
        m_impulse = 0.0f;
    }

    v.Store(data, m_indexA, m_indexB);
}

void rbDistanceJoint::SolveVelocityConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);

    float Cdot = v.Separating(m_u, m_rA, m_rB);
    // The impulse drives the relative speed along m_u, plus bias and the gamma feedback on the
    // accumulated impulse, toward zero. In rigid mode both extra terms are 0.
    float impulse = -m_mass * (Cdot + m_bias + m_gamma * m_impulse);
    m_impulse += impulse;

    v.ApplyLinear(mass, impulse * m_u, m_rA, m_rB);
    v.Store(data, m_indexA, m_indexB);
}

bool rbDistanceJoint::SolvePositionConstraints(const rbSolverData& data) {
    // The m_mass reused below was computed in InitVelocityConstraints from that step's arms; it is
    // not recomputed from the current positions.
    if (m_frequencyHz > 0.0f) return true;

    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointPositions p = rbJointPositions::Load(data, m_indexA, m_indexB);

    rbRot qA = p.RotA(), qB = p.RotB();
    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    rbVec2 u = p.cB + rB - p.cA - rA;

    float length = u.Normalize();
    // The error is clamped to ±rb_maxLinearCorrection per iteration. The method reports
    // convergence once the unclamped-range error is under rb_linearSlop.
    float C = rbClamp(length - m_length, -rb_maxLinearCorrection, rb_maxLinearCorrection);

    float impulse = -m_mass * C;
    p.ApplyLinear(mass, impulse * u, rA, rB);
    p.Store(data, m_indexA, m_indexB);

    return rbAbs(C) < rb_linearSlop;
}

rbVec2 rbDistanceJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbDistanceJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbDistanceJoint::GetReactionForce(float inv_dt) const {
    // The force is the accumulated impulse divided by the step, along m_u. The torque is 0 because
    // the constraint acts only along the anchor line.
    return (inv_dt * m_impulse) * m_u;
}

float rbDistanceJoint::GetReactionTorque(float /*inv_dt*/) const {
    return 0.0f;
}

// Emits C++ statements that rebuild this joint's definition.
void rbDistanceJoint::Dump() {
    DumpHead("rbDistanceJointDef");
    rbLog("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", double(m_localAnchorA.x), double(m_localAnchorA.y));
    rbLog("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", double(m_localAnchorB.x), double(m_localAnchorB.y));
    rbLog("  jd.length = %.15lef;\n", double(m_length));
    rbLog("  jd.frequencyHz = %.15lef;\n", double(m_frequencyHz));
    rbLog("  jd.dampingRatio = %.15lef;\n", double(m_dampingRatio));
    DumpTail();
}
