// Point constraint with an optional angle limit and motor, solved as one 3×3 block while the
// limit is active.
#include "physics/joints/revolute_joint.h"

#include "physics/body.h"
#include "physics/joints/joint_solver.h"
#include "physics/world.h"

// The same world point goes into both bodies' frames, so the anchors coincide at creation. The
// reference angle makes GetJointAngle zero in that pose.
void rbRevoluteJointDef::Initialize(rbBody* bA, rbBody* bB, const rbVec2& anchor) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA = rbMulT(bA->GetTransform(), anchor);
    localAnchorB = rbMulT(bB->GetTransform(), anchor);
    referenceAngle = bB->GetAngle() - bA->GetAngle();
}

rbRevoluteJoint::rbRevoluteJoint(const rbRevoluteJointDef* def) : rbJoint(def) {
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_referenceAngle = def->referenceAngle;
    m_impulse.SetZero();
    m_motorImpulse = 0.0f;
    m_lowerAngle = def->lowerAngle;
    m_upperAngle = def->upperAngle;
    m_maxMotorTorque = def->maxMotorTorque;
    m_motorSpeed = def->motorSpeed;
    m_enableLimit = def->enableLimit;
    m_enableMotor = def->enableMotor;
    // Starts inactive; InitVelocityConstraints chooses the state at the start of each step.
    m_limitState = e_inactiveLimit;
}

void rbRevoluteJoint::InitVelocityConstraints(const rbSolverData& data) {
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
    // When neither body can turn, the motor and limit are skipped and their impulses are not kept.
    bool fixedRotation = (iA + iB == 0.0f);

    m_mass = rbPointAngleInvMass(mass, m_rA, m_rB);
    // Determinant of m_mass's 2×2 point block, inverted once here for every later SolvePointBlock
    // call.
    m_pointInvDet = rbInverseOrZero(m_mass.ex.x * m_mass.ey.y - m_mass.ey.x * m_mass.ex.y);

    // Inverse of the summed inverse inertias; a zero sum stays zero instead of being divided.
    m_motorMass = iA + iB;
    if (m_motorMass > 0.0f) m_motorMass = 1.0f / m_motorMass;

    if (!m_enableMotor || fixedRotation) m_motorImpulse = 0.0f;

    if (m_enableLimit && !fixedRotation) {
        float jointAngle = aB - aA - m_referenceAngle;
        // A range narrower than two angular slops is held as a fixed angle, solved as an equality,
        // and its accumulated impulse is kept.
        if (rbAbs(m_upperAngle - m_lowerAngle) < 2.0f * rb_angularSlop) {
            m_limitState = e_equalLimits;
        } else if (jointAngle <= m_lowerAngle) {
            // Entering a limit state clears the limit impulse, so an impulse built against the
            // other limit never warm-starts this one. Staying in the state keeps the impulse.
            if (m_limitState != e_atLowerLimit) m_impulse.z = 0.0f;
            m_limitState = e_atLowerLimit;
        } else if (jointAngle >= m_upperAngle) {
            if (m_limitState != e_atUpperLimit) m_impulse.z = 0.0f;
            m_limitState = e_atUpperLimit;
        } else {
            m_limitState = e_inactiveLimit;
            // Clearing the impulse here means a later contact with a limit starts from zero.
            m_impulse.z = 0.0f;
        }
    } else {
        m_limitState = e_inactiveLimit;
    }

    // Which passes are the point alone this step, for the island to call directly.
    bool limitActive = m_enableLimit && m_limitState != e_inactiveLimit && !fixedRotation;
    bool motorActive = m_enableMotor && m_limitState != e_equalLimits && !fixedRotation;
    // The position pass only ever corrects the limit and the point, so it is plain whenever no
    // limit acts. The velocity pass must also have no motor.
    m_plainPosition = !limitActive;
    m_plainVelocity = !limitActive && !motorActive;

    if (data.step.warmStarting) {
        // Rescales last step's accumulated impulses to this step's length.
        m_impulse *= data.step.dtRatio;
        m_motorImpulse *= data.step.dtRatio;

        // Summed in this order, as the accumulated impulses were applied before.
        rbVec2 P(m_impulse.x, m_impulse.y);
        float LA = rbCross(m_rA, P) + m_motorImpulse + m_impulse.z;
        float LB = rbCross(m_rB, P) + m_motorImpulse + m_impulse.z;
        v.ApplyWithMoments(mass, P, LA, LB);
    } else {
        m_impulse.SetZero();
        m_motorImpulse = 0.0f;
    }

    v.Store(data, m_indexA, m_indexB);
}

