// Convex hull construction and polygon geometry: point test, ray cast, bounds, mass and
// the area below a fluid surface.
#include "physics/polygon_shape.h"

#include <cmath>
#include <cstring>
#include <new>

#include "physics/vertex_search.h"

namespace {

// rbPolygonShape::m_walkExtent of these vertices. Every turn must be left by a margin far above
// double precision's rounding of the cross product (so it is left exactly), and the turns must
// add up to one revolution (a star that winds twice turns left everywhere too).
float WalkExtent(const rbVec2* vs, int count) {
    // A return of 0 keeps the vertex scan for polygons with fewer than rb_walkPolygonVertices
    // vertices.
    if (count < rb_walkPolygonVertices) return 0.0f;
    double turning = 0.0;
    float extent = 0.0f;
    for (int i = 0; i < count; ++i) {
        // Neighbours wrap around, so vertex 0 is paired with count-1 and 1.
        const rbVec2& a = vs[i > 0 ? i - 1 : count - 1];
        const rbVec2& b = vs[i];
        const rbVec2& c = vs[i + 1 < count ? i + 1 : 0];
        double e1x = static_cast<double>(b.x) - a.x, e1y = static_cast<double>(b.y) - a.y;
        double e2x = static_cast<double>(c.x) - b.x, e2y = static_cast<double>(c.y) - b.y;
        double cross = e1x * e2y - e1y * e2x;
        double dot = e1x * e2x + e1y * e2y;
        // Taking one root of the product gives |e1|·|e2|. The test below therefore bounds the sine
        // of the turn, cross/(|e1||e2|), from below at 1e-9, whatever the edge lengths.
        double lengths = std::sqrt((e1x * e1x + e1y * e1y) * (e2x * e2x + e2y * e2y));
        // Written as !(>) so that a NaN cross product fails along with straight and right turns.
        if (!(cross > 1e-9 * lengths)) return 0.0f;
        // atan2(cross, dot) is the signed turn angle at b. For example, a square turns π/2 four
        // times, for a sum of 2π.
        turning += std::atan2(cross, dot);
        extent = rbMax(extent, rbMax(std::fabs(b.x), std::fabs(b.y)));
    }
    // A star that winds twice sums near 4π and fails this check; the tolerance is 1e-3 radians.
    if (!(std::fabs(turning - 2.0 * 3.14159265358979323846) < 1e-3)) return 0.0f;
    // Rejects a zero extent and any coordinate of magnitude 1e30 or more.
    if (!(extent > 0.0f && extent < 1e30f)) return 0.0f;
    return extent;
}

// Signed-area centroid of a counter-clockwise polygon; reports its area.
rbVec2 ComputeCentroid(const rbVec2* vs, int count, float* areaOut) {
    rbVec2 c(0.0f, 0.0f);
    float area = 0.0f;
    const float inv3 = 1.0f / 3.0f;
    for (int i = 0; i < count; ++i) {
        rbVec2 p2 = vs[i];
        rbVec2 p3 = i + 1 < count ? vs[i + 1] : vs[0];
        // Fans triangles from the origin and weights each triangle's centroid (p2+p3)/3 by its
        // signed area. For the unit square (0,0),(1,0),(1,1),(0,1), the two nonzero triangles of
        // area 0.5 give a sum of (0.5,0.5) and a total area of 1.
        float D = rbCross(p2, p3);
        float triangleArea = 0.5f * D;
        area += triangleArea;
        c += triangleArea * inv3 * (p2 + p3);
    }
    *areaOut = area;
    // An area at or below rb_epsilon leaves c as the unscaled sum; Set rejects such hulls right
    // after.
    if (area > rb_epsilon) c *= 1.0f / area;
    return c;
}

}  // namespace

// The base is copied first. CopyFrom then gives this shape storage of its own instead of sharing
// other's pointers.
rbPolygonShape::rbPolygonShape(const rbPolygonShape& other) : rbShape(other) {
    CopyFrom(other);
}

