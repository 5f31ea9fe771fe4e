// Contact constraints of one island: set-up, warm start, velocity and position iterations.
#include "physics/contact_solver.h"

#include <new>

#include "physics/body.h"
#include "physics/contact.h"
#include "physics/fixture.h"
#include "physics/stack_allocator.h"

namespace {

// Above this condition number of the two-point mass matrix only the first point is solved.
constexpr float kMaxConditionNumber = 1000.0f;

// Recomputes the normal, point and separation of one manifold point from the current positions. In
// every case the normal points from A to B. The separation subtracts both radii, so zero means the
// surfaces just touch. For example, circles at (0,0) and (3,0) with radii 1 and 1 give normal
// (1,0), point (1.5,0) and separation 3-2=1.
struct rbPositionSolverManifold {
    void Initialize(const rbContactPositionConstraint* pc, const rbTransform& xfA, const rbTransform& xfB,
                    int index) {
        switch (pc->type) {
            case rbManifold::e_circles: {
                rbVec2 pointA = rbMul(xfA, pc->localPoint);
                rbVec2 pointB = rbMul(xfB, pc->localPoints[0]);
                normal = pointB - pointA;
                normal.Normalize();
                point = 0.5f * (pointA + pointB);
                separation = rbDot(pointB - pointA, normal) - pc->radiusA - pc->radiusB;
                break;
            }
            case rbManifold::e_faceA: {
                normal = rbMul(xfA.q, pc->localNormal);
                rbVec2 planePoint = rbMul(xfA, pc->localPoint);
                rbVec2 clipPoint = rbMul(xfB, pc->localPoints[index]);
                separation = rbDot(clipPoint - planePoint, normal) - pc->radiusA - pc->radiusB;
                point = clipPoint;
                break;
            }
            case rbManifold::e_faceB: {
                normal = rbMul(xfB.q, pc->localNormal);
                rbVec2 planePoint = rbMul(xfB, pc->localPoint);
                rbVec2 clipPoint = rbMul(xfA, pc->localPoints[index]);
                separation = rbDot(clipPoint - planePoint, normal) - pc->radiusA - pc->radiusB;
                point = clipPoint;
                // The normal is flipped only after the separation is measured along B's face
                // normal, so the stored normal still points from A to B.
                normal = -normal;
                break;
            }
            // The zero normal makes every impulse built from this point zero, so an unknown
            // manifold type moves nothing.
            default:
                normal.SetZero();
                point.SetZero();
                separation = 0.0f;
                break;
        }
    }

    rbVec2 normal;
    rbVec2 point;
    float separation = 0.0f;
};

// Finds the body origin from the centre of mass, p = c - q*localCenter. For example, with c=(5,5),
// a quarter turn that maps (1,0) to (0,1) and localCenter (1,0), p is (5,4).
rbTransform TransformAt(const rbVec2& c, const rbRot& q, const rbVec2& localCenter) {
    rbTransform xf;
    xf.q = q;
    xf.p = c - rbMul(xf.q, localCenter);
    return xf;
}

}  // namespace

