// Edge against circle and edge against polygon. Ghost neighbours restrict the directions in
// which an edge may push, so shapes slide over joined edges without catching on inner corners.
#include "physics/circle_shape.h"
#include "physics/collision.h"
#include "physics/edge_shape.h"
#include "physics/polygon_shape.h"

// Q is the circle centre in the edge's frame. u and v are unnormalised weights along the edge: v ≤
// 0 puts Q before A, and u ≤ 0 puts it past B. For A (0,0), B (2,0) and Q (1,1), both equal 2.
void rbCollideEdgeAndCircle(rbManifold* manifold, const rbEdgeShape* edgeA, const rbTransform& xfA,
                            const rbCircleShape* circleB, const rbTransform& xfB) {
    manifold->pointCount = 0;

    rbVec2 Q = rbMulT(xfA, rbMul(xfB, circleB->m_p));
    rbVec2 A = edgeA->m_vertex1, B = edgeA->m_vertex2;
    rbVec2 e = B - A;

    float u = rbDot(e, B - Q);
    float v = rbDot(e, Q - A);
    float radius = edgeA->m_radius + circleB->m_radius;

    rbContactFeature cf;
    cf.indexB = 0;
    cf.typeB = rbContactFeature::e_vertex;

    if (v <= 0.0f) {
        rbVec2 d = Q - A;
        if (rbDot(d, d) > radius * radius) return;
        // Q in the previous edge's face region belongs to that edge.
        if (edgeA->m_hasVertex0) {
            rbVec2 A1 = edgeA->m_vertex0;
            rbVec2 e1 = A - A1;
            if (rbDot(e1, A - Q) > 0.0f) return;
        }
        // Vertex A is recorded as feature index 0 on the edge; the circle is always vertex 0.
        cf.indexA = 0;
        cf.typeA = rbContactFeature::e_vertex;
        manifold->pointCount = 1;
        manifold->type = rbManifold::e_circles;
        manifold->localNormal.SetZero();
        manifold->localPoint = A;
        manifold->points[0].id.key = 0;
        manifold->points[0].id.cf = cf;
        manifold->points[0].localPoint = circleB->m_p;
        return;
    }

    if (u <= 0.0f) {
        rbVec2 d = Q - B;
        if (rbDot(d, d) > radius * radius) return;
        // When Q projects forward onto the next edge (positive dot with e2), that edge owns the
        // contact, so this one reports nothing.
        if (edgeA->m_hasVertex3) {
            rbVec2 B2 = edgeA->m_vertex3;
            rbVec2 e2 = B2 - B;
            if (rbDot(e2, Q - B) > 0.0f) return;
        }
        // Vertex B is feature index 1.
        cf.indexA = 1;
        cf.typeA = rbContactFeature::e_vertex;
        manifold->pointCount = 1;
        manifold->type = rbManifold::e_circles;
        manifold->localNormal.SetZero();
        manifold->localPoint = B;
        manifold->points[0].id.key = 0;
        manifold->points[0].id.cf = cf;
        manifold->points[0].localPoint = circleB->m_p;
        return;
    }

    float den = rbDot(e, e);
    // P is the closest point on the segment: (u·A + v·B) / |e|². In the example above this is (2A
    // + 2B) / 4 = (1,0).
    rbVec2 P = (1.0f / den) * (u * A + v * B);
    rbVec2 d = Q - P;
    if (rbDot(d, d) > radius * radius) return;

    // The edge is two-sided: the perpendicular is flipped to the side where Q lies.
    rbVec2 n(-e.y, e.x);
    if (rbDot(n, Q - A) < 0.0f) n.Set(-n.x, -n.y);
    n.Normalize();

    cf.indexA = 0;
    cf.typeA = rbContactFeature::e_face;
    manifold->pointCount = 1;
    manifold->type = rbManifold::e_faceA;
    manifold->localNormal = n;
    manifold->localPoint = A;
    manifold->points[0].id.key = 0;
    manifold->points[0].id.cf = cf;
    manifold->points[0].localPoint = circleB->m_p;
}

namespace {

// Candidate separating axis: whose normals it comes from, which face, and how far apart the shapes
// are along it. e_unknown means no usable axis was found.
struct rbEPAxis {
    enum Type { e_unknown = 0, e_edgeA = 1, e_edgeB = 2 };

