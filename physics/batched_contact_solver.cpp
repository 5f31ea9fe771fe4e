// Colouring of an island's contact constraints into batches of four that share no moving body,
// and the four-wide velocity iteration over them.
#include "physics/batched_contact_solver.h"

#include <cstdint>
#include <cstring>

#include "physics/batched_lanes.h"
#include "physics/body.h"
#include "physics/contact.h"
#include "physics/fixture.h"
#include "physics/simd4.h"
#include "physics/stack_allocator.h"

namespace {

using rbSimd::And;
using rbSimd::F4;
using rbSimd::GreaterEqualZero;
using rbSimd::Max;
using rbSimd::Min;
using rbSimd::Select;

using rbBatched::AlignedAllocate;
using rbBatched::kLanes;
using rbBatched::Moves;
using rbBatched::Velocities;
static_assert(rbBatchedContactSolver::kLanes == kLanes, "one batch is four lanes");

}  // namespace

// Four constraints, structure-of-arrays. Unused lanes hold zeros (masses, normals, impulses),
// which leave every velocity they touch as it is; their body indices are -1.
struct alignas(16) rbContactBatch {
    float normalX[kLanes], normalY[kLanes];
    float friction[kLanes], tangentSpeed[kLanes];
    float mA[kLanes], iA[kLanes], mB[kLanes], iB[kLanes];
    // Per point: arms, masses, bias and the accumulated impulses.
    float rAx[2][kLanes], rAy[2][kLanes], rBx[2][kLanes], rBy[2][kLanes];
    float normalMass[2][kLanes], tangentMass[2][kLanes], velocityBias[2][kLanes];
    float normalImpulse[2][kLanes], tangentImpulse[2][kLanes];
    // The two-point block: K and its inverse (zero for one-point constraints). Both are
    // symmetric to the bit (the inverse's off-diagonal entries are one product, -det * k12),
    // so each keeps one off-diagonal entry.
    float k11[kLanes], k12[kLanes], k22[kLanes];
    float n11[kLanes], n12[kLanes], n22[kLanes];
    float twoPoints[kLanes];  // all bits set for a two-point constraint
    int indexA[kLanes], indexB[kLanes];
    int constraint[kLanes];
};

