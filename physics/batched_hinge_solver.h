// The velocity iterations of an island's plain hinges solved four at a time, as the batched
// contact solver does for contacts. A plain hinge is a revolute joint whose motor and limit
// take no part in this step (its velocity pass is the point block alone): chains, bridges,
// pendulums. The plain hinges are coloured so that no two of one colour move the same body,
// each colour is cut into batches of four held structure-of-arrays, and one pass solves a
// batch's four point blocks side by side, each lane with exactly the joint's own operations.
// The other joints stay with the island's sequential pass, after the batches. Only the order
// differs (colour by colour, hinges before the other joints), so results differ from the
// sequential solver's within rounding and convergence, and stay deterministic. Set-up, warm
// starting and the position passes are the joints' own.
#pragma once

#include <cstdint>

#include "physics/time_step.h"

class rbJoint;
class rbStackAllocator;
struct rbHingeBatch;

class rbBatchedHingeSolver {
public:
    // Takes the island's joints after their InitVelocityConstraints (which decided each
    // hinge's limit state) and the island's velocities, which the iterations change; its
    // working arrays come from the stack allocator.
    rbBatchedHingeSolver(rbJoint** joints, int jointCount, rbVelocity* velocities, int bodyCount,
                         rbStackAllocator* allocator);
    ~rbBatchedHingeSolver();
    rbBatchedHingeSolver(const rbBatchedHingeSolver&) = delete;
    rbBatchedHingeSolver& operator=(const rbBatchedHingeSolver&) = delete;

    // The number of plain hinges among the joints, the ones the batches take.
    static int CountPlainHinges(rbJoint** joints, int jointCount);
    // Whether joint i (its index in the island's list) is solved by the batches; the island
    // solves the others itself.
    bool Takes(int joint) const { return m_taken[joint] != 0; }

    // One velocity iteration over the batched hinges, colour by colour.
    void SolveVelocityConstraints();
    // Copies the accumulated impulses back into the joints (warm starting, reaction forces).
    void StoreImpulses();

    int GetBatchCount() const { return m_batchCount; }
    int GetColorCount() const { return m_colorCount; }
    // The joint (its index in the island's list) in a lane of a batch; -1 for an empty lane.
    int GetJoint(int batch, int lane) const;

    static constexpr int kMaxColors = 12;
    static constexpr int kLanes = 4;

private:
    rbJoint** m_joints;
    rbStackAllocator* m_allocator;
    rbHingeBatch* m_batches;
    void* m_raw;  // the batches' allocation, before its alignment to 16 bytes
    uint16_t* m_bodyColors;
    uint8_t* m_taken;
    int m_batchCount;
    int m_colorCount;
    rbVelocity m_spare;  // what empty lanes read and write
};
