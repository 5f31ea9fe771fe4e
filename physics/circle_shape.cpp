// Circle geometry: point test, ray cast, bounds, mass and submerged area.
#include "physics/circle_shape.h"

#include <new>

// The copy lives in allocator memory and must be freed with the size of an rbCircleShape.
rbShape* rbCircleShape::Clone(rbBlockAllocator* allocator) const {
    void* mem = allocator->Allocate(sizeof(rbCircleShape));
    return new (mem) rbCircleShape(*this);
}

// The test is inclusive, so a point exactly on the rim counts as inside.
bool rbCircleShape::TestPoint(const rbTransform& xf, const rbVec2& p) const {
    rbVec2 center = rbMul(xf, m_p);
    rbVec2 d = p - center;
    return rbDot(d, d) <= m_radius * m_radius;
}

// Solves |s + t r|² = R² for t. With b = |s|² - R², c = s·r and rr = |r|², the roots are (-c ±
// √sigma) / rr. A negative sigma means a miss, and a ray of near-zero length is rejected.
bool rbCircleShape::RayCast(rbRayCastOutput* output, const rbRayCastInput& input, const rbTransform& xf,
                            int /*childIndex*/) const {
    rbVec2 position = rbMul(xf, m_p);
    rbVec2 s = input.p1 - position;
    float b = rbDot(s, s) - m_radius * m_radius;

    rbVec2 r = input.p2 - input.p1;
    float c = rbDot(s, r);
    float rr = rbDot(r, r);
    float sigma = c * c - rr * b;
    if (sigma < 0.0f || rr < rb_epsilon) return false;

    // The smaller root; negative when the ray starts inside.
    float a = -(c + std::sqrt(sigma));
    // a is still scaled by rr here, so the bound is maxFraction times rr; the division comes only
    // after the hit is accepted. A start point inside the circle makes a negative and reports no
    // hit.
    if (0.0f <= a && a <= input.maxFraction * rr) {
        a /= rr;
        output->fraction = a;
        // The normal points from the centre to the hit point.
        output->normal = s + a * r;
        output->normal.Normalize();
        return true;
    }
    return false;
}

void rbCircleShape::ComputeAABB(rbAABB* aabb, const rbTransform& xf, int /*childIndex*/) const {
    rbVec2 p = rbMul(xf, m_p);
    aabb->lowerBound.Set(p.x - m_radius, p.y - m_radius);
    aabb->upperBound.Set(p.x + m_radius, p.y + m_radius);
}

void rbCircleShape::ComputeMass(rbMassData* massData, float density) const {
    massData->mass = density * rb_pi * m_radius * m_radius;
    massData->center = m_p;
    // Inertia about the body origin: the disk's own 0.5 m r² plus m |p|² for its offset from the
    // origin.
    massData->I = massData->mass * (0.5f * m_radius * m_radius + rbDot(m_p, m_p));
}

float rbCircleShape::ComputeSubmergedArea(const rbVec2& normal, float offset, const rbTransform& xf,
                                          rbVec2* c) const {
    rbVec2 p = rbMul(xf, m_p);
    // l is the depth of the centre below the surface, positive inside the fluid. The circle is dry
    // when l is below -r (plus epsilon) and fully wet when l exceeds r.
    float l = -(rbDot(normal, p) - offset);
    float r = m_radius;
    if (l < -r + rb_epsilon) return 0.0f;
    if (l > r) {
        *c = p;
        return rb_pi * r * r;
    }
    float r2 = r * r;
    float l2 = l * l;
    // Area of the wet segment. At l = 0 it is r²·π/2, half the disk. com is the centroid's offset
    // along the normal; at l = 0 it comes to -4r / (3π), the centroid of a half disk.
    float area = r2 * (std::asin(l / r) + rb_pi / 2.0f) + l * std::sqrt(r2 - l2);
    float com = -2.0f / 3.0f * std::pow(r2 - l2, 1.5f) / area;
    c->x = p.x + normal.x * com;
    c->y = p.y + normal.y * com;
    return area;
}
