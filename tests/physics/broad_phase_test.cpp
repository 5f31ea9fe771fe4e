#include "physics/broad_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

rbAABB Box(float x0, float y0, float x1, float y1) {
    return rbAABB{rbVec2(x0, y0), rbVec2(x1, y1)};
}

struct PairLog {
    void AddPair(void* a, void* b) { pairs.emplace_back(a, b); }
    std::vector<std::pair<void*, void*>> pairs;
};

int tags[8];

}  // namespace

TEST(BroadPhase, OverlappingProxiesThatBothMovedPairOnce) {
    rbBroadPhase bp;
    int a = bp.CreateProxy(Box(0, 0, 1, 1), &tags[0]);
    int b = bp.CreateProxy(Box(0.5f, 0.5f, 1.5f, 1.5f), &tags[1]);
    bp.CreateProxy(Box(10, 10, 11, 11), &tags[2]);
    ASSERT_LT(a, b);

    PairLog log;
    bp.UpdatePairs(&log);
    ASSERT_EQ(log.pairs.size(), 1u);
    EXPECT_EQ(log.pairs[0].first, &tags[0]);
    EXPECT_EQ(log.pairs[0].second, &tags[1]);
    EXPECT_TRUE(bp.TestOverlap(a, b));

    // Nothing moved: nothing to report.
    PairLog again;
    bp.UpdatePairs(&again);
    EXPECT_TRUE(again.pairs.empty());
}

TEST(BroadPhase, SmallMovesDoNotSearchAndTouchForcesASearch) {
    rbBroadPhase bp;
    int a = bp.CreateProxy(Box(0, 0, 1, 1), &tags[0]);
    bp.CreateProxy(Box(1.1f, 0, 2, 1), &tags[1]);  // fat boxes touch
    PairLog first;
    bp.UpdatePairs(&first);
    EXPECT_EQ(first.pairs.size(), 1u);

    bp.MoveProxy(a, Box(0.05f, 0, 1.05f, 1), rbVec2(0.05f, 0));
    PairLog none;
    bp.UpdatePairs(&none);
    EXPECT_TRUE(none.pairs.empty());

    bp.TouchProxy(a);
    PairLog touched;
    bp.UpdatePairs(&touched);
    EXPECT_EQ(touched.pairs.size(), 1u);
}

TEST(BroadPhase, DestroyedProxyIsSkipped) {
    rbBroadPhase bp;
    int a = bp.CreateProxy(Box(0, 0, 1, 1), &tags[0]);
    PairLog log;
    bp.UpdatePairs(&log);
    int b = bp.CreateProxy(Box(0, 0, 1, 1), &tags[1]);
    bp.MoveProxy(a, Box(3, 0, 4, 1), rbVec2(3, 0));
    bp.DestroyProxy(b);
    bp.UpdatePairs(&log);
    EXPECT_TRUE(log.pairs.empty());
    EXPECT_EQ(bp.GetProxyCount(), 1);
}

TEST(BroadPhase, BuffersGrowBeyondSixteen) {
    rbBroadPhase bp;
    static int many[40];
    for (int i = 0; i < 40; ++i) bp.CreateProxy(Box(0.01f * i, 0, 1, 1), &many[i]);
    PairLog log;
    bp.UpdatePairs(&log);
    EXPECT_EQ(log.pairs.size(), 40u * 39u / 2u);
}

