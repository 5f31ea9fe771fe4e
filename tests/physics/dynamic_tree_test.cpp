/*
 * Tests the dynamic AABB tree. They cover fattening and motion prediction of proxy boxes, growth
 * of the node pool, balance after many inserts, moves and removals, box queries and ray casts, and
 * agreement of the query's packed box test with rbTestOverlap. Collector records each id and
 * fraction the tree hands it. Its keepGoing flag and answer function set what it returns, so tests
 * control early stop and ray clipping. CheckSubtree walks the whole tree recursively.
 */
#include "physics/dynamic_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

rbAABB Box(float x0, float y0, float x1, float y1) {
    return rbAABB{rbVec2(x0, y0), rbVec2(x1, y1)};
}

struct Collector {
    // Returning false stops the query.
    bool QueryCallback(int id) {
        found.push_back(id);
        return keepGoing;
    }
    // Records the ray's current maxFraction when this proxy is reached, so tests can see how the
    // ray was clipped.
    float RayCastCallback(const rbRayCastInput& input, int id) {
        found.push_back(id);
        fractions.push_back(input.maxFraction);
        return answer(id);
    }
    std::vector<int> found;
    std::vector<float> fractions;
    bool keepGoing = true;
    // The default −1 lets every hit be reported without clipping, as the ignore-all case expects.
    std::function<float(int)> answer = [](int) { return -1.0f; };
};

// Checks parent links, heights, boxes and balance of every inner node.
int CheckSubtree(const rbDynamicTree& tree, int index, int parent, int* leaves) {
    // Returns the subtree height, 0 for a leaf, and counts leaves through the pointer. A parent of
    // rb_nullNode is expected only at the root.
    const rbTreeNode& node = tree.GetNode(index);
    EXPECT_EQ(node.parent, parent);
    if (node.IsLeaf()) {
        EXPECT_EQ(node.height, 0);
        ++*leaves;
        return 0;
    }
    int h1 = CheckSubtree(tree, node.child1, index, leaves);
    int h2 = CheckSubtree(tree, node.child2, index, leaves);
    EXPECT_EQ(node.height, 1 + std::max(h1, h2));
    EXPECT_LE(std::abs(h1 - h2), 1);
    EXPECT_TRUE(node.aabb.Contains(tree.GetNode(node.child1).aabb));
    EXPECT_TRUE(node.aabb.Contains(tree.GetNode(node.child2).aabb));
    return node.height;
}

}  // namespace

TEST(DynamicTree, FatBoxesAndMotionPrediction) {
    rbDynamicTree tree;
    int id = tree.CreateProxy(Box(0, 0, 1, 1), nullptr);
    // Each side gains a margin of 0.1: the box (0, 0, 1, 1) becomes (−0.1, −0.1, 1.1, 1.1).
    const rbAABB& fat = tree.GetFatAABB(id);
    EXPECT_NEAR(fat.lowerBound.x, -0.1f, 1e-6f);
    EXPECT_NEAR(fat.upperBound.y, 1.1f, 1e-6f);

    // The new box still fits inside the fat box, so MoveProxy returns false and nothing is
    // reinserted.
    EXPECT_FALSE(tree.MoveProxy(id, Box(0.05f, 0.05f, 1.05f, 1.05f), rbVec2(0.05f, 0.05f)));
    EXPECT_TRUE(tree.MoveProxy(id, Box(1, 0, 2, 1), rbVec2(1, 0)));
    const rbAABB& moved = tree.GetFatAABB(id);
    // The box reaches rb_aabbMultiplier steps of the motion ahead, on the side it moves to.
    EXPECT_NEAR(moved.upperBound.x, 2.1f + rb_aabbMultiplier * 1.0f, 1e-5f);
    EXPECT_NEAR(moved.lowerBound.x, 0.9f, 1e-6f);
    EXPECT_NEAR(moved.lowerBound.y, -0.1f, 1e-6f);
    EXPECT_NEAR(moved.upperBound.y, 1.1f, 1e-6f);

    // A negative displacement extends the lower bounds instead: x by the multiplier times 1, y by
    // the multiplier times 2.
    EXPECT_TRUE(tree.MoveProxy(id, Box(-3, -3, -2, -2), rbVec2(-1, -2)));
    EXPECT_NEAR(tree.GetFatAABB(id).lowerBound.x, -3.1f - rb_aabbMultiplier * 1.0f, 1e-5f);
    EXPECT_NEAR(tree.GetFatAABB(id).lowerBound.y, -3.1f - rb_aabbMultiplier * 2.0f, 1e-5f);
    EXPECT_NEAR(tree.GetFatAABB(id).upperBound.x, -1.9f, 1e-5f);
}

