#include "game/services/cloud_helper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "game/core/stored_numbers.h"
#include "tests/support/temp_dir.h"

namespace {

using Values = CloudStore::Values;

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A cloud file as another machine (or an attacker) could write it: any lines, valid trailer.
std::string craft(const std::vector<std::string>& lines) {
    std::string body = "krullex4-cloud 1\n";
    for (const auto& line : lines) body += line + "\n";
    uint32_t crc = static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "end %zu %08x\n", lines.size(), crc);
    return body + trailer;
}

// A value out of its key's range is judged as the user-defaults store judges it: dropped (and
// said), never brought to the top of the range, which would open levels or grant medals and
// stars never won. The file's other values still count.
TEST(CloudStoreTest, ValuesOutOfTheirKeysRangeAreDroppedNeverClamped) {
    struct Case {
        std::string line;
        const char* key;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"currentLevel 40", "currentLevel", true},
        {"currentLevel 76", "currentLevel", true},
        {"currentLevel 0", "currentLevel", false},
        {"currentLevel 77", "currentLevel", false},
        {"currentLevel 999", "currentLevel", false},
        {"currentLevel 9223372036854775807", "currentLevel", false},
        {"currentLevel 99999999999999999999999", "currentLevel", false},
        {"level_07 -5", "level_07", false},
        {"level_07 7", "level_07", false},
        {"level_07 3", "level_07", true},
        // 2^32 + 3 would read as 3 if narrowed to int before the check.
        {"level_time_75 4294967299", "level_time_75", false},
        {"totalStars 10000000000000000000", "totalStars", false},
        {"totalStars 1000000000", "totalStars", false},
        {"totalStars 999999999", "totalStars", true},
        {"totalEnemies -9223372036854775808", "totalEnemies", false},
        {"totalEnemies 1234", "totalEnemies", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Values values;
        std::string error;
        std::vector<std::string> dropped;
        ASSERT_TRUE(CloudStore::decode(craft({c.line, "level_01 2"}), &values, &error, &dropped)) << error;
        EXPECT_EQ(values.count(c.key), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(std::to_string(values[c.key]), c.line.substr(c.line.find(' ') + 1));
        }
        EXPECT_EQ(dropped, c.kept ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        EXPECT_EQ(values["level_01"], 2);
    }
}

TEST(CloudStoreTest, UnknownKeysAreDroppedAndEncodingRoundTrips) {
    Values values;
    std::string error;
    ASSERT_TRUE(
        CloudStore::decode(craft({"level_76 3", "level_00 3", "sneaky 5", "level_01 2"}), &values, &error));
    EXPECT_EQ(values, (Values{{"level_01", 2}}));

    Values all;
    for (const auto& key : CloudStore::keys()) all[key] = 1;
    all["totalStars"] = 123456789;
    Values back;
    ASSERT_TRUE(CloudStore::decode(CloudStore::encode(all), &back, &error)) << error;
    EXPECT_EQ(back, all);
    EXPECT_EQ(CloudStore::keys().size(), 153u);
}

TEST(CloudStoreTest, BrokenFilesDecodeAsEmptyWithAReason) {
    std::string good = CloudStore::encode({{"currentLevel", 12}, {"level_01", 3}, {"totalStars", 40}});
    std::string edited = good;
    edited[edited.find("12")] = '7';
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "empty"},
        {good.substr(0, good.size() / 2), "truncated in the middle"},
        {good.substr(0, good.size() - 1), "last newline missing"},
        {edited, "a value edited"},
        {craft({"currentLevel twelve"}), "not a number"},
        {craft({"currentLevel 12 13"}), "trailing text"},
        {craft({"currentLevel"}), "no value"},
        {"krullex4-cloud 1\nend 0 00000000\n", "wrong checksum"},
        {std::string(70000, 'x') + "\n", "oversized"},
    };
    for (const auto& [text, what] : cases) {
        Values values{{"stale", 1}};
        std::string error;
        EXPECT_FALSE(CloudStore::decode(text, &values, &error)) << what;
        EXPECT_TRUE(values.empty()) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

class CloudHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        cloudDir_ = temp_.path() + "/synced";
        std::filesystem::create_directories(cloudDir_);
        std::filesystem::create_directories(temp_.path() + "/data");
        settings_.cloudDirectory = cloudDir_;
        helper_ = new CloudHelper(settings_, temp_.path() + "/data/");
        helper_->setGameHooks({[this] { return syncOn_; }, [this] { ++syncs_; }, [this] { ++alerts_; }});
    }
    void TearDown() override {
        helper_->removeCloud();
        helper_->release();
    }

    std::string cloudFile() const { return cloudDir_ + "/krullex4-cloud.txt"; }
    // Another machine's sync client replaces the file the way such clients do.
    void writeFromOutside(const std::string& bytes) {
        std::string temp = cloudDir_ + "/.incoming";
        FILE* f = std::fopen(temp.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        ASSERT_EQ(std::rename(temp.c_str(), cloudFile().c_str()), 0);
    }
    Values stored() {
        Values values;
        std::string error;
        CloudStore::decode(kxtest::readFile(cloudFile()), &values, &error);
        return values;
    }
    void tick() { gx::GxDirector::sharedDirector()->getScheduler()->update(1.0f / 60); }

    kxtest::TempDir temp_;
    std::string cloudDir_;
    ServiceSettings settings_;
    CloudHelper* helper_ = nullptr;
    bool syncOn_ = true;
    int syncs_ = 0;
    int alerts_ = 0;
};

