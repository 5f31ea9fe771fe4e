// The interfaces through which the world calls back into its user: the contact filter and
// listener that the contact manager consults, and the query and ray-cast callbacks.
#pragma once

#include "physics/math.h"
#include "physics/settings.h"

class rbFixture;
class rbContact;
struct rbManifold;

// Decides whether two fixtures may collide. The default rule uses the group index, then the
// category and mask bits.
class rbContactFilter {
public:
    virtual ~rbContactFilter() {}
    virtual bool ShouldCollide(rbFixture* fixtureA, rbFixture* fixtureB);
};

// Accumulated impulses of a solved contact, handed to the post-solve event.
struct rbContactImpulse {
    float normalImpulses[rb_maxManifoldPoints];
    float tangentImpulses[rb_maxManifoldPoints];
    int count;
};

// Contact events, delivered while the world is locked: the listener must not create or destroy
// bodies, fixtures or joints.
class rbContactListener {
public:
    virtual ~rbContactListener() {}
    virtual void BeginContact(rbContact* contact) { (void)contact; }
    virtual void EndContact(rbContact* contact) { (void)contact; }
    virtual void PreSolve(rbContact* contact, const rbManifold* oldManifold) {
        (void)contact;
        (void)oldManifold;
    }
    virtual void PostSolve(rbContact* contact, const rbContactImpulse* impulse) {
        (void)contact;
        (void)impulse;
    }
};

class rbQueryCallback {
public:
    virtual ~rbQueryCallback() {}
    // False stops the query.
    virtual bool ReportFixture(rbFixture* fixture) = 0;
};

class rbRayCastCallback {
public:
    virtual ~rbRayCastCallback() {}
    // 0 ends the cast, a fraction in (0, 1] clips the ray there, a negative value ignores the
    // fixture and leaves the ray unchanged.
    virtual float ReportFixture(rbFixture* fixture, const rbVec2& point, const rbVec2& normal,
                                float fraction) = 0;
};