    Type type = e_unknown;
    int index = 0;
    float separation = 0.0f;
};

// Copy of polygon B in the edge's frame. Its fixed arrays limit the count to
// rb_maxPolygonVertices.
struct rbTempPolygon {
    rbVec2 vertices[rb_maxPolygonVertices];
    rbVec2 normals[rb_maxPolygonVertices];
    int count = 0;
};

// Face that the incident points are clipped against. The two side planes pass through v1 and v2
// and face outward along the face, so only points between the ends survive clipping.
struct rbReferenceFace {
    int i1 = 0, i2 = 0;
    rbVec2 v1, v2;
    rbVec2 normal;
    rbVec2 sideNormal1;
    float sideOffset1 = 0.0f;
    rbVec2 sideNormal2;
    float sideOffset2 = 0.0f;
};

// State for one edge-against-polygon test. Collide fills every field before it calls the two
// separation helpers, which read them. Each call to rbCollideEdgeAndPolygon uses a fresh instance.
class rbEPCollider {
public:
    void Collide(rbManifold* manifold, const rbEdgeShape* edgeA, const rbTransform& xfA,
                 const rbPolygonShape* polygonB, const rbTransform& xfB);

private:
    rbEPAxis ComputeEdgeSeparation() const;
    rbEPAxis ComputePolygonSeparation() const;

