// Every number the game reads from its store comes back within what the game can reach,
// whatever the file holds: the hostile values of a damaged, hand-edited or crafted store.
#include "game/core/stored_numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/game/core/game_fixture.h"

namespace kxtest {
namespace {

class StoredNumbersTest : public GameTest {};

// Progress out of its range is damaged and reads as the fallback (never as the top of its
// range, which would grant what was never reached); a setting is brought into its range.
TEST_F(StoredNumbersTest, EveryKeyReadsWithinItsRangeWhateverTheStoreHolds) {
    struct Case {
        const char* key;
        int64_t saved;
        int64_t read;
    };
    const int64_t kCeiling = stored::kCounterCeiling;
    const Case cases[] = {
        {"currentLevel", INT_MIN, 1},
        {"currentLevel", INT_MAX, 1},
        {"currentLevel", 77, 1},
        {"currentLevel", 40, 40},
        {"level_01", INT_MAX, 0},
        {"level_75", -1, 0},
        {"level_time_30", INT_MIN, 0},
        {"level_time_30", 2, 2},
        {"totalStars", INT_MAX, 0},
        {"totalStars", INT_MIN, 0},
        {"totalEnemies", kCeiling + 1, 0},
        {"totalEnemies", 1234, 1234},
        {"currentLanguage2", INT_MAX, 15},
        {"chrtNum", INT_MIN, 1},
        {"chrtNum", 9, 8},
        {"Krullex4_player_age", INT_MAX, 100},
        {"Krullex4_player_age", 0, 4},
        {"kx4_0_rate_events_1.5.02", INT_MAX, kCeiling},
        {"kx4_0_rate_events_1.5.02", INT_MIN, 0},
        {"kx4_0_rate_time_1.5.02", INT64_MIN, 0},
        {"kx4_0_rate_time_1.5.02", INT64_MAX, stored::kLatestTime},
        {"kx4_0_rate_time_1.5.02", 1700000000, 1700000000},
        {"ach_45_12", INT_MAX, 0},
        {"ach_45_12", -7, 0},
        // Keys the game keeps no number under are left alone.
        {"ach_81_12", INT_MAX, INT_MAX},
        {"level_76", INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.saved));
        defaults()->setInteger64ForKey(c.key, c.saved);
        EXPECT_EQ(stored::readInt64(c.key, 0), c.read);
        if (c.saved >= INT_MIN && c.saved <= INT_MAX) {
            defaults()->setIntegerForKey(c.key, static_cast<int>(c.saved));
            bool clamped = false;
            EXPECT_EQ(stored::readInt(c.key, 0, &clamped), c.read);
            EXPECT_EQ(clamped, c.read != c.saved);
        }
    }
}

TEST_F(StoredNumbersTest, VolumesThatAreNoNumberFallBackAndOthersClampToZeroToOne) {
    struct Case {
        float saved;
        float read;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{std::nanf(""), 0.7f}, {inf, 1.0f},  {-inf, 0.0f},
                          {-0.5f, 0.0f},         {3.0f, 1.0f}, {0.25f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        defaults()->setFloatForKey("kx4musicVol", c.saved);
        EXPECT_EQ(stored::readFloat("kx4musicVol", 0.7f), c.read);
    }
    // A missing key reads its fallback, brought into range too.
    EXPECT_EQ(stored::readFloat("kx4soundVol", 2.0f), 1.0f);
}

TEST_F(StoredNumbersTest, TotalsSaturateAtTheCeiling) {
    EXPECT_EQ(stored::saturatingIncrement(0), 1);
    EXPECT_EQ(stored::saturatingIncrement(stored::kCounterCeiling - 1), stored::kCounterCeiling);
    EXPECT_EQ(stored::saturatingIncrement(stored::kCounterCeiling), stored::kCounterCeiling);
    EXPECT_EQ(stored::saturatingIncrement(INT_MAX), stored::kCounterCeiling);
    EXPECT_EQ(stored::saturatingIncrement(INT_MIN), 1);
}

// The whole load: hostile totals, progress and settings are damaged and start from their
// defaults, and are dropped from the store.
TEST_F(StoredNumbersTest, LoadedValuesOutOfRangeAreDamagedAndDroppedSettingsToo) {
    defaults()->setIntegerForKey("totalStars", INT_MAX);
    defaults()->setIntegerForKey("totalEnemies", INT_MIN);
    defaults()->setIntegerForKey("currentLevel", INT_MAX);
    defaults()->setIntegerForKey("chrtNum", INT_MAX);
    defaults()->setFloatForKey("kx4musicVol", std::nanf(""));
    restart();
    EXPECT_EQ(game()->totalStars, 0);
    EXPECT_EQ(game()->totalEnemies, 0);
    EXPECT_EQ(game()->currentLevel, 1);
    EXPECT_EQ(game()->chrtNum, 1);
    // The damaged values are dropped from the store.
    EXPECT_EQ(defaults()->getIntegerForKey("totalStars", 0), 0);
    EXPECT_EQ(defaults()->getIntegerForKey("totalEnemies", 0), 0);
    EXPECT_EQ(defaults()->getIntegerForKey("currentLevel", 1), 1);
    EXPECT_EQ(defaults()->getIntegerForKey("chrtNum", 1), 1);
}

}  // namespace
}  // namespace kxtest
