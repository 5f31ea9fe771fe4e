// Buoyancy and drag of bodies in a fluid below a straight surface.
#include "physics/buoyancy_controller.h"

#include <new>

#include "physics/block_allocator.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/world.h"

namespace {

// Smaller wet areas get no force, so a body grazing the surface does not jitter.
constexpr float kMinSubmergedArea = 0.00007f;

}  // namespace

// Builds the controller by placement new in a block taken from the allocator, copying every
// setting from this def. The block must be released only through Destroy, which frees the same
// size.
rbController* rbBuoyancyControllerDef::Create(rbBlockAllocator* allocator) {
    void* memory = allocator->Allocate(sizeof(rbBuoyancyController));
    return new (memory) rbBuoyancyController(this);
}

rbBuoyancyController::rbBuoyancyController(const rbBuoyancyControllerDef* def)
    : normal(def->normal),
      offset(def->offset),
      density(def->density),
      velocity(def->velocity),
      linearDrag(def->linearDrag),
      angularDrag(def->angularDrag),
      useDensity(def->useDensity),
      useWorldGravity(def->useWorldGravity),
      gravity(def->gravity) {}

// The destructor is run by hand because the object was built by placement new; the memory then
// goes back to the allocator with the size that Create used.
void rbBuoyancyController::Destroy(rbBlockAllocator* allocator) {
    this->~rbBuoyancyController();
    allocator->Free(this, sizeof(rbBuoyancyController));
}

// The time step is unused, so forces are applied once per call and are not scaled by its length.
void rbBuoyancyController::Step(const rbTimeStep& step) {
    (void)step;
    if (m_bodyList == nullptr) {
        return;
    }
    // Re-reading the world's gravity on every call means later changes to world gravity take
    // effect here; otherwise the gravity field keeps the value from the def.
    if (useWorldGravity) {
        gravity = m_world->GetGravity();
    }

    for (rbControllerEdge* edge = m_bodyList; edge; edge = edge->nextBody) {
        rbBody* body = edge->body;
        // Sleeping or inactive bodies, and bodies with no fixtures, get no forces.
        if (!body->IsAwake() || !body->IsActive() || body->m_fixtureList == nullptr) {
            continue;
        }

        rbVec2 areaCentroid(0.0f, 0.0f);
        rbVec2 massCentroid(0.0f, 0.0f);
        float area = 0.0f;
        float mass = 0.0f;
        // Sums each fixture's wet area and area-weighted centroid. For example, areas 1 and 3 with
        // centroids at x 0 and x 4 give a mean x of (0 + 12) / 4 = 3. The mass sum weights area by
        // fixture density only when useDensity is set. sc starts at zero, so a fixture that
        // returns 0 without writing its centroid adds nothing.
        for (rbFixture* fixture = body->m_fixtureList; fixture; fixture = fixture->m_next) {
            rbVec2 sc(0.0f, 0.0f);
            float sarea = fixture->m_shape->ComputeSubmergedArea(normal, offset, body->m_xf, &sc);
            area += sarea;
            areaCentroid += sarea * sc;
            float shapeDensity = useDensity ? fixture->m_density : 1.0f;
            mass += sarea * shapeDensity;
            massCentroid += sarea * shapeDensity * sc;
        }

        // With density weighting, fixtures of density 0 leave no mass to put a centre on.
        if (area < kMinSubmergedArea || mass <= 0.0f) {
            continue;
        }

        areaCentroid *= 1.0f / area;
        massCentroid *= 1.0f / mass;

        // Wet centres are worked out for static and kinematic bodies too, but only dynamic bodies
        // receive forces.
        if (body->m_type != rb_dynamicBody) {
            continue;
        }

        // The force is density times wet area, opposite to gravity, applied at the mass-weighted
        // centre. For example, density 2, area 0.5 and gravity (0, -10) give (0, 10).
        rbVec2 buoyancyForce = -density * area * gravity;
        body->ApplyForce(buoyancyForce, massCentroid);

        // This is the body's velocity at the wet centre: the linear velocity plus the angular
        // velocity crossed with the offset from the world centre of mass.
        rbVec2 pointVelocity =
            body->m_linearVelocity + rbCross(body->m_angularVelocity, areaCentroid - body->m_sweep.c);
        rbVec2 dragForce = -linearDrag * area * (pointVelocity - velocity);
        body->ApplyForce(dragForce, areaCentroid);

        // The mass check keeps the division finite. The torque is angularDrag times angular
        // velocity times area times inertia over mass, with its sign set against the spin.
        if (body->m_mass > 0.0f) {
            body->ApplyTorque(angularDrag * body->m_angularVelocity * area *
                              (-body->GetInertia() / body->m_mass));
        }
    }
}
