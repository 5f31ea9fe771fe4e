// A world with the game's step settings and small body builders for the joint tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "physics/body.h"
#include "physics/circle_shape.h"
#include "physics/fixture.h"
#include "physics/polygon_shape.h"
#include "physics/world.h"

class JointWorld : public ::testing::Test {
protected:
    // Every test steps at 60 Hz, so 60 steps are one second of simulated time.
    static constexpr float kDt = 1.0f / 60.0f;

    // Each test gets a fresh world with gravity -15, the g that every expected value in these
    // tests uses.
    void SetUp() override { world = std::make_unique<rbWorld>(rbVec2(0.0f, -15.0f)); }

    // Made on the first call from a default body definition and returned again afterwards, so all
    // joints of a test share one ground.
    rbBody* Ground() {
        if (ground == nullptr) {
            rbBodyDef def;
            ground = world->CreateBody(&def);
        }
        return ground;
    }

    // Sleep is turned off so no body comes to rest and freezes during the long runs these tests
    // make.
    rbBody* Body(rbVec2 position, rbBodyType type = rb_dynamicBody) {
        rbBodyDef def;
        def.type = type;
        def.position = position;
        def.allowSleep = false;
        return world->CreateBody(&def);
    }

    // Density 1 by default; a box of half-sizes 0.5 × 0.5 therefore has mass 1, the weight of 15
    // several tests rely on.
    rbBody* Circle(rbVec2 position, float radius, float density = 1.0f) {
        rbBody* body = Body(position);
        rbCircleShape circle;
        circle.m_radius = radius;
        rbFixtureDef fd;
        fd.shape = &circle;
        fd.density = density;
        body->CreateFixture(&fd);
        return body;
    }

    rbBody* Box(rbVec2 position, float hx, float hy, float density = 1.0f) {
        rbBody* body = Body(position);
        rbVec2 points[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        rbPolygonShape box;
        box.Set(points, 4);
        rbFixtureDef fd;
        fd.shape = &box;
        fd.density = density;
        body->CreateFixture(&fd);
        return body;
    }

    // Each step uses 8 velocity and 3 position iterations.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world->Step(kDt, 8, 3);
    }

    // Seconds between the first and the last of `crossings` upward zero crossings of f.
    template <typename F>
    float MeasurePeriod(F f, int periods) {
        // Holds the previous sample so each step can look for a change of sign from negative to
        // non-negative.
        float previous = f();
        float firstCrossing = -1.0f, lastCrossing = -1.0f;
        int crossings = 0;
        // Stops after periods + 1 crossings, which span the requested number of periods, or after
        // one simulated minute; with no crossing at all both times stay -1 and the result is 0.
        for (int i = 1; i < 60 * 60 && crossings <= periods; ++i) {
            Step();
            float value = f();
            if (previous < 0.0f && value >= 0.0f) {
                // Linear interpolation inside the step: previous -0.2 and value 0.6 give a
                // fraction of 0.25, so t = (i - 1 + 0.25)·kDt.
                float t = (i - 1 + previous / (previous - value)) * kDt;
                if (crossings == 0) firstCrossing = t;
                lastCrossing = t;
                ++crossings;
            }
            previous = value;
        }
        // The average period over the crossings found.
        return (lastCrossing - firstCrossing) / periods;
    }

    std::unique_ptr<rbWorld> world;
    rbBody* ground = nullptr;
};
