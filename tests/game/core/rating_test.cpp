#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "game/core/cloud_bridge.h"
#include "game/core/stored_numbers.h"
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

// Counters at the limits of their types, from a damaged or hand-edited store: the count
// saturates, the time difference cannot overflow, and a time in the future counts from now.
TEST_F(RatingTest, SavedCountersAtTheLimitsOfTheirTypesNeitherOverflowNorStick) {
    struct Case {
        const char* what;
        bool rated;
        int64_t events;
        int64_t time;
        int eventsAfter;
        int64_t timeAfter;
    };
    const int64_t kNow = 1700000000;
    const Case cases[] = {
        {"events at INT_MAX prompt", false, INT_MAX, kNow, 0, kNow},
        {"events at INT_MAX when rated saturate", true, INT_MAX, kNow, stored::kCounterCeiling, kNow},
        {"events below zero count from zero", true, INT_MIN, kNow, 1, kNow},
        {"a time at INT64_MIN prompts", false, 0, INT64_MIN, 0, kNow},
        {"a time at INT64_MAX counts from now", true, 0, INT64_MAX, 1, kNow},
        {"a time at INT64_MAX, not rated, does not prompt", false, 0, INT64_MAX, 1, kNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game::purgeSharedGame();
        gx::GxUserDefault::purgeSharedUserDefault();
        game()->setWallClock([&] { return kNow; });
        game()->currentScreen = kScreenMainMenu;
        defaults()->setBoolForKey("kx4_0_rated_1.5.02", c.rated);
        defaults()->setInteger64ForKey("kx4_0_rate_events_1.5.02", c.events);
        defaults()->setInteger64ForKey("kx4_0_rate_time_1.5.02", c.time);
        launch();
        EXPECT_EQ(events(), c.eventsAfter);
        EXPECT_EQ(time(), c.timeAfter);
    }
}

}  // namespace
}  // namespace kxtest