void rbRevoluteJoint::SolveVelocityConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointVelocities v = rbJointVelocities::Load(data, m_indexA, m_indexB);
    bool fixedRotation = (mass.iA + mass.iB == 0.0f);

    // The motor is solved before the limit and point, so those see the velocity the motor has
    // already changed. The bound passed is dt·maxMotorTorque, the most the torque can deliver in
    // one step, e.g. 1/60 s × 60 = 1.
    if (m_enableMotor && m_limitState != e_equalLimits && !fixedRotation) {
        float Cdot = v.wB - v.wA - m_motorSpeed;
        float impulse = -m_motorMass * Cdot;
        v.ApplyAngular(mass, rbAccumulateClamped(m_motorImpulse, impulse, data.step.dt * m_maxMotorTorque));
    }

    if (m_enableLimit && m_limitState != e_inactiveLimit && !fixedRotation) {
        rbVec2 Cdot1 = v.Relative(m_rA, m_rB);
        float Cdot2 = v.wB - v.wA;
        rbVec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);

        // Solves the point and the angle together as one 3×3 block.
        rbVec3 impulse = -m_mass.Solve33(Cdot);

        if (m_limitState == e_equalLimits) {
            m_impulse += impulse;
        } else if (m_limitState == e_atLowerLimit) {
            float newImpulse = m_impulse.z + impulse.z;
            // A lower limit may only push, so its accumulated impulse stays at or above zero. If
            // the new total would go negative, the limit impulse is withdrawn and the point is
            // re-solved with the right side corrected by the withdrawn impulse's coupling through
            // the ez column.
            if (newImpulse < 0.0f) {
                rbVec2 rhs = -Cdot1 + m_impulse.z * rbVec2(m_mass.ez.x, m_mass.ez.y);
                rbVec2 reduced = SolvePointBlock(rhs);
                impulse.x = reduced.x;
                impulse.y = reduced.y;
                impulse.z = -m_impulse.z;
                m_impulse.x += reduced.x;
                m_impulse.y += reduced.y;
                m_impulse.z = 0.0f;
            } else {
                m_impulse += impulse;
            }
        } else if (m_limitState == e_atUpperLimit) {
            float newImpulse = m_impulse.z + impulse.z;
            // The mirror case: the accumulated impulse of an upper limit stays at or below zero.
            if (newImpulse > 0.0f) {
                rbVec2 rhs = -Cdot1 + m_impulse.z * rbVec2(m_mass.ez.x, m_mass.ez.y);
                rbVec2 reduced = SolvePointBlock(rhs);
                impulse.x = reduced.x;
                impulse.y = reduced.y;
                impulse.z = -m_impulse.z;
                m_impulse.x += reduced.x;
                m_impulse.y += reduced.y;
                m_impulse.z = 0.0f;
            } else {
                m_impulse += impulse;
            }
        }

        // The point impulse is applied with its lever-arm moments, and impulse.z as a pure angular
        // impulse.
        v.ApplyLinearAndAngular(mass, rbVec2(impulse.x, impulse.y), impulse.z, m_rA, m_rB);
    } else {
        // With no active limit, only the point block is solved.
        SolvePointBlockVelocity(mass, v);
    }

    v.Store(data, m_indexA, m_indexB);
}

