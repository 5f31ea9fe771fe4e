// Perpendicular and angular constraints solved as a block, plus the axis limit and motor.
#include "physics/joints/prismatic_joint.h"

#include "physics/body.h"
#include "physics/joints/joint_solver.h"
#include "physics/world.h"

// Converts one world anchor into both local frames and the world axis into A's frame. It records
// the current relative angle, so the current pose has zero translation and zero angle error.
void rbPrismaticJointDef::Initialize(rbBody* bA, rbBody* bB, const rbVec2& anchor, const rbVec2& axis) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA = rbMulT(bA->GetTransform(), anchor);
    localAnchorB = rbMulT(bB->GetTransform(), anchor);
    localAxisA = rbMulT(bA->GetTransform().q, axis);
    referenceAngle = bB->GetAngle() - bA->GetAngle();
}

// The axis is normalized. The perpendicular is the axis rotated a quarter turn anticlockwise,
// which gives a fixed local pair that is turned into world vectors each step.
rbPrismaticJoint::rbPrismaticJoint(const rbPrismaticJointDef* def) : rbJoint(def) {
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_localXAxisA = def->localAxisA;
    m_localXAxisA.Normalize();
    m_localYAxisA = rbCross(1.0f, m_localXAxisA);
    m_referenceAngle = def->referenceAngle;

    m_impulse.SetZero();
    m_motorMass = 0.0f;
    m_motorImpulse = 0.0f;

    m_lowerTranslation = def->lowerTranslation;
    m_upperTranslation = def->upperTranslation;
    m_maxMotorForce = def->maxMotorForce;
    m_motorSpeed = def->motorSpeed;
    m_enableLimit = def->enableLimit;
    m_enableMotor = def->enableMotor;
    m_limitState = e_inactiveLimit;

    // Stay zero until the first InitVelocityConstraints sets them from A's rotation.
    m_axis.SetZero();
    m_perp.SetZero();
}

void rbPrismaticJoint::InitVelocityConstraints(const rbSolverData& data) {
    CacheBody(m_bodyA, m_indexA, m_localCenterA, m_invMassA, m_invIA);
    CacheBody(m_bodyB, m_indexB, m_localCenterB, m_invMassB, m_invIB);
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};

    rbVec2 cA = data.positions[m_indexA].c;
    rbVec2 cB = data.positions[m_indexB].c;
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);

    rbRot qA = data.positions[m_indexA].Rot(), qB = data.positions[m_indexB].Rot();
    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    // The separation of the anchors in world space; its projections on the axis and the
    // perpendicular are the translation and the sideways error.
    rbVec2 d = (cB - cA) + rB - rA;

    float iA = m_invIA, iB = m_invIB;

    {
        m_axis = rbMul(qA, m_localXAxisA);
        // The arm on A is d + rA, A's centre to B's anchor. The axis is fixed to A, so turning A
        // also sweeps the axis across the separation.
        m_a1 = rbCross(d + rA, m_axis);
        m_a2 = rbCross(rB, m_axis);
        // The inverse of the axial inverse mass, left at zero when nothing can move along the
        // axis.
        m_motorMass = rbAxisInvMass(mass, m_a1, m_a2);
        if (m_motorMass > 0.0f) m_motorMass = 1.0f / m_motorMass;
    }

    {
        m_perp = rbMul(qA, m_localYAxisA);
        m_s1 = rbCross(d + rA, m_perp);
        m_s2 = rbCross(rB, m_perp);

        // Rows and columns are ordered as the perpendicular, angle and axis (limit) constraints.
        // The matrix is symmetric, so only the upper entries are computed and then mirrored.
        float k11 = rbAxisInvMass(mass, m_s1, m_s2);
        float k12 = iA * m_s1 + iB * m_s2;
        float k13 = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
        float k22 = iA + iB;
        // Bodies with fixed rotation would leave the angular row empty.
        if (k22 == 0.0f) k22 = 1.0f;
        float k23 = iA * m_a1 + iB * m_a2;
        // The same axial inverse mass that the motor uses, here kept uninverted.
        float k33 = rbAxisInvMass(mass, m_a1, m_a2);

        m_K.ex.Set(k11, k12, k13);
        m_K.ey.Set(k12, k22, k23);
        m_K.ez.Set(k13, k23, k33);
    }

    if (m_enableLimit) {
        float jointTranslation = rbDot(m_axis, d);
        // A range narrower than two slops is treated as a locked axis. For example, lower and
        // upper both 0.4 always give e_equalLimits.
        if (rbAbs(m_upperTranslation - m_lowerTranslation) < 2.0f * rb_linearSlop) {
            m_limitState = e_equalLimits;
        } else if (jointTranslation <= m_lowerTranslation) {
            // The limit impulse is cleared only on entering this state. Staying at the same limit
            // keeps it for warm starting, while arriving from another state discards an impulse of
            // the wrong sign.
            if (m_limitState != e_atLowerLimit) {
                m_limitState = e_atLowerLimit;
                m_impulse.z = 0.0f;
            }
        } else if (jointTranslation >= m_upperTranslation) {
            if (m_limitState != e_atUpperLimit) {
                m_limitState = e_atUpperLimit;
                m_impulse.z = 0.0f;
            }
        } else {
            m_limitState = e_inactiveLimit;
            m_impulse.z = 0.0f;
        }
    } else {
        m_limitState = e_inactiveLimit;
        m_impulse.z = 0.0f;
    }

    // A disabled motor's impulse is dropped, so it is neither warm-started nor reported as
    // reaction force.
    if (!m_enableMotor) m_motorImpulse = 0.0f;

    if (data.step.warmStarting) {
        m_impulse *= data.step.dtRatio;
        m_motorImpulse *= data.step.dtRatio;

        // The warm-start impulse combines all four rows: the perpendicular impulse along m_perp,
        // the motor plus limit impulse along m_axis, and impulse.y as pure angular impulse.
        rbVec2 P = m_impulse.x * m_perp + (m_motorImpulse + m_impulse.z) * m_axis;
        float LA = m_impulse.x * m_s1 + m_impulse.y + (m_motorImpulse + m_impulse.z) * m_a1;
        float LB = m_impulse.x * m_s2 + m_impulse.y + (m_motorImpulse + m_impulse.z) * m_a2;
        v.ApplyWithMoments(mass, P, LA, LB);
    } else {
        m_impulse.SetZero();
        m_motorImpulse = 0.0f;
    }

    v.Store(data, m_indexA, m_indexB);
}

