// Mouse joint: acts on body B alone and damps its spin while it is dragged.
#include "physics/joints/mouse_joint.h"

#include "physics/body.h"

// The target is stored in B's local frame, so the grabbed point is whatever point of B lay at the
// target on creation. This reads m_bodyB, which the rbJoint constructor has already set.
rbMouseJoint::rbMouseJoint(const rbMouseJointDef* def) : rbJoint(def) {
    m_targetA = def->target;
    m_localAnchorB = rbMulT(m_bodyB->GetTransform(), m_targetA);
    m_maxForce = def->maxForce;
    m_impulse.SetZero();
    m_frequencyHz = def->frequencyHz;
    m_dampingRatio = def->dampingRatio;
    m_beta = 0.0f;
    m_gamma = 0.0f;
}

// Only body B is cached and touched; body A takes no part in the solve.
void rbMouseJoint::InitVelocityConstraints(const rbSolverData& data) {
    CacheBody(m_bodyB, m_indexB, m_localCenterB, m_invMassB, m_invIB);

    rbVec2 cB = data.positions[m_indexB].c;
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    rbRot qB = data.positions[m_indexB].Rot();
    float mass = m_bodyB->GetMass();

    // Spring constants from frequency and damping ratio: k = m*omega^2 and d = 2*m*zeta*omega.
    // Example: mass 1, 5 Hz, ratio 0.7 gives omega 31.4, k 987, d 44.
    float omega = 2.0f * rb_pi * m_frequencyHz;
    float d = 2.0f * mass * m_dampingRatio * omega;
    float k = mass * (omega * omega);
    float h = data.step.dt;
    // Soft-constraint factors: gamma = 1/(h*(d+h*k)) and beta = h*k*gamma. With the numbers above
    // and h = 1/60, gamma is about 0.993 and beta about 16.3. When k and d are both zero, as with
    // a zero frequency or a massless body, gamma and beta stay zero.
    m_gamma = h * (d + h * k);
    if (m_gamma != 0.0f) m_gamma = 1.0f / m_gamma;
    m_beta = h * k * m_gamma;

    m_rB = rbMul(qB, m_localAnchorB - m_localCenterB);

    rbMat22 K;
    // Adding gamma to the diagonal softens the constraint, so it behaves like a spring and damper
    // rather than a rigid pin.
    K.ex.x = m_invMassB + m_invIB * m_rB.y * m_rB.y + m_gamma;
    K.ex.y = -m_invIB * m_rB.x * m_rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = m_invMassB + m_invIB * m_rB.x * m_rB.x + m_gamma;
    m_mass = K.GetInverse();

    // The position error scaled by beta becomes a velocity bias that pulls the anchor towards the
    // target.
    m_C = cB + m_rB - m_targetA;
    m_C *= m_beta;

    // Removes 2% of B's spin every step, before the warm start is applied.
    wB *= 0.98f;

    if (data.step.warmStarting) {
        m_impulse *= data.step.dtRatio;
        vB += m_invMassB * m_impulse;
        wB += m_invIB * rbCross(m_rB, m_impulse);
    } else {
        m_impulse.SetZero();
    }

    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

void rbMouseJoint::SolveVelocityConstraints(const rbSolverData& data) {
    rbVec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    rbVec2 Cdot = vB + rbCross(wB, m_rB);
    // The gamma*m_impulse term is the soft-constraint feedback: the more impulse has already built
    // up, the less each iteration adds.
    rbVec2 impulse = rbMul(m_mass, -(Cdot + m_C + m_gamma * m_impulse));

    rbVec2 oldImpulse = m_impulse;
    m_impulse += impulse;
    // The accumulated impulse is scaled back to a length of dt*maxForce. With maxForce zero it is
    // scaled to zero, so the joint exerts nothing.
    float maxImpulse = data.step.dt * m_maxForce;
    if (m_impulse.LengthSquared() > maxImpulse * maxImpulse) m_impulse *= maxImpulse / m_impulse.Length();
    impulse = m_impulse - oldImpulse;

    vB += m_invMassB * impulse;
    wB += m_invIB * rbCross(m_rB, impulse);

    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

// The pull towards the target comes only from the beta bias in the velocity pass, so there is no
// position correction.
bool rbMouseJoint::SolvePositionConstraints(const rbSolverData& /*data*/) {
    return true;
}

rbVec2 rbMouseJoint::GetAnchorA() const {
    return m_targetA;
}

rbVec2 rbMouseJoint::GetAnchorB() const {
    return rbMul(m_bodyB->GetTransform(), m_localAnchorB);
}

rbVec2 rbMouseJoint::GetReactionForce(float inv_dt) const {
    return inv_dt * m_impulse;
}

// The joint applies no torque, so its reaction torque is always zero.
float rbMouseJoint::GetReactionTorque(float inv_dt) const {
    return inv_dt * 0.0f;
}

// The target is a world point and must follow the origin shift; the local anchor on B is
// body-relative and needs none.
void rbMouseJoint::ShiftOrigin(const rbVec2& newOrigin) {
    m_targetA -= newOrigin;
}

// Writes a notice instead of creation text, so a dumped world has no line that recreates this
// joint.
void rbMouseJoint::Dump() {
    rbLog("Mouse joint dumping is not supported.\n");
}