// Fills what FillConstraints left at zero: the world normal, the lever arms, the effective masses
// and the restitution bias, all from the positions at the start of the step. It relies on indexA,
// indexB, the inverse masses and pointCount being set already.
void rbContactSolver::InitializeVelocityConstraint(rbContactVelocityConstraint* vc, float radiusA,
                                                   float radiusB, const rbVec2& localCenterA,
                                                   const rbVec2& localCenterB) const {
    rbManifold* manifold = m_contacts[vc->contactIndex]->GetManifold();

    int indexA = vc->indexA;
    int indexB = vc->indexB;
    float mA = vc->invMassA;
    float mB = vc->invMassB;
    float iA = vc->invIA;
    float iB = vc->invIB;

    rbVec2 cA = m_positions[indexA].c;
    rbVec2 vA = m_velocities[indexA].v;
    float wA = m_velocities[indexA].w;
    rbVec2 cB = m_positions[indexB].c;
    rbVec2 vB = m_velocities[indexB].v;
    float wB = m_velocities[indexB].w;

    rbTransform xfA = TransformAt(cA, m_positions[indexA].Rot(), localCenterA);
    rbTransform xfB = TransformAt(cB, m_positions[indexB].Rot(), localCenterB);

    rbWorldManifold worldManifold;
    worldManifold.Initialize(manifold, xfA, radiusA, xfB, radiusB);

    vc->normal = worldManifold.normal;
    rbVec2 tangent = rbCross(vc->normal, 1.0f);

    int pointCount = vc->pointCount;
    for (int j = 0; j < pointCount; ++j) {
        rbVelocityConstraintPoint* vcp = vc->points + j;

        vcp->rA = worldManifold.points[j] - cA;
        vcp->rB = worldManifold.points[j] - cB;

        float rnA = rbCross(vcp->rA, vc->normal);
        float rnB = rbCross(vcp->rB, vc->normal);
        // The effective mass along the normal is K = mA + mB + iA*rnA² + iB*rnB². K is zero when
        // neither body can move, and a normalMass of 0 then makes every impulse zero instead of
        // dividing by zero.
        float kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
        vcp->normalMass = kNormal > 0.0f ? 1.0f / kNormal : 0.0f;

        float rtA = rbCross(vcp->rA, tangent);
        float rtB = rbCross(vcp->rB, tangent);
        float kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
        vcp->tangentMass = kTangent > 0.0f ? 1.0f / kTangent : 0.0f;

        vcp->velocityBias = 0.0f;
        float vRel = rbDot(vc->normal, vB + rbCross(wB, vcp->rB) - vA - rbCross(wA, vcp->rA));
        // Restitution applies only to approach speeds beyond the threshold. For example,
        // restitution 0.5 and vRel -4 give a bias of 2, so the solver aims at a separating speed
        // of 2.
        if (vRel < -rb_velocityThreshold) {
            vcp->velocityBias = -vc->restitution * vRel;
        }
    }

    if (vc->pointCount == 2) {
        rbVelocityConstraintPoint* vcp1 = vc->points + 0;
        rbVelocityConstraintPoint* vcp2 = vc->points + 1;

        float rn1A = rbCross(vcp1->rA, vc->normal);
        float rn1B = rbCross(vcp1->rB, vc->normal);
        float rn2A = rbCross(vcp2->rA, vc->normal);
        float rn2B = rbCross(vcp2->rB, vc->normal);

        float k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
        float k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
        float k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;

        // The block matrix is kept only when k11² < 1000*det. With k11=k22=2 and k12=1.9, det is
        // 0.39 and 4 < 390, so both points stay. With k12=1.999, det is 0.003999 and 4 < 3.999
        // fails, so only the first point is solved. StoreImpulses then writes back the first
        // point's impulses only.
        if (k11 * k11 < kMaxConditionNumber * (k11 * k22 - k12 * k12)) {
            vc->K.ex.Set(k11, k12);
            vc->K.ey.Set(k12, k22);
            vc->normalMass = vc->K.GetInverse();
        } else {
            // Nearly coincident points: solve the first one only.
            vc->pointCount = 1;
        }
    }
}

// When unstoredVelocityConstraints is set, nothing is allocated here. The caller builds velocity
// constraints in its own storage through MakeVelocityConstraint, and the position constraints are
// made later by PreparePositionConstraints.
rbContactSolver::rbContactSolver(rbContactSolverDef* def) {
    m_step = def->step;
    m_allocator = def->allocator;
    m_count = def->count;
    m_positionConstraints = nullptr;
    m_velocityConstraints = nullptr;
    m_positions = def->positions;
    m_velocities = def->velocities;
    m_contacts = def->contacts;

    if (def->unstoredVelocityConstraints) return;
    m_positionConstraints = static_cast<rbContactPositionConstraint*>(
        m_allocator->Allocate(m_count * sizeof(rbContactPositionConstraint)));
    m_velocityConstraints = static_cast<rbContactVelocityConstraint*>(
        m_allocator->Allocate(m_count * sizeof(rbContactVelocityConstraint)));
    for (int i = 0; i < m_count; ++i) {
        FillConstraints<true, true>(i, m_velocityConstraints + i, m_positionConstraints + i);
    }
}

