/*
 * Tests for the saved progress of the shared Game, run on the GameTest fixture whose game(),
 * defaults(), restart() and temp folder every test uses. A first launch yields level 1 and default
 * settings, values saved before restart() come back, and stored values out of range load as
 * defaults and are repaired in the store. A cloud merge through a CloudBridge subclass cannot
 * bring in out-of-range values, and a reset clears progress while other keys stay. The
 * remembered-object set is cleared with the per-attempt counters, and a forked writer killed
 * mid-save must leave one whole generation on disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/platform/application.h"
#include "engine/platform/audio/audio_engine.h"
#include "game/core/cloud_bridge.h"
#include "tests/game/core/game_fixture.h"

namespace kxtest {
namespace {

class ProgressTest : public GameTest {};

// Cloud bridge that always reports an account; each load writes out-of-range values straight into
// the shared Game, so the merge itself has to reject them, and loads and saves count the calls.
class CloudAccount : public CloudBridge {
public:
    bool isCloudEnabled() override { return true; }
    void loadFromCloud() override {
        // A damaged cloud value larger than the local one is taken over by the merge.
        Game::sharedGame()->levelMedals[4] = 9;
        // Out of range: the repair test below already loads a stored 77 as 1.
        Game::sharedGame()->currentLevel = 500;
        ++loads;
    }
    void saveToCloud() override { ++saves; }
    int loads = 0;
    int saves = 0;
};

// Application whose lifecycle hooks do nothing; the first test builds one so that an application
// exists while loadProgress runs.
class DeviceApplication : public gx::GxApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST_F(ProgressTest, AFirstLaunchStartsAtLevelOneWithDefaultSettings) {
    DeviceApplication app;
    ::setenv("LANGUAGE", "fr", 1);
    game()->loadProgress();
    ::unsetenv("LANGUAGE");
    EXPECT_EQ(game()->currentLanguage, 3);  // French, from the device
    EXPECT_EQ(game()->currentLevel, 1);
    for (int n = 0; n < kLevelCount; ++n) {
        EXPECT_EQ(game()->levelMedals[n], 0);
        EXPECT_EQ(game()->levelTimeMedals[n], 0);
    }
    EXPECT_EQ(game()->chrtNum, 1);
    EXPECT_FALSE(game()->invertedControl);
    EXPECT_FLOAT_EQ(gxaudio::AudioEngine::sharedEngine()->getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(gxaudio::AudioEngine::sharedEngine()->getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(game()->targetTimes[49], 4.0f);
    EXPECT_STREQ(game()->achievementIds[79], "Krullex4Free_Walkingonspikes");
    // The atlas table is filled at load and holds 121 entries.
    EXPECT_EQ(game()->atlasTable.size(), 121u);
    // No cloud account: the switch is off whatever the setting says.
    EXPECT_FALSE(game()->cloudEnabled);
    // cloudEnabled turns on as soon as a bridge that reports an account is installed; no reload is
    // needed.
    game()->setCloudBridge(std::make_unique<CloudAccount>());
    EXPECT_TRUE(game()->cloudEnabled);
}

TEST_F(ProgressTest, ProgressAndSettingsSurviveARestart) {
    game()->currentLevel = 76;
    game()->levelMedals[0] = 3;
    game()->levelMedals[74] = 2;
    game()->levelTimeMedals[14] = 1;
    game()->totalStars = 412;
    game()->totalEnemies = 77;
    game()->saveProgress();
    // Settings are written straight into the store under their keys, after saveProgress; restart()
    // has to bring back both kinds.
    defaults()->setBoolForKey("invertedControl", true);
    defaults()->setIntegerForKey("currentLanguage2", 9);
    defaults()->setIntegerForKey("chrtNum", 6);
    defaults()->setFloatForKey("kx4musicVol", 0.0f);
    defaults()->setFloatForKey("kx4soundVol", 0.5f);

    restart();
    EXPECT_EQ(game()->currentLevel, 76);
    EXPECT_EQ(game()->levelMedals[0], 3);
    EXPECT_EQ(game()->levelMedals[74], 2);
    EXPECT_EQ(game()->levelTimeMedals[14], 1);
    EXPECT_EQ(game()->totalStars, 412);
    EXPECT_EQ(game()->totalEnemies, 77);
    EXPECT_TRUE(game()->invertedControl);
    EXPECT_EQ(game()->currentLanguage, 9);
    EXPECT_EQ(game()->chrtNum, 6);
    EXPECT_FLOAT_EQ(gxaudio::AudioEngine::sharedEngine()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(gxaudio::AudioEngine::sharedEngine()->getEffectsVolume(), 0.5f);
    // levelTimeMedals[14] is stored under level_time_15: keys are 1-based with two digits, as the
    // format at 254 builds them.
    EXPECT_NE(kxtest::readFile(storePath()).find("<key>level_time_15</key>"), std::string::npos);
}

TEST_F(ProgressTest, OutOfRangeValuesAreRepairedOnLoadAndInTheStore) {
    struct Case {
        const char* key;
        int stored;
        int loaded;
    };
    // Each case gives a key, the value written into the store, and the value expected after
    // restart; level_03 maps to levelMedals[2], so keys are 1-based.
    const Case cases[] = {
        // Progress out of range is damaged: the default, never the top of the range.
        {"currentLevel", 0, 1},
        {"currentLevel", 77, 1},
        {"level_03", 7, 0},
        {"level_04", -2, 0},
        {"level_time_75", 4, 0},
        {"totalStars", -5, 0},
        // So is a setting: the default answers.
        {"currentLanguage2", 16, 0},
        {"chrtNum", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        defaults()->setIntegerForKey(c.key, c.stored);
        // Cases share one store, so the repairs made by earlier cases stay in place for the later
        // ones.
        restart();
        const std::string key = c.key;
        int loaded = 0;
        if (key == "currentLevel")
            loaded = game()->currentLevel;
        else if (key == "level_03")
            loaded = game()->levelMedals[2];
        else if (key == "level_04")
            loaded = game()->levelMedals[3];
        else if (key == "level_time_75")
            loaded = game()->levelTimeMedals[74];
        else if (key == "currentLanguage2")
            loaded = game()->currentLanguage;
        else if (key == "chrtNum")
            loaded = game()->chrtNum;
        else
            loaded = game()->totalStars;
        EXPECT_EQ(loaded, c.loaded);
        // Repaired, or the damaged value dropped from the store.
        if (key != "totalStars") {
            // The fallback equals the expected value, so this passes whether the key was rewritten
            // with the repaired value or removed.
            EXPECT_EQ(defaults()->getIntegerForKey(c.key, c.loaded), c.loaded);
        }
    }
    // 6 loaded back earlier, but 9 is out of range and gives the default 1.
    defaults()->setIntegerForKey("chrtNum", 9);
    restart();
    EXPECT_EQ(game()->chrtNum, 1);
}

TEST_F(ProgressTest, ACloudMergeCannotBringInValuesOutOfRange) {
    // The raw pointer keeps the counters readable after the unique_ptr hands ownership to the
    // game.
    auto* cloud = new CloudAccount();
    game()->setCloudBridge(std::unique_ptr<CloudBridge>(cloud));
    // One sync loads once and saves once; the merge keeps the 1 and 0 held before instead of 500
    // and 9.
    game()->syncWithCloud();
    EXPECT_EQ(cloud->loads, 1);
    EXPECT_EQ(cloud->saves, 1);
    // Out of range is damage: the values held before stay, never the top of the range.
    EXPECT_EQ(game()->levelMedals[4], 0);
    EXPECT_EQ(game()->currentLevel, 1);
    // level_05 is the store key of levelMedals[4].
    EXPECT_EQ(defaults()->getIntegerForKey("level_05"), 0);
    EXPECT_EQ(defaults()->getIntegerForKey("currentLevel"), 1);

    // With the player's switch off nothing is merged.
    game()->setCloudEnabled(false);
    // The fallback true shows that false was actually written under "iCloud".
    EXPECT_FALSE(defaults()->getBoolForKey("iCloud", true));
    // Switching off triggers no further load.
    EXPECT_EQ(cloud->loads, 1);
}

TEST_F(ProgressTest, ResetClearsProgressOnlyAndKeepsSkinsAchievementFlagsAndRating) {
    game()->currentLevel = 40;
    game()->levelMedals.fill(3);
    game()->levelTimeMedals.fill(2);
    game()->totalStars = 100;
    game()->totalEnemies = 50;
    defaults()->setBoolForKey("kx4black", true);
    defaults()->setIntegerForKey("ach_44_12", 1);
    defaults()->setBoolForKey("kx4_0_rated_1.5.02", true);
    defaults()->setIntegerForKey("chrtNum", 3);
    // Two generations on disk: the store and a backup, each with the progress.
    game()->saveProgress();
    ASSERT_TRUE(defaults()->flush());
    // This change only forces a second flush, so both generations on disk hold level 40.
    defaults()->setIntegerForKey("kx4musicVol", 0);
    ASSERT_TRUE(defaults()->flush());

    // The reset lowers the progress on purpose: neither copy brings it back, then or later.
    game()->resetProgress();
    restart();
    EXPECT_EQ(game()->currentLevel, 1);
    // Saving level 1 and restarting again checks that a later save does not pull the higher
    // progress back from the older copy.
    game()->saveProgress();
    restart();
    EXPECT_EQ(game()->currentLevel, 1);
    EXPECT_EQ(game()->totalStars, 0);
    EXPECT_EQ(game()->totalEnemies, 0);
    for (int n = 0; n < kLevelCount; ++n) {
        EXPECT_EQ(game()->levelMedals[n], 0);
        EXPECT_EQ(game()->levelTimeMedals[n], 0);
    }
    // Keys outside the progress survive: the skin flag, an achievement counter, the rated flag and
    // the chrtNum setting.
    EXPECT_TRUE(defaults()->getBoolForKey("kx4black"));
    EXPECT_EQ(defaults()->getIntegerForKey("ach_44_12"), 1);
    EXPECT_TRUE(game()->isRated());
    EXPECT_EQ(game()->chrtNum, 3);
}

TEST_F(ProgressTest, RememberedObjectsAreASetClearedWithTheAttemptCounters) {
    game()->rememberObject("star_3");
    // The duplicate name collapses: three calls with two names leave a set of size 2.
    game()->rememberObject("star_3");
    game()->rememberObject("enemy_1");
    EXPECT_EQ(game()->rememberedObjects.size(), 2u);
    EXPECT_TRUE(game()->isObjectRemembered(std::string("star_") + "3"));
    game()->forgetObject("enemy_1");
    EXPECT_FALSE(game()->isObjectRemembered("enemy_1"));
    game()->levelScore = 500;
    game()->checkPoint = 2;
    game()->deathCount = 3;
    game()->bankedBombDamage = 1.5f;
    game()->levelTime = 12;
    // One call empties the set and zeroes score, checkpoint, deaths, banked damage and time.
    game()->resetLevelCounters();
    EXPECT_TRUE(game()->rememberedObjects.empty());
    EXPECT_EQ(game()->levelScore, 0);
    EXPECT_EQ(game()->checkPoint, 0);
    EXPECT_EQ(game()->deathCount, 0);
    EXPECT_EQ(game()->bankedBombDamage, 0.0f);
    EXPECT_EQ(game()->levelTime, 0.0f);
}

// A process killed at any moment of saving leaves either the previous or the new progress,
// never a mix of the two, and no temporary file for good.
TEST_F(ProgressTest, AKillDuringASaveLeavesThePreviousOrTheNewProgress) {
    // The baseline is level 13 with every medal at 3; time medals stay at their defaults.
    game()->levelMedals.fill(3);
    game()->currentLevel = 13;
    game()->saveProgress();
    ASSERT_TRUE(defaults()->flush());
    // The shared game, store and audio engine are torn down so the child builds fresh ones and the
    // parent reads the file again.
    Game::purgeSharedGame();
    gx::GxUserDefault::purgeSharedUserDefault();
    gxaudio::platform::AudioEngine::end();

    for (int round = 0; round < 12; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes forever, alternating between all medals 1 with level 10 and all
            // medals 2 with level 11, flushing after each save; only SIGKILL stops it.
            for (int v = 0;; v = 1 - v) {
                Game* g = Game::sharedGame();
                g->levelMedals.fill(v + 1);
                g->levelTimeMedals.fill(v + 1);
                g->currentLevel = 10 + v;
                g->saveProgress();
                gx::GxUserDefault::sharedUserDefault()->flush();
            }
        }
        // The delay grows by 1.5 ms per round, from 1.5 ms up to 18 ms, so the kills land at
        // different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(1500 * (round + 1)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        // Purging the store makes defaults() read the file the killed child left.
        gx::GxUserDefault::purgeSharedUserDefault();
        const int level = defaults()->getIntegerForKey("currentLevel");
        // The medal value follows from the level: 13 gives 3, 10 gives 1 and 11 gives 2, so any
        // mix of two generations fails a key.
        const int expected = level == 13 ? 3 : level - 10 + 1;
        ASSERT_TRUE(level == 10 || level == 11 || level == 13) << level;
        for (int n = 1; n <= kLevelCount; ++n) {
            char key[32];
            std::snprintf(key, sizeof key, "level_%02d", n);
            ASSERT_EQ(defaults()->getIntegerForKey(key), expected) << key << " in round " << round;
            std::snprintf(key, sizeof key, "level_time_%02d", n);
            // The baseline at level 13 never set time medals, so at that level only the medal keys
            // are checked.
            if (level != 13) {
                ASSERT_EQ(defaults()->getIntegerForKey(key), expected) << key;
            }
        }
        // No file whose name holds ".tmp-" may remain in the data folder once the store has been
        // read again.
        for (const auto& entry : std::filesystem::directory_iterator(temp.path() + "/data/krullex4"))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace kxtest
