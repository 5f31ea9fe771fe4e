// The contact velocity iterations solved four constraints at a time. The island's constraints
// are coloured so that no two of one colour move the same body; each colour is cut into
// batches of four, held structure-of-arrays, and one pass solves a batch's four constraints
// side by side in SSE2 registers (plain float lanes where SSE2 is missing). The rule per
// constraint is the sequential solver's: friction first, then non-penetration with the
// two-point block solver; warm starting and the impulses kept for the next step are unchanged.
// Only the order differs (colour by colour instead of the island's order), so results differ
// from the sequential solver's within rounding and convergence, and stay deterministic.
#pragma once

#include <cstdint>

#include "physics/contact_solver.h"

struct rbContactBatch;

class rbBatchedContactSolver {
public:
    // Takes the constraints as rbContactSolver::InitializeVelocityConstraints (and the warm
    // start) left them; its working arrays come from the solver's stack allocator.
    explicit rbBatchedContactSolver(rbContactSolver* solver, int bodyCount);
    // Colours an island's contacts (their bodies carry their island indices already) and takes
    // the batches' memory before any constraint exists; Fill then puts the constraints in.
    rbBatchedContactSolver(rbContact* const* contacts, int count, int bodyCount, rbStackAllocator* allocator);
    // Puts in the solver's constraints as InitializeVelocityConstraints left them: its stored
    // ones, or, when it keeps none, each made in turn (the island's way, so that its step never
    // holds the constraints twice).
    void Fill(rbContactSolver* solver);
    // The solver's warm start, from the batches, in the constraints' order.
    void WarmStart();
    ~rbBatchedContactSolver();
    rbBatchedContactSolver(const rbBatchedContactSolver&) = delete;
    rbBatchedContactSolver& operator=(const rbBatchedContactSolver&) = delete;

    // One velocity iteration over every constraint, colour by colour.
    void SolveVelocityConstraints();
    // Copies the accumulated impulses back into the solver's constraints, for its
    // StoreImpulses and the listener's report.
    void StoreImpulses();
    // Writes the accumulated impulses straight into the contacts' manifolds, as the solver's
    // StoreImpulses would from the constraints (the points each constraint solved), and each
    // constraint's solved point count into pointCounts.
    void StoreImpulsesInManifolds(unsigned char* pointCounts);

    int GetBatchCount() const { return m_batchCount; }
    int GetColorCount() const { return m_colorCount; }
    // The constraint (its index in the solver's arrays) in a lane of a batch; -1 for an empty
    // lane. Batches are solved in their order.
    int GetConstraint(int batch, int lane) const;

    // Colours beyond this many are not made: a constraint that fits none of them gets a batch
    // of its own.
    static constexpr int kMaxColors = 12;
    static constexpr int kLanes = 4;

private:
    struct Ends {
        int indexA, indexB;
        bool movesA, movesB;
    };
    template <typename EndsOf>
    void Colour(rbStackAllocator* allocator, int bodyCount, EndsOf endsOf);

    rbContactSolver* m_solver;
    rbContact* const* m_contacts;
    rbStackAllocator* m_allocator;
    rbContactBatch* m_batches;
    void* m_raw;  // the batches' allocation, before its alignment to 16 bytes
    uint64_t* m_taken;
    int* m_colorOf;  // each constraint's colour; once filled, its batch * kLanes + lane
    int m_nextBatch[kMaxColors + 1];
    int m_count;
    int m_batchCount;
    int m_colorCount;
};
