// The game's two rules inside the physics step: a conveyor body's surface speed becomes the
// contact's tangent speed, and one-way platforms let things pass from below. Everything else
// objects do on contact they poll from their bodies in their own updates. The stairs query
// (QueryCallback) finds the stairs shape containing a point.
#pragma once

#include "physics/world_callbacks.h"

class Level;
class rbFixture;

class ContactListener : public rbContactListener {
public:
    explicit ContactListener(Level* level) : level_(level) {}
    void PreSolve(rbContact* contact, const rbManifold* oldManifold) override;

private:
    Level* level_;
};

class QueryCallback : public rbQueryCallback {
public:
    explicit QueryCallback(const rbVec2& p) : point(p) {}
    bool ReportFixture(rbFixture* fixture) override;

    rbVec2 point;
    rbFixture* found = nullptr;
};