// The two flags choose which constraint to fill, so the stored path and the batched path share one
// copy of the per-contact data.
template <bool kVelocity, bool kPosition>
void rbContactSolver::FillConstraints(int i, rbContactVelocityConstraint* vcStorage,
                                      rbContactPositionConstraint* pcStorage) const {
    rbContact* contact = m_contacts[i];
    rbFixture* fixtureA = contact->m_fixtureA;
    rbFixture* fixtureB = contact->m_fixtureB;
    rbBody* bodyA = fixtureA->m_body;
    rbBody* bodyB = fixtureB->m_body;
    rbManifold* manifold = contact->GetManifold();
    int pointCount = manifold->pointCount;

    if constexpr (kVelocity) {
        // The storage is raw allocator memory, so the constraint is constructed in place before
        // any field is written.
        rbContactVelocityConstraint* vc = new (vcStorage) rbContactVelocityConstraint;
        vc->friction = contact->m_friction;
        vc->restitution = contact->m_restitution;
        vc->tangentSpeed = contact->m_tangentSpeed;
        vc->indexA = bodyA->m_islandIndex;
        vc->indexB = bodyB->m_islandIndex;
        vc->invMassA = bodyA->m_invMass;
        vc->invMassB = bodyB->m_invMass;
        vc->invIA = bodyA->m_invI;
        vc->invIB = bodyB->m_invI;
        vc->contactIndex = i;
        vc->pointCount = pointCount;
        vc->K.SetZero();
        vc->normalMass.SetZero();

        for (int j = 0; j < pointCount; ++j) {
            const rbManifoldPoint* cp = manifold->points + j;
            rbVelocityConstraintPoint* vcp = vc->points + j;
            if (m_step.warmStarting) {
                // Stored impulses are scaled by dtRatio: an impulse of 10 with a ratio of 0.5
                // starts this step at 5.
                vcp->normalImpulse = m_step.dtRatio * cp->normalImpulse;
                vcp->tangentImpulse = m_step.dtRatio * cp->tangentImpulse;
            } else {
                vcp->normalImpulse = 0.0f;
                vcp->tangentImpulse = 0.0f;
            }
            // These are placeholders that InitializeVelocityConstraint fills in before any
            // velocity pass.
            vcp->rA.SetZero();
            vcp->rB.SetZero();
            vcp->normalMass = 0.0f;
            vcp->tangentMass = 0.0f;
            vcp->velocityBias = 0.0f;
        }
    }

    if constexpr (kPosition) {
        rbContactPositionConstraint* pc = new (pcStorage) rbContactPositionConstraint;
        pc->indexA = bodyA->m_islandIndex;
        pc->indexB = bodyB->m_islandIndex;
        pc->invMassA = bodyA->m_invMass;
        pc->invMassB = bodyB->m_invMass;
        pc->localCenterA = bodyA->m_sweep.localCenter;
        pc->localCenterB = bodyB->m_sweep.localCenter;
        pc->invIA = bodyA->m_invI;
        pc->invIB = bodyB->m_invI;
        pc->localNormal = manifold->localNormal;
        pc->localPoint = manifold->localPoint;
        pc->pointCount = pointCount;
        pc->radiusA = fixtureA->m_shape->m_radius;
        pc->radiusB = fixtureB->m_shape->m_radius;
        pc->type = manifold->type;
        for (int j = 0; j < pointCount; ++j) {
            pc->localPoints[j] = manifold->points[j].localPoint;
        }
    }
}

// Without position constraints to read from, this takes the radii and centres straight from the
// fixtures and bodies, which the velocity passes leave unchanged.
void rbContactSolver::MakeVelocityConstraint(int i, rbContactVelocityConstraint* vc) const {
    FillConstraints<true, false>(i, vc, nullptr);
    const rbFixture* fixtureA = m_contacts[i]->m_fixtureA;
    const rbFixture* fixtureB = m_contacts[i]->m_fixtureB;
    InitializeVelocityConstraint(vc, fixtureA->m_shape->m_radius, fixtureB->m_shape->m_radius,
                                 fixtureA->m_body->m_sweep.localCenter,
                                 fixtureB->m_body->m_sweep.localCenter);
}

// The arrays are freed in the reverse of the order the constructor allocates them.
rbContactSolver::~rbContactSolver() {
    if (m_velocityConstraints) m_allocator->Free(m_velocityConstraints);
    if (m_positionConstraints) m_allocator->Free(m_positionConstraints);
}

