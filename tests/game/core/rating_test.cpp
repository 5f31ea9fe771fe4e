#include <gtest/gtest.h>

#include "game/core/cloud_bridge.h"
#include "tests/game/core/game_fixture.h"

namespace kxtest {
namespace {

class RecordingLinks : public CloudBridge {
public:
    void openRateApp() override { ++rateOpened; }
    int rateOpened = 0;
};

class RatingTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game()->setWallClock([this] { return now; });
        game()->currentScreen = kScreenMainMenu;
    }
    void launch() {
        game()->countRateEvent();
        gx::GxUserDefault::purgeSharedUserDefault();  // the next launch reads the file
    }
    int events() { return defaults()->getIntegerForKey("kx4_0_rate_events_1.5.02"); }
    int64_t time() { return defaults()->getInteger64ForKey("kx4_0_rate_time_1.5.02", -1); }

    int64_t now = 1700000000;
};

// The prompt itself opens on the running scene (see the screens tests); here what counts is
// when the game asks and what it stores.
TEST_F(RatingTest, TheFifthLaunchPromptsAndCountingStartsOver) {
    launch();
    EXPECT_EQ(events(), 1);
    EXPECT_EQ(time(), now);
    defaults()->setIntegerForKey("kx4_0_rate_events_1.5.02", 3);
    launch();
    EXPECT_EQ(events(), 4);  // 3 stored: counts 4, no prompt
    EXPECT_EQ(time(), 1700000000);
    now += 60;
    launch();
    EXPECT_EQ(events(), 0);  // 4 > 3: prompt, count from 0
    EXPECT_EQ(time(), 1700000060);
}

TEST_F(RatingTest, ThreeDaysAfterTheLastPromptAskAgainInSixtyFourBits) {
    now = 4102444800;  // 2100: past what 32-bit seconds can hold
    launch();
    EXPECT_EQ(time(), 4102444800);
    now += 259199;  // one second short of three days
    launch();
    EXPECT_EQ(events(), 2);
    now += 1;
    launch();
    EXPECT_EQ(events(), 0);
    EXPECT_EQ(time(), 4102444800 + 259200);
}

TEST_F(RatingTest, ARatedPlayerIsNeverAskedAgainAndRatingUnlocksTheGoldBall) {
    auto* links = new RecordingLinks();
    game()->setCloudBridge(std::unique_ptr<CloudBridge>(links));
    game()->markRated();
    EXPECT_TRUE(game()->isRated());
    EXPECT_TRUE(defaults()->getBoolForKey("kx4gold"));
    EXPECT_EQ(links->rateOpened, 1);
    defaults()->setIntegerForKey("kx4_0_rate_events_1.5.02", 50);
    launch();
    EXPECT_EQ(events(), 51);
    // Inside a level nobody is asked either.
    Game::purgeSharedGame();
    game()->setWallClock([this] { return now; });
    game()->currentScreen = kScreenLevel;
    defaults()->setBoolForKey("kx4_0_rated_1.5.02", false);
    launch();
    EXPECT_EQ(events(), 52);
}

}  // namespace
}  // namespace kxtest
