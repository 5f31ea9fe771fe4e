// Records of one time step: its parameters and the bodies' working positions and velocities,
// shared by the world, the island, the contact solver and the joints while the step runs.
#pragma once

#include "physics/math.h"

struct rbTimeStep {
    float dt = 0.0f;
    float inv_dt = 0.0f;  // 0 when dt is 0
    float dtRatio = 0.0f;
    int velocityIterations = 0;
    int positionIterations = 0;
    bool warmStarting = false;
};

struct rbPosition {
    rbVec2 c;
    float a = 0.0f;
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
