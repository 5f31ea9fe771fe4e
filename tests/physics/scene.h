// A world with the game's settings and builders for the bodies the physics tests drop into it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "physics/body.h"
#include "physics/contact.h"
#include "physics/edge_shape.h"
#include "physics/fixture.h"
#include "physics/world.h"
#include "physics/world_callbacks.h"
#include "tests/physics/test_shapes.h"

// Holds the world in a unique_ptr, so the world goes when the Scene does. The body pointers handed
// out come from world->CreateBody.
struct Scene {
    // Every Step uses the same fixed time step and iteration counts, so runs repeat exactly.
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    // The default gravity pulls 15 units per second squared down y.
    explicit Scene(rbVec2 gravity = rbVec2(0.0f, -15.0f)) : world(std::make_unique<rbWorld>(gravity)) {}

    // A count of zero or less runs no step.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            world->Step(kStep, kVelocityIterations, kPositionIterations);
        }
    }

    rbBody* AddBody(rbBodyType type, rbVec2 position, float angle = 0.0f) {
        rbBodyDef def;
        def.type = type;
        def.position = position;
        def.angle = angle;
        return world->CreateBody(&def);
    }

    // def.shape points at the caller's shape only for the CreateFixture call. In AddBox, that
    // shape is a temporary that lives until the end of the full expression.
    static rbFixture* Attach(rbBody* body, const rbShape& shape, float density, float friction = 0.2f,
                             float restitution = 0.0f, bool sensor = false) {
        rbFixtureDef def;
        def.shape = &shape;
        def.density = density;
        def.friction = friction;
        def.restitution = restitution;
        def.isSensor = sensor;
        return body->CreateFixture(&def);
    }

    rbBody* AddBox(rbBodyType type, rbVec2 position, float hx, float hy, float density = 1.0f,
                   float friction = 0.2f, float restitution = 0.0f, float angle = 0.0f) {
        rbBody* body = AddBody(type, position, angle);
        Attach(body, MakeBox(hx, hy), density, friction, restitution);
        return body;
    }

    rbBody* AddCircle(rbBodyType type, rbVec2 position, float radius, float density = 1.0f,
                      float friction = 0.2f, float restitution = 0.0f) {
        rbBody* body = AddBody(type, position);
        Attach(body, MakeCircle(radius), density, friction, restitution);
        return body;
    }

    // A static two-sided segment.
    rbBody* AddEdge(rbVec2 a, rbVec2 b, float friction = 0.2f, float restitution = 0.0f) {
        // The body sits at the origin, so a and b are also world points. Density 0 fits a static
        // body.
        rbBody* body = AddBody(rb_staticBody, rbVec2(0.0f, 0.0f));
        rbEdgeShape edge;
        edge.Set(a, b);
        Attach(body, edge, 0.0f, friction, restitution);
        return body;
    }

    std::unique_ptr<rbWorld> world;
};

// Counts the contact events and lets a test act inside them.
struct RecordingListener : rbContactListener {
    // Counters rise before the hooks run, so a hook already sees its own event counted.
    void BeginContact(rbContact* contact) override {
        ++begins;
        if (onBegin) onBegin(contact);
    }
    void EndContact(rbContact* contact) override {
        ++ends;
        if (onEnd) onEnd(contact);
    }
    void PreSolve(rbContact* contact, const rbManifold*) override {
        ++preSolves;
        if (onPreSolve) onPreSolve(contact);
    }
    void PostSolve(rbContact* contact, const rbContactImpulse* impulse) override {
        ++postSolves;
        if (onPostSolve) onPostSolve(contact, impulse);
    }

    int begins = 0;
    int ends = 0;
    int preSolves = 0;
    int postSolves = 0;
    // An empty hook is skipped, and only the counter moves.
    std::function<void(rbContact*)> onBegin;
    std::function<void(rbContact*)> onEnd;
    std::function<void(rbContact*)> onPreSolve;
    std::function<void(rbContact*, const rbContactImpulse*)> onPostSolve;
};

// Takes the engine's reports of refused calls while it lives, in place of the default handler
// (which stops a debug build at an assertion for a locked world), and restores the previous one.
struct MisuseRecorder {
    struct Report {
        rbMisuse kind;
        std::string message;
    };

    // Saves the previous handler and the previously active recorder, so recorders nest. They must
    // end in reverse order of creation for the destructor to restore both correctly.
    MisuseRecorder() : previous(rbSetMisuseHandler(&Record)), outer(active) { active = this; }
    ~MisuseRecorder() {
        active = outer;
        rbSetMisuseHandler(previous);
    }
    MisuseRecorder(const MisuseRecorder&) = delete;
    MisuseRecorder& operator=(const MisuseRecorder&) = delete;

    // Scans every report, so repeats of one kind each count.
    int Count(rbMisuse kind) const {
        int n = 0;
        for (const Report& r : reports) n += r.kind == kind ? 1 : 0;
        return n;
    }

    std::vector<Report> reports;

private:
    // Copies the message into a string and files it with the innermost live recorder.
    static void Record(rbMisuse kind, const char* message) { active->reports.push_back({kind, message}); }

    static inline MisuseRecorder* active = nullptr;
    rbMisuseHandler previous;
    MisuseRecorder* outer;
};
