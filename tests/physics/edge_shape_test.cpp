/*
 * Tests edge shapes and the chain shapes that hand out edges. They cover ray casts against an edge
 * from both sides, an edge's lack of area and mass, its skinned bounding box, and the neighbour
 * vertices a chain gives each child edge.
 */
#include "physics/edge_shape.h"

#include <gtest/gtest.h>

#include "physics/chain_shape.h"

TEST(EdgeShape, RayCastFromEitherSideFacesTheRay) {
    rbEdgeShape edge;
    edge.Set(rbVec2(-1, 0), rbVec2(1, 0));
    rbTransform xf(rbVec2(0, 1), rbRot(0));
    rbRayCastOutput out;

    // The edge is lifted to y 1, so a ray from y 3 down to y −1 hits it halfway. The normal faces
    // the ray, pointing up.
    ASSERT_TRUE(edge.RayCast(&out, rbRayCastInput{rbVec2(0, 3), rbVec2(0, -1), 1.0f}, xf, 0));
    EXPECT_NEAR(out.fraction, 0.5f, 1e-6f);
    EXPECT_EQ(out.normal, rbVec2(0, 1));

    // From below, the normal flips to point down.
    ASSERT_TRUE(edge.RayCast(&out, rbRayCastInput{rbVec2(0, -1), rbVec2(0, 3), 1.0f}, xf, 0));
    EXPECT_NEAR(out.fraction, 0.5f, 1e-6f);
    EXPECT_EQ(out.normal, rbVec2(0, -1));

    // The ray at x 2 passes beyond the edge's end at x 1.
    EXPECT_FALSE(edge.RayCast(&out, rbRayCastInput{rbVec2(2, 3), rbVec2(2, -1), 1.0f}, xf, 0));
    // A ray lying along the edge's own line is not a hit.
    EXPECT_FALSE(edge.RayCast(&out, rbRayCastInput{rbVec2(-3, 1), rbVec2(3, 1), 1.0f}, xf, 0));

    rbEdgeShape point;
    point.Set(rbVec2(0, 0), rbVec2(0, 0));
    // A zero-length edge is never hit.
    EXPECT_FALSE(point.RayCast(&out, rbRayCastInput{rbVec2(0, 3), rbVec2(0, -1), 1.0f}, xf, 0));
}

TEST(EdgeShape, NoAreaNoMassBoundsWithSkin) {
    rbEdgeShape edge;
    edge.m_hasVertex0 = true;
    edge.Set(rbVec2(0, 0), rbVec2(2, 1));
    // Set clears the neighbour flag that was set before it.
    EXPECT_FALSE(edge.m_hasVertex0);
    EXPECT_FALSE(edge.TestPoint(rbTransform(rbVec2(0, 0), rbRot(0)), rbVec2(1, 0.5f)));

    rbMassData md;
    edge.ComputeMass(&md, 10.0f);
    EXPECT_EQ(md.mass, 0.0f);
    EXPECT_EQ(md.I, 0.0f);
    // Even with density 10 an edge has no mass; the centre is still its midpoint.
    EXPECT_EQ(md.center, rbVec2(1, 0.5f));

    rbVec2 c(5, 5);
    EXPECT_EQ(edge.ComputeSubmergedArea(rbVec2(0, 1), 10.0f, rbTransform(rbVec2(0, 0), rbRot(0)), &c), 0.0f);

    rbAABB aabb;
    edge.ComputeAABB(&aabb, rbTransform(rbVec2(1, 0), rbRot(0)), 0);
    // Moved right by 1, the box from (1, 0) to (3, 1) grows by a skin of 0.01 on each side.
    EXPECT_NEAR(aabb.lowerBound.x, 0.99f, 1e-6f);
    EXPECT_NEAR(aabb.upperBound.y, 1.01f, 1e-6f);
}

TEST(ChainShape, ChildEdgesCarryTheirNeighbours) {
    rbVec2 vs[4] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    rbChainShape chain;
    chain.m_vertices = vs;
    chain.m_count = 4;
    chain.m_prevVertex.Set(-1, 0);
    chain.m_hasPrevVertex = true;

    rbEdgeShape edge;
    // The first child takes the chain's previous vertex as vertex0 and the chain's third vertex as
    // vertex3.
    chain.GetChildEdge(&edge, 0);
    EXPECT_EQ(edge.m_vertex1, vs[0]);
    EXPECT_TRUE(edge.m_hasVertex0);
    EXPECT_EQ(edge.m_vertex0, rbVec2(-1, 0));
    EXPECT_TRUE(edge.m_hasVertex3);
    EXPECT_EQ(edge.m_vertex3, vs[2]);

    // No next vertex is set on the chain, so the last child, index 2, has no vertex3. Four
    // vertices make three child edges.
    chain.GetChildEdge(&edge, 2);
    EXPECT_EQ(edge.m_vertex0, vs[1]);
    EXPECT_EQ(edge.m_vertex2, vs[3]);
    EXPECT_FALSE(edge.m_hasVertex3);
    EXPECT_EQ(chain.GetChildCount(), 3);
}