namespace {

void FillLane(rbContactBatch* batch, int lane, const rbContactVelocityConstraint& vc, int index) {
    batch->normalX[lane] = vc.normal.x;
    batch->normalY[lane] = vc.normal.y;
    batch->friction[lane] = vc.friction;
    batch->tangentSpeed[lane] = vc.tangentSpeed;
    batch->mA[lane] = vc.invMassA;
    batch->iA[lane] = vc.invIA;
    batch->mB[lane] = vc.invMassB;
    batch->iB[lane] = vc.invIB;
    for (int j = 0; j < vc.pointCount; ++j) {
        const rbVelocityConstraintPoint& p = vc.points[j];
        batch->rAx[j][lane] = p.rA.x;
        batch->rAy[j][lane] = p.rA.y;
        batch->rBx[j][lane] = p.rB.x;
        batch->rBy[j][lane] = p.rB.y;
        batch->normalMass[j][lane] = p.normalMass;
        batch->tangentMass[j][lane] = p.tangentMass;
        batch->velocityBias[j][lane] = p.velocityBias;
        batch->normalImpulse[j][lane] = p.normalImpulse;
        batch->tangentImpulse[j][lane] = p.tangentImpulse;
    }
    if (vc.pointCount == 2) {
        batch->k11[lane] = vc.K.ex.x;
        batch->k12[lane] = vc.K.ex.y;
        batch->k22[lane] = vc.K.ey.y;
        batch->n11[lane] = vc.normalMass.ex.x;
        batch->n12[lane] = vc.normalMass.ey.x;
        batch->n22[lane] = vc.normalMass.ey.y;
        uint32_t bits = 0xffffffffu;
        std::memcpy(&batch->twoPoints[lane], &bits, sizeof(float));
    }
    batch->indexA[lane] = vc.indexA;
    batch->indexB[lane] = vc.indexB;
    batch->constraint[lane] = index;
}

// A lane whose constraint solves two points (its mask has every bit set).
bool TwoPoints(const rbContactBatch& batch, int lane) {
    uint32_t bits;
    std::memcpy(&bits, &batch.twoPoints[lane], sizeof bits);
    return bits != 0;
}

Velocities Gather(const rbVelocity* velocities, const int* index) {
    alignas(16) float x[kLanes], y[kLanes], w[kLanes];
    for (int lane = 0; lane < kLanes; ++lane) {
        int i = index[lane];
        if (i >= 0) {
            x[lane] = velocities[i].v.x;
            y[lane] = velocities[i].v.y;
            w[lane] = velocities[i].w;
        } else {
            x[lane] = y[lane] = w[lane] = 0.0f;
        }
    }
    return {F4::Load(x), F4::Load(y), F4::Load(w)};
}

// Lanes are written in order; a body shared by lanes (only a body that does not move) gets
// the same unchanged velocity from each.
void Scatter(rbVelocity* velocities, const int* index, const Velocities& v) {
    alignas(16) float x[kLanes], y[kLanes], w[kLanes];
    v.vx.Store(x);
    v.vy.Store(y);
    v.w.Store(w);
    for (int lane = 0; lane < kLanes; ++lane) {
        int i = index[lane];
        if (i >= 0) {
            velocities[i].v.x = x[lane];
            velocities[i].v.y = y[lane];
            velocities[i].w = w[lane];
        }
    }
}

void SolveBatch(rbContactBatch* b, rbVelocity* velocities) {
    Velocities A = Gather(velocities, b->indexA);
    Velocities B = Gather(velocities, b->indexB);

    const F4 nx = F4::Load(b->normalX), ny = F4::Load(b->normalY);
    // tangent = rbCross(normal, 1) = (normal.y, -normal.x)
    const F4 tx = ny, ty = -nx;
    const F4 mA = F4::Load(b->mA), iA = F4::Load(b->iA);
    const F4 mB = F4::Load(b->mB), iB = F4::Load(b->iB);
    const F4 friction = F4::Load(b->friction);
    const F4 tangentSpeed = F4::Load(b->tangentSpeed);

    F4 rAx[2], rAy[2], rBx[2], rBy[2];
    for (int j = 0; j < 2; ++j) {
        rAx[j] = F4::Load(b->rAx[j]);
        rAy[j] = F4::Load(b->rAy[j]);
        rBx[j] = F4::Load(b->rBx[j]);
        rBy[j] = F4::Load(b->rBy[j]);
    }

    // dv = vB + rbCross(wB, rB) - vA - rbCross(wA, rA), with rbCross(w, r) = (-w r.y, w r.x).
    auto relative = [&](int j, F4* dvx, F4* dvy) {
        *dvx = B.vx + (-B.w * rBy[j]) - A.vx - (-A.w * rAy[j]);
        *dvy = B.vy + B.w * rBx[j] - A.vy - A.w * rAx[j];
    };

    // Friction first: non-penetration matters more, so it gets the last word. A one-point
    // constraint's second point has zero mass and impulse and changes nothing.
    for (int j = 0; j < 2; ++j) {
        F4 dvx, dvy;
        relative(j, &dvx, &dvy);
        F4 vt = dvx * tx + dvy * ty - tangentSpeed;
        F4 lambda = F4::Load(b->tangentMass[j]) * (-vt);
        F4 maxFriction = friction * F4::Load(b->normalImpulse[j]);
        F4 oldImpulse = F4::Load(b->tangentImpulse[j]);
        F4 newImpulse = Max(-maxFriction, Min(oldImpulse + lambda, maxFriction));
        lambda = newImpulse - oldImpulse;
        newImpulse.Store(b->tangentImpulse[j]);

        F4 Px = lambda * tx, Py = lambda * ty;
        A.vx = A.vx - mA * Px;
        A.vy = A.vy - mA * Py;
        A.w = A.w - iA * (rAx[j] * Py - rAy[j] * Px);
        B.vx = B.vx + mB * Px;
        B.vy = B.vy + mB * Py;
        B.w = B.w + iB * (rBx[j] * Py - rBy[j] * Px);
    }

    F4 a1 = F4::Load(b->normalImpulse[0]), a2 = F4::Load(b->normalImpulse[1]);
    F4 dv1x, dv1y, dv2x, dv2y;
    relative(0, &dv1x, &dv1y);
    relative(1, &dv2x, &dv2y);
    F4 vn1 = dv1x * nx + dv1y * ny;
    F4 vn2 = dv2x * nx + dv2y * ny;
    const F4 m1 = F4::Load(b->normalMass[0]), m2 = F4::Load(b->normalMass[1]);
    const F4 bias1 = F4::Load(b->velocityBias[0]), bias2 = F4::Load(b->velocityBias[1]);

    // One point: clamp the accumulated impulse at zero.
    F4 single = Max(a1 + (-m1 * (vn1 - bias1)), F4::Zero());

    // Two points: the block's linear complementarity problem, each set of active points tried
    // in turn (both, the first, the second, none); the first that holds wins, and with none
    // the impulses stay as they were.
    const F4 k11 = F4::Load(b->k11), k12 = F4::Load(b->k12), k22 = F4::Load(b->k22);
    F4 bx = (vn1 - bias1) - (k11 * a1 + k12 * a2);
    F4 by = (vn2 - bias2) - (k12 * a1 + k22 * a2);

    const F4 n12 = F4::Load(b->n12);
    F4 bothX = -(F4::Load(b->n11) * bx + n12 * by);
    F4 bothY = -(n12 * bx + F4::Load(b->n22) * by);
    F4 bothOk = And(GreaterEqualZero(bothX), GreaterEqualZero(bothY));

    F4 firstX = -m1 * bx;
    F4 firstOk = And(GreaterEqualZero(firstX), GreaterEqualZero(k12 * firstX + by));

    F4 secondY = -m2 * by;
    F4 secondOk = And(GreaterEqualZero(secondY), GreaterEqualZero(k12 * secondY + bx));

    F4 noneOk = And(GreaterEqualZero(bx), GreaterEqualZero(by));

    F4 x1 = Select(noneOk, F4::Zero(), a1);
    F4 x2 = Select(noneOk, F4::Zero(), a2);
    x1 = Select(secondOk, F4::Zero(), x1);
    x2 = Select(secondOk, secondY, x2);
    x1 = Select(firstOk, firstX, x1);
    x2 = Select(firstOk, F4::Zero(), x2);
    x1 = Select(bothOk, bothX, x1);
    x2 = Select(bothOk, bothY, x2);

    const F4 two = F4::Load(b->twoPoints);
    x1 = Select(two, x1, single);
    x2 = Select(two, x2, a2);

    F4 d1 = x1 - a1, d2 = x2 - a2;
    F4 P1x = d1 * nx, P1y = d1 * ny;
    F4 P2x = d2 * nx, P2y = d2 * ny;
    A.vx = A.vx - mA * (P1x + P2x);
    A.vy = A.vy - mA * (P1y + P2y);
    A.w = A.w - iA * ((rAx[0] * P1y - rAy[0] * P1x) + (rAx[1] * P2y - rAy[1] * P2x));
    B.vx = B.vx + mB * (P1x + P2x);
    B.vy = B.vy + mB * (P1y + P2y);
    B.w = B.w + iB * ((rBx[0] * P1y - rBy[0] * P1x) + (rBx[1] * P2y - rBy[1] * P2x));
    x1.Store(b->normalImpulse[0]);
    x2.Store(b->normalImpulse[1]);

    Scatter(velocities, b->indexA, A);
    Scatter(velocities, b->indexB, B);
}

}  // namespace

