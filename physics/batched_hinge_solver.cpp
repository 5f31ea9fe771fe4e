// Colouring of an island's plain hinges into batches of four that share no moving body, and
// the four-wide velocity iteration over them.
#include "physics/batched_hinge_solver.h"

#include <cstring>

#include "physics/batched_lanes.h"
#include "physics/joints/revolute_joint.h"
#include "physics/simd4.h"
#include "physics/stack_allocator.h"
#include "physics/time_step.h"

namespace {

using rbSimd::F4;

using rbBatched::AlignedAllocate;
using rbBatched::kLanes;
using rbBatched::Moves;
using rbBatched::Velocities;
static_assert(rbBatchedHingeSolver::kLanes == kLanes, "one batch is four lanes");

}  // namespace

// Four hinges, structure-of-arrays. Unused lanes hold zeros (masses, arms, block), which
// leave the spare velocity record they point at as it is.
struct alignas(16) rbHingeBatch {
    float mA[kLanes], iA[kLanes], mB[kLanes], iB[kLanes];
    float rAx[kLanes], rAy[kLanes], rBx[kLanes], rBy[kLanes];
    // The point block of the joint's mass matrix and its inverse determinant.
    float k11[kLanes], k12[kLanes], k21[kLanes], k22[kLanes], invDet[kLanes];
    float impulseX[kLanes], impulseY[kLanes];
    // The two bodies' velocities (a spare record for an empty lane).
    rbVelocity* velocityA[kLanes];
    rbVelocity* velocityB[kLanes];
    int joint[kLanes];
};

namespace {

// The joint's velocity pass is the point block alone: no motor, no active limit (as its
// set-up decided).
const rbRevoluteJoint* PlainHinge(const rbJoint* joint) {
    if (joint->GetType() != e_revoluteJoint) return nullptr;
    const rbRevoluteJoint* hinge = static_cast<const rbRevoluteJoint*>(joint);
    return hinge->HasPlainVelocityPass() ? hinge : nullptr;
}

void FillLane(rbHingeBatch* batch, int lane, const rbRevoluteJoint& hinge, int index,
              rbVelocity* velocities) {
    batch->mA[lane] = hinge.m_invMassA;
    batch->iA[lane] = hinge.m_invIA;
    batch->mB[lane] = hinge.m_invMassB;
    batch->iB[lane] = hinge.m_invIB;
    batch->rAx[lane] = hinge.m_rA.x;
    batch->rAy[lane] = hinge.m_rA.y;
    batch->rBx[lane] = hinge.m_rB.x;
    batch->rBy[lane] = hinge.m_rB.y;
    batch->k11[lane] = hinge.m_mass.ex.x;
    batch->k12[lane] = hinge.m_mass.ey.x;
    batch->k21[lane] = hinge.m_mass.ex.y;
    batch->k22[lane] = hinge.m_mass.ey.y;
    batch->invDet[lane] = hinge.m_pointInvDet;
    batch->impulseX[lane] = hinge.m_impulse.x;
    batch->impulseY[lane] = hinge.m_impulse.y;
    batch->velocityA[lane] = velocities + hinge.m_indexA;
    batch->velocityB[lane] = velocities + hinge.m_indexB;
    batch->joint[lane] = index;
}

Velocities Gather(rbVelocity* const* v) {
    alignas(16) float x[kLanes] = {v[0]->v.x, v[1]->v.x, v[2]->v.x, v[3]->v.x};
    alignas(16) float y[kLanes] = {v[0]->v.y, v[1]->v.y, v[2]->v.y, v[3]->v.y};
    alignas(16) float w[kLanes] = {v[0]->w, v[1]->w, v[2]->w, v[3]->w};
    return {F4::Load(x), F4::Load(y), F4::Load(w)};
}

// Lanes are written in order; a body shared by lanes (only a body that does not move) gets
// the same unchanged velocity from each.
void Scatter(rbVelocity* const* v, const Velocities& from) {
    alignas(16) float x[kLanes], y[kLanes], w[kLanes];
    from.vx.Store(x);
    from.vy.Store(y);
    from.w.Store(w);
    for (int lane = 0; lane < kLanes; ++lane) {
        v[lane]->v.x = x[lane];
        v[lane]->v.y = y[lane];
        v[lane]->w = w[lane];
    }
}

// rbRevoluteJoint's point block, lane by lane in its order of operations:
// Cdot = vB + rbCross(wB, rB) - vA - rbCross(wA, rA), impulse = K⁻¹ (-Cdot) by the block's
// inverse determinant, then -impulse on A and +impulse on B at the anchors.
void SolveBatch(rbHingeBatch* b) {
    Velocities A = Gather(b->velocityA);
    Velocities B = Gather(b->velocityB);
    const F4 mA = F4::Load(b->mA), iA = F4::Load(b->iA);
    const F4 mB = F4::Load(b->mB), iB = F4::Load(b->iB);
    const F4 rAx = F4::Load(b->rAx), rAy = F4::Load(b->rAy);
    const F4 rBx = F4::Load(b->rBx), rBy = F4::Load(b->rBy);

    // rbCross(w, r) = (-w r.y, w r.x)
    F4 cdotX = B.vx + (-B.w * rBy) - A.vx - (-A.w * rAy);
    F4 cdotY = B.vy + B.w * rBx - A.vy - A.w * rAx;
    F4 bx = -cdotX, by = -cdotY;
    const F4 invDet = F4::Load(b->invDet);
    F4 px = invDet * (F4::Load(b->k22) * bx - F4::Load(b->k12) * by);
    F4 py = invDet * (F4::Load(b->k11) * by - F4::Load(b->k21) * bx);
    (F4::Load(b->impulseX) + px).Store(b->impulseX);
    (F4::Load(b->impulseY) + py).Store(b->impulseY);

    // rbCross(r, P) = r.x P.y - r.y P.x
    A.vx = A.vx - mA * px;
    A.vy = A.vy - mA * py;
    A.w = A.w - iA * (rAx * py - rAy * px);
    B.vx = B.vx + mB * px;
    B.vy = B.vy + mB * py;
    B.w = B.w + iB * (rBx * py - rBy * px);

    Scatter(b->velocityA, A);
    Scatter(b->velocityB, B);
}

}  // namespace