    rbTempPolygon m_polygonB;
    rbTransform m_xf;
    rbVec2 m_centroidB;
    rbVec2 m_v0, m_v1, m_v2, m_v3;
    rbVec2 m_normal0, m_normal1, m_normal2;
    rbVec2 m_normal;
    rbVec2 m_lowerLimit, m_upperLimit;
    float m_radius = 0.0f;
    bool m_front = false;
};

void rbEPCollider::Collide(rbManifold* manifold, const rbEdgeShape* edgeA, const rbTransform& xfA,
                           const rbPolygonShape* polygonB, const rbTransform& xfB) {
    // m_xf maps B's body frame into A's. All of the geometry below works in the edge's frame.
    m_xf = rbMulT(xfA, xfB);
    m_centroidB = rbMul(m_xf, polygonB->m_centroid);

    m_v0 = edgeA->m_vertex0;
    m_v1 = edgeA->m_vertex1;
    m_v2 = edgeA->m_vertex2;
    m_v3 = edgeA->m_vertex3;

    bool hasVertex0 = edgeA->m_hasVertex0;
    bool hasVertex3 = edgeA->m_hasVertex3;

    rbVec2 edge1 = m_v2 - m_v1;
    edge1.Normalize();
    // The normal is the edge direction turned clockwise: an edge from (0,0) to (1,0) gets (0,-1).
    // offset1 is B's centroid's signed distance on that side.
    m_normal1.Set(edge1.y, -edge1.x);
    float offset1 = rbDot(m_normal1, m_centroidB - m_v1);
    float offset0 = 0.0f, offset2 = 0.0f;
    bool convex1 = false, convex2 = false;

    if (hasVertex0) {
        rbVec2 edge0 = m_v1 - m_v0;
        edge0.Normalize();
        m_normal0.Set(edge0.y, -edge0.x);
        // A corner counts as convex when the turn from the neighbour into this edge is
        // non-negative. convex1 also accepts a straight continuation, which convex2 does not.
        convex1 = rbCross(edge0, edge1) >= 0.0f;
        offset0 = rbDot(m_normal0, m_centroidB - m_v0);
    }
    if (hasVertex3) {
        rbVec2 edge2 = m_v3 - m_v2;
        edge2.Normalize();
        m_normal2.Set(edge2.y, -edge2.x);
        convex2 = rbCross(edge1, edge2) > 0.0f;
        offset2 = rbDot(m_normal2, m_centroidB - m_v2);
    }

    // Decides which side of the edge B is on, and which of B's normals may serve as axes. At a
    // convex corner either adjacent face being non-negative is enough; at a concave corner both
    // must be. For example, with both corners convex and offsets -1, 0.5 and -1, m_front is true.
    // m_lowerLimit and m_upperLimit bound the allowed axis normals.
    if (hasVertex0 && hasVertex3) {
        if (convex1 && convex2) {
            m_front = offset0 >= 0.0f || offset1 >= 0.0f || offset2 >= 0.0f;
            if (m_front) {
                m_normal = m_normal1;
                m_lowerLimit = m_normal0;
                m_upperLimit = m_normal2;
            } else {
                m_normal = -m_normal1;
                m_lowerLimit = -m_normal1;
                m_upperLimit = -m_normal1;
            }
        } else if (convex1) {
            m_front = offset0 >= 0.0f || (offset1 >= 0.0f && offset2 >= 0.0f);
            if (m_front) {
                m_normal = m_normal1;
                m_lowerLimit = m_normal0;
                m_upperLimit = m_normal1;
            } else {
                m_normal = -m_normal1;
                m_lowerLimit = -m_normal2;
                m_upperLimit = -m_normal1;
            }
        } else if (convex2) {
            m_front = offset2 >= 0.0f || (offset0 >= 0.0f && offset1 >= 0.0f);
            if (m_front) {
                m_normal = m_normal1;
                m_lowerLimit = m_normal1;
                m_upperLimit = m_normal2;
            } else {
                m_normal = -m_normal1;
                m_lowerLimit = -m_normal1;
                m_upperLimit = -m_normal0;
            }
        } else {
            m_front = offset0 >= 0.0f && offset1 >= 0.0f && offset2 >= 0.0f;
            if (m_front) {
                m_normal = m_normal1;
                m_lowerLimit = m_normal1;
                m_upperLimit = m_normal1;
            } else {
                m_normal = -m_normal1;
                m_lowerLimit = -m_normal2;
                m_upperLimit = -m_normal0;
            }
        }
    } else if (hasVertex0) {
        if (convex1) {
            m_front = offset0 >= 0.0f || offset1 >= 0.0f;
            if (m_front) {
                m_normal = m_normal1;
                m_lowerLimit = m_normal0;
                m_upperLimit = -m_normal1;
            } else {
                m_normal = -m_normal1;
                m_lowerLimit = m_normal1;
                m_upperLimit = -m_normal1;
            }
        } else {
            m_front = offset0 >= 0.0f && offset1 >= 0.0f;
            if (m_front) {
                m_normal = m_normal1;
                m_lowerLimit = m_normal1;
                m_upperLimit = -m_normal1;
            } else {
                m_normal = -m_normal1;
                m_lowerLimit = m_normal1;
                m_upperLimit = -m_normal0;
            }
        }
    } else if (hasVertex3) {
        if (convex2) {
            m_front = offset1 >= 0.0f || offset2 >= 0.0f;
            if (m_front) {
                m_normal = m_normal1;
                m_lowerLimit = -m_normal1;
                m_upperLimit = m_normal2;
            } else {
                m_normal = -m_normal1;
                m_lowerLimit = -m_normal1;
                m_upperLimit = m_normal1;
            }
        } else {
            m_front = offset1 >= 0.0f && offset2 >= 0.0f;
            if (m_front) {
                m_normal = m_normal1;
                m_lowerLimit = -m_normal1;
                m_upperLimit = m_normal1;
            } else {
                m_normal = -m_normal1;
                m_lowerLimit = -m_normal2;
                m_upperLimit = m_normal1;
            }
        }
    } else {
        // With no ghosts, the side is just the sign of offset1. Both limits are set to the
        // opposite normal, so nothing restricts the axes.
        m_front = offset1 >= 0.0f;
        if (m_front) {
            m_normal = m_normal1;
            m_lowerLimit = -m_normal1;
            m_upperLimit = -m_normal1;
        } else {
            m_normal = -m_normal1;
            m_lowerLimit = m_normal1;
            m_upperLimit = m_normal1;
        }
    }

    // Vertices get the full transform, while normals are only rotated.
    m_polygonB.count = polygonB->m_count;
    for (int i = 0; i < polygonB->m_count; ++i) {
        m_polygonB.vertices[i] = rbMul(m_xf, polygonB->m_vertices[i]);
        m_polygonB.normals[i] = rbMul(m_xf.q, polygonB->m_normals[i]);
    }

    // Shapes closer than twice rb_polygonRadius still count as touching. This fixed value is used
    // in place of either shape's stored radius.
    m_radius = 2.0f * rb_polygonRadius;
    manifold->pointCount = 0;

    rbEPAxis edgeAxis = ComputeEdgeSeparation();
    if (edgeAxis.type == rbEPAxis::e_unknown) return;
    // B lies beyond the margin along the edge's normal, so the manifold stays at zero points.
    if (edgeAxis.separation > m_radius) return;

    rbEPAxis polygonAxis = ComputePolygonSeparation();
    // Any polygon axis that clears the margin also separates the shapes.
    if (polygonAxis.type != rbEPAxis::e_unknown && polygonAxis.separation > m_radius) return;

    // Hysteresis keeps the chosen axis from flipping between steps.
    const float k_relativeTol = 0.98f;
    const float k_absoluteTol = 0.001f;

    // The polygon axis wins only if it is clearly better. For example, edge separation -0.1 sets
    // the threshold at 0.98 × -0.1 + 0.001 = -0.097, so a polygon separation of -0.09 wins.
    rbEPAxis primaryAxis;
    if (polygonAxis.type == rbEPAxis::e_unknown) {
        primaryAxis = edgeAxis;
    } else if (polygonAxis.separation > k_relativeTol * edgeAxis.separation + k_absoluteTol) {
        primaryAxis = polygonAxis;
    } else {
        primaryAxis = edgeAxis;
    }

    rbClipVertex ie[2];
    rbReferenceFace rf;
    if (primaryAxis.type == rbEPAxis::e_edgeA) {
        manifold->type = rbManifold::e_faceA;

        // The incident face of B is the one whose normal points most against m_normal, giving the
        // smallest dot product.
        int bestIndex = 0;
        float bestValue = rbDot(m_normal, m_polygonB.normals[0]);
        for (int i = 1; i < m_polygonB.count; ++i) {
            float value = rbDot(m_normal, m_polygonB.normals[i]);
            if (value < bestValue) {
                bestValue = value;
                bestIndex = i;
            }
        }

        int i1 = bestIndex;
        int i2 = i1 + 1 < m_polygonB.count ? i1 + 1 : 0;

        // The ids record face 0 of the edge against vertex i1 or i2 of B.
        ie[0].v = m_polygonB.vertices[i1];
        ie[0].id.cf.indexA = 0;
        ie[0].id.cf.indexB = static_cast<uint8_t>(i1);
        ie[0].id.cf.typeA = rbContactFeature::e_face;
        ie[0].id.cf.typeB = rbContactFeature::e_vertex;

        ie[1].v = m_polygonB.vertices[i2];
        ie[1].id.cf.indexA = 0;
        ie[1].id.cf.indexB = static_cast<uint8_t>(i2);
        ie[1].id.cf.typeA = rbContactFeature::e_face;
        ie[1].id.cf.typeB = rbContactFeature::e_vertex;

        // Seen from the back, the face's vertices swap order and its normal is negated, so the
        // face still faces B.
        if (m_front) {
            rf.i1 = 0;
            rf.i2 = 1;
            rf.v1 = m_v1;
            rf.v2 = m_v2;
            rf.normal = m_normal1;
        } else {
            rf.i1 = 1;
            rf.i2 = 0;
            rf.v1 = m_v2;
            rf.v2 = m_v1;
            rf.normal = -m_normal1;
        }
    } else {
        // B's face is the reference, so the edge's two vertices are the incident points. Their ids
        // are written with the edge as vertex and B as face, and are swapped back when stored.
        manifold->type = rbManifold::e_faceB;

        ie[0].v = m_v1;
        ie[0].id.cf.indexA = 0;
        ie[0].id.cf.indexB = static_cast<uint8_t>(primaryAxis.index);
        ie[0].id.cf.typeA = rbContactFeature::e_vertex;
        ie[0].id.cf.typeB = rbContactFeature::e_face;

        ie[1].v = m_v2;
        ie[1].id.cf.indexA = 0;
        ie[1].id.cf.indexB = static_cast<uint8_t>(primaryAxis.index);
        ie[1].id.cf.typeA = rbContactFeature::e_vertex;
        ie[1].id.cf.typeB = rbContactFeature::e_face;

        rf.i1 = primaryAxis.index;
        rf.i2 = rf.i1 + 1 < m_polygonB.count ? rf.i1 + 1 : 0;
        rf.v1 = m_polygonB.vertices[rf.i1];
        rf.v2 = m_polygonB.vertices[rf.i2];
        rf.normal = m_polygonB.normals[rf.i1];
    }

    // The tangent (normal.y, -normal.x) and its negation give the two side planes. Their offsets
    // pass through v1 and v2 respectively.
    rf.sideNormal1.Set(rf.normal.y, -rf.normal.x);
    rf.sideNormal2 = -rf.sideNormal1;
    rf.sideOffset1 = rbDot(rf.sideNormal1, rf.v1);
    rf.sideOffset2 = rbDot(rf.sideNormal2, rf.v2);

    rbClipVertex clipPoints1[2];
    rbClipVertex clipPoints2[2];
    // Fewer than rb_maxManifoldPoints points after either clip means the incident segment misses
    // the reference face, so no contact is reported.
    int np = rbClipSegmentToLine(clipPoints1, ie, rf.sideNormal1, rf.sideOffset1, rf.i1);
    if (np < rb_maxManifoldPoints) return;
    np = rbClipSegmentToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2);
    if (np < rb_maxManifoldPoints) return;

