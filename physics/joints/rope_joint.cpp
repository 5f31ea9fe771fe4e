// Rope: pulls only, and only once the anchors would pass the maximum length within the step.
#include "physics/joints/rope_joint.h"

#include "physics/body.h"
#include "physics/joints/joint_solver.h"

// Copies the definition; m_impulse starts at 0, so the first warm-started step reapplies nothing.
rbRopeJoint::rbRopeJoint(const rbRopeJointDef* def) : rbJoint(def) {
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_maxLength = def->maxLength;
    m_impulse = 0.0f;
}

void rbRopeJoint::InitVelocityConstraints(const rbSolverData& data) {
    // Caches each body's index, local centre, inverse mass and inverse inertia. Both solve methods
    // read only these cached values, so this must run first in each step.
    CacheBody(m_bodyA, m_indexA, m_localCenterA, m_invMassA, m_invIA);
    CacheBody(m_bodyB, m_indexB, m_localCenterB, m_invMassB, m_invIB);
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};

    rbVec2 cA = data.positions[m_indexA].c;
    rbVec2 cB = data.positions[m_indexB].c;

    rbRot qA = data.positions[m_indexA].Rot(), qB = data.positions[m_indexB].Rot();
    m_rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    m_rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    // Runs from anchor A to anchor B in world space. Its length is measured here once and reused
    // by the velocity solve for the whole step.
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
    // Effective mass along m_u. The position solve reuses it even though it recomputes the
    // anchors.
    m_mass = rbEffectiveMass(rbLineInvMass(mass, m_rA, m_rB, m_u));

    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);
    if (data.step.warmStarting) {
        m_impulse *= data.step.dtRatio;
        v.ApplyLinear(mass, m_impulse * m_u, m_rA, m_rB);
    } else {
        m_impulse = 0.0f;
    }
    v.Store(data, m_indexA, m_indexB);
}

void rbRopeJoint::SolveVelocityConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);

    float C = m_length - m_maxLength;
    float Cdot = v.Separating(m_u, m_rA, m_rB);

    // Slack: act only if the rope would go taut within this step.
    if (C < 0.0f) Cdot += data.step.inv_dt * C;

    // Slack example: maxLength 2, m_length 1.9 and inv_dt 60 add -6 to Cdot. A separating speed of
    // 4 then gives a positive impulse, which the clamp below cancels when nothing has been
    // accumulated. A speed of 8 gives a pull.
    float impulse = -m_mass * Cdot;
    float oldImpulse = m_impulse;
    // The accumulated impulse stays at or below zero, so the rope only pulls. Only the change from
    // the previous total is applied.
    m_impulse = rbMin(0.0f, m_impulse + impulse);
    impulse = m_impulse - oldImpulse;

    v.ApplyLinear(mass, impulse * m_u, m_rA, m_rB);
    v.Store(data, m_indexA, m_indexB);
}

bool rbRopeJoint::SolvePositionConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointPositions p = rbJointPositions::Load(data, m_indexA, m_indexB);

    rbRot qA = p.RotA(), qB = p.RotB();
    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    rbVec2 u = p.cB + rB - p.cA - rA;

    float length = u.Normalize();
    // Only stretch is corrected, at most rb_maxLinearCorrection per call, and slack gives C = 0.
    // If Init found the anchors within rb_linearSlop, m_mass is 0 and nothing moves.
    float C = rbClamp(length - m_maxLength, 0.0f, rb_maxLinearCorrection);

    float impulse = -m_mass * C;
    p.ApplyLinear(mass, impulse * u, rA, rB);
    p.Store(data, m_indexA, m_indexB);

    // Judged on the length before this call's correction.
    return length - m_maxLength < rb_linearSlop;
}

rbVec2 rbRopeJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbRopeJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbRopeJoint::GetReactionForce(float inv_dt) const {
    // The velocity solve keeps m_impulse at or below zero, so this force points along -m_u or is
    // zero.
    return (inv_dt * m_impulse) * m_u;
}

float rbRopeJoint::GetReactionTorque(float /*inv_dt*/) const {
    return 0.0f;
}

void rbRopeJoint::Dump() {
    DumpHead("rbRopeJointDef");
    // Writes lines of definition setup code. Each value is printed in exponent form with 15
    // decimals and a trailing f.
    rbLog("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", double(m_localAnchorA.x), double(m_localAnchorA.y));
    rbLog("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", double(m_localAnchorB.x), double(m_localAnchorB.y));
    rbLog("  jd.maxLength = %.15lef;\n", double(m_maxLength));
    DumpTail();
}