rbBatchedContactSolver::rbBatchedContactSolver(rbContactSolver* solver, int bodyCount)
    : m_solver(nullptr),
      m_contacts(solver->m_contacts),
      m_allocator(nullptr),
      m_batches(nullptr),
      m_raw(nullptr),
      m_taken(nullptr),
      m_colorOf(nullptr),
      m_count(solver->m_count),
      m_batchCount(0),
      m_colorCount(0) {
    const rbContactVelocityConstraint* constraints = solver->m_velocityConstraints;
    Colour(solver->m_allocator, bodyCount, [constraints](int i, Ends* ends) {
        const rbContactVelocityConstraint& vc = constraints[i];
        ends->indexA = vc.indexA;
        ends->indexB = vc.indexB;
        ends->movesA = Moves(vc.invMassA, vc.invIA);
        ends->movesB = Moves(vc.invMassB, vc.invIB);
    });
    Fill(solver);
}

rbBatchedContactSolver::rbBatchedContactSolver(rbContact* const* contacts, int count, int bodyCount,
                                               rbStackAllocator* allocator)
    : m_solver(nullptr),
      m_contacts(contacts),
      m_allocator(nullptr),
      m_batches(nullptr),
      m_raw(nullptr),
      m_taken(nullptr),
      m_colorOf(nullptr),
      m_count(count),
      m_batchCount(0),
      m_colorCount(0) {
    // The constraints will take their bodies' island indices and masses as they are now.
    Colour(allocator, bodyCount, [contacts](int i, Ends* ends) {
        const rbBody* bodyA = contacts[i]->m_fixtureA->m_body;
        const rbBody* bodyB = contacts[i]->m_fixtureB->m_body;
        ends->indexA = bodyA->m_islandIndex;
        ends->indexB = bodyB->m_islandIndex;
        ends->movesA = Moves(bodyA->m_invMass, bodyA->m_invI);
        ends->movesB = Moves(bodyB->m_invMass, bodyB->m_invI);
    });
}