    // The local normal and point belong to the reference shape's own body frame. For the polygon
    // they are taken from its untransformed arrays at rf.i1.
    if (primaryAxis.type == rbEPAxis::e_edgeA) {
        manifold->localNormal = rf.normal;
        manifold->localPoint = rf.v1;
    } else {
        manifold->localNormal = polygonB->m_normals[rf.i1];
        manifold->localPoint = polygonB->m_vertices[rf.i1];
    }

    int pointCount = 0;
    for (int i = 0; i < rb_maxManifoldPoints; ++i) {
        // A clipped point is kept only while it is within the margin of the reference face.
        float separation = rbDot(rf.normal, clipPoints2[i].v - rf.v1);
        if (separation <= m_radius) {
            rbManifoldPoint* cp = manifold->points + pointCount;
            if (primaryAxis.type == rbEPAxis::e_edgeA) {
                // For an edge reference the points belong to B, so they go back into B's frame.
                // For a polygon reference the points are the edge's, already in A's frame, and the
                // id fields are swapped so that A names the edge.
                cp->localPoint = rbMulT(m_xf, clipPoints2[i].v);
                cp->id = clipPoints2[i].id;
            } else {
                cp->localPoint = clipPoints2[i].v;
                cp->id.cf.typeA = clipPoints2[i].id.cf.typeB;
                cp->id.cf.typeB = clipPoints2[i].id.cf.typeA;
                cp->id.cf.indexA = clipPoints2[i].id.cf.indexB;
                cp->id.cf.indexB = clipPoints2[i].id.cf.indexA;
            }
            ++pointCount;
        }
    }
    manifold->pointCount = pointCount;
}