int rbBatchedHingeSolver::CountPlainHinges(rbJoint** joints, int jointCount) {
    int count = 0;
    for (int i = 0; i < jointCount; ++i) {
        if (PlainHinge(joints[i]) != nullptr) ++count;
    }
    return count;
}

rbBatchedHingeSolver::rbBatchedHingeSolver(rbJoint** joints, int jointCount, rbVelocity* velocities,
                                           int bodyCount, rbStackAllocator* allocator)
    : m_joints(joints),
      m_allocator(allocator),
      m_batches(nullptr),
      m_raw(nullptr),
      m_bodyColors(nullptr),
      m_taken(nullptr),
      m_batchCount(0),
      m_colorCount(0) {
    // First fit: each hinge takes the first colour in which neither of its moving bodies is
    // taken yet (per body, a bit for each colour it is taken in). Colour kMaxColors means "none
    // fits": a batch of its own.
    m_bodyColors =
        static_cast<uint16_t*>(allocator->Allocate((bodyCount > 0 ? bodyCount : 1) * int(sizeof(uint16_t))));
    std::memset(m_bodyColors, 0, size_t(bodyCount) * sizeof(uint16_t));
    static_assert(kMaxColors <= 16, "a body's colours are the bits of a uint16_t");
    // Per joint: 0 when the island solves it, else its colour + 1.
    m_taken = static_cast<uint8_t*>(allocator->Allocate(jointCount > 0 ? jointCount : 1));
    int colorSize[kMaxColors + 1] = {};

    for (int i = 0; i < jointCount; ++i) {
        m_taken[i] = 0;
        const rbRevoluteJoint* hinge = PlainHinge(joints[i]);
        if (hinge == nullptr) continue;
        bool movesA = Moves(hinge->m_invMassA, hinge->m_invIA);
        bool movesB = Moves(hinge->m_invMassB, hinge->m_invIB);
        int a = hinge->m_indexA, b = hinge->m_indexB;
        uint32_t used = (movesA ? m_bodyColors[a] : 0u) | (movesB ? m_bodyColors[b] : 0u);
        int color = __builtin_ctz(~used | (1u << kMaxColors));
        if (color < kMaxColors) {
            if (movesA) m_bodyColors[a] = static_cast<uint16_t>(m_bodyColors[a] | (1u << color));
            if (movesB) m_bodyColors[b] = static_cast<uint16_t>(m_bodyColors[b] | (1u << color));
        }
        m_taken[i] = static_cast<uint8_t>(color + 1);
        ++colorSize[color];
    }

    static_assert(kLanes == 4, "batches are of four lanes");
    int nextBatch[kMaxColors + 1];
    m_batchCount = rbSimd::LayOutColorBatches(colorSize, kMaxColors, nextBatch, &m_colorCount);

    m_batches = static_cast<rbHingeBatch*>(AlignedAllocate(
        allocator, (m_batchCount > 0 ? m_batchCount : 1) * int(sizeof(rbHingeBatch)), &m_raw));
    std::memset(static_cast<void*>(m_batches), 0, size_t(m_batchCount) * sizeof(rbHingeBatch));
    for (int b = 0; b < m_batchCount; ++b) {
        for (int lane = 0; lane < kLanes; ++lane) {
            m_batches[b].velocityA[lane] = &m_spare;
            m_batches[b].velocityB[lane] = &m_spare;
            m_batches[b].joint[lane] = -1;
        }
    }

    int laneOf[kMaxColors + 1] = {};
    for (int i = 0; i < jointCount; ++i) {
        if (m_taken[i] == 0) continue;
        int color = m_taken[i] - 1;
        FillLane(m_batches + nextBatch[color], laneOf[color], *static_cast<const rbRevoluteJoint*>(joints[i]),
                 i, velocities);
        if (color == kMaxColors || ++laneOf[color] == kLanes) {
            laneOf[color] = 0;
            ++nextBatch[color];
        }
    }
}

rbBatchedHingeSolver::~rbBatchedHingeSolver() {
    m_allocator->Free(m_raw);
    m_allocator->Free(m_taken);
    m_allocator->Free(m_bodyColors);
}

void rbBatchedHingeSolver::SolveVelocityConstraints() {
    for (int b = 0; b < m_batchCount; ++b) {
        SolveBatch(m_batches + b);
    }
}

int rbBatchedHingeSolver::GetJoint(int batch, int lane) const {
    return m_batches[batch].joint[lane];
}

void rbBatchedHingeSolver::StoreImpulses() {
    for (int b = 0; b < m_batchCount; ++b) {
        const rbHingeBatch& batch = m_batches[b];
        for (int lane = 0; lane < kLanes; ++lane) {
            int i = batch.joint[lane];
            if (i < 0) continue;
            rbRevoluteJoint* hinge = static_cast<rbRevoluteJoint*>(m_joints[i]);
            hinge->m_impulse.x = batch.impulseX[lane];
            hinge->m_impulse.y = batch.impulseY[lane];
        }
    }
}