TEST(BroadPhase, ReusedProxyIdPairsOnceWithAMovedNeighbour) {
    rbBroadPhase bp;
    int a = bp.CreateProxy(Box(0, 0, 1, 1), &tags[0]);
    int b = bp.CreateProxy(Box(5, 0, 6, 1), &tags[1]);
    PairLog settle;
    bp.UpdatePairs(&settle);

    // b goes while waiting in the move buffer; its id comes back for c, next to a that moves.
    bp.MoveProxy(b, Box(8, 0, 9, 1), rbVec2(3, 0));
    bp.DestroyProxy(b);
    int c = bp.CreateProxy(Box(2, 0, 3, 1), &tags[2]);
    bp.MoveProxy(a, Box(1.5f, 0, 2.5f, 1), rbVec2(1.5f, 0));
    PairLog log;
    bp.UpdatePairs(&log);
    ASSERT_EQ(log.pairs.size(), 1u);
    EXPECT_TRUE((log.pairs[0] == std::pair<void*, void*>(&tags[0], &tags[2])) ||
                (log.pairs[0] == std::pair<void*, void*>(&tags[2], &tags[0])));
    EXPECT_TRUE(bp.TestOverlap(a, c));

    // Nothing moved since: nothing to report.
    PairLog none;
    bp.UpdatePairs(&none);
    EXPECT_TRUE(none.pairs.empty());
}

namespace {

// Leaves a pair waiting until its tags are named in `accept`.
struct WaitingLog {
    bool AddPair(void* a, void* b) {
        pairs.emplace_back(a, b);
        for (void* tag : accept) {
            if (tag == a || tag == b) return false;
        }
        return true;
    }
    std::vector<std::pair<void*, void*>> pairs;
    std::vector<void*> accept;
};

}  // namespace

TEST(BroadPhase, WaitingPairIsOfferedAtEveryFullSearchUntilTakenOrApart) {
    rbBroadPhase bp;
    int a = bp.CreateProxy(Box(0, 0, 1, 1), &tags[0]);
    bp.CreateProxy(Box(1.1f, 0, 2, 1), &tags[1]);  // fat boxes overlap
    bp.CreateProxy(Box(0, 3, 1, 4), &tags[2]);     // far from both

    WaitingLog log;
    bp.UpdatePairs(&log);
    ASSERT_EQ(log.pairs.size(), 1u);
    EXPECT_EQ(bp.GetWaitingPairCount(), 1);

    // Nothing moves, yet the waiting pair is offered again, once per search.
    for (int i = 0; i < 3; ++i) bp.UpdatePairs(&log);
    EXPECT_EQ(log.pairs.size(), 4u);
    EXPECT_EQ(bp.GetWaitingPairCount(), 1);

    // A small move inside the fat box and a touch of the same proxy do not repeat it.
    bp.MoveProxy(a, Box(0.02f, 0, 1.02f, 1), rbVec2(0.02f, 0));
    bp.TouchProxy(a);
    log.pairs.clear();
    bp.UpdatePairs(&log);
    EXPECT_EQ(log.pairs.size(), 1u);

    // Taken: no longer offered.
    log.accept = {&tags[1]};
    bp.UpdatePairs(&log);
    EXPECT_EQ(bp.GetWaitingPairCount(), 0);
    log.pairs.clear();
    bp.UpdatePairs(&log);
    EXPECT_TRUE(log.pairs.empty());

    // Apart: a waiting pair whose fat boxes part is dropped without an offer.
    bp.TouchProxy(a);
    log.accept.clear();
    bp.UpdatePairs(&log);
    ASSERT_EQ(bp.GetWaitingPairCount(), 1);
    bp.MoveProxy(a, Box(-5, 0, -4, 1), rbVec2(-5, 0));
    log.pairs.clear();
    bp.UpdatePairs(&log);
    EXPECT_TRUE(log.pairs.empty());
    EXPECT_EQ(bp.GetWaitingPairCount(), 0);
}

TEST(BroadPhase, WaitingPairsOfAGoneProxyAreDroppedAndIdsReusedPairAfresh) {
    rbBroadPhase bp;
    int a = bp.CreateProxy(Box(0, 0, 1, 1), &tags[0]);
    int b = bp.CreateProxy(Box(1.1f, 0, 2, 1), &tags[1]);
    bp.CreateProxy(Box(0, 1.1f, 1, 2), &tags[2]);
    WaitingLog log;
    bp.UpdatePairs(&log);
    ASSERT_EQ(bp.GetWaitingPairCount(), 3);

    // b goes; its id may come back as an inner node of the tree or as a new proxy far away.
    bp.DestroyProxy(b);
    int d = bp.CreateProxy(Box(20, 20, 21, 21), &tags[3]);
    log.pairs.clear();
    bp.UpdatePairs(&log);
    ASSERT_EQ(log.pairs.size(), 1u);
    for (const auto& pair : log.pairs) {
        EXPECT_NE(pair.first, &tags[1]);
        EXPECT_NE(pair.second, &tags[1]);
        EXPECT_NE(pair.first, &tags[3]);
        EXPECT_NE(pair.second, &tags[3]);
    }
    EXPECT_EQ(bp.GetWaitingPairCount(), 1);
    EXPECT_FALSE(bp.TestOverlap(a, d));
}