// Nothing the position constraints copy (the manifolds' local geometry, the bodies' masses and
// centres, the shapes' radii) changes during the velocity passes, so a solver whose velocity
// constraints live elsewhere (the batched one's) makes them only when the first position pass
// needs them: the island's velocity scratch is gone by then, and the two never take the step's
// scratch memory at once.
void rbContactSolver::PreparePositionConstraints() {
    // This runs once per solver: later passes, and solvers whose constructor already made the
    // constraints, return here.
    if (m_positionConstraints) return;
    m_positionConstraints = static_cast<rbContactPositionConstraint*>(
        m_allocator->Allocate(m_count * sizeof(rbContactPositionConstraint)));
    for (int i = 0; i < m_count; ++i) {
        FillConstraints<false, true>(i, nullptr, m_positionConstraints + i);
    }
}

// This needs both arrays, so it serves only a solver whose constructor allocated them. It reads
// the radii and centres from the position constraints.
void rbContactSolver::InitializeVelocityConstraints() {
    for (int i = 0; i < m_count; ++i) {
        rbContactVelocityConstraint* vc = m_velocityConstraints + i;
        const rbContactPositionConstraint* pc = m_positionConstraints + i;
        InitializeVelocityConstraint(vc, pc->radiusA, pc->radiusB, pc->localCenterA, pc->localCenterB);
    }
}

// The lambda hands rbWarmStartContact each point's lever arms and accumulated impulses, read from
// the constraint it captures by pointer.
void rbContactSolver::WarmStart() {
    for (int i = 0; i < m_count; ++i) {
        const rbContactVelocityConstraint* vc = m_velocityConstraints + i;
        rbWarmStartContact(m_velocities, vc->indexA, vc->indexB, vc->invMassA, vc->invIA, vc->invMassB,
                           vc->invIB, vc->normal, vc->pointCount,
                           [vc](int j, rbVec2* rA, rbVec2* rB, float* normalImpulse, float* tangentImpulse) {
                               const rbVelocityConstraintPoint& vcp = vc->points[j];
                               *rA = vcp.rA;
                               *rB = vcp.rB;
                               *normalImpulse = vcp.normalImpulse;
                               *tangentImpulse = vcp.tangentImpulse;
                           });
    }
}