rbPolygonShape& rbPolygonShape::operator=(const rbPolygonShape& other) {
    // Guard against self-assignment: CopyFrom frees this shape's heap block before copying from
    // other's vertices, so copying a heap-backed shape onto itself would read freed memory.
    if (this != &other) {
        rbShape::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

// Only a heap block is freed; inline storage goes away with the object.
rbPolygonShape::~rbPolygonShape() {
    if (m_vertices != m_inline) rbFree(m_vertices);
}

// Nothing is kept, and callers write vertices and normals afterwards. A count of up to 8 uses
// m_inline, whose first 8 slots hold vertices and last 8 hold normals. A larger count takes one
// block of 2·count vectors, with the vertices first and the normals after them.
void rbPolygonShape::Reserve(int count) {
    if (m_vertices != m_inline) rbFree(m_vertices);
    if (count <= rb_inlinePolygonVertices) {
        m_vertices = m_inline;
        m_normals = m_inline + rb_inlinePolygonVertices;
    } else {
        m_vertices = static_cast<rbVec2*>(rbAlloc(2 * static_cast<size_t>(count) * sizeof(rbVec2)));
        m_normals = m_vertices + count;
    }
}

void rbPolygonShape::CopyFrom(const rbPolygonShape& other) {
    // The pointer is set to null after the free, so the free inside Reserve receives null (a no-op
    // for std::free) instead of freeing the block twice.
    if (m_vertices != m_inline && m_vertices != nullptr) rbFree(m_vertices);
    m_vertices = nullptr;
    m_centroid = other.m_centroid;
    Reserve(other.m_count);
    m_count = other.m_count;
    // The walk extent is copied rather than recomputed, since the vertices are copied unchanged.
    m_walkExtent = other.m_walkExtent;
    if (m_count > 0) {
        std::memcpy(m_vertices, other.m_vertices, static_cast<size_t>(m_count) * sizeof(rbVec2));
        std::memcpy(m_normals, other.m_normals, static_cast<size_t>(m_count) * sizeof(rbVec2));
    }
}

// Fallback for unusable input: a 2×2 box about the origin, with outward normals in vertex order
// and walking turned off (extent 0).
void rbPolygonShape::SetDefaultBox() {
    Reserve(4);
    m_count = 4;
    m_vertices[0].Set(-1.0f, -1.0f);
    m_vertices[1].Set(1.0f, -1.0f);
    m_vertices[2].Set(1.0f, 1.0f);
    m_vertices[3].Set(-1.0f, 1.0f);
    m_normals[0].Set(0.0f, -1.0f);
    m_normals[1].Set(1.0f, 0.0f);
    m_normals[2].Set(0.0f, 1.0f);
    m_normals[3].Set(-1.0f, 0.0f);
    m_centroid.SetZero();
    m_walkExtent = 0.0f;
}

void rbPolygonShape::Set(const rbVec2* points, int count) {
    // Fewer than 3 points cannot enclose any area.
    if (count < 3) {
        SetDefaultBox();
        return;
    }

    // Points beyond rb_maxPolygonVertices (150) are ignored, which also keeps the stack arrays
    // below in bounds.
    int n = rbMin(count, rb_maxPolygonVertices);

    rbVec2 ps[rb_maxPolygonVertices];
    int tempCount = 0;
    for (int i = 0; i < n; ++i) {
        rbVec2 v = points[i];
        bool unique = true;
        for (int j = 0; j < tempCount; ++j) {
            // The squared distance is compared with 0.5·rb_linearSlop = 0.0025, so points closer
            // than 0.05 are welded and only the first point of a cluster is kept.
            if (rbDistanceSquared(v, ps[j]) < 0.5f * rb_linearSlop) {
                unique = false;
                break;
            }
        }
        if (unique) ps[tempCount++] = v;
    }

    n = tempCount;
    // Welding can leave fewer than 3 distinct points.
    if (n < 3) {
        SetDefaultBox();
        return;
    }

    // Gift wrapping from the right-most, lowest point.
    int i0 = 0;
    // The point with the largest x, taking the lowest y among ties, is an extreme point and
    // therefore lies on the hull.
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }

    int hull[rb_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        hull[m] = ih;
        int ie = 0;
        // ie starts at 0 and is moved off ih the first time it is seen, so the candidate is never
        // the current hull point.
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            rbVec2 r = ps[ie] - ps[hull[m]];
            rbVec2 v = ps[j] - ps[hull[m]];
            float c = rbCross(r, v);
            // A negative cross product puts ps[j] to the right of the candidate edge, so ps[j]
            // replaces the candidate. After the sweep no point lies to the right, and the hull is
            // walked counter-clockwise.
            if (c < 0.0f) ie = j;
            // Among collinear candidates the farther point wins, so points in the middle of an
            // edge are skipped.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        // A hull can never hold more points than were given; stop rather than loop on
        // rounding trouble.
        if (ie == i0 || m == n) break;
    }

    // Points on one line wrap to a hull of two and have no area to divide by.
    if (m < 3) {
        SetDefaultBox();
        return;
    }

    rbVec2 vertices[rb_maxPolygonVertices];
    for (int i = 0; i < m; ++i) vertices[i] = ps[hull[i]];
    float area = 0.0f;
    // The hull is ordered counter-clockwise, so its area comes out positive.
    rbVec2 centroid = ComputeCentroid(vertices, m, &area);
    // Written as !(>) so that a NaN area from non-finite input also falls back to the box.
    if (!(area > rb_epsilon)) {
        SetDefaultBox();
        return;
    }

    // The hull waits in local arrays until this point because Reserve discards the shape's old
    // storage.
    Reserve(m);
    m_count = m;
    for (int i = 0; i < m; ++i) m_vertices[i] = vertices[i];
    for (int i = 0; i < m; ++i) {
        int i2 = i + 1 < m ? i + 1 : 0;
        rbVec2 edge = m_vertices[i2] - m_vertices[i];
        // (edge.y, -edge.x) is the edge turned clockwise, which points outward on a
        // counter-clockwise polygon. For example, edge (2,0) gives (0,-2), normalised to (0,-1).
        m_normals[i] = rbVec2(edge.y, -edge.x);
        m_normals[i].Normalize();
    }
    m_centroid = centroid;
    // Computed last, from the final vertices.
    m_walkExtent = WalkExtent(m_vertices, m_count);
}

rbShape* rbPolygonShape::Clone(rbBlockAllocator* allocator) const {
    // The shape's own memory comes from the block allocator. A heap block holding more than 8
    // vertices is separate and is freed by the destructor.
    void* mem = allocator->Allocate(sizeof(rbPolygonShape));
    return new (mem) rbPolygonShape(*this);
}

bool rbPolygonShape::TestPoint(const rbTransform& xf, const rbVec2& p) const {
    // The point is moved into the shape's frame with the inverse transform. It is inside when no
    // edge has it strictly on the outer side, so a point on an edge counts as inside. m_radius
    // plays no part.
    rbVec2 pLocal = rbMulT(xf.q, p - xf.p);
    for (int i = 0; i < m_count; ++i) {
        if (rbDot(m_normals[i], pLocal - m_vertices[i]) > 0.0f) return false;
    }
    return true;
}

bool rbPolygonShape::RayCast(rbRayCastOutput* output, const rbRayCastInput& input, const rbTransform& xf,
                             int /*childIndex*/) const {
    // Works in local coordinates, where the ray is p1 + t·d for t in [0, maxFraction].
    rbVec2 p1 = rbMulT(xf.q, input.p1 - xf.p);
    rbVec2 p2 = rbMulT(xf.q, input.p2 - xf.p);
    rbVec2 d = p2 - p1;

    float lower = 0.0f, upper = input.maxFraction;
    int index = -1;
    for (int i = 0; i < m_count; ++i) {
        // Each edge's line clips the interval; the ray meets it at t = numerator/denominator.
        float numerator = rbDot(m_normals[i], m_vertices[i] - p1);
        float denominator = rbDot(m_normals[i], d);
        // A ray parallel to an edge misses when it starts outside that edge.
        if (denominator == 0.0f) {
            if (numerator < 0.0f) return false;
        } else {
            // A negative denominator means the ray enters this edge's half-plane, which raises
            // lower. The test is multiplied through by the negative denominator, which flips the
            // inequality, so the division runs only when lower changes.
            if (denominator < 0.0f && numerator < lower * denominator) {
                lower = numerator / denominator;
                index = i;
            } else if (denominator > 0.0f && numerator < upper * denominator) {
                upper = numerator / denominator;
            }
        }
        // An empty interval means the ray misses.
        if (upper < lower) return false;
    }

    // index stays -1 when p1 starts inside every edge, and that is reported as no hit. On a hit,
    // the normal is the entering edge's normal rotated into world space.
    if (index >= 0) {
        output->fraction = lower;
        output->normal = rbMul(xf.q, m_normals[index]);
        return true;
    }
    return false;
}

void rbPolygonShape::ComputeAABB(rbAABB* aabb, const rbTransform& xf, int /*childIndex*/) const {
    // Bounds the transformed vertices and grows the box by m_radius on every side. Requires
    // m_count ≥ 1, which Set and the default box both guarantee.
    rbVec2 lower = rbMul(xf, m_vertices[0]);
    rbVec2 upper = lower;
    for (int i = 1; i < m_count; ++i) {
        rbVec2 v = rbMul(xf, m_vertices[i]);
        lower = rbMin(lower, v);
        upper = rbMax(upper, v);
    }
    rbVec2 r(m_radius, m_radius);
    aabb->lowerBound = lower - r;
    aabb->upperBound = upper + r;
}

void rbPolygonShape::ComputeMass(rbMassData* massData, float density) const {
    rbVec2 center(0.0f, 0.0f);
    float area = 0.0f;
    float I = 0.0f;

    rbVec2 s(0.0f, 0.0f);
    // Vertices are taken relative to their average s to keep the float sums small; this divides by
    // m_count.
    for (int i = 0; i < m_count; ++i) s += m_vertices[i];
    s *= 1.0f / m_count;

    const float k_inv3 = 1.0f / 3.0f;
    for (int i = 0; i < m_count; ++i) {
        rbVec2 e1 = m_vertices[i] - s;
        rbVec2 e2 = i + 1 < m_count ? m_vertices[i + 1] - s : m_vertices[0] - s;
        float D = rbCross(e1, e2);
        float triangleArea = 0.5f * D;
        area += triangleArea;
        center += triangleArea * k_inv3 * (e1 + e2);

        float ex1 = e1.x, ey1 = e1.y;
        float ex2 = e2.x, ey2 = e2.y;
        float intx2 = ex1 * ex1 + ex2 * ex1 + ex2 * ex2;
        float inty2 = ey1 * ey1 + ey2 * ey1 + ey2 * ey2;
        // Second moment of the triangle (s, s+e1, s+e2) about s: D/12 times the sum of the
        // quadratic terms in x and y.
        I += (0.25f * k_inv3 * D) * (intx2 + inty2);
    }

    massData->mass = density * area;
    // center is still relative to s here.
    center *= 1.0f / area;
    massData->center = center + s;
    massData->I =
        density * I + massData->mass * (rbDot(massData->center, massData->center) - rbDot(center, center));
}

float rbPolygonShape::ComputeSubmergedArea(const rbVec2& normal, float offset, const rbTransform& xf,
                                           rbVec2* c) const {
    // The surface is moved into local space: the normal is rotated back, and the offset is reduced
    // by the surface's component along xf.p.
    rbVec2 normalL = rbMulT(xf.q, normal);
    float offsetL = offset - rbDot(normal, xf.p);

    float depths[rb_maxPolygonVertices];
    int diveCount = 0;
    int intoIndex = -1;
    int outoIndex = -1;

    bool lastSubmerged = false;
    for (int i = 0; i < m_count; ++i) {
        // A negative depth is below the surface; the rb_epsilon margin keeps a vertex lying on the
        // surface from counting as submerged.
        depths[i] = rbDot(normalL, m_vertices[i]) - offsetL;
        bool isSubmerged = depths[i] < -rb_epsilon;
        if (i > 0) {
            if (isSubmerged) {
                if (!lastSubmerged) {
                    // intoIndex is the last dry vertex before a submerged run. outoIndex, set
                    // below, is the last submerged vertex before a dry one.
                    intoIndex = i - 1;
                    ++diveCount;
                }
            } else if (lastSubmerged) {
                outoIndex = i - 1;
                ++diveCount;
            }
        }
        lastSubmerged = isSubmerged;
    }

    switch (diveCount) {
        // No crossing between neighbours means every vertex is submerged or every vertex is dry.
        // All submerged returns the whole area at unit density with the centroid in world space;
        // all dry returns 0 and leaves c unwritten.
        case 0:
            if (lastSubmerged) {
                rbMassData md;
                ComputeMass(&md, 1.0f);
                *c = rbMul(xf, md.center);
                return md.mass;
            }
            return 0.0f;
        case 1:
            // With one crossing found, the other lies on the wrap edge from m_count-1 to 0, which
            // the loop never tests. For example, if only vertex 0 of a square is under, the loop
            // sets outoIndex to 0 and intoIndex becomes 3.
            if (intoIndex == -1) {
                intoIndex = m_count - 1;
            } else {
                outoIndex = m_count - 1;
            }
            break;
        default:
            break;
    }

    int intoIndex2 = (intoIndex + 1) % m_count;
    int outoIndex2 = (outoIndex + 1) % m_count;
    // Each crossing is interpolated along its edge by depth, lambda = -d0/(d1-d0). For example,
    // depths 1 and -3 give 0.25 of the way along.
    float intoLambda = (0.0f - depths[intoIndex]) / (depths[intoIndex2] - depths[intoIndex]);
    float outoLambda = (0.0f - depths[outoIndex]) / (depths[outoIndex2] - depths[outoIndex]);

    rbVec2 intoVec(m_vertices[intoIndex].x * (1 - intoLambda) + m_vertices[intoIndex2].x * intoLambda,
                   m_vertices[intoIndex].y * (1 - intoLambda) + m_vertices[intoIndex2].y * intoLambda);
    rbVec2 outoVec(m_vertices[outoIndex].x * (1 - outoLambda) + m_vertices[outoIndex2].x * outoLambda,
                   m_vertices[outoIndex].y * (1 - outoLambda) + m_vertices[outoIndex2].y * outoLambda);

    float area = 0.0f;
    rbVec2 center(0.0f, 0.0f);
    rbVec2 p2 = m_vertices[intoIndex2];
    const float k_inv3 = 1.0f / 3.0f;

    // Fans triangles from intoVec across the submerged vertices to outoVec, summing area and
    // area-weighted centroids as ComputeCentroid does.
    int i = intoIndex2;
    while (i != outoIndex2) {
        i = (i + 1) % m_count;
        rbVec2 p3 = i == outoIndex2 ? outoVec : m_vertices[i];
        float triangleArea = 0.5f * rbCross(p2 - intoVec, p3 - intoVec);
        area += triangleArea;
        center += triangleArea * k_inv3 * (intoVec + p2 + p3);
        p2 = p3;
    }

    // A zero area leaves the center at the local origin.
    if (area != 0.0f) center *= 1.0f / area;
    *c = rbMul(xf, center);
    return area;
}