TEST_F(CloudHelperTest, SaveRaisesOnlyWhatTheStoreHoldsLessOf) {
    writeFromOutside(craft({"currentLevel 12", "level_01 2", "level_02 2"}));
    Values local{{"currentLevel", 76}, {"level_01", 3}, {"level_02", 1}, {"totalStars", 9}};
    helper_->saveToCloud(local);
    EXPECT_EQ(stored(), (Values{{"currentLevel", 76}, {"level_01", 3}, {"level_02", 2}, {"totalStars", 9}}));
}

// A sync client brings file after file from another machine (more stars each time) while the
// game saves its own total over and over: no save replaces the client's file unread, so the
// file ends with the client's last stars and the game's last total.
TEST_F(CloudHelperTest, SavesRacingAnotherWriterNeverLowerWhatItWrote) {
    constexpr int kStars = 600;
    writeFromOutside(craft({"totalStars 0"}));
    const pid_t client = ::fork();
    if (client == 0) {
        for (int n = 1; n <= kStars; ++n) {
            const std::string temp = cloudDir_ + "/.incoming";
            FILE* f = std::fopen(temp.c_str(), "wb");
            const std::string bytes = CloudStore::encode({{"totalStars", n}});
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            if (std::rename(temp.c_str(), cloudFile().c_str()) != 0) ::_exit(1);
        }
        ::_exit(0);
    }
    int enemies = 0;
    int status = 0;
    while (::waitpid(client, &status, WNOHANG) == 0) helper_->saveToCloud({{"totalEnemies", ++enemies}});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(stored()["totalStars"], kStars);
    helper_->saveToCloud({{"totalEnemies", ++enemies}});
    EXPECT_EQ(stored()["totalStars"], kStars);
    EXPECT_EQ(stored()["totalEnemies"], enemies);
}

TEST_F(CloudHelperTest, LoadRaisesOnlyWhatTheStoreHoldsMoreOf) {
    writeFromOutside(
        craft({"currentLevel 40", "level_01 2", "level_02 2", "level_time_03 9", "totalStars -4"}));
    Values local{
        {"currentLevel", 12}, {"level_01", 1}, {"level_02", 3}, {"level_time_03", 0}, {"totalStars", 7}};
    helper_->loadFromCloud(&local);
    EXPECT_EQ(local, (Values{{"currentLevel", 40},
                             {"level_01", 2},
                             {"level_02", 3},
                             // 9 is no time medal: dropped, never made gold.
                             {"level_time_03", 0},
                             {"totalStars", 7}}));
}

