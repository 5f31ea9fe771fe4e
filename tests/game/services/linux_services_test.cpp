/*
 * Tests the Linux service bridges installed into the shared Game: cloud progress kept as a file in
 * a configured folder, local achievements and analytics. The fixture points XDG_DATA_HOME and the
 * data directory into a temporary directory and sets a player and cloud folder before
 * installLinuxServices runs, so each test starts from empty storage. Outside edits to the cloud
 * folder are simulated by renaming a finished file over the cloud file. Scheduler ticks drive the
 * bridges' pending work, and TearDown purges the shared game so no state reaches the next test.
 */
#include "game/services/linux_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "game/core/game.h"
#include "game/core/stored_numbers.h"
#include "tests/support/temp_dir.h"

namespace {

// Game with the Linux services on a private data directory and cloud folder.
class LinuxServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before installLinuxServices so the services see the temporary directory from their
        // first use.
        setenv("XDG_DATA_HOME", (temp_.path() + "/xdg").c_str(), 1);
        std::filesystem::create_directories(temp_.path() + "/data");
        std::filesystem::create_directories(cloudDir());
        settings_.player = "Ada";
        settings_.cloudDirectory = cloudDir();
        game_ = Game::sharedGame();
        installLinuxServices(game_, settings_, temp_.path() + "/data/");
    }
    void TearDown() override { Game::purgeSharedGame(); }

    std::string cloudDir() const { return temp_.path() + "/cloud"; }
    LinuxCloudBridge& cloud() { return *static_cast<LinuxCloudBridge*>(game_->cloud()); }
    LinuxGameKitBridge& gameKit() { return *static_cast<LinuxGameKitBridge*>(game_->gameKit()); }
    // The values are written to a dot file and then renamed over the cloud file, so a reader sees
    // either the old file or the whole new one, never a partial write.
    void writeCloudFromOutside(const CloudStore::Values& values) {
        std::string temp = cloudDir() + "/.part";
        FILE* f = std::fopen(temp.c_str(), "wb");
        std::string text = CloudStore::encode(values);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::rename(temp.c_str(), (cloudDir() + "/krullex4-cloud.txt").c_str());
    }
    CloudStore::Values cloudOnDisk() { return CloudStore(cloudDir()).read(); }
    // One scheduler update of 1/60 s. It lets the bridges act on scheduled work such as a changed
    // cloud file or a sign-in in progress.
    static void tick() { gx::GxDirector::sharedDirector()->getScheduler()->update(1.0f / 60); }

    kxtest::TempDir temp_;
    ServiceSettings settings_;
    Game* game_ = nullptr;
};

// For each key the larger value wins in these cases: level_01 keeps the local 3 over 2, level_02
// takes the stored 2 over 1, and currentLevel takes 40 over 12. totalStars at 5000000000 is out of
// range, so it is discarded on both sides.
TEST_F(LinuxServicesTest, CloudMergeMovesGameProgressBothWays) {
    ASSERT_TRUE(game_->isCloudSyncOn());
    game_->levelMedals[0] = 3;  // local 3, stored 2: saved
    game_->levelMedals[1] = 1;  // local 1, stored 2: loaded
    game_->currentLevel = 12;
    game_->totalStars = 100;
    writeCloudFromOutside(
        {{"level_01", 2}, {"level_02", 2}, {"currentLevel", 40}, {"totalStars", 5000000000}});

    game_->saveProgressAndCloud();
    CloudStore::Values stored = cloudOnDisk();
    EXPECT_EQ(stored["level_01"], 3);
    EXPECT_EQ(stored["level_02"], 2);
    EXPECT_EQ(stored["currentLevel"], 40);

    game_->syncWithCloud();
    EXPECT_EQ(game_->levelMedals[0], 3);
    EXPECT_EQ(game_->levelMedals[1], 2);
    EXPECT_EQ(game_->currentLevel, 40);
    // A total beyond what the game can reach is never written nor taken: the game's stays.
    EXPECT_EQ(game_->totalStars, 100);
    // The key itself stays, holding the game's 100, so only the out-of-range value was dropped.
    EXPECT_EQ(stored.count("totalStars"), 1u);
    EXPECT_EQ(stored["totalStars"], 100);
}

// After this machine has saved once, setupCloud watches the folder, and the next tick merges an
// outside change. The cloud keys count from 1 and the array from 0, so level_time_10 lands in
// levelTimeMedals[9].
TEST_F(LinuxServicesTest, AnOutsideChangeReachesTheGameAsAMerge) {
    game_->currentLevel = 5;
    game_->saveProgressAndCloud();  // this machine has synced with the folder
    cloud().setupCloud();
    writeCloudFromOutside({{"currentLevel", 33}, {"level_time_10", 3}});
    tick();
    EXPECT_EQ(game_->currentLevel, 33);
    EXPECT_EQ(game_->levelTimeMedals[9], 3);
    // The merge writes the union back.
    EXPECT_EQ(cloudOnDisk()["currentLevel"], 33);
}

// Without an earlier save from this machine, the first data seen in the folder is not applied on
// the tick, so the level stays 5.
TEST_F(LinuxServicesTest, TheFirstDataFromANewFolderIsOfferedNotMerged) {
    game_->currentLevel = 5;
    cloud().setupCloud();
    writeCloudFromOutside({{"currentLevel", 33}});
    tick();
    EXPECT_EQ(game_->currentLevel, 5);
}

// Sign-in takes two ticks to complete. A report is logged with the percent printed to six decimals
// and is stored under the id and under "grp." plus the id.
TEST_F(LinuxServicesTest, EveryAchievementIsReportedUnderItsGroupNameToo) {
    gameKit().authenticateLocalPlayer();
    tick();
    tick();
    ASSERT_TRUE(game_->gameKit()->isLocalPlayerAuthenticated());
    testing::internal::CaptureStdout();
    game_->gameKit()->reportAchievement("Krullex4Free_X", 50, false);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Reporting Krullex4Free_X = 50.000000 % \n"), std::string::npos) << out;
    EXPECT_DOUBLE_EQ(game_->gameKit()->getAchievementByID("Krullex4Free_X").percentComplete, 50);
    EXPECT_DOUBLE_EQ(game_->gameKit()->getAchievementByID("grp.Krullex4Free_X").percentComplete, 50);
}

// A sign-in that completes while the level screen is showing pauses the director on that tick.
TEST_F(LinuxServicesTest, SigningInDuringALevelPausesIt) {
    game_->currentScreen = kScreenLevel;
    gameKit().authenticateLocalPlayer();
    tick();
    EXPECT_TRUE(gx::GxDirector::sharedDirector()->isPaused());
}

// The key and tracker id passed in are never written. The log shows "none" in their place, and the
// search for each original string finds nothing.
TEST_F(LinuxServicesTest, AnalyticsKeepNoBuiltInKey) {
    game_->analytics()->startSession(3, true, 10, "1.5.02", "ABCDEFGHIJKLMNOPQRST");
    game_->analytics()->sendScreenView("UA-12345678-01", "Krullex4 App");
    std::string log = kxtest::readFile(temp_.path() + "/data/analytics.log");
    EXPECT_NE(log.find("\tsession\tstart\tversion=1.5.02\tapiKey=none\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tscreen-view\tKrullex4 App\ttracker=none\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("ABCDEFGHIJKLMNOPQRST"), std::string::npos);
    EXPECT_EQ(log.find("UA-12345678"), std::string::npos);
}

}  // namespace