// The separation along m_normal is the smallest offset of any of B's vertices from v1, that is,
// the depth of B's deepest point.
rbEPAxis rbEPCollider::ComputeEdgeSeparation() const {
    rbEPAxis axis;
    axis.type = rbEPAxis::e_edgeA;
    axis.index = m_front ? 0 : 1;
    axis.separation = rb_maxFloat;
    for (int i = 0; i < m_polygonB.count; ++i) {
        float s = rbDot(m_normal, m_polygonB.vertices[i] - m_v1);
        if (s < axis.separation) axis.separation = s;
    }
    return axis;
}

// Each negated polygon normal faces the edge. Its separation is the nearer of the edge's two
// vertices measured from that face. perp, tangent to m_normal, decides which limit applies.
rbEPAxis rbEPCollider::ComputePolygonSeparation() const {
    rbEPAxis axis;
    axis.type = rbEPAxis::e_unknown;
    axis.index = -1;
    axis.separation = -rb_maxFloat;

    rbVec2 perp(-m_normal.y, m_normal.x);
    for (int i = 0; i < m_polygonB.count; ++i) {
        rbVec2 n = -m_polygonB.normals[i];
        float s1 = rbDot(n, m_polygonB.vertices[i] - m_v1);
        float s2 = rbDot(n, m_polygonB.vertices[i] - m_v2);
        float s = rbMin(s1, s2);

        if (s > m_radius) {
            // No collision along this axis.
            axis.type = rbEPAxis::e_edgeB;
            axis.index = i;
            axis.separation = s;
            return axis;
        }

        // Axes outside the range the ghost neighbours leave open would catch on inner corners.
        if (rbDot(n, perp) >= 0.0f) {
            // An axis turned past the limit by more than rb_angularSlop is skipped. If every axis
            // is skipped, the result stays e_unknown and the edge axis is used.
            if (rbDot(n - m_upperLimit, m_normal) < -rb_angularSlop) continue;
        } else {
            if (rbDot(n - m_lowerLimit, m_normal) < -rb_angularSlop) continue;
        }

        if (s > axis.separation) {
            axis.type = rbEPAxis::e_edgeB;
            axis.index = i;
            axis.separation = s;
        }
    }
    return axis;
}

}  // namespace

// A new collider is built on the stack each call, so no state carries over between calls.
void rbCollideEdgeAndPolygon(rbManifold* manifold, const rbEdgeShape* edgeA, const rbTransform& xfA,
                             const rbPolygonShape* polygonB, const rbTransform& xfB) {
    rbEPCollider collider;
    collider.Collide(manifold, edgeA, xfA, polygonB, xfB);
}
