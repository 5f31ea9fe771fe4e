#include "physics/broad_phase.h"

#include <gtest/gtest.h>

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
