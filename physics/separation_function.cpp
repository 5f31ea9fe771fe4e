// Axis set-up and evaluation for the time-of-impact search.
#include "physics/separation_function.h"

// Chooses the axis type from the simplex cache, stores the proxies and sweeps for later calls, and
// returns the separation at t1 along the axis. The cache must hold one or two vertices.
float rbSeparationFunction::Initialize(const rbSimplexCache* cache, const rbDistanceProxy* proxyA,
                                       const rbSweep& sweepA, const rbDistanceProxy* proxyB,
                                       const rbSweep& sweepB, float t1) {
    m_proxyA = proxyA;
    m_proxyB = proxyB;
    int count = cache->count;

    m_sweepA = sweepA;
    m_sweepB = sweepB;

    rbTransform xfA, xfB;
    m_sweepA.GetTransform(&xfA, t1);
    m_sweepB.GetTransform(&xfB, t1);

    // With a single vertex pair, the axis is the unit direction from A's point to B's point, and
    // the separation is their distance.
    if (count == 1) {
        m_type = e_points;
        rbVec2 localPointA = m_proxyA->GetVertex(cache->indexA[0]);
        rbVec2 localPointB = m_proxyB->GetVertex(cache->indexB[0]);
        rbVec2 pointA = rbMul(xfA, localPointA);
        rbVec2 pointB = rbMul(xfB, localPointB);
        m_axis = pointB - pointA;
        float s = m_axis.Normalize();
        return s;
    }

    // A repeated index on A means A contributed one vertex and B contributed an edge.
    if (cache->indexA[0] == cache->indexA[1]) {
        // Two points on B and one on A.
        m_type = e_faceB;
        rbVec2 localPointB1 = proxyB->GetVertex(cache->indexB[0]);
        rbVec2 localPointB2 = proxyB->GetVertex(cache->indexB[1]);

        // A perpendicular to B's edge, in B's local frame.
        m_axis = rbCross(localPointB2 - localPointB1, 1.0f);
        m_axis.Normalize();
        rbVec2 normal = rbMul(xfB.q, m_axis);

        // The edge midpoint is kept in B's frame as the point the face passes through.
        m_localPoint = 0.5f * (localPointB1 + localPointB2);
        rbVec2 pointB = rbMul(xfB, m_localPoint);

        rbVec2 localPointA = proxyA->GetVertex(cache->indexA[0]);
        rbVec2 pointA = rbMul(xfA, localPointA);

        float s = rbDot(pointA - pointB, normal);
        // The axis is flipped so that it points from the face toward the other shape's point,
        // which makes the returned separation non-negative.
        if (s < 0.0f) {
            m_axis = -m_axis;
            s = -s;
        }
        return s;
    }

    // Two points on A and one or two on B.
    m_type = e_faceA;
    rbVec2 localPointA1 = m_proxyA->GetVertex(cache->indexA[0]);
    rbVec2 localPointA2 = m_proxyA->GetVertex(cache->indexA[1]);

    // A perpendicular to A's edge, in A's local frame.
    m_axis = rbCross(localPointA2 - localPointA1, 1.0f);
    m_axis.Normalize();
    rbVec2 normal = rbMul(xfA.q, m_axis);

    m_localPoint = 0.5f * (localPointA1 + localPointA2);
    rbVec2 pointA = rbMul(xfA, m_localPoint);

    // Only B's first cached vertex is measured, even when B contributed two.
    rbVec2 localPointB = m_proxyB->GetVertex(cache->indexB[0]);
    rbVec2 pointB = rbMul(xfB, localPointB);

    float s = rbDot(pointB - pointA, normal);
    if (s < 0.0f) {
        m_axis = -m_axis;
        s = -s;
    }
    return s;
}

// Holds one side fixed (the stored face, or the world axis for points) and takes the other proxy's
// support vertex against it, which is its deepest point at time t. The fixed face's index is
// returned as -1.
float rbSeparationFunction::FindMinSeparation(int* indexA, int* indexB, float t) const {
    rbTransform xfA, xfB;
    m_sweepA.GetTransform(&xfA, t);
    m_sweepB.GetTransform(&xfB, t);

    switch (m_type) {
        case e_points: {
            // For points, the axis stays fixed in world space, and each proxy searches along it in
            // its own frame.
            rbVec2 axisA = rbMulT(xfA.q, m_axis);
            rbVec2 axisB = rbMulT(xfB.q, -m_axis);
            *indexA = m_proxyA->GetSupport(axisA);
            *indexB = m_proxyB->GetSupport(axisB);
            rbVec2 pointA = rbMul(xfA, m_proxyA->GetVertex(*indexA));
            rbVec2 pointB = rbMul(xfB, m_proxyB->GetVertex(*indexB));
            return rbDot(pointB - pointA, m_axis);
        }
        case e_faceA: {
            rbVec2 normal = rbMul(xfA.q, m_axis);
            rbVec2 pointA = rbMul(xfA, m_localPoint);
            rbVec2 axisB = rbMulT(xfB.q, -normal);
            *indexA = -1;
            *indexB = m_proxyB->GetSupport(axisB);
            rbVec2 pointB = rbMul(xfB, m_proxyB->GetVertex(*indexB));
            return rbDot(pointB - pointA, normal);
        }
        case e_faceB: {
            rbVec2 normal = rbMul(xfB.q, m_axis);
            rbVec2 pointB = rbMul(xfB, m_localPoint);
            rbVec2 axisA = rbMulT(xfA.q, -normal);
            *indexB = -1;
            *indexA = m_proxyA->GetSupport(axisA);
            rbVec2 pointA = rbMul(xfA, m_proxyA->GetVertex(*indexA));
            return rbDot(pointA - pointB, normal);
        }
    }
    *indexA = -1;
    *indexB = -1;
    return 0.0f;
}

// The same geometry as FindMinSeparation without the support search, for indices that call
// returned.
float rbSeparationFunction::Evaluate(int indexA, int indexB, float t) const {
    rbTransform xfA, xfB;
    m_sweepA.GetTransform(&xfA, t);
    m_sweepB.GetTransform(&xfB, t);

    switch (m_type) {
        case e_points: {
            rbVec2 pointA = rbMul(xfA, m_proxyA->GetVertex(indexA));
            rbVec2 pointB = rbMul(xfB, m_proxyB->GetVertex(indexB));
            return rbDot(pointB - pointA, m_axis);
        }
        case e_faceA: {
            rbVec2 normal = rbMul(xfA.q, m_axis);
            rbVec2 pointA = rbMul(xfA, m_localPoint);
            rbVec2 pointB = rbMul(xfB, m_proxyB->GetVertex(indexB));
            return rbDot(pointB - pointA, normal);
        }
        case e_faceB: {
            rbVec2 normal = rbMul(xfB.q, m_axis);
            rbVec2 pointB = rbMul(xfB, m_localPoint);
            rbVec2 pointA = rbMul(xfA, m_proxyA->GetVertex(indexA));
            return rbDot(pointA - pointB, normal);
        }
    }
    return 0.0f;
}
