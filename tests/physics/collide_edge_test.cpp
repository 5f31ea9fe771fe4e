#include <gtest/gtest.h>

#include "physics/collision.h"
#include "physics/edge_shape.h"
#include "tests/physics/test_shapes.h"

namespace {
rbTransform At(float x, float y, float angle = 0.0f) {
    return rbTransform(rbVec2(x, y), rbRot(angle));
}

rbEdgeShape Edge(rbVec2 a, rbVec2 b) {
    rbEdgeShape e;
    e.Set(a, b);
    return e;
}
}  // namespace

TEST(EdgeCollision, CircleOnTheMiddleFromEitherSide) {
    rbEdgeShape edge = Edge(rbVec2(-2, 0), rbVec2(2, 0));
    rbCircleShape circle = MakeCircle(0.5f);
    for (float side : {1.0f, -1.0f}) {
        rbManifold m;
        rbCollideEdgeAndCircle(&m, &edge, At(0, 0), &circle, At(0.3f, side * 0.5f));
        ASSERT_EQ(m.pointCount, 1);
        EXPECT_EQ(m.type, rbManifold::e_faceA);
        EXPECT_EQ(m.localNormal, rbVec2(0, side));
        EXPECT_EQ(m.points[0].id.cf.typeA, rbContactFeature::e_face);
    }
    rbManifold m;
    rbCollideEdgeAndCircle(&m, &edge, At(0, 0), &circle, At(0, 0.52f));
    EXPECT_EQ(m.pointCount, 0);
}

TEST(EdgeCollision, CircleAtAnEndPoint) {
    rbCircleShape circle = MakeCircle(0.5f);
    rbEdgeShape edge = Edge(rbVec2(-2, 0), rbVec2(0, 0));
    rbManifold m;
    rbCollideEdgeAndCircle(&m, &edge, At(0, 0), &circle, At(0.3f, 0.3f));
    ASSERT_EQ(m.pointCount, 1);
    EXPECT_EQ(m.type, rbManifold::e_circles);
    EXPECT_EQ(m.localPoint, rbVec2(0, 0));
    EXPECT_EQ(m.points[0].id.cf.indexA, 1);

    // A neighbour continuing to the right owns circles in its face region.
    edge.m_vertex3.Set(2, 0);
    edge.m_hasVertex3 = true;
    rbCollideEdgeAndCircle(&m, &edge, At(0, 0), &circle, At(0.3f, 0.3f));
    EXPECT_EQ(m.pointCount, 0);

    // The same at the start vertex with a neighbour before it.
    rbEdgeShape next = Edge(rbVec2(0, 0), rbVec2(2, 0));
    rbCollideEdgeAndCircle(&m, &next, At(0, 0), &circle, At(-0.3f, 0.3f));
    ASSERT_EQ(m.pointCount, 1);
    EXPECT_EQ(m.points[0].id.cf.indexA, 0);
    next.m_vertex0.Set(-2, 0);
    next.m_hasVertex0 = true;
    rbCollideEdgeAndCircle(&m, &next, At(0, 0), &circle, At(-0.3f, 0.3f));
    EXPECT_EQ(m.pointCount, 0);
}

TEST(EdgeCollision, PolygonCollidesOnTheSideOfItsCentroid) {
    rbEdgeShape edge = Edge(rbVec2(-5, 0), rbVec2(5, 0));
    rbPolygonShape box = MakeBox(0.5f, 0.5f);
    for (float side : {1.0f, -1.0f}) {
        rbManifold m;
        rbTransform xfB = At(1, side * 0.49f);
        rbCollideEdgeAndPolygon(&m, &edge, At(0, 0), &box, xfB);
        ASSERT_EQ(m.pointCount, 2) << side;
        EXPECT_EQ(m.type, rbManifold::e_faceA);
        EXPECT_EQ(m.localNormal, rbVec2(0, side));
        rbWorldManifold wm;
        wm.Initialize(&m, At(0, 0), edge.m_radius, xfB, box.m_radius);
        EXPECT_NEAR(wm.normal.y, side, 1e-6f);
        EXPECT_NEAR(wm.separations[0], -0.03f, 1e-5f);
    }
    rbManifold m;
    rbCollideEdgeAndPolygon(&m, &edge, At(0, 0), &box, At(1, 0.53f));
    EXPECT_EQ(m.pointCount, 0);
}

TEST(EdgeCollision, BoxSlidesOverAChainJointWithoutCatching) {
    // Two chain links meeting at the origin; the box straddles the joint, sunk slightly.
    rbEdgeShape left = Edge(rbVec2(-4, 0), rbVec2(0, 0));
    left.m_vertex0.Set(-8, 0);
    left.m_hasVertex0 = true;
    left.m_vertex3.Set(4, 0);
    left.m_hasVertex3 = true;
    rbEdgeShape right = Edge(rbVec2(0, 0), rbVec2(4, 0));
    right.m_vertex0.Set(-4, 0);
    right.m_hasVertex0 = true;
    right.m_vertex3.Set(8, 0);
    right.m_hasVertex3 = true;

    rbPolygonShape box = MakeBox(0.5f, 0.5f);
    // Box mostly over the right link, its lower left corner just past the joint and slightly
    // sunk, where its side face would report a shallower separation than the floor does.
    rbTransform xfB = At(0.49f, 0.48f);
    for (const rbEdgeShape* edge : {&left, &right}) {
        rbManifold m;
        rbCollideEdgeAndPolygon(&m, edge, At(0, 0), &box, xfB);
        ASSERT_GE(m.pointCount, 1);
        rbWorldManifold wm;
        wm.Initialize(&m, At(0, 0), edge->m_radius, xfB, box.m_radius);
        EXPECT_NEAR(wm.normal.x, 0.0f, 1e-6f);
        EXPECT_NEAR(wm.normal.y, 1.0f, 1e-6f);
    }

    // Without ghosts, the left edge's end catches the box's side face.
    rbEdgeShape bare = Edge(rbVec2(-4, 0), rbVec2(0, 0));
    rbManifold m;
    rbCollideEdgeAndPolygon(&m, &bare, At(0, 0), &box, xfB);
    ASSERT_GE(m.pointCount, 1);
    rbWorldManifold wm;
    wm.Initialize(&m, At(0, 0), bare.m_radius, xfB, box.m_radius);
    EXPECT_NEAR(wm.normal.x, 1.0f, 1e-6f);
}

TEST(EdgeCollision, PolygonAxisNeedsHysteresisToWin) {
    // A box turned slightly, sunk by 0.01 into a bare edge: the edge axis wins unless the
    // box's own face separates by more than 0.98·s + 0.001.
    rbEdgeShape edge = Edge(rbVec2(-5, 0), rbVec2(5, 0));
    rbPolygonShape box = MakeBox(0.5f, 0.5f);
    rbManifold m;
    rbCollideEdgeAndPolygon(&m, &edge, At(0, 0), &box, At(0, 0.49f));
    ASSERT_EQ(m.pointCount, 2);
    // Box and edge faces are parallel: both separations are -0.01, so the edge stays.
    EXPECT_EQ(m.type, rbManifold::e_faceA);

    // Near the end of a short edge the box's side face separates the most.
    rbEdgeShape shortEdge = Edge(rbVec2(-1, 0), rbVec2(0, 0));
    rbCollideEdgeAndPolygon(&m, &shortEdge, At(0, 0), &box, At(0.49f, 0.2f));
    ASSERT_GE(m.pointCount, 1);
    EXPECT_EQ(m.type, rbManifold::e_faceB);
}