TEST(BroadPhase, PairsLeftWaitingBetweenFullSearchesComeBackAtTheNext) {
    rbBroadPhase bp;
    int a = bp.CreateProxy(Box(0, 0, 1, 1), &tags[0]);
    int b = bp.CreateProxy(Box(5, 0, 6, 1), &tags[1]);
    WaitingLog log;
    bp.UpdatePairs(&log);
    ASSERT_TRUE(log.pairs.empty());

    // A search of the moved proxies alone offers the new pair once and keeps it for later.
    bp.MoveProxy(a, Box(4.5f, 0, 5.5f, 1), rbVec2(4.5f, 0));
    bp.UpdateMovedPairs(&log);
    ASSERT_EQ(log.pairs.size(), 1u);
    EXPECT_EQ(bp.GetWaitingPairCount(), 0);
    bp.UpdateMovedPairs(&log);
    EXPECT_EQ(log.pairs.size(), 1u) << "moved-only searches leave it for the full one";
    bp.UpdatePairs(&log);
    EXPECT_EQ(log.pairs.size(), 2u);
    EXPECT_EQ(bp.GetWaitingPairCount(), 1);

    // A pair handed back (twice, in either order) is offered once at the next full search,
    // together with the waiting copy of it.
    log.pairs.clear();
    bp.DeferPair(b, a);
    bp.DeferPair(a, b);
    bp.UpdatePairs(&log);
    EXPECT_EQ(log.pairs.size(), 1u);
    EXPECT_EQ(bp.GetWaitingPairCount(), 1);
}

// The pair search's sort must order pairs exactly as the comparison does, whatever the count
// and whatever bytes of the ids vary: small buffers, the radix sort's threshold, ids that
// differ only in their low byte, ids across all four bytes, and many repeats.
TEST(BroadPhase, PairSortMatchesTheComparisonSort) {
    struct Case {
        int count;
        int32_t largestId;
        int distinctFirstIds;  // 0: any
    };
    const Case cases[] = {
        {0, 10, 0},      {1, 10, 0},      {127, 4000, 0},   {128, 4000, 0},        {600, 200, 0},
        {3000, 4095, 0}, {3000, 4095, 3}, {5000, 70000, 0}, {2000, 2147483647, 0}, {1000, 5, 0}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " pairs, ids up to " << c.largestId);
        std::uniform_int_distribution<int32_t> id(0, c.largestId);
        std::vector<int32_t> firstIds;
        for (int i = 0; i < c.distinctFirstIds; ++i) firstIds.push_back(id(random));
        std::vector<rbPair> pairs(static_cast<size_t>(c.count));
        for (rbPair& pair : pairs) {
            int32_t a = c.distinctFirstIds > 0 ? firstIds[random() % firstIds.size()] : id(random);
            int32_t b = id(random);
            pair = rbPair{std::min(a, b), std::max(a, b)};
        }
        std::vector<rbPair> expected = pairs;
        std::sort(expected.begin(), expected.end(), rbPairLessThan);
        std::vector<rbPair> scratch(pairs.size());
        rbSortPairs(pairs.data(), c.count, scratch.data());
        for (size_t i = 0; i < pairs.size(); ++i) {
            ASSERT_EQ(pairs[i].proxyIdA, expected[i].proxyIdA) << "at " << i;
            ASSERT_EQ(pairs[i].proxyIdB, expected[i].proxyIdB) << "at " << i;
        }
    }
}
