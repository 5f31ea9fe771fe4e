// Records of one time step: its parameters and the bodies' working positions and velocities,
// shared by the world, the island, the contact solver and the joints while the step runs.
#pragma once

#include "physics/math.h"

// Islands with fewer contacts solve them sequentially even with the batched solver on:
// colouring them costs more than the lanes save, since few of their constraints can share a
// batch.
constexpr int rb_batchedMinContacts = 16;
// The same for the plain hinges of an island (rbBatchedHingeSolver).
constexpr int rb_batchedMinHinges = 16;

struct rbTimeStep {
    float dt = 0.0f;
    float inv_dt = 0.0f;  // 0 when dt is 0
    float dtRatio = 0.0f;
    int velocityIterations = 0;
    int positionIterations = 0;
    bool warmStarting = false;
    // Contact velocity iterations four constraints at a time (rbBatchedContactSolver), and
    // those of the plain hinges four joints at a time (rbBatchedHingeSolver).
    bool batchedContacts = false;
    int batchedMinContacts = rb_batchedMinContacts;
    int batchedMinHinges = rb_batchedMinHinges;
};

// The rotation of angle a from the rotation q of a nearby angle qa. The position passes turn
// bodies by small corrections: a short series serves them instead of a sine and a cosine at
// every constraint. Larger turns take the exact rotation.
inline rbRot rbRotNear(const rbRot& q, float qa, float a) {
    float d = a - qa;
    if (d == 0.0f) return q;
    if (!(rbAbs(d) <= 0.25f)) return rbRot(a);
    // Taylor series to the terms in d^5 and d^6: below float rounding for |d| <= 0.25.
    float d2 = d * d;
    float s = d * (1.0f - d2 / 6.0f * (1.0f - d2 / 20.0f));
    float c = 1.0f - d2 / 2.0f * (1.0f - d2 / 12.0f * (1.0f - d2 / 30.0f));
    rbRot r;
    r.s = q.s * c + q.c * s;
    r.c = q.c * c - q.s * s;
    return r;
}

// A body's centre and angle while a step is solved, with the rotation of the angle the step
// started from (qa), from which Rot() turns to the current angle.
struct rbPosition {
    rbVec2 c;
    float a = 0.0f;
    rbRot q = rbRot(0.0f);
    float qa = 0.0f;

    rbRot Rot() const { return rbRotNear(q, qa, a); }
    void SetAngle(float angle, const rbRot& rotation) {
        a = angle;
        qa = angle;
        q = rotation;
    }
};

struct rbVelocity {
    rbVec2 v;
    float w = 0.0f;
};

// The arrays are indexed by each body's island index.
struct rbSolverData {
    rbTimeStep step;
    rbPosition* positions = nullptr;
    rbVelocity* velocities = nullptr;
};
