// The last boss's hall as the bundle ships it, taken up where a retry after the ball's death
// starts: from check-point 1 the boss leaps about the middle of the hall and fires a fan of
// bullets at each landing. The hall gives the boss a collision category its bullets leave out,
// so the fans never strike the boss itself: left alone, the ball does not see it lose health,
// die, or fall through the floor as a sensor.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/level/level.h"
#include "game/objects/bosses/boss_5.h"
#include "physics/body.h"
#include "physics/world.h"
#include "tests/game/levels/bundle_level_fixture.h"

namespace {

class Level75HallTest : public kxtest::BundleLevelTest {};

TEST_F(Level75HallTest, TheJumpingBossIsNotHurtByItsOwnBullets) {
    int fans = 0, lastBullets = 0, lowestHealthSeen = 1000, lowestState = 99;
    float lowestY = 1e9f;
    const RunOutcome out = play(75, 1, 1200, nullptr, [&](int, Level& level) {
        auto* boss = dynamic_cast<Boss5*>(level.boss);
        ASSERT_NE(boss, nullptr);
        int bullets = 0;
        for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) bullets += b->m_projectile;
        if (bullets >= lastBullets + 10) ++fans;
        lastBullets = bullets;
        lowestHealthSeen = std::min(lowestHealthSeen, static_cast<int>(boss->health));
        lowestState = std::min(lowestState, boss->alive ? boss->state : -1);
        if (boss->body) lowestY = std::min(lowestY, boss->body->GetPosition().y);
    });
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    EXPECT_GE(fans, 3) << "the boss should land and fire several fans in 20 s";
    EXPECT_EQ(lowestHealthSeen, 30);
    EXPECT_EQ(lowestState, 9) << "the boss died or left its jumping state";
    EXPECT_GT(lowestY, 3.5f) << "the boss sank through the floor";
    EXPECT_EQ(out.checkPoint, 1);
}

}  // namespace