template <typename EndsOf>
void rbBatchedContactSolver::Colour(rbStackAllocator* allocator, int bodyCount, EndsOf endsOf) {
    m_allocator = allocator;
    const int count = m_count;

    // First fit: each constraint takes the first colour in which neither of its moving bodies
    // is taken yet. Colour kMaxColors means "none fits".
    const int words = (bodyCount + 63) / 64;
    uint64_t* taken = static_cast<uint64_t*>(allocator->Allocate(kMaxColors * words * int(sizeof(uint64_t))));
    std::memset(taken, 0, size_t(kMaxColors) * size_t(words) * sizeof(uint64_t));
    int* colorOf = static_cast<int*>(allocator->Allocate(count * int(sizeof(int))));
    int colorSize[kMaxColors + 1] = {};

    for (int i = 0; i < count; ++i) {
        Ends ends;
        endsOf(i, &ends);
        int color = kMaxColors;
        for (int c = 0; c < kMaxColors; ++c) {
            uint64_t* bits = taken + c * words;
            if (ends.movesA && (bits[ends.indexA >> 6] >> (ends.indexA & 63) & 1u)) continue;
            if (ends.movesB && (bits[ends.indexB >> 6] >> (ends.indexB & 63) & 1u)) continue;
            if (ends.movesA) bits[ends.indexA >> 6] |= uint64_t(1) << (ends.indexA & 63);
            if (ends.movesB) bits[ends.indexB >> 6] |= uint64_t(1) << (ends.indexB & 63);
            color = c;
            break;
        }
        colorOf[i] = color;
        ++colorSize[color];
    }

    static_assert(kLanes == 4, "batches are of four lanes");
    m_batchCount = rbSimd::LayOutColorBatches(colorSize, kMaxColors, m_nextBatch, &m_colorCount);

    // The scratch arrays stay until the batches go (the allocator is last in, first out).
    m_taken = taken;
    m_colorOf = colorOf;
    m_batches = static_cast<rbContactBatch*>(
        AlignedAllocate(allocator, m_batchCount * int(sizeof(rbContactBatch)), &m_raw));
}

