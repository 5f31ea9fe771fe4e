// A scene of hinges for the solver tests: a chain of links from a static anchor, a dynamic hub
// with spokes hinged all round it, and a motorised and a limited hinge.
#pragma once

#include <cmath>
#include <vector>

#include "physics/joints/revolute_joint.h"
#include "tests/physics/scene.h"

// The joint is anchored at a world point. The cast matches the revolute def passed to CreateJoint.
inline rbRevoluteJoint* Hinge(rbWorld* world, rbBody* a, rbBody* b, rbVec2 anchor) {
    rbRevoluteJointDef def;
    def.Initialize(a, b, anchor);
    return static_cast<rbRevoluteJoint*>(world->CreateJoint(&def));
}

// The flap of the limited hinge comes to rest on its limit within about 20 steps.
struct HingeScene {
    // Gravity is −15 along y.
    HingeScene(int links, int spokes) : scene(rbVec2(0.0f, -15.0f)) {
        rbBody* anchor = scene.AddCircle(rb_staticBody, rbVec2(-10.0f, 20.0f), 0.1f);
        rbBody* previous = anchor;
        for (int i = 0; i < links; ++i) {
            rbBody* link =
                scene.AddBox(rb_dynamicBody, rbVec2(-9.75f + 0.5f * i, 20.0f), 0.25f, 0.0625f, 20.0f);
            // Only the chain's hinges are stored; spoke hinges are not kept.
            chain.push_back(Hinge(scene.world.get(), previous, link, rbVec2(-10.0f + 0.5f * i, 20.0f)));
            previous = link;
        }
        if (spokes > 0) {
            rbBody* hub = scene.AddCircle(rb_dynamicBody, rbVec2(10.0f, 10.0f), 1.0f);
            for (int i = 0; i < spokes; ++i) {
                // Spokes are spaced evenly around the full circle.
                float angle = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(spokes);
                rbVec2 dir(std::cos(angle), std::sin(angle));
                // Centred 1.5 from the hub and turned to its angle, a spoke of half length 0.4 has
                // its inner end at 1.1, where its hinge goes.
                rbBody* spoke = scene.AddBox(rb_dynamicBody, rbVec2(10.0f, 10.0f) + 1.5f * dir, 0.4f, 0.1f,
                                             1.0f, 0.2f, 0.0f, angle);
                Hinge(scene.world.get(), hub, spoke, rbVec2(10.0f, 10.0f) + 1.1f * dir);
            }
        }
        rbBody* ground = scene.AddBox(rb_staticBody, rbVec2(0.0f, -30.0f), 50.0f, 1.0f);
        rbBody* wheel = scene.AddCircle(rb_dynamicBody, rbVec2(20.0f, -25.0f), 1.0f);
        rbRevoluteJointDef motor;
        // Hinged at the wheel centre, the motor drives toward speed 3 with torque at most 50.
        motor.Initialize(ground, wheel, wheel->GetPosition());
        motor.enableMotor = true;
        motor.motorSpeed = 3.0f;
        motor.maxMotorTorque = 50.0f;
        motorised = static_cast<rbRevoluteJoint*>(scene.world->CreateJoint(&motor));
        rbBody* flap = scene.AddBox(rb_dynamicBody, rbVec2(25.0f, -25.0f), 1.0f, 0.1f);
        rbRevoluteJointDef limit;
        // The flap is centred at x 25 with half length 1, so the hinge at x 24 is its left end. It
        // may swing between −0.1 and 0.1.
        limit.Initialize(ground, flap, rbVec2(24.0f, -25.0f));
        limit.enableLimit = true;
        limit.lowerAngle = -0.1f;
        limit.upperAngle = 0.1f;
        limited = static_cast<rbRevoluteJoint*>(scene.world->CreateJoint(&limit));
    }

    Scene scene;
    std::vector<rbRevoluteJoint*> chain;
    // Both pointers are set unconditionally in the constructor body.
    rbRevoluteJoint* motorised;
    rbRevoluteJoint* limited;
};