void rbPrismaticJoint::SolveVelocityConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);

    // The motor is skipped when the axis is locked. It runs before the limit and point rows so
    // that those rows have the last word; its accumulated impulse is bounded by dt*maxMotorForce.
    if (m_enableMotor && m_limitState != e_equalLimits) {
        float Cdot = v.Axial(m_axis, m_a1, m_a2);
        float impulse = m_motorMass * (m_motorSpeed - Cdot);
        impulse = rbAccumulateClamped(m_motorImpulse, impulse, data.step.dt * m_maxMotorForce);
        v.ApplyAxial(mass, impulse, m_axis, m_a1, m_a2);
    }

    // Velocity errors of the perpendicular and angular rows, which are always enforced.
    rbVec2 Cdot1;
    Cdot1.x = v.Axial(m_perp, m_s1, m_s2);
    Cdot1.y = v.wB - v.wA;

    // With an active limit, all three rows are solved together. The limit impulse is then clamped
    // to push only one way: not negative at the lower limit and not positive at the upper limit.
    // Equal limits are not clamped.
    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        float Cdot2 = v.Axial(m_axis, m_a1, m_a2);
        rbVec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);

        rbVec3 f1 = m_impulse;
        rbVec3 df = m_K.Solve33(-Cdot);
        m_impulse += df;

        if (m_limitState == e_atLowerLimit) {
            m_impulse.z = rbMax(m_impulse.z, 0.0f);
        } else if (m_limitState == e_atUpperLimit) {
            m_impulse.z = rbMin(m_impulse.z, 0.0f);
        }

        // The clamped limit impulse changes what the other two rows must do.
        rbVec2 b = -Cdot1 - (m_impulse.z - f1.z) * rbVec2(m_K.ez.x, m_K.ez.y);
        // Solve22 uses the upper-left 2x2 of m_K. Adding f1 turns the solved change back into new
        // accumulated values for the first two rows.
        rbVec2 f2r = m_K.Solve22(b) + rbVec2(f1.x, f1.y);
        m_impulse.x = f2r.x;
        m_impulse.y = f2r.y;

        // Only the change in the accumulated impulse is applied to the bodies.
        df = m_impulse - f1;

        rbVec2 P = df.x * m_perp + df.z * m_axis;
        float LA = df.x * m_s1 + df.y + df.z * m_a1;
        float LB = df.x * m_s2 + df.y + df.z * m_a2;
        v.ApplyWithMoments(mass, P, LA, LB);
    } else {
        // Without a limit, only the perpendicular and angular rows are solved, and the axis stays
        // free apart from the motor.
        rbVec2 df = m_K.Solve22(-Cdot1);
        m_impulse.x += df.x;
        m_impulse.y += df.y;

        rbVec2 P = df.x * m_perp;
        float LA = df.x * m_s1 + df.y;
        float LB = df.x * m_s2 + df.y;
        v.ApplyWithMoments(mass, P, LA, LB);
    }

    v.Store(data, m_indexA, m_indexB);
}

