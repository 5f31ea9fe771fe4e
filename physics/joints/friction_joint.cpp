// Friction joint: clamped angular and linear impulses, no position correction.
#include "physics/joints/friction_joint.h"

#include "physics/body.h"
#include "physics/joints/joint_solver.h"

rbFrictionJoint::rbFrictionJoint(const rbFrictionJointDef* def) : rbJoint(def) {
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_linearImpulse.SetZero();
    // Both accumulated impulses start at zero.
    m_angularImpulse = 0.0f;
    m_maxForce = def->maxForce;
    m_maxTorque = def->maxTorque;
}

void rbFrictionJoint::InitVelocityConstraints(const rbSolverData& data) {
    CacheBody(m_bodyA, m_indexA, m_localCenterA, m_invMassA, m_invIA);
    CacheBody(m_bodyB, m_indexB, m_localCenterB, m_invMassB, m_invIB);
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};

    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);

    rbRot qA = data.positions[m_indexA].Rot(), qB = data.positions[m_indexB].Rot();
    m_rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    m_rB = rbMul(qB, m_localAnchorB - m_localCenterB);

    // m_linearMass is the inverse of the 2x2 point mass matrix at the two anchors.
    m_linearMass = rbPointInvMass(mass, m_rA, m_rB).GetInverse();

    m_angularMass = mass.iA + mass.iB;
    // With both inverse inertias 0, m_angularMass stays 0, so the angular block applies no
    // impulse.
    if (m_angularMass > 0.0f) m_angularMass = 1.0f / m_angularMass;

    // Warm starting rescales the stored impulses by dtRatio and reapplies them at once.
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

void rbFrictionJoint::SolveVelocityConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);
    float h = data.step.dt;

    {
        // The angular block is solved first. It opposes relative spin and passes the accumulated
        // impulse, this increment and the limit h·maxTorque to rbAccumulateClamped, then applies
        // what that returns. Scaling by h turns the torque cap into an impulse cap: maxTorque 10
        // at h = 1/60 allows about 0.167.
        float Cdot = v.wB - v.wA;
        float impulse = -m_angularMass * Cdot;
        v.ApplyAngular(mass, rbAccumulateClamped(m_angularImpulse, impulse, h * m_maxTorque));
    }

    {
        // The linear block opposes the relative velocity of the two anchor points, capped in the
        // same way at h·maxForce.
        rbVec2 Cdot = v.Relative(m_rA, m_rB);
        rbVec2 impulse = -rbMul(m_linearMass, Cdot);
        v.ApplyLinear(mass, rbAccumulateClamped(m_linearImpulse, impulse, h * m_maxForce), m_rA, m_rB);
    }

    v.Store(data, m_indexA, m_indexB);
}

bool rbFrictionJoint::SolvePositionConstraints(const rbSolverData& /*data*/) {
    // There is no position error to correct, so the joint never holds up position convergence.
    return true;
}

rbVec2 rbFrictionJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbFrictionJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbFrictionJoint::GetReactionForce(float inv_dt) const {
    // Accumulated impulse times inv_dt gives the reaction force; the torque is computed the same
    // way.
    return inv_dt * m_linearImpulse;
}

float rbFrictionJoint::GetReactionTorque(float inv_dt) const {
    return inv_dt * m_angularImpulse;
}

void rbFrictionJoint::Dump() {
    DumpHead("rbFrictionJointDef");
    rbLog("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", double(m_localAnchorA.x), double(m_localAnchorA.y));
    rbLog("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", double(m_localAnchorB.x), double(m_localAnchorB.y));
    rbLog("  jd.maxForce = %.15lef;\n", double(m_maxForce));
    rbLog("  jd.maxTorque = %.15lef;\n", double(m_maxTorque));
    DumpTail();
}
