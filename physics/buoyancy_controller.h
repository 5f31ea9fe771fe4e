// Buoyancy: for every awake attached body, measures the part of each fixture below a straight
// fluid surface and applies a buoyancy force, a linear drag against the current and an angular
// drag.
#pragma once

#include "physics/controller.h"
#include "physics/math.h"

class rbBuoyancyControllerDef : public rbControllerDef {
public:
    rbController* Create(rbBlockAllocator* allocator) override;

    // Outward normal of the surface; the fluid is where dot(normal, x) < offset.
    rbVec2 normal = rbVec2(0.0f, 1.0f);
    float offset = 0.0f;
    float density = 0.0f;
    // Velocity of the current.
    rbVec2 velocity = rbVec2(0.0f, 0.0f);
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    // Weights each fixture's wet area by its density for the buoyancy centre.
    bool useDensity = false;
    // Copies the world's gravity into gravity at every step.
    bool useWorldGravity = true;
    rbVec2 gravity = rbVec2(0.0f, 0.0f);
};

class rbBuoyancyController : public rbController {
public:
    explicit rbBuoyancyController(const rbBuoyancyControllerDef* def);

    void Step(const rbTimeStep& step) override;
    void Destroy(rbBlockAllocator* allocator) override;

    rbVec2 normal;
    float offset;
    float density;
    rbVec2 velocity;
    float linearDrag;
    float angularDrag;
    bool useDensity;
    bool useWorldGravity;
    rbVec2 gravity;
};