TEST_F(CloudHelperTest, CraftedValuesOutOfRangeNeverWinAndAreSaidOnce) {
    writeFromOutside(craft({"currentLevel 999", "level_05 7", "level_06 3", "totalStars 10000000000000000000",
                            "totalEnemies 4294967296"}));
    Values local{{"currentLevel", 3}, {"level_05", 2}, {"totalStars", 50}, {"totalEnemies", 10}};
    testing::internal::CaptureStdout();
    helper_->loadFromCloud(&local);
    helper_->loadFromCloud(&local);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(local, (Values{{"currentLevel", 3},
                             {"level_05", 2},
                             {"level_06", 3},
                             {"totalStars", 50},
                             {"totalEnemies", 10}}));
    EXPECT_EQ(count(log,
                    "4 values out of their range are not used (currentLevel 999, level_05 7, totalStars "
                    "10000000000000000000, totalEnemies 4294967296)"),
              1u)
        << log;
    // Local values out of range never reach the store either.
    helper_->saveToCloud({{"level_06", 250}, {"level_07", 2}, {"totalStars", -3}});
    EXPECT_EQ(stored()["level_06"], 3);
    EXPECT_EQ(stored()["level_07"], 2);
    EXPECT_EQ(stored().count("totalStars"), 0u);
}

TEST_F(CloudHelperTest, NothingMovesWhileSyncIsOff) {
    syncOn_ = false;
    writeFromOutside(craft({"currentLevel 40"}));
    std::string before = kxtest::readFile(cloudFile());
    Values local{{"currentLevel", 50}};
    helper_->loadFromCloud(&local);
    helper_->saveToCloud(local);
    EXPECT_EQ(local["currentLevel"], 50);
    EXPECT_EQ(kxtest::readFile(cloudFile()), before);
}

TEST_F(CloudHelperTest, ABrokenFileLoadsAsEmptyAndIsRewrittenWholeAtTheNextSave) {
    std::string good = CloudStore::encode({{"currentLevel", 30}, {"level_01", 3}});
    writeFromOutside(good.substr(0, good.size() - 7));
    Values local{{"currentLevel", 5}, {"level_01", 0}};
    testing::internal::CaptureStdout();
    helper_->loadFromCloud(&local);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(local, (Values{{"currentLevel", 5}, {"level_01", 0}}));
    EXPECT_NE(log.find("krullex4-cloud.txt: truncated"), std::string::npos) << log;

    helper_->saveToCloud(local);
    std::string error;
    Values back;
    EXPECT_TRUE(CloudStore::decode(kxtest::readFile(cloudFile()), &back, &error)) << error;
    // A zero is what a missing key reads as; it need not be written.
    EXPECT_EQ(back, (Values{{"currentLevel", 5}}));
}

// A sync client that brings a broken file back every few frames: said once, nothing merged or
// rewritten for it; a readable file in between makes the next broken one news again.
TEST_F(CloudHelperTest, ABrokenFileBroughtBackAgainAndAgainIsSaidOnceAndNotRewrittenPerChange) {
    helper_->setupCloud();
    helper_->saveToCloud({{"currentLevel", 3}});  // this machine has synced here before
    tick();
    const std::string good = craft({"currentLevel 40"});
    testing::internal::CaptureStdout();
    std::string last;
    for (int change = 0; change < 40; ++change) {
        last = good.substr(0, good.size() - 1 - change % 5);
        writeFromOutside(last);
        tick();
    }
    Values local{{"currentLevel", 5}};
    helper_->loadFromCloud(&local);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(syncs_ + alerts_, 0);
    EXPECT_EQ(kxtest::readFile(cloudFile()), last);
    EXPECT_EQ(count(log, "starts empty"), 1u) << log;
    EXPECT_EQ(count(log, "we get cloud notification"), 0u) << log;
    EXPECT_EQ(local["currentLevel"], 5);

    testing::internal::CaptureStdout();
    writeFromOutside(craft({"currentLevel 41"}));
    tick();
    EXPECT_EQ(syncs_, 1);
    writeFromOutside(last);
    tick();
    writeFromOutside(last + " ");
    tick();
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(syncs_, 1);
    EXPECT_EQ(count(log, "starts empty"), 1u) << log;
}