// Recomputes the geometry from the current pass positions and applies one block correction that
// covers the perpendicular, angle and, if active, limit errors.
bool rbPrismaticJoint::SolvePositionConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointPositions p = rbJointPositions::Load(data, m_indexA, m_indexB);
    float iA = m_invIA, iB = m_invIB;

    rbRot qA = p.RotA(), qB = p.RotB();
    rbVec2 rA = rbMul(qA, m_localAnchorA - m_localCenterA);
    rbVec2 rB = rbMul(qB, m_localAnchorB - m_localCenterB);
    rbVec2 d = p.cB + rB - p.cA - rA;

    rbVec2 axis = rbMul(qA, m_localXAxisA);
    float a1 = rbCross(d + rA, axis);
    float a2 = rbCross(rB, axis);
    rbVec2 perp = rbMul(qA, m_localYAxisA);
    float s1 = rbCross(d + rA, perp);
    float s2 = rbCross(rB, perp);

    rbVec3 impulse;
    rbVec2 C1;
    C1.x = rbDot(perp, d);
    C1.y = p.aB - p.aA - m_referenceAngle;

    // Track the largest remaining errors for the tolerance test at the end; limit violations are
    // folded in below.
    float linearError = rbAbs(C1.x);
    float angularError = rbAbs(C1.y);

    bool active = false;
    float C2 = 0.0f;
    if (m_enableLimit) {
        float translation = rbDot(axis, d);
        if (rbAbs(m_upperTranslation - m_lowerTranslation) < 2.0f * rb_linearSlop) {
            // A locked axis is corrected in both directions, with each correction capped at
            // rb_maxLinearCorrection.
            C2 = rbClamp(translation - m_lowerTranslation, -rb_maxLinearCorrection, rb_maxLinearCorrection);
            linearError = rbMax(linearError, rbAbs(translation - m_lowerTranslation));
            active = true;
        } else if (translation <= m_lowerTranslation) {
            // Adding the slop leaves a penetration of up to one slop uncorrected. The clamp to
            // [-rb_maxLinearCorrection, 0] only ever pushes back into the range. Example: with
            // lower 0 and translation -3 slops, C2 is -2 slops.
            C2 = rbClamp(translation - m_lowerTranslation + rb_linearSlop, -rb_maxLinearCorrection, 0.0f);
            linearError = rbMax(linearError, m_lowerTranslation - translation);
            active = true;
        } else if (translation >= m_upperTranslation) {
            C2 = rbClamp(translation - m_upperTranslation - rb_linearSlop, 0.0f, rb_maxLinearCorrection);
            linearError = rbMax(linearError, translation - m_upperTranslation);
            active = true;
        }
    }

    float k11 = rbAxisInvMass(mass, s1, s2);
    float k12 = iA * s1 + iB * s2;
    float k22 = iA + iB;
    // The same fallback as in the velocity pass, so the angular row is never empty.
    if (k22 == 0.0f) k22 = 1.0f;

    if (active) {
        float k13 = iA * s1 * a1 + iB * s2 * a2;
        float k23 = iA * a1 + iB * a2;
        float k33 = rbAxisInvMass(mass, a1, a2);

        rbMat33 K;
        K.ex.Set(k11, k12, k13);
        K.ey.Set(k12, k22, k23);
        K.ez.Set(k13, k23, k33);

        rbVec3 C(C1.x, C1.y, C2);
        // The three-row correction is used only when a limit is violated; otherwise the 2x2 system
        // below is solved.
        impulse = K.Solve33(-C);
    } else {
        rbMat22 K;
        K.ex.Set(k11, k12);
        K.ey.Set(k12, k22);

        rbVec2 impulse1 = K.Solve(-C1);
        impulse.x = impulse1.x;
        impulse.y = impulse1.y;
        impulse.z = 0.0f;
    }

    rbVec2 P = impulse.x * perp + impulse.z * axis;
    float LA = impulse.x * s1 + impulse.y + impulse.z * a1;
    float LB = impulse.x * s2 + impulse.y + impulse.z * a2;
    p.ApplyWithMoments(mass, P, LA, LB);
    p.Store(data, m_indexA, m_indexB);

    // Done only when the sideways error and any limit violation are both within the linear slop
    // and the angle is within the angular slop.
    return linearError <= rb_linearSlop && angularError <= rb_angularSlop;
}