TEST(DynamicTree, NodePoolGrowsAtTheNinthProxy) {
    rbDynamicTree tree;
    for (int i = 0; i < 8; ++i) tree.CreateProxy(Box(2.0f * i, 0, 2.0f * i + 1, 1), nullptr);
    // Eight leaves need seven inner nodes, 15 in all, which fits a pool of 16. The ninth leaf adds
    // a leaf and an inner node, 17 in all, and the pool doubles to 32.
    EXPECT_EQ(tree.GetNodeCount(), 15);
    EXPECT_EQ(tree.GetNodeCapacity(), 16);
    tree.CreateProxy(Box(20, 0, 21, 1), nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 17);
    EXPECT_EQ(tree.GetNodeCapacity(), 32);
}

TEST(DynamicTree, StaysBalancedThroughInsertsMovesAndRemovals) {
    rbDynamicTree tree;
    // A fixed seed keeps the random moves the same on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f);
    std::vector<int> ids;
    // A row of boxes inserted in order is the worst case for an unbalanced tree.
    for (int i = 0; i < 200; ++i) ids.push_back(tree.CreateProxy(Box(i, 0, i + 0.5f, 0.5f), nullptr));
    for (int i = 0; i < 200; i += 3) {
        float x = pos(rng), y = pos(rng);
        tree.MoveProxy(ids[i], Box(x, y, x + 1, y + 1), rbVec2(0.5f, -0.5f));
    }
    for (int i = 0; i < 200; i += 2) tree.DestroyProxy(ids[i]);

    int leaves = 0;
    CheckSubtree(tree, tree.GetRoot(), rb_nullNode, &leaves);
    EXPECT_EQ(leaves, 100);
    // 100 leaves need 99 inner nodes.
    EXPECT_EQ(tree.GetNodeCount(), 199);
    EXPECT_LE(tree.GetHeight(), 12);

    for (int i = 1; i < 200; i += 2) tree.DestroyProxy(ids[i]);
    // Removing the last proxy empties the tree completely.
    EXPECT_EQ(tree.GetRoot(), rb_nullNode);
    EXPECT_EQ(tree.GetNodeCount(), 0);
}

TEST(DynamicTree, QueryReportsOverlapsAndStopsOnFalse) {
    rbDynamicTree tree;
    int a = tree.CreateProxy(Box(0, 0, 1, 1), nullptr);
    int b = tree.CreateProxy(Box(5, 0, 6, 1), nullptr);
    tree.CreateProxy(Box(0, 5, 1, 6), nullptr);

    Collector all;
    // The query spans x 1.1 to 4.9: a's fat box ends at 1.1 and b's begins at 4.9, so touching
    // bounds count. The third box's fat bottom at 4.9 is above the query's top at 0.6.
    tree.Query(&all, Box(1.1f, 0.5f, 4.9f, 0.6f));  // touches both fat boxes exactly
    EXPECT_EQ(std::set<int>(all.found.begin(), all.found.end()), (std::set<int>{a, b}));

    Collector first;
    first.keepGoing = false;
    tree.Query(&first, Box(-10, -10, 10, 10));
    // With keepGoing false the query stops after its first report.
    EXPECT_EQ(first.found.size(), 1u);
}

