// The services' own files as a player's disk may hold them: pipes in their place, settings
// written the way the README shows, a cloud folder that is missing or holds a killed save.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "game/services/analytics_log.h"
#include "game/services/cloud_helper.h"
#include "game/services/game_kit_helper.h"
#include "game/services/service_settings.h"
#include "tests/support/fifo.h"
#include "tests/support/temp_dir.h"

namespace {

// The search resumes one past each match, so overlapping matches are counted too.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void tick() {
    gx::GxDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
}

// Each service file's path is replaced in turn by a FIFO, and opening a FIFO for reading would
// wait for a writer. Every reader must return without waiting and log exactly one "is not a
// regular file" line. This holds even for the analytics log, which gets two events.
TEST(ServiceFilesTest, APipeInPlaceOfAnyServiceFileIsRefusedWithOneLineInsteadOfBlockingTheStart) {
    kxtest::TempDir temp;
    const std::string data = temp.path() + "/";
    ServiceSettings signedIn;
    signedIn.player = "Ada";
    const std::vector<std::pair<std::string, std::function<void()>>> readers = {
        {"services.conf",
         [&] { EXPECT_EQ(ServiceSettings::load(data + "services.conf").linkOpener, "xdg-open"); }},
        {"CachedAchievements.txt", [&] { GameKitHelper helper(signedIn, data); }},
        {"gamecenter/Ada/achievements.txt",
         [&] {
             // The achievements under the player's own directory are read only after sign-in,
             // which takes two ticks. Refusing them leaves the list empty.
             GameKitHelper helper(signedIn, data);
             helper.authenticateLocalPlayer();
             tick();
             tick();
             EXPECT_TRUE(helper.achievements().empty());
         }},
        {"analytics.log",
         [&] {
             AnalyticsLog log(data + "analytics.log");
             log.logEvent("start", {});
             log.logEvent("again", {});
         }},
    };
    for (const auto& [name, read] : readers) {
        const std::string fifo = data + name;
        ASSERT_TRUE(kxtest::makeFifo(fifo)) << name;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(kxtest::returnsWithoutWaitingOn(fifo, read)) << name << " blocked";
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(count(log, fifo + " is not a regular file"), 1u) << log;
        // Removed so the next case starts without a FIFO in the data directory.
        std::filesystem::remove(fifo);
    }
}

// A '#' after whitespace starts a comment, even one separated by a tab. A '#' inside a value, as
// in take#2, stays. No output means no line was reported.
TEST(ServiceFilesTest, TheReadmeExampleMeansWhatItSays) {
    kxtest::TempDir temp;
    // As the README shows it, comments after the values included.
    const std::string path =
        temp.write("services.conf",
                   "player = Ada                      # the local achievements player; empty signs nobody in "
                   "(default: your login name)\n"
                   "cloud_directory = ~/Sync/krullex4 # cloud progress (default: off)\n"
                   "link_opener = xdg-open            # program that opens web and mail links\n"
                   "analytics_api_key = take#2\t# a '#' inside a value stays\n");
    testing::internal::CaptureStdout();
    const ServiceSettings settings = ServiceSettings::load(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(settings.player, "Ada");
    EXPECT_EQ(settings.cloudDirectory, "~/Sync/krullex4");
    EXPECT_EQ(settings.linkOpener, "xdg-open");
    EXPECT_EQ(settings.analyticsApiKey, "take#2");
}

TEST(ServiceFilesTest, AMissingCloudFolderIsReportedOnceAndAKilledCloudSaveIsCleanedAtTheNextStart) {
    kxtest::TempDir temp;
    ServiceSettings settings;
    settings.cloudDirectory = temp.path() + "/Sync/krullex4";
    testing::internal::CaptureStdout();
    auto* helper = new CloudHelper(settings, temp.path() + "/");
    // Sixty checks of a missing folder, plus a save, must still produce only one report.
    for (int frame = 0; frame < 60; ++frame) EXPECT_FALSE(helper->isCloudEnabled());
    helper->saveToCloud({{"currentLevel", 4}});
    helper->release();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(log, settings.cloudDirectory + ": the cloud folder"), 1u) << log;

    // Writing these files creates the folder. The next helper then enables the cloud and deletes
    // the leftover temporary copy of the cloud file, but keeps the temporary file of any other
    // name.
    const std::string left = temp.write("Sync/krullex4/krullex4-cloud.txt.tmp-Ab12Cd", "");
    const std::string other = temp.write("Sync/krullex4/notes.txt.tmp-Ab12Cd", "kept");
    helper = new CloudHelper(settings, temp.path() + "/");
    EXPECT_TRUE(helper->isCloudEnabled());
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(other));
    helper->release();
}

// A settings file far over its limit (here 1 GB, sparse) is refused before it is read: the
// start costs no memory for it and says why once.
TEST(ServiceFilesTest, AnOversizedSettingsFileIsRefusedOnceWithoutBeingRead) {
    kxtest::TempDir temp;
    const std::string path = temp.write("services.conf", "player = Ada\n");
    // Grows the file to 1 << 30 bytes (1 GiB) without writing data.
    ASSERT_EQ(::truncate(path.c_str(), 1L << 30), 0);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    testing::internal::CaptureStdout();
    const ServiceSettings settings = ServiceSettings::load(path);
    const std::string log = testing::internal::GetCapturedStdout();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(settings.player, ServiceSettings::defaultPlayer());
    // The path appears only once in the whole log, so nothing else about this file is reported.
    EXPECT_EQ(count(log, path + " is larger than 65536 bytes"), 1u) << log;
    EXPECT_EQ(count(log, path), 1u) << log;
    // On Linux ru_maxrss is in kilobytes, so the peak may grow by less than 64 * 1024 kB, that is
    // 64 MiB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kB of peak memory grown by the read";
}

}  // namespace
