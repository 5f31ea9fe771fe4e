// Abstract collision shape and the records its operations fill: mass data and ray casts.
// Shapes live in body coordinates; fixtures keep clones in the world's block allocator.
#pragma once

#include "physics/block_allocator.h"
#include "physics/math.h"

// A skin radius the collision can use: the contact tests square it, so its square must be finite
// too (which also refuses NaN and the infinities).
inline bool rbIsUsableRadius(float radius) {
    return rbIsValid(radius * radius);
}

struct rbMassData {
    float mass = 0.0f;
    rbVec2 center;   // centre of mass in body coordinates
    float I = 0.0f;  // rotational inertia about the body origin
};

struct rbRayCastInput {
    rbVec2 p1, p2;
    float maxFraction = 1.0f;
};

struct rbRayCastOutput {
    rbVec2 normal;
    float fraction = 0.0f;
};

class rbShape {
public:
    enum Type { e_circle = 0, e_edge = 1, e_polygon = 2, e_chain = 3, e_typeCount = 4 };

    virtual ~rbShape() {}

    virtual rbShape* Clone(rbBlockAllocator* allocator) const = 0;
    virtual int GetChildCount() const = 0;
    virtual bool TestPoint(const rbTransform& xf, const rbVec2& p) const = 0;
    virtual bool RayCast(rbRayCastOutput* output, const rbRayCastInput& input, const rbTransform& xf,
                         int childIndex) const = 0;
    virtual void ComputeAABB(rbAABB* aabb, const rbTransform& xf, int childIndex) const = 0;
    virtual void ComputeMass(rbMassData* massData, float density) const = 0;
    // Area of the part on the side dot(normal, x) < offset (world coordinates); writes its
    // centroid to c when the area is not zero.
    virtual float ComputeSubmergedArea(const rbVec2& normal, float offset, const rbTransform& xf,
                                       rbVec2* c) const = 0;

    Type GetType() const { return m_type; }

    Type m_type;
    float m_radius;

protected:
    rbShape(Type type, float radius) : m_type(type), m_radius(radius) {}
    rbShape(const rbShape&) = default;
    rbShape& operator=(const rbShape&) = default;
};
