// Motor joint: velocity-level drive towards the offset, feeding back a fraction of the error.
#include "physics/joints/motor_joint.h"

#include "physics/body.h"
#include "physics/joints/joint_solver.h"

// Starts both accumulated impulses at zero, so the first warm start adds nothing; the offsets,
// limits and correction factor are copied unchanged from the definition.
rbMotorJoint::rbMotorJoint(const rbMotorJointDef* def) : rbJoint(def) {
    m_linearOffset = def->linearOffset;
    m_angularOffset = def->angularOffset;
    m_linearImpulse.SetZero();
    m_angularImpulse = 0.0f;
    m_maxForce = def->maxForce;
    m_maxTorque = def->maxTorque;
    m_correctionFactor = def->correctionFactor;
}

// Computes, once per step, everything that SolveVelocityConstraints only reads: the cached body
// data, the arms to the body origins, the effective masses and the position error. It then applies
// the warm-start impulse to the velocities.
void rbMotorJoint::InitVelocityConstraints(const rbSolverData& data) {
    CacheBody(m_bodyA, m_indexA, m_localCenterA, m_invMassA, m_invIA);
    CacheBody(m_bodyB, m_indexB, m_localCenterB, m_invMassB, m_invIB);
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};

    rbVec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    rbVec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);

    rbRot qA = data.positions[m_indexA].Rot(), qB = data.positions[m_indexB].Rot();
    // The joint acts at the bodies' origins.
    m_rA = rbMul(qA, -m_localCenterA);
    m_rB = rbMul(qB, -m_localCenterB);

    // The 2x2 effective mass of the point constraint at the origins, which turns a relative
    // velocity into the linear impulse that cancels it.
    m_linearMass = rbPointInvMass(mass, m_rA, m_rB).GetInverse();

    // The angular effective mass stays zero when neither body can rotate. The angular impulse is
    // then always zero.
    m_angularMass = mass.iA + mass.iB;
    if (m_angularMass > 0.0f) m_angularMass = 1.0f / m_angularMass;

    // Where body B's origin is, minus where the offset says it should be: A's origin plus
    // linearOffset rotated by qA. Example: A at (0,0) with no rotation, offset (1,0), B's origin
    // at (3,0), so the error is (2,0).
    m_linearError = cB + m_rB - cA - m_rA - rbMul(qA, m_linearOffset);
    m_angularError = aB - aA - m_angularOffset;

    // Scaling by dtRatio keeps the carried impulse at the same force when the step length changes.
    if (data.step.warmStarting) {
        m_linearImpulse *= data.step.dtRatio;
        m_angularImpulse *= data.step.dtRatio;
        v.ApplyLinearAndAngular(mass, m_linearImpulse, m_angularImpulse, m_rA, m_rB);
    } else {
        m_linearImpulse.SetZero();
        m_angularImpulse = 0.0f;
    }

    v.Store(data, m_indexA, m_indexB);
}

void rbMotorJoint::SolveVelocityConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);
    float h = data.step.dt;
    float inv_h = data.step.inv_dt;

    {
        // The bias term feeds back correctionFactor of the angular error per step. Example: error
        // 0.1, factor 0.3, dt 1/60 gives 60*0.3*0.1 = 1.8 rad/s, which removes 0.03 rad per step
        // if it is applied fully.
        float Cdot = v.wB - v.wA + inv_h * m_correctionFactor * m_angularError;
        float impulse = -m_angularMass * Cdot;
        // The torque bound becomes an impulse bound of h*maxTorque on the accumulated sum. Because
        // the angular row runs first, the linear row below sees the updated spins.
        v.ApplyAngular(mass, rbAccumulateClamped(m_angularImpulse, impulse, h * m_maxTorque));
    }

    {
        // The linear row works the same way, with its accumulated impulse bounded in length by
        // h*maxForce.
        rbVec2 Cdot = v.Relative(m_rA, m_rB) + (inv_h * m_correctionFactor) * m_linearError;
        rbVec2 impulse = -rbMul(m_linearMass, Cdot);
        v.ApplyLinear(mass, rbAccumulateClamped(m_linearImpulse, impulse, h * m_maxForce), m_rA, m_rB);
    }

    v.Store(data, m_indexA, m_indexB);
}

// All error correction goes through the velocity bias, so there is nothing to do here. Returning
// true reports this joint as within tolerance.
bool rbMotorJoint::SolvePositionConstraints(const rbSolverData& /*data*/) {
    return true;
}

// The anchors are the body origins, matching m_rA and m_rB.
rbVec2 rbMotorJoint::GetAnchorA() const {
    return m_bodyA->GetPosition();
}

rbVec2 rbMotorJoint::GetAnchorB() const {
    return m_bodyB->GetPosition();
}

// Reaction is the accumulated impulse of the last step, converted to force with inv_dt.
rbVec2 rbMotorJoint::GetReactionForce(float inv_dt) const {
    return inv_dt * m_linearImpulse;
}

float rbMotorJoint::GetReactionTorque(float inv_dt) const {
    return inv_dt * m_angularImpulse;
}

// Only the definition fields are printed between the head and tail lines; the impulses are not
// dumped.
void rbMotorJoint::Dump() {
    DumpHead("rbMotorJointDef");
    rbLog("  jd.linearOffset.Set(%.15lef, %.15lef);\n", double(m_linearOffset.x), double(m_linearOffset.y));
    rbLog("  jd.angularOffset = %.15lef;\n", double(m_angularOffset));
    rbLog("  jd.maxForce = %.15lef;\n", double(m_maxForce));
    rbLog("  jd.maxTorque = %.15lef;\n", double(m_maxTorque));
    rbLog("  jd.correctionFactor = %.15lef;\n", double(m_correctionFactor));
    DumpTail();
}