// The query's four-at-once box test must answer exactly as rbTestOverlap: boxes apart on each
// side, touching edges and corners, one inside the other, inverted boxes, signed zeros and NaN.
TEST(DynamicTree, QueryBoxTestAnswersAsTheOverlapTest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const rbAABB query = Box(0, 0, 1, 1);
    const rbAABB nodes[] = {
        Box(2, 0, 3, 1),          Box(-3, 0, -2, 1),
        Box(0, 2, 1, 3),          Box(0, -3, 1, -2),  // apart on each side
        Box(1, 0, 2, 1),          Box(-1, -1, 0, 0),
        Box(1, 1, 2, 2),          Box(0.25f, 0.25f, 0.5f, 0.5f),
        Box(-5, -5, 5, 5),        Box(1, 1, 0, 0),
        Box(0.5f, 2, 0.6f, -1),   Box(-0.0f, -0.0f, 0, 0),
        Box(nan, 0, 1, 1),        Box(0, 0, nan, nan),
        Box(1.0000001f, 0, 2, 1), Box(-2, 0.5f, -0.0f, 0.6f),
    };
    for (const rbAABB& node : nodes) {
        // Each node is tested against the unit box, a zero-width box with a negative zero, an
        // all-NaN box and a single point.
        for (const rbAABB& box :
             {query, Box(-0.0f, 0, 0, 1), Box(nan, nan, nan, nan), Box(0.5f, 0.5f, 0.5f, 0.5f)}) {
            // Argument order matters for NaN cases, so the node comes first in rbTestOverlap, as
            // written.
            EXPECT_EQ(rbQueryBox(box).Overlaps(node), rbTestOverlap(node, box))
                << "node (" << node.lowerBound.x << ", " << node.lowerBound.y << ", " << node.upperBound.x
                << ", " << node.upperBound.y << ") box (" << box.lowerBound.x << ", " << box.lowerBound.y
                << ", " << box.upperBound.x << ", " << box.upperBound.y << ")";
        }
    }
}

TEST(DynamicTree, RayCastClipsIgnoresAndStops) {
    rbDynamicTree tree;
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(tree.CreateProxy(Box(2.0f * i + 1, -0.5f, 2.0f * i + 2, 0.5f), nullptr));
    tree.CreateProxy(Box(3, 5, 4, 6), nullptr);  // off the ray
    // A ray from (0, 0) to (10, 0) at full fraction crosses all five row boxes, at x 1–2, 3–4 and
    // so on up to 9–10.
    rbRayCastInput input{rbVec2(0, 0), rbVec2(10, 0), 1.0f};

    Collector ignoreAll;
    tree.RayCast(&ignoreAll, input);
    EXPECT_EQ(std::set<int>(ignoreAll.found.begin(), ignoreAll.found.end()),
              std::set<int>(ids.begin(), ids.end()));

    // A closest-hit callback clips the ray at each box; once the nearest box has clipped it,
    // no farther box is reported, and the fraction handed out never grows.
    Collector clip;
    // Each hit clips the ray at the near face of its box, (2i + 1) / 10, for example 0.1 for the
    // first box.
    clip.answer = [&](int id) {
        for (int i = 0; i < 5; ++i)
            if (ids[i] == id) return (2.0f * i + 1) / 10.0f;
        return -1.0f;
    };
    tree.RayCast(&clip, input);
    ASSERT_FALSE(clip.found.empty());
    // The nearest box, clipping at 0.1, must be the last one reported.
    EXPECT_EQ(clip.found.back(), ids[0]);
    for (size_t i = 1; i < clip.fractions.size(); ++i) EXPECT_LE(clip.fractions[i], clip.fractions[i - 1]);

    Collector stop;
    // Returning 0 ends the cast after the first hit.
    stop.answer = [](int) { return 0.0f; };
    tree.RayCast(&stop, input);
    EXPECT_EQ(stop.found.size(), 1u);
}