void rbBatchedContactSolver::Fill(rbContactSolver* solver) {
    m_solver = solver;
    const rbContactVelocityConstraint* constraints = solver->m_velocityConstraints;
    rbContactVelocityConstraint made;
    std::memset(static_cast<void*>(m_batches), 0, size_t(m_batchCount) * sizeof(rbContactBatch));
    for (int b = 0; b < m_batchCount; ++b) {
        for (int lane = 0; lane < kLanes; ++lane) {
            m_batches[b].indexA[lane] = -1;
            m_batches[b].indexB[lane] = -1;
            m_batches[b].constraint[lane] = -1;
        }
    }

    // From here on each constraint's entry of m_colorOf holds its place: batch * kLanes + lane.
    int laneOf[kMaxColors + 1] = {};
    for (int i = 0; i < m_count; ++i) {
        int color = m_colorOf[i];
        const rbContactVelocityConstraint* vc = &made;
        if (constraints) {
            vc = constraints + i;
        } else {
            solver->MakeVelocityConstraint(i, &made);
        }
        FillLane(m_batches + m_nextBatch[color], laneOf[color], *vc, i);
        m_colorOf[i] = m_nextBatch[color] * kLanes + laneOf[color];
        if (color == kMaxColors || ++laneOf[color] == kLanes) {
            laneOf[color] = 0;
            ++m_nextBatch[color];
        }
    }
}

rbBatchedContactSolver::~rbBatchedContactSolver() {
    m_allocator->Free(m_raw);
    m_allocator->Free(m_colorOf);
    m_allocator->Free(m_taken);
}

void rbBatchedContactSolver::SolveVelocityConstraints() {
    rbVelocity* velocities = m_solver->m_velocities;
    for (int b = 0; b < m_batchCount; ++b) {
        SolveBatch(m_batches + b, velocities);
    }
}

int rbBatchedContactSolver::GetConstraint(int batch, int lane) const {
    return m_batches[batch].constraint[lane];
}

void rbBatchedContactSolver::StoreImpulses() {
    rbContactVelocityConstraint* constraints = m_solver->m_velocityConstraints;
    for (int b = 0; b < m_batchCount; ++b) {
        const rbContactBatch& batch = m_batches[b];
        for (int lane = 0; lane < kLanes; ++lane) {
            int i = batch.constraint[lane];
            if (i < 0) continue;
            rbContactVelocityConstraint& vc = constraints[i];
            for (int j = 0; j < vc.pointCount; ++j) {
                vc.points[j].normalImpulse = batch.normalImpulse[j][lane];
                vc.points[j].tangentImpulse = batch.tangentImpulse[j][lane];
            }
        }
    }
}

void rbBatchedContactSolver::WarmStart() {
    // The solver's own warm start, in the constraints' order: the bodies' velocities are sums
    // taken in that order.
    for (int i = 0; i < m_count; ++i) {
        const unsigned place = static_cast<unsigned>(m_colorOf[i]);
        const rbContactBatch& b = m_batches[place / kLanes];
        const unsigned lane = place % kLanes;
        rbWarmStartContact(
            m_solver->m_velocities, b.indexA[lane], b.indexB[lane], b.mA[lane], b.iA[lane], b.mB[lane],
            b.iB[lane], rbVec2(b.normalX[lane], b.normalY[lane]), TwoPoints(b, lane) ? 2 : 1,
            [&b, lane](int j, rbVec2* rA, rbVec2* rB, float* normalImpulse, float* tangentImpulse) {
                *rA = rbVec2(b.rAx[j][lane], b.rAy[j][lane]);
                *rB = rbVec2(b.rBx[j][lane], b.rBy[j][lane]);
                *normalImpulse = b.normalImpulse[j][lane];
                *tangentImpulse = b.tangentImpulse[j][lane];
            });
    }
}

void rbBatchedContactSolver::StoreImpulsesInManifolds(unsigned char* pointCounts) {
    for (int b = 0; b < m_batchCount; ++b) {
        const rbContactBatch& batch = m_batches[b];
        for (int lane = 0; lane < kLanes; ++lane) {
            int i = batch.constraint[lane];
            if (i < 0) continue;
            rbManifold* manifold = m_contacts[i]->GetManifold();
            int pointCount = TwoPoints(batch, lane) ? 2 : 1;
            for (int j = 0; j < pointCount; ++j) {
                manifold->points[j].normalImpulse = batch.normalImpulse[j][lane];
                manifold->points[j].tangentImpulse = batch.tangentImpulse[j][lane];
            }
            pointCounts[i] = static_cast<unsigned char>(pointCount);
        }
    }
}