// A client that rewrites the file in place: each rewrite of the same contents shows the file cut
// short for a moment. Said once for those contents, not once per rewrite.
TEST_F(CloudHelperTest, AFileRewrittenInPlaceIsSaidCutShortOncePerChangeOfItsContents) {
    helper_->setupCloud();
    helper_->saveToCloud({{"currentLevel", 3}});
    tick();
    const std::string good = craft({"currentLevel 40"});
    writeFromOutside(good);
    tick();
    testing::internal::CaptureStdout();
    for (int rewrite = 0; rewrite < 30; ++rewrite) {
        writeFromOutside(good.substr(0, good.size() / 2));
        tick();
        writeFromOutside(good);
        tick();
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(log, "starts empty"), 1u) << log;
}

TEST_F(CloudHelperTest, APipeOrAHugeFileInTheFolderNeitherBlocksNorCounts) {
    ASSERT_EQ(mkfifo(cloudFile().c_str(), 0644), 0);
    Values local{{"currentLevel", 4}};
    helper_->loadFromCloud(&local);  // would block for ever if the pipe were opened
    EXPECT_EQ(local, (Values{{"currentLevel", 4}}));
    std::filesystem::remove(cloudFile());
    std::filesystem::resize_file(temp_.write("synced/krullex4-cloud.txt", ""), 1 << 30);
    helper_->loadFromCloud(&local);
    EXPECT_EQ(local, (Values{{"currentLevel", 4}}));
    // The next save replaces it with a proper file.
    helper_->saveToCloud(local);
    EXPECT_EQ(stored(), (Values{{"currentLevel", 4}}));
}

TEST_F(CloudHelperTest, OutsideChangesReachTheGameWithTheirReason) {
    helper_->setupCloud();
    helper_->syncCloud();  // nothing there yet
    EXPECT_EQ(syncs_ + alerts_, 0);

    // The first data from a directory this machine never synced with is the initial sync:
    // with sync on it offers the cloud progress and merges nothing.
    writeFromOutside(craft({"currentLevel 40"}));
    tick();
    EXPECT_EQ(alerts_, 1);
    EXPECT_EQ(syncs_, 0);

    // Later outside changes are server changes: they merge.
    writeFromOutside(craft({"currentLevel 41"}));
    tick();
    EXPECT_EQ(syncs_, 1);
    EXPECT_EQ(alerts_, 1);

    // Our own save comes back through inotify and is not news.
    helper_->saveToCloud({{"currentLevel", 50}});
    tick();
    tick();
    EXPECT_EQ(syncs_, 1);

    // The directory going away is an account change, which merges.
    std::filesystem::remove_all(cloudDir_);
    tick();
    EXPECT_EQ(syncs_, 2);
    EXPECT_EQ(alerts_, 1);
}

TEST_F(CloudHelperTest, InitialSyncWithSyncOffDoesNothingAtAll) {
    syncOn_ = false;
    helper_->setupCloud();
    writeFromOutside(craft({"currentLevel 40"}));
    tick();
    EXPECT_EQ(alerts_ + syncs_, 0);
}

TEST_F(CloudHelperTest, AStartWithAKnownDirectoryReportsItsChangesAsServerChanges) {
    helper_->saveToCloud({{"currentLevel", 3}});  // this machine has synced here before
    writeFromOutside(craft({"currentLevel 9"}));
    auto* second = new CloudHelper(settings_, temp_.path() + "/data/");
    int syncs = 0, alerts = 0;
    second->setGameHooks({[] { return true; }, [&] { ++syncs; }, [&] { ++alerts; }});
    second->setupCloud();
    second->syncCloud();
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(alerts, 0);
    second->removeCloud();
    second->release();
}

TEST(CloudHelperSettingsTest, CloudIsOffUnlessTheDirectoryIsSetAndExists) {
    kxtest::TempDir temp;
    ServiceSettings settings;
    auto enabled = [&](const std::string& dir) {
        settings.cloudDirectory = dir;
        auto* helper = new CloudHelper(settings, temp.path() + "/");
        bool on = helper->isCloudEnabled();
        helper->release();
        return on;
    };
    EXPECT_FALSE(enabled(""));
    EXPECT_FALSE(enabled(temp.path() + "/missing"));
    EXPECT_FALSE(enabled(temp.write("plain-file", "x")));
    EXPECT_TRUE(enabled(temp.path()));
}

}  // namespace