// Each constraint loads its bodies' velocities, changes them locally and writes them back, so
// later constraints in the same pass see the earlier ones' changes.
void rbContactSolver::SolveVelocityConstraints() {
    for (int i = 0; i < m_count; ++i) {
        rbContactVelocityConstraint* vc = m_velocityConstraints + i;

        int indexA = vc->indexA;
        int indexB = vc->indexB;
        float mA = vc->invMassA;
        float iA = vc->invIA;
        float mB = vc->invMassB;
        float iB = vc->invIB;
        int pointCount = vc->pointCount;

        rbVec2 vA = m_velocities[indexA].v;
        float wA = m_velocities[indexA].w;
        rbVec2 vB = m_velocities[indexB].v;
        float wB = m_velocities[indexB].w;

        rbVec2 normal = vc->normal;
        rbVec2 tangent = rbCross(normal, 1.0f);
        float friction = vc->friction;

        // Friction first: non-penetration matters more, so it gets the last word.
        for (int j = 0; j < pointCount; ++j) {
            rbVelocityConstraintPoint* vcp = vc->points + j;

            rbVec2 dv = vB + rbCross(wB, vcp->rB) - vA - rbCross(wA, vcp->rA);
            float vt = rbDot(dv, tangent) - vc->tangentSpeed;
            float lambda = vcp->tangentMass * (-vt);

            // Friction is bounded by the coefficient times the current normal impulse. For
            // example, friction 0.5 and normalImpulse 4 limit the accumulated tangent impulse to
            // [-2,2]. Only the change from the old total is applied.
            float maxFriction = friction * vcp->normalImpulse;
            float newImpulse = rbClamp(vcp->tangentImpulse + lambda, -maxFriction, maxFriction);
            lambda = newImpulse - vcp->tangentImpulse;
            vcp->tangentImpulse = newImpulse;

            rbVec2 P = lambda * tangent;
            vA -= mA * P;
            wA -= iA * rbCross(vcp->rA, P);
            vB += mB * P;
            wB += iB * rbCross(vcp->rB, P);
        }

        if (pointCount == 1) {
            rbVelocityConstraintPoint* vcp = vc->points + 0;

            rbVec2 dv = vB + rbCross(wB, vcp->rB) - vA - rbCross(wA, vcp->rA);
            float vn = rbDot(dv, normal);
            float lambda = -vcp->normalMass * (vn - vcp->velocityBias);

            // The accumulated normal impulse never goes negative, so a contact pushes the bodies
            // apart but never pulls them together.
            float newImpulse = rbMax(vcp->normalImpulse + lambda, 0.0f);
            lambda = newImpulse - vcp->normalImpulse;
            vcp->normalImpulse = newImpulse;

            rbVec2 P = lambda * normal;
            vA -= mA * P;
            wA -= iA * rbCross(vcp->rA, P);
            vB += mB * P;
            wB += iB * rbCross(vcp->rB, P);
        } else if (pointCount == 2) {
            // Two points: a linear complementarity problem solved by trying each set of
            // active points in turn.
            rbVelocityConstraintPoint* cp1 = vc->points + 0;
            rbVelocityConstraintPoint* cp2 = vc->points + 1;

            rbVec2 a(cp1->normalImpulse, cp2->normalImpulse);

            rbVec2 dv1 = vB + rbCross(wB, cp1->rB) - vA - rbCross(wA, cp1->rA);
            rbVec2 dv2 = vB + rbCross(wB, cp2->rB) - vA - rbCross(wA, cp2->rA);
            float vn1 = rbDot(dv1, normal);
            float vn2 = rbDot(dv2, normal);

            rbVec2 b(vn1 - cp1->velocityBias, vn2 - cp2->velocityBias);
            // Removing K*a turns the problem into one for the total impulses x, with vn = K*x + b,
            // instead of for increments.
            b -= rbMul(vc->K, a);

            rbVec2 x;
            bool solved = false;

            // First case: both points are active, giving x = -K⁻¹*b. It is accepted only if both
            // impulses are non-negative.
            x = -rbMul(vc->normalMass, b);
            if (x.x >= 0.0f && x.y >= 0.0f) {
                solved = true;
            }

            // Second case: only point 1 pushes. It is accepted only if its impulse is non-negative
            // and point 2's resulting normal speed is not approaching.
            if (!solved) {
                x.x = -cp1->normalMass * b.x;
                x.y = 0.0f;
                vn2 = vc->K.ex.y * x.x + b.y;
                if (x.x >= 0.0f && vn2 >= 0.0f) {
                    solved = true;
                }
            }

            // Third case: the same as the second, with the two points' roles swapped.
            if (!solved) {
                x.x = 0.0f;
                x.y = -cp2->normalMass * b.y;
                vn1 = vc->K.ey.x * x.y + b.x;
                if (x.y >= 0.0f && vn1 >= 0.0f) {
                    solved = true;
                }
            }

            // Fourth case: neither point pushes. It is accepted only if both normal speeds are
            // already non-negative.
            if (!solved) {
                x.x = 0.0f;
                x.y = 0.0f;
                if (b.x >= 0.0f && b.y >= 0.0f) {
                    solved = true;
                }
            }

            // When no case is accepted, the impulses and velocities stay as they were for this
            // pass.
            if (solved) {
                rbVec2 d = x - a;
                rbVec2 P1 = d.x * normal;
                rbVec2 P2 = d.y * normal;
                vA -= mA * (P1 + P2);
                wA -= iA * (rbCross(cp1->rA, P1) + rbCross(cp2->rA, P2));
                vB += mB * (P1 + P2);
                wB += iB * (rbCross(cp1->rB, P1) + rbCross(cp2->rB, P2));
                cp1->normalImpulse = x.x;
                cp2->normalImpulse = x.y;
            }
        }

        m_velocities[indexA].v = vA;
        m_velocities[indexA].w = wA;
        m_velocities[indexB].v = vB;
        m_velocities[indexB].w = wB;
    }
}

// Copies the accumulated impulses into the manifolds, where FillConstraints finds them for the
// next step's warm start.
void rbContactSolver::StoreImpulses() {
    for (int i = 0; i < m_count; ++i) {
        rbContactVelocityConstraint* vc = m_velocityConstraints + i;
        rbManifold* manifold = m_contacts[vc->contactIndex]->GetManifold();
        for (int j = 0; j < vc->pointCount; ++j) {
            manifold->points[j].normalImpulse = vc->points[j].normalImpulse;
            manifold->points[j].tangentImpulse = vc->points[j].tangentImpulse;
        }
    }
}

