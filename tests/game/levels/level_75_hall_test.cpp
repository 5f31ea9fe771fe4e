// The last boss's hall as the bundle ships it, taken up where a retry after the ball's death
// starts: from check-point 1 the boss leaps about the middle of the hall and fires a fan of
// bullets at each landing. The hall gives the boss a collision category its bullets leave out,
// so the fans never strike the boss itself: left alone, the ball does not see it lose health,
// die, or fall through the floor as a sensor.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/director.h"
#include "game/level/level.h"
#include "game/objects/bosses/boss_5.h"
#include "physics/body.h"
#include "physics/world.h"
#include "tests/game/resources/bundle_dir.h"
#include "tests/support/gl_context.h"
#include "tools/runner/level_bundle.h"

namespace {

class Level75HallTest : public kxtest::GlTest {
protected:
    int width() const override { return 64; }
    int height() const override { return 64; }

    void SetUp() override {
        ::setenv("KRULLEX4_RESOURCES", kxtest::bundleDir().c_str(), 1);
        GlTest::SetUp();
        gx::GxDirector::sharedDirector()->setWinSizeInPoints(gx::GxSize(1024, 768));
        useLevelBundle(kxtest::bundleDir());
    }
    void TearDown() override {
        LevelHost::setCurrent(nullptr);
        GlTest::TearDown();
    }

    BundleReplayHost host_;
};

TEST_F(Level75HallTest, TheJumpingBossIsNotHurtByItsOwnBullets) {
    Replay replay;
    replay.level = 75;
    replay.mode = 0;
    replay.checkPoint = 1;
    replay.append(ControlState{}, 1200);
    int fans = 0, lastBullets = 0, lowestHealthSeen = 1000, lowestState = 99;
    float lowestY = 1e9f;
    RunOptions options;
    options.extraFrames = 0;
    options.makeLevel = [](int n) { return makeRunnerLevel(n, nullptr); };
    options.afterFrame = [&](int, Level& level) {
        auto* boss = dynamic_cast<Boss5*>(level.boss);
        ASSERT_NE(boss, nullptr);
        int bullets = 0;
        for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) bullets += b->m_projectile;
        if (bullets >= lastBullets + 10) ++fans;
        lastBullets = bullets;
        lowestHealthSeen = std::min(lowestHealthSeen, static_cast<int>(boss->health));
        lowestState = std::min(lowestState, boss->alive ? boss->state : -1);
        if (boss->body) lowestY = std::min(lowestY, boss->body->GetPosition().y);
    };
    LevelRunner runner(host_, options);
    const RunOutcome out = runner.run(replay);
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    EXPECT_GE(fans, 3) << "the boss should land and fire several fans in 20 s";
    EXPECT_EQ(lowestHealthSeen, 30);
    EXPECT_EQ(lowestState, 9) << "the boss died or left its jumping state";
    EXPECT_GT(lowestY, 3.5f) << "the boss sank through the floor";
    EXPECT_EQ(out.checkPoint, 1);
}

}  // namespace
