// What the four-wide contact and hinge solvers share: a body's velocity four lanes at a time,
// which bodies the solvers change, and their batches' 16-byte aligned scratch. Internal to the
// physics library.
#pragma once

#include <cstdint>

#include "physics/simd4.h"
#include "physics/stack_allocator.h"

namespace rbBatched {

constexpr int kLanes = 4;

struct Velocities {
    rbSimd::F4 vx, vy, w;
};

// A body the solver changes: a static or kinematic body keeps its velocity, so any number of
// one batch's constraints may share it.
inline bool Moves(float invMass, float invI) {
    return invMass > 0.0f || invI > 0.0f;
}

// Scratch from the step's stack allocator, aligned for the lanes; *raw is what to free.
inline void* AlignedAllocate(rbStackAllocator* allocator, int size, void** raw) {
    *raw = allocator->Allocate(size + 15);
    uintptr_t p = reinterpret_cast<uintptr_t>(*raw);
    return reinterpret_cast<void*>((p + 15) & ~uintptr_t(15));
}

}  // namespace rbBatched
