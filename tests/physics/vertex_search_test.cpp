// The walks over many-vertex polygons must give exactly what a scan of every vertex gives: the
// same support indices, the same manifolds, the same distances and impact times, to the bit.
// Each check compares a polygon against its copy with the walk switched off (m_walkExtent 0
// makes every search a scan), over placements chosen to touch, to tie and to round badly.
#include "physics/vertex_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "physics/collision.h"
#include "physics/distance.h"
#include "physics/time_of_impact.h"
#include "tests/physics/test_shapes.h"

namespace {

// Vertices on an ellipse arc from angle a0 to a1 (the whole ellipse when a1 - a0 is 2π),
// moved by offset: the hill of a level is a half ellipse standing on its flat side.
rbPolygonShape Ellipse(int count, float rx, float ry, float a0 = 0.0f, float a1 = 2.0f * rb_pi,
                       rbVec2 offset = rbVec2(0, 0)) {
    bool closed = std::fabs(a1 - a0 - 2.0f * rb_pi) < 1e-6f;
    std::vector<rbVec2> points;
    for (int i = 0; i < count; ++i) {
        float t = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(closed ? count : count - 1);
        points.push_back(offset + rbVec2(rx * std::cos(t), ry * std::sin(t)));
    }
    rbPolygonShape polygon;
    polygon.Set(points.data(), count);
    return polygon;
}

rbPolygonShape Scanned(const rbPolygonShape& polygon) {
    rbPolygonShape copy = polygon;
    copy.m_walkExtent = 0.0f;
    return copy;
}

int ScanSupport(const rbVec2* vs, int count, const rbVec2& d) {
    int best = 0;
    float bestValue = rbDot(vs[0], d);
    for (int i = 1; i < count; ++i) {
        float value = rbDot(vs[i], d);
        if (value > bestValue) {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const rbVec2& a, const rbVec2& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y);
}

bool SameManifold(const rbManifold& a, const rbManifold& b) {
    if (a.pointCount != b.pointCount) return false;
    if (a.pointCount == 0) return true;
    if (a.type != b.type || !SameBits(a.localNormal, b.localNormal) ||
        !SameBits(a.localPoint, b.localPoint)) {
        return false;
    }
    for (int i = 0; i < a.pointCount; ++i) {
        if (!SameBits(a.points[i].localPoint, b.points[i].localPoint)) return false;
        if (a.points[i].id.key != b.points[i].id.key) return false;
    }
    return true;
}

struct Named {
    std::string name;
    rbPolygonShape polygon;
};

// Large polygons the walks take, and the small ones they meet.
std::vector<Named> LargePolygons() {
    return {
        {"hill of 150", Ellipse(150, 20.0f, 6.0f, 0.0f, rb_pi)},
        {"rock of 64", Ellipse(64, 4.0f, 2.0f)},
        {"ellipse of 16", Ellipse(16, 3.0f, 1.5f)},
        {"thin ellipse of 150", Ellipse(150, 30.0f, 0.5f)},
        {"ellipse of 150 far from its origin",
         Ellipse(150, 2.0f, 1.0f, 0.0f, 2.0f * rb_pi, rbVec2(800.0f, -600.0f))},
    };
}

}  // namespace

TEST(VertexSearch, WalkExtentOnlyForLargeStrictlyConvexPolygons) {
    struct Case {
        const char* name;
        rbPolygonShape polygon;
        bool walks;
    };
    rbVec2 many[40];
    for (int i = 0; i < 40; ++i) many[i] = rbVec2(static_cast<float>(i % 4), static_cast<float>(i / 4));
    rbPolygonShape grid;
    grid.Set(many, 40);  // a 4 x 10 grid of points: its hull is a box
    const Case cases[] = {
        {"box", MakeBox(1, 2), false},
        {"ellipse of 15", Ellipse(15, 3.0f, 1.5f), false},
        {"ellipse of 16", Ellipse(16, 3.0f, 1.5f), true},
        {"hill of 150", Ellipse(150, 20.0f, 6.0f, 0.0f, rb_pi), true},
        {"hull of a grid", grid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.walks) {
            EXPECT_EQ(c.polygon.m_walkExtent, 0.0f);
            continue;
        }
        float extent = 0.0f;
        for (int i = 0; i < c.polygon.m_count; ++i) {
            extent = std::fmax(extent, std::fmax(std::fabs(c.polygon.m_vertices[i].x),
                                                 std::fabs(c.polygon.m_vertices[i].y)));
        }
        EXPECT_EQ(c.polygon.m_walkExtent, extent);
    }

    // Copies keep it; a polygon set again to too few points loses it.
    rbPolygonShape hill = Ellipse(150, 20.0f, 6.0f, 0.0f, rb_pi);
    rbPolygonShape copy(hill);
    EXPECT_EQ(copy.m_walkExtent, hill.m_walkExtent);
    rbPolygonShape assigned;
    assigned = hill;
    EXPECT_EQ(assigned.m_walkExtent, hill.m_walkExtent);
    rbVec2 two[2] = {rbVec2(0, 0), rbVec2(1, 0)};
    assigned.Set(two, 2);
    EXPECT_EQ(assigned.m_walkExtent, 0.0f);
}

TEST(VertexSearch, SupportIsTheScansForEveryDirection) {
    std::mt19937 rng(12345u);
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * rb_pi);
    std::uniform_real_distribution<float> tiny(-1e-6f, 1e-6f);
    for (const Named& named : LargePolygons()) {
        SCOPED_TRACE(named.name);
        const rbPolygonShape& p = named.polygon;
        ASSERT_GT(p.m_walkExtent, 0.0f);
        std::vector<rbVec2> directions;
        for (int i = 0; i < 2000; ++i) {
            float a = angle(rng);
            directions.push_back(rbVec2(std::cos(a), std::sin(a)));
        }
        // Along each edge normal two vertices tie (the first must win), and just off it they
        // differ by less than their rounding; along each edge the peak is flat to one side.
        for (int i = 0; i < p.m_count; ++i) {
            rbVec2 n = p.m_normals[i];
            directions.push_back(n);
            directions.push_back(rbVec2(n.x + tiny(rng), n.y + tiny(rng)));
            directions.push_back(rbVec2(-n.y, n.x));
            directions.push_back(-n);
        }
        // Scales a direction may have: long, short, below the normal range, zero, unusable.
        for (float scale : {1e-30f, 1e-3f, 1e6f, 1e36f}) directions.push_back(rbVec2(scale, -0.5f * scale));
        directions.push_back(rbVec2(0.0f, 0.0f));
        directions.push_back(rbVec2(0.0f, -0.0f));
        directions.push_back(rbVec2(NAN, 1.0f));
        directions.push_back(rbVec2(INFINITY, 1.0f));

        int mismatches = 0;
        for (const rbVec2& d : directions) {
            int walked = rbFindSupport(p.m_vertices, p.m_count, p.m_walkExtent, d);
            if (walked != ScanSupport(p.m_vertices, p.m_count, d)) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(VertexSearch, PolygonManifoldsAreTheScans) {
    rbPolygonShape box = MakeBox(0.5f, 0.3f);
    rbPolygonShape plank = MakeBox(1.5f, 0.1f, rbVec2(0.2f, 0.0f));
    rbPolygonShape octagon = Ellipse(8, 0.6f, 0.6f);
    rbPolygonShape ring = Ellipse(24, 1.0f, 1.0f);
    std::vector<Named> large = LargePolygons();
    std::vector<Named> others = {{"box", box}, {"plank", plank}, {"octagon", octagon}, {"24-gon", ring}};
    for (const Named& named : large) others.push_back(named);

    std::mt19937 rng(777u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const Named& a : large) {
        rbPolygonShape aScanned = Scanned(a.polygon);
        for (const Named& b : others) {
            SCOPED_TRACE(a.name + " against " + b.name);
            rbPolygonShape bScanned = Scanned(b.polygon);
            int touching = 0;
            int mismatches = 0;
            for (int trial = 0; trial < 600; ++trial) {
                // B's centroid near A's surface: along a random direction out to A's support,
                // then in or out by up to B's size; A somewhere in a large world, turned.
                float pa = unit(rng) * 2.0f * rb_pi;
                rbVec2 d(std::cos(pa), std::sin(pa));
                rbVec2 surface =
                    a.polygon.m_vertices[ScanSupport(a.polygon.m_vertices, a.polygon.m_count, d)];
                float reach = 0.0f;
                for (int j = 0; j < b.polygon.m_count; ++j) {
                    reach = std::fmax(reach, (b.polygon.m_vertices[j] - b.polygon.m_centroid).Length());
                }
                rbVec2 local = surface + (reach * (2.0f * unit(rng) - 0.8f)) * d;
                float angleA = trial % 5 == 0 ? 0.0f : unit(rng) * 2.0f * rb_pi;
                rbVec2 origin(trial % 3 == 0 ? 0.0f : 2000.0f * (unit(rng) - 0.5f), 300.0f * unit(rng));
                rbTransform xfA(origin, rbRot(angleA));
                // Now and then B turned to lie flat along A's face there (ties between faces).
                float angleB =
                    trial % 4 == 0 ? angleA + std::atan2(d.y, d.x) - 0.5f * rb_pi : unit(rng) * 2.0f * rb_pi;
                rbRot qB(angleB);
                rbVec2 centreB = rbMul(xfA, local);
                rbTransform xfB(centreB - rbMul(qB, b.polygon.m_centroid), qB);

                rbManifold walked, scanned;
                rbCollidePolygons(&walked, &a.polygon, xfA, &b.polygon, xfB);
                rbCollidePolygons(&scanned, &aScanned, xfA, &bScanned, xfB);
                if (!SameManifold(walked, scanned)) ++mismatches;
                rbCollidePolygons(&walked, &b.polygon, xfB, &a.polygon, xfA);
                rbCollidePolygons(&scanned, &bScanned, xfB, &aScanned, xfA);
                if (!SameManifold(walked, scanned)) ++mismatches;
                if (scanned.pointCount > 0) ++touching;
            }
            EXPECT_EQ(mismatches, 0);
            // The placements must reach the contact cases, not only the separated ones.
            EXPECT_GT(touching, 60);
        }
    }
}

TEST(VertexSearch, DistancesAndImpactTimesAreTheScans) {
    rbPolygonShape box = MakeBox(0.4f, 0.25f);
    rbCircleShape ball = MakeCircle(0.5f);
    std::mt19937 rng(4242u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const Named& a : LargePolygons()) {
        SCOPED_TRACE(a.name);
        rbPolygonShape aScanned = Scanned(a.polygon);
        int mismatches = 0;
        int hits = 0;
        for (int trial = 0; trial < 400; ++trial) {
            const rbShape& other = trial % 2 == 0 ? static_cast<const rbShape&>(box) : ball;
            float pa = unit(rng) * 2.0f * rb_pi;
            rbVec2 d(std::cos(pa), std::sin(pa));
            rbVec2 surface = a.polygon.m_vertices[ScanSupport(a.polygon.m_vertices, a.polygon.m_count, d)];
            rbTransform xfA(rbVec2(100.0f * unit(rng), -50.0f * unit(rng)), rbRot(unit(rng) * 6.0f));

            // Distance from a point 0.1-2 outside A's support along d.
            rbTransform xfB(rbMul(xfA, surface + (0.1f + 2.0f * unit(rng)) * d), rbRot(unit(rng) * 6.0f));
            rbDistanceInput walkedInput, scannedInput;
            walkedInput.proxyA.Set(&a.polygon, 0);
            scannedInput.proxyA.Set(&aScanned, 0);
            walkedInput.proxyB.Set(&other, 0);
            scannedInput.proxyB.Set(&other, 0);
            walkedInput.transformA = scannedInput.transformA = xfA;
            walkedInput.transformB = scannedInput.transformB = xfB;
            walkedInput.useRadii = scannedInput.useRadii = true;
            rbSimplexCache walkedCache, scannedCache;
            rbDistanceOutput walked, scanned;
            rbDistance(&walked, &walkedCache, &walkedInput);
            rbDistance(&scanned, &scannedCache, &scannedInput);
            if (!SameBits(walked.distance, scanned.distance) || !SameBits(walked.pointA, scanned.pointA) ||
                !SameBits(walked.pointB, scanned.pointB) || walked.iterations != scanned.iterations) {
                ++mismatches;
            }

            // The same body thrown at A from 3-6 outside, spinning, through A's surface.
            rbTOIInput walkedToi, scannedToi;
            walkedToi.proxyA = walkedInput.proxyA;
            scannedToi.proxyA = scannedInput.proxyA;
            walkedToi.proxyB = scannedToi.proxyB = walkedInput.proxyB;
            rbSweep sweepA;
            sweepA.c0 = sweepA.c = xfA.p;
            sweepA.a0 = sweepA.a = xfA.q.GetAngle();
            rbSweep sweepB;
            sweepB.c0 = rbMul(xfA, surface + (3.0f + 3.0f * unit(rng)) * d);
            sweepB.c = rbMul(xfA, surface - 0.5f * d);
            sweepB.a0 = unit(rng);
            sweepB.a = sweepB.a0 + 4.0f * (unit(rng) - 0.5f);
            walkedToi.sweepA = scannedToi.sweepA = sweepA;
            walkedToi.sweepB = scannedToi.sweepB = sweepB;
            rbTOIOutput walkedOut, scannedOut;
            rbTimeOfImpact(&walkedOut, &walkedToi);
            rbTimeOfImpact(&scannedOut, &scannedToi);
            if (walkedOut.state != scannedOut.state || !SameBits(walkedOut.t, scannedOut.t)) ++mismatches;
            if (scannedOut.state == rbTOIOutput::e_touching) ++hits;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(hits, 100);
    }
}
