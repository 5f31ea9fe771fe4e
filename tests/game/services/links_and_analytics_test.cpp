/*
 * Tests three outside-facing services: the link opener that starts an external program for each
 * web link, the analytics log that appends one tab-separated line per event, and the settings
 * loader. The link tests swap the opener for a shell script that appends each argument it gets as
 * its own line to a record file. This lets the exact argument list the game passes be compared
 * line by line. The analytics tests read the log back and split each line on tabs. The settings
 * tests capture standard output to check that bad lines are named by file and line number.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "game/services/analytics_log.h"
#include "game/services/cloud_helper.h"
#include "game/services/link_opener.h"
#include "game/services/service_settings.h"
#include "tests/support/temp_dir.h"

namespace {

// getline drops the newline that ends each line, so a trailing newline adds no empty last element.
// An empty text gives an empty vector.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// An opener that records each argument on its own line, NUL-safe enough for the test.
std::string writeRecordingOpener(const kxtest::TempDir& temp) {
    // The record path is pasted into the script between single quotes. Because "$0" is printed
    // first, every run records the script's own path and then one line per argument.
    std::string record = temp.file("argv.txt");
    std::string script =
        temp.write("opener.sh",
                   "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\" >> '" + record + "'; done\n");
    // Without the execute bits the opener could not be started, and every open would fail.
    chmod(script.c_str(), 0755);
    return script;
}

// Each open is followed by waitForOpeners, so one run finishes before the next starts. This makes
// the record lines appear in call order, matching the expected list.
TEST(LinkOpenerTest, EveryLinkSpawnsTheOpenerWithExactlyItsAddress) {
    kxtest::TempDir temp;
    ServiceSettings settings;
    settings.linkOpener = writeRecordingOpener(temp);
    // The helper is made with new and ended with release() at the end, not deleted.
    auto* helper = new CloudHelper(settings, temp.path() + "/");
    helper->openZTQTwetter();
    helper->links().waitForOpeners();
    helper->openZTQFacebook();
    helper->links().waitForOpeners();
    helper->openMerchStore();
    helper->links().waitForOpeners();
    helper->openSupport();
    helper->links().waitForOpeners();
    helper->openRateApp();
    helper->links().waitForOpeners();
    helper->openPolicy();
    helper->links().waitForOpeners();
    helper->openMoreGames();
    // Only the opener started by openMoreGames is still pending here, because each earlier one was
    // waited for. The count is therefore expected to be 1.
    EXPECT_EQ(helper->links().waitForOpeners(), 1);
    std::vector<std::string> expected;
    // Each link adds two record lines: the script path ($0) and then its address. The seven links
    // therefore give fourteen lines, pairing path and address in call order.
    for (const char* url : {CloudHelper::kSocialPage1Url, CloudHelper::kSocialPage2Url,
                            CloudHelper::kMerchStoreUrl, CloudHelper::kSupportUrl, CloudHelper::kRateAppUrl,
                            CloudHelper::kPolicyUrl, CloudHelper::kMoreGamesUrl}) {
        expected.push_back(settings.linkOpener);
        expected.push_back(url);
    }
    EXPECT_EQ(splitLines(kxtest::readFile(temp.file("argv.txt"))), expected);
    helper->release();
}

// The address mixes a command separator, two kinds of command substitution and both quote
// characters. The test expects it to arrive unchanged as the second record line and expects the
// touch never to have run.
TEST(LinkOpenerTest, ShellTextInAnAddressIsNeverInterpreted) {
    kxtest::TempDir temp;
    LinkOpener links(writeRecordingOpener(temp));
    std::string url = "https://x.example/a;touch " + temp.file("pwned") + " $(id) `id` 'q' \"d\"";
    EXPECT_TRUE(links.open(url));
    EXPECT_EQ(links.waitForOpeners(), 1);
    EXPECT_EQ(splitLines(kxtest::readFile(temp.file("argv.txt"))).at(1), url);
    EXPECT_FALSE(std::ifstream(temp.file("pwned")).good());
}

// A file scheme, an option-like word and plain http are all refused without starting anything. The
// recording opener itself exists, so these refusals come from the address alone.
TEST(LinkOpenerTest, RefusedSchemesAndMissingOpenersReportFailure) {
    kxtest::TempDir temp;
    LinkOpener links(writeRecordingOpener(temp));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(links.open("file:///etc/passwd"));
    EXPECT_FALSE(links.open("-version"));
    EXPECT_FALSE(links.open("http://plain.example/"));
    // Here the address is acceptable, but the opener program does not exist. open still reports
    // false, and the log names the address.
    LinkOpener missing(temp.file("no-such-opener"));
    EXPECT_FALSE(missing.open("https://x.example/"));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("gx: Open https://x.example/: 0"), std::string::npos) << log;
    // Zero openers to wait for and an empty record show that none of the refused calls reached the
    // script.
    EXPECT_EQ(links.waitForOpeners(), 0);
    EXPECT_TRUE(kxtest::readFile(temp.file("argv.txt")).empty());
}

// The helper's three events are written first, then three written through a direct AnalyticsLog on
// the same file. Six lines are expected in that order.
TEST(AnalyticsLogTest, EventsAreAppendedOneLineEachWithTheirNamesAndParameters) {
    kxtest::TempDir temp;
    ServiceSettings settings;
    {
        auto* helper = new CloudHelper(settings, temp.path() + "/");
        helper->sendLevelStartEvent(1, 23);
        helper->sendPlayerDieEvent(1, 23, 2);
        helper->sendLevelFinishEvent(3);
        helper->release();
    }
    AnalyticsLog log(temp.file("analytics.log"));
    // An empty API key is written as apiKey=none (see the fourth line checked below).
    log.startSession("1.5.02", "");
    // Tabs and newlines inside names and values become spaces, as "odd name " and "va lue" show.
    // This keeps one event per line and the tab as the only field separator.
    log.logEvent("odd\tname\n", {{"Key", "va\nlue"}});
    // Ending a timed event that was never started still writes a line, with only the kind and the
    // name and no duration.
    log.endTimedEvent("NeverStarted", {});

    std::vector<std::string> lines = splitLines(kxtest::readFile(temp.file("analytics.log")));
    ASSERT_EQ(lines.size(), 6u);
    // Splits line i on tabs and drops the first field, the time stamp, whose value differs on
    // every run.
    auto fields = [&](size_t i) {
        std::vector<std::string> f;
        std::istringstream in(lines[i]);
        std::string field;
        while (std::getline(in, field, '\t')) f.push_back(field);
        f.erase(f.begin());  // the time stamp
        return f;
    };
    EXPECT_EQ(fields(0), (std::vector<std::string>{"timed-start", "LevelTry", "Mode=1", "Level=23"}));
    EXPECT_EQ(fields(1),
              (std::vector<std::string>{"event", "PlayerDeath", "Mode=1", "Level=23", "CheckPoint=2"}));
    // The level finish closes the LevelTry timing. The name field is not checked, and the
    // duration's value depends on elapsed time, so rfind(..., 0) == 0 checks only that the field
    // starts with "duration=".
    auto end = fields(2);
    ASSERT_EQ(end.size(), 4u);
    EXPECT_EQ(end[0], "timed-end");
    EXPECT_EQ(end[2], "Result=3");
    EXPECT_EQ(end[3].rfind("duration=", 0), 0u);
    EXPECT_EQ(fields(3), (std::vector<std::string>{"session", "start", "version=1.5.02", "apiKey=none"}));
    EXPECT_EQ(fields(4), (std::vector<std::string>{"event", "odd name ", "Key=va lue"}));
    EXPECT_EQ(fields(5), (std::vector<std::string>{"timed-end", "NeverStarted"}));
}

TEST(AnalyticsLogTest, AFullLogMovesAsideInsteadOfGrowing) {
    kxtest::TempDir temp;
    // A log of exactly kMaxBytes already counts as full.
    std::string big(AnalyticsLog::kMaxBytes, 'x');
    temp.write("analytics.log", big);
    temp.write("analytics.log.1", "older\n");
    AnalyticsLog log(temp.file("analytics.log"));
    // Before this append the full log replaces analytics.log.1, so "older" is lost. The event then
    // starts a new log of a single line.
    log.logEvent("PlayerDeath", {{"Mode", "0"}});
    EXPECT_EQ(kxtest::readFile(temp.file("analytics.log.1")), big);
    EXPECT_EQ(splitLines(kxtest::readFile(temp.file("analytics.log"))).size(), 1u);
}

TEST(ServiceSettingsTest, FileValuesOverrideDefaultsAndBadLinesAreNamed) {
    kxtest::TempDir temp;
    // A missing file yields the defaults: defaultPlayer(), xdg-open as opener, and empty cloud
    // folder, key and id.
    ServiceSettings defaults = ServiceSettings::load(temp.file("missing.conf"));
    EXPECT_EQ(defaults.player, ServiceSettings::defaultPlayer());
    EXPECT_EQ(defaults.cloudDirectory, "");
    EXPECT_EQ(defaults.linkOpener, "xdg-open");
    EXPECT_EQ(defaults.analyticsApiKey, "");
    EXPECT_EQ(defaults.webAnalyticsId, "");

    std::string path = temp.write("services.conf",
                                  "# comment\n"
                                  "player = Ada\n"
                                  "cloud_directory =  ~/Sync/krullex4 \n"
                                  "link_opener=/usr/bin/true\n"
                                  "no equals sign\n"
                                  "colour = blue\n");
    testing::internal::CaptureStdout();
    ServiceSettings s = ServiceSettings::load(path);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.player, "Ada");
    // The leading "~" is kept as written; the loader does not expand it.
    EXPECT_EQ(s.cloudDirectory, "~/Sync/krullex4");
    EXPECT_EQ(s.linkOpener, "/usr/bin/true");
    EXPECT_NE(log.find(path + ":5: expected"), std::string::npos) << log;
    EXPECT_NE(log.find(path + ":6: unknown setting \"colour\""), std::string::npos) << log;

    // An explicit empty player signs nobody in.
    EXPECT_EQ(ServiceSettings::load(temp.write("b.conf", "player =\n")).player, "");
}

}  // namespace