namespace {

// Pushes one constraint's two bodies apart point by point with the given inverse masses and
// correction factor; returns the smallest separation seen. Both position passes share it, the
// impact pass giving zero masses to the bodies it must not move.
float CorrectConstraint(const rbContactPositionConstraint* pc, rbPosition* positions, float mA, float iA,
                        float mB, float iB, float baumgarte, float minSeparation) {
    int indexA = pc->indexA;
    int indexB = pc->indexB;
    rbVec2 localCenterA = pc->localCenterA;
    rbVec2 localCenterB = pc->localCenterB;
    int pointCount = pc->pointCount;

    rbVec2 cA = positions[indexA].c;
    float aA = positions[indexA].a;
    rbVec2 cB = positions[indexB].c;
    float aB = positions[indexB].a;
    const rbRot qA = positions[indexA].q;
    const float qaA = positions[indexA].qa;
    const rbRot qB = positions[indexB].q;
    const float qaB = positions[indexB].qa;

    for (int j = 0; j < pointCount; ++j) {
        // The transforms are rebuilt for each point, so the second point sees the first point's
        // correction.
        rbTransform xfA = TransformAt(cA, rbRotNear(qA, qaA, aA), localCenterA);
        rbTransform xfB = TransformAt(cB, rbRotNear(qB, qaB, aB), localCenterB);

        rbPositionSolverManifold psm;
        psm.Initialize(pc, xfA, xfB, j);
        rbVec2 normal = psm.normal;
        rbVec2 point = psm.point;
        float separation = psm.separation;

        rbVec2 rA = point - cA;
        rbVec2 rB = point - cB;

        minSeparation = rbMin(minSeparation, separation);

        // Overlap up to rb_linearSlop is left alone. The upper bound of 0 never pulls the bodies
        // together, and the lower bound caps each push. For example, a separation of -3·slop gives
        // C = -2·baumgarte·slop unless that is below -rb_maxLinearCorrection.
        float C = rbClamp(baumgarte * (separation + rb_linearSlop), -rb_maxLinearCorrection, 0.0f);

        float rnA = rbCross(rA, normal);
        float rnB = rbCross(rB, normal);
        float K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
        // Since C ≤ 0, the impulse is never negative, and it moves B along the normal away from A.
        float impulse = K > 0.0f ? -C / K : 0.0f;

        rbVec2 P = impulse * normal;
        cA -= mA * P;
        aA -= iA * rbCross(rA, P);
        cB += mB * P;
        aB += iB * rbCross(rB, P);
    }

    positions[indexA].c = cA;
    positions[indexA].a = aA;
    positions[indexB].c = cB;
    positions[indexB].a = aB;
    return minSeparation;
}

}  // namespace

// minSeparation starts at 0, so an island with no points or with only separated points reports
// true.
bool rbContactSolver::SolvePositionConstraints() {
    PreparePositionConstraints();
    float minSeparation = 0.0f;
    for (int i = 0; i < m_count; ++i) {
        const rbContactPositionConstraint* pc = m_positionConstraints + i;
        minSeparation = CorrectConstraint(pc, m_positions, pc->invMassA, pc->invIA, pc->invMassB, pc->invIB,
                                          rb_baumgarte, minSeparation);
    }
    return minSeparation >= -3.0f * rb_linearSlop;
}

// Only the two bodies of the impact get their masses; every other body acts as immovable. A
// constraint touching neither of them has K = 0 and so moves nothing. The tolerance is 1.5·slop
// instead of 3·slop.
bool rbContactSolver::SolveTOIPositionConstraints(int toiIndexA, int toiIndexB) {
    PreparePositionConstraints();
    float minSeparation = 0.0f;
    for (int i = 0; i < m_count; ++i) {
        const rbContactPositionConstraint* pc = m_positionConstraints + i;

        float mA = 0.0f;
        float iA = 0.0f;
        if (pc->indexA == toiIndexA || pc->indexA == toiIndexB) {
            mA = pc->invMassA;
            iA = pc->invIA;
        }
        float mB = 0.0f;
        float iB = 0.0f;
        if (pc->indexB == toiIndexA || pc->indexB == toiIndexB) {
            mB = pc->invMassB;
            iB = pc->invIB;
        }
        minSeparation = CorrectConstraint(pc, m_positions, mA, iA, mB, iB, rb_toiBaumgarte, minSeparation);
    }
    return minSeparation >= -1.5f * rb_linearSlop;
}