bool rbRevoluteJoint::SolvePositionConstraints(const rbSolverData& data) {
    const rbJointMass mass{m_invMassA, m_invIA, m_invMassB, m_invIB};
    rbJointPositions p = rbJointPositions::Load(data, m_indexA, m_indexB);

    float angularError = 0.0f;
    float positionError = 0.0f;
    bool fixedRotation = (m_invIA + m_invIB == 0.0f);

    // The angle is corrected before the point, so SolvePoint builds its lever arms from the
    // corrected angles.
    if (m_enableLimit && m_limitState != e_inactiveLimit && !fixedRotation) {
        float angle = p.aB - p.aA - m_referenceAngle;
        float limitImpulse = 0.0f;
        if (m_limitState == e_equalLimits) {
            // Equal limits: the error is clamped both ways to the maximum correction for one
            // iteration.
            float C = rbClamp(angle - m_lowerAngle, -rb_maxAngularCorrection, rb_maxAngularCorrection);
            limitImpulse = -m_motorMass * C;
            angularError = rbAbs(C);
        } else if (m_limitState == e_atLowerLimit) {
            float C = angle - m_lowerAngle;
            angularError = -C;
            // Errors within the slop are left alone, and the clamp to [−max, 0] only ever turns
            // the angle back up toward the lower limit.
            C = rbClamp(C + rb_angularSlop, -rb_maxAngularCorrection, 0.0f);
            limitImpulse = -m_motorMass * C;
        } else if (m_limitState == e_atUpperLimit) {
            float C = angle - m_upperAngle;
            angularError = C;
            // The mirror case: the upper limit only turns the angle back down.
            C = rbClamp(C - rb_angularSlop, 0.0f, rb_maxAngularCorrection);
            limitImpulse = -m_motorMass * C;
        }
        // A equal and opposite angular impulse on each body, scaled by its inverse inertia.
        p.aA -= m_invIA * limitImpulse;
        p.aB += m_invIB * limitImpulse;
    }

    positionError = SolvePoint(mass, p);

    p.Store(data, m_indexA, m_indexB);

    // Converged only when the anchor gap and the limit error are both within their slops.
    return positionError <= rb_linearSlop && angularError <= rb_angularSlop;
}

rbVec2 rbRevoluteJoint::GetAnchorA() const {
    return rbMul(m_bodyA->GetTransform(), m_localAnchorA);
}

rbVec2 rbRevoluteJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbRevoluteJoint::GetReactionForce(float inv_dt) const {
    // The point block's accumulated impulse over the step.
    return inv_dt * rbVec2(m_impulse.x, m_impulse.y);
}

float rbRevoluteJoint::GetReactionTorque(float inv_dt) const {
    return inv_dt * m_impulse.z;
}

float rbRevoluteJoint::GetJointAngle() const {
    // Uses the bodies' sweep angles, so it reflects the last completed step.
    return m_bodyB->m_sweep.a - m_bodyA->m_sweep.a - m_referenceAngle;
}

void rbRevoluteJoint::EnableMotor(bool flag) {
    // The bodies are woken even when flag matches the current setting.
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
    m_enableMotor = flag;
}

void rbRevoluteJoint::SetMotorSpeed(float speed) {
    // A non-finite speed is reported through A's world, and the stored speed and the bodies' sleep
    // state are left unchanged.
    if (!rbIsValid(speed)) {
        m_bodyA->GetWorld()->RefuseNonFinite(rb_callSetMotorSpeed);
        return;
    }
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
    m_motorSpeed = speed;
}

void rbRevoluteJoint::Dump() {
    // Writes each field as a statement that rebuilds the def.
    DumpHead("rbRevoluteJointDef");
    rbLog("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", double(m_localAnchorA.x), double(m_localAnchorA.y));
    rbLog("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", double(m_localAnchorB.x), double(m_localAnchorB.y));
    rbLog("  jd.referenceAngle = %.15lef;\n", double(m_referenceAngle));
    rbLog("  jd.enableLimit = bool(%d);\n", m_enableLimit);
    rbLog("  jd.lowerAngle = %.15lef;\n", double(m_lowerAngle));
    rbLog("  jd.upperAngle = %.15lef;\n", double(m_upperAngle));
    rbLog("  jd.enableMotor = bool(%d);\n", m_enableMotor);
    rbLog("  jd.motorSpeed = %.15lef;\n", double(m_motorSpeed));
    rbLog("  jd.maxMotorTorque = %.15lef;\n", double(m_maxMotorTorque));
    DumpTail();
}