rbVec2 rbPrismaticJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbPrismaticJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

// Perpendicular impulse plus motor and limit impulses along the axis, taken from the last step and
// turned into force.
rbVec2 rbPrismaticJoint::GetReactionForce(float inv_dt) const {
    return inv_dt * (m_impulse.x * m_perp + (m_motorImpulse + m_impulse.z) * m_axis);
}

// The torque comes only from the angular row's impulse.
float rbPrismaticJoint::GetReactionTorque(float inv_dt) const {
    return inv_dt * m_impulse.y;
}

// Measured from the body transforms rather than the solver arrays: the anchor separation projected
// onto A's world axis.
float rbPrismaticJoint::GetJointTranslation() const {
    rbVec2 pA = rbMul(m_bodyA->GetTransform(), m_localAnchorA);
    rbVec2 pB = rbMul(m_bodyB->GetTransform(), m_localAnchorB);
    rbVec2 d = pB - pA;
    rbVec2 axis = rbMul(m_bodyA->GetTransform().q, m_localXAxisA);
    return rbDot(d, axis);
}

// The time derivative of dot(d, axis). The first term is the axis turning with A; the second is
// the relative anchor velocity along the axis.
float rbPrismaticJoint::GetJointSpeed() const {
    const rbBody* bA = m_bodyA;
    const rbBody* bB = m_bodyB;

    rbVec2 rA = rbMul(bA->m_xf.q, m_localAnchorA - bA->m_sweep.localCenter);
    rbVec2 rB = rbMul(bB->m_xf.q, m_localAnchorB - bB->m_sweep.localCenter);
    rbVec2 p1 = bA->m_sweep.c + rA;
    rbVec2 p2 = bB->m_sweep.c + rB;
    rbVec2 d = p2 - p1;
    rbVec2 axis = rbMul(bA->m_xf.q, m_localXAxisA);

    rbVec2 vA = bA->m_linearVelocity;
    rbVec2 vB = bB->m_linearVelocity;
    float wA = bA->m_angularVelocity;
    float wB = bB->m_angularVelocity;

    return rbDot(d, rbCross(wA, axis)) + rbDot(axis, vB + rbCross(wB, rB) - vA - rbCross(wA, rA));
}

// Wakes both bodies before changing the flag, so that turning the motor on takes effect.
void rbPrismaticJoint::EnableMotor(bool flag) {
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
    m_enableMotor = flag;
}

void rbPrismaticJoint::SetMotorSpeed(float speed) {
    // A non-finite speed is reported to the world and nothing else happens: the speed is unchanged
    // and the bodies are not woken.
    if (!rbIsValid(speed)) {
        m_bodyA->GetWorld()->RefuseNonFinite(rb_callSetMotorSpeed);
        return;
    }
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
    m_motorSpeed = speed;
}

// The axis is printed as stored, which is normalized, so the dumped definition has a unit axis
// even if the original did not.
void rbPrismaticJoint::Dump() {
    DumpHead("rbPrismaticJointDef");
    rbLog("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", double(m_localAnchorA.x), double(m_localAnchorA.y));
    rbLog("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", double(m_localAnchorB.x), double(m_localAnchorB.y));
    rbLog("  jd.localAxisA.Set(%.15lef, %.15lef);\n", double(m_localXAxisA.x), double(m_localXAxisA.y));
    rbLog("  jd.referenceAngle = %.15lef;\n", double(m_referenceAngle));
    rbLog("  jd.enableLimit = bool(%d);\n", m_enableLimit);
    rbLog("  jd.lowerTranslation = %.15lef;\n", double(m_lowerTranslation));
    rbLog("  jd.upperTranslation = %.15lef;\n", double(m_upperTranslation));
    rbLog("  jd.enableMotor = bool(%d);\n", m_enableMotor);
    rbLog("  jd.motorSpeed = %.15lef;\n", double(m_motorSpeed));
    rbLog("  jd.maxMotorForce = %.15lef;\n", double(m_maxMotorForce));
    DumpTail();
}
