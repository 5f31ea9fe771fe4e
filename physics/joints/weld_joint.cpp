// Point and angle constraints of the weld joint. When neither body can rotate, the angle row
// of the 3×3 system is empty and the whole matrix singular; the point is then held with the
// 2×2 block alone instead of letting the weld go.
#include "physics/joints/weld_joint.h"

#include "physics/body.h"
#include "physics/joints/joint_solver.h"

void rbWeldJointDef::Initialize(rbBody* bA, rbBody* bB, const rbVec2& anchor) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA = rbMulT(bA->GetTransform(), anchor);
    localAnchorB = rbMulT(bB->GetTransform(), anchor);
    // Uses the bodies' current relative angle, so the angle error aB - aA - referenceAngle starts
    // at zero and the weld keeps their present pose.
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
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};

    float aA = data.positions[m_indexA].a;
    float aB = data.positions[m_indexB].a;
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);

    rbRot qA = data.positions[m_indexA].Rot(), qB = data.positions[m_indexB].Rot();
    m_rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    m_rB = rbMul(qB, m_localAnchorB - m_localCenterB);

    float iA = m_invIA, iB = m_invIB;
    rbMat33 K = rbPointAngleInvMass(mass, m_rA, m_rB);

    // A positive frequency makes the angle row a spring. The point then uses the 2×2 inverse, and
    // the angle gets its own soft mass in m_mass.ez.z.
    if (m_frequencyHz > 0.0f) {
        K.GetInverse22(&m_mass);

        float invM = iA + iB;
        float m = invM > 0.0f ? 1.0f / invM : 0.0f;
        float C = aB - aA - m_referenceAngle;
        float omega = 2.0f * rb_pi * m_frequencyHz;
        float d = 2.0f * m * m_dampingRatio * omega;
        float k = m * omega * omega;
        float h = data.step.dt;
        // Example with invM 1, frequencyHz 1, dampingRatio 0 and h 1/60: omega ≈ 6.28, k ≈ 39.5
        // and h·(h·k) ≈ 0.011. So m_gamma ≈ 91, and m_bias = C/h because h·k·m_gamma = 1/h.
        m_gamma = h * (d + h * k);
        // When neither body can rotate, invM is 0, so m, k and d are 0. m_gamma, m_bias and the
        // angular mass below then all end at zero.
        m_gamma = m_gamma != 0.0f ? 1.0f / m_gamma : 0.0f;
        m_bias = C * h * k * m_gamma;

        invM += m_gamma;
        m_mass.ez.z = invM != 0.0f ? 1.0f / invM : 0.0f;
    } else if (K.ez.z == 0.0f) {
        // GetInverse22 leaves every third-row and third-column entry zero. The rigid velocity
        // solve therefore computes an angular impulse of 0 instead of inverting a singular 3×3
        // matrix.
        K.GetInverse22(&m_mass);
        m_gamma = 0.0f;
        m_bias = 0.0f;
    } else {
        K.GetSymInverse33(&m_mass);
        m_gamma = 0.0f;
        m_bias = 0.0f;
    }

    if (data.step.warmStarting) {
        // Reapplies last step's point and angle impulses, scaled by data.step.dtRatio.
        m_impulse *= data.step.dtRatio;
        v.ApplyLinearAndAngular(mass, rbVec2(m_impulse.x, m_impulse.y), m_impulse.z, m_rA, m_rB);
    } else {
        m_impulse.SetZero();
    }

    v.Store(data, m_indexA, m_indexB);
}

void rbWeldJoint::SolveVelocityConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);

    if (m_frequencyHz > 0.0f) {
        float Cdot2 = v.wB - v.wA;
        // Soft angle row: m_gamma times the accumulated impulse lets the spring give, and m_bias
        // drives the angle error back over time.
        float impulse2 = -m_mass.ez.z * (Cdot2 + m_bias + m_gamma * m_impulse.z);
        m_impulse.z += impulse2;
        v.ApplyAngular(mass, impulse2);

        // The point row is solved after the angle row, so it reads velocities already changed by
        // it.
        rbVec2 Cdot1 = v.Relative(m_rA, m_rB);
        rbVec2 impulse1 = -rbMul22(m_mass, Cdot1);
        m_impulse.x += impulse1.x;
        m_impulse.y += impulse1.y;
        v.ApplyLinear(mass, impulse1, m_rA, m_rB);
    } else {
        rbVec2 Cdot1 = v.Relative(m_rA, m_rB);
        float Cdot2 = v.wB - v.wA;
        rbVec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);

        // Point and angle are solved together with the inverse from Init. In the non-rotating case
        // that inverse yields impulse.z = 0.
        rbVec3 impulse = -rbMul(m_mass, Cdot);
        m_impulse += impulse;
        v.ApplyLinearAndAngular(mass, rbVec2(impulse.x, impulse.y), impulse.z, m_rA, m_rB);
    }

    v.Store(data, m_indexA, m_indexB);
}

bool rbWeldJoint::SolvePositionConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointPositions p = rbJointPositions::Load(data, m_indexA, m_indexB);

    rbRot qA = p.RotA(), qB = p.RotB();
    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);

    float positionError, angularError;
    rbMat33 K = rbPointAngleInvMass(mass, rA, rB);

    // Soft welds and welds whose bodies cannot rotate correct the point only; the angle of
    // the latter cannot change, so it does not count as an error to wait for.
    if (m_frequencyHz > 0.0f || K.ez.z == 0.0f) {
        rbVec2 C1 = p.cB + rB - p.cA - rA;
        positionError = C1.Length();
        angularError = 0.0f;

        // K is rebuilt from the current anchors, and only the point error is removed, with a 2×2
        // solve.
        p.ApplyLinear(mass, -K.Solve22(C1), rA, rB);
    } else {
        rbVec2 C1 = p.cB + rB - p.cA - rA;
        float C2 = p.aB - p.aA - m_referenceAngle;
        positionError = C1.Length();
        angularError = rbAbs(C2);

        rbVec3 C(C1.x, C1.y, C2);
        // Removes the point and angle errors in one 3×3 solve.
        rbVec3 impulse = -K.Solve33(C);
        p.ApplyLinearAndAngular(mass, rbVec2(impulse.x, impulse.y), impulse.z, rA, rB);
    }

    p.Store(data, m_indexA, m_indexB);

    // The errors compared here were measured before this call's correction.
    return positionError <= rb_linearSlop && angularError <= rb_angularSlop;
}

rbVec2 rbWeldJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbWeldJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbWeldJoint::GetReactionForce(float inv_dt) const {
    // The last step's point impulse divided by its time step; the torque below does the same with
    // the angle impulse.
    return inv_dt * rbVec2(m_impulse.x, m_impulse.y);
}

float rbWeldJoint::GetReactionTorque(float inv_dt) const {
    return inv_dt * m_impulse.z;
}

void rbWeldJoint::Dump() {
    // Prints setup code for a definition, each value with 15 decimals in exponent form followed by
    // f.
    DumpHead("rbWeldJointDef");
    rbLog("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", double(m_localAnchorA.x), double(m_localAnchorA.y));
    rbLog("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", double(m_localAnchorB.x), double(m_localAnchorB.y));
    rbLog("  jd.referenceAngle = %.15lef;\n", double(m_referenceAngle));
    rbLog("  jd.frequencyHz = %.15lef;\n", double(m_frequencyHz));
    rbLog("  jd.dampingRatio = %.15lef;\n", double(m_dampingRatio));
    DumpTail();
}
