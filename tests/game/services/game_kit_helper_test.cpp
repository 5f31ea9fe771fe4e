/*
 * Exercises GameKitHelper, which keeps each player's achievements and best scores under a data
 * directory, plus a cache file of reports that failed to send. Sign-in and the achievement load
 * complete only on scheduler ticks: the first tick after authenticateLocalPlayer signs in and the
 * second loads. Every helper in a test reads the same temporary directory, so one created later,
 * or in a forked child, sees what earlier ones wrote. The cache is encoded and decoded through the
 * static encodeCache and decodeCache, and the tests feed it both valid and damaged bytes.
 */
#include "game/services/game_kit_helper.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "tests/support/temp_dir.h"

namespace {

class GameKitHelperTest : public ::testing::Test {
protected:
    // The trailing slash matters because the helper's file names are appended directly, as in
    // data() + "CachedAchievements.txt".
    std::string data() const { return temp_.path() + "/"; }
    // An empty player name never authenticates, which is how the offline tests make every report
    // fail.
    GameKitHelper make(const std::string& player = "Ada") {
        ServiceSettings settings;
        settings.player = player;
        return GameKitHelper(settings, data());
    }
    static void tick() { gx::GxDirector::sharedDirector()->getScheduler()->update(1.0f / 60); }
    // Authenticates and lets the sign-in and the achievement load complete.
    static void signIn(GameKitHelper& helper) {
        helper.authenticateLocalPlayer();
        tick();
        tick();
    }
    // decodeCache's result and error are ignored here, and only the entries it leaves are
    // returned.
    std::map<std::string, GameKitAchievement> cacheOnDisk() {
        std::map<std::string, GameKitAchievement> entries;
        std::string error;
        GameKitHelper::decodeCache(kxtest::readFile(data() + "CachedAchievements.txt"), &entries, &error);
        return entries;
    }

    kxtest::TempDir temp_;
};

TEST_F(GameKitHelperTest, AchievementsAndScoresPersistAcrossAProcessRestart) {
    // The first helper runs in a child process, so the parent can only see what reached the disk.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GameKitHelper helper = make();
        signIn(helper);
        helper.reportAchievement("Krullex4Free_A01", 100, true);
        helper.reportAchievement("Krullex4Free_A02", 37.5f, false);
        helper.submitScore(420, "Krullex4Free_TimeAttack");
        helper.submitScore(300, "Krullex4Free_TimeAttack");  // the best stays
        // _exit skips the child's static destructors and atexit handlers, and the status is 0 only
        // if the child was signed in.
        _exit(helper.isLocalPlayerAuthenticated() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    GameKitHelper helper = make();
    int loads = 0;
    // The hooks are, in order, auth change, achievement load and dismissal, and only the load is
    // counted here.
    helper.setGameHooks({nullptr, [&] { ++loads; }, nullptr});
    signIn(helper);
    EXPECT_EQ(loads, 1);
    ASSERT_EQ(helper.achievements().size(), 2u);
    GameKitAchievement a = helper.getAchievementByID("Krullex4Free_A01");
    EXPECT_TRUE(a.isCompleted);
    EXPECT_DOUBLE_EQ(a.percentComplete, 100);
    EXPECT_TRUE(a.showsCompletionBanner);
    EXPECT_DOUBLE_EQ(helper.getAchievementByID("Krullex4Free_A02").percentComplete, 37.5);
    // 420 is kept because the later 300 is lower.
    EXPECT_EQ(helper.bestScores(), (std::map<std::string, int64_t>{{"Krullex4Free_TimeAttack", 420}}));

    // Another player has a table of their own.
    GameKitHelper other = make("Bob / ../..");
    signIn(other);
    EXPECT_TRUE(other.achievements().empty());
    EXPECT_NE(other.playerDirectory().find("Bob%20%2F%20%2E%2E%2F%2E%2E/"), std::string::npos);
}

TEST_F(GameKitHelperTest, ReportsAreClampedAndNeverLowerAPercentage) {
    GameKitHelper helper = make();
    signIn(helper);
    std::string file = helper.playerDirectory() + "achievements.txt";

    // 150 is clamped to 100.
    helper.reportAchievement("over", 150, false);
    EXPECT_DOUBLE_EQ(helper.getAchievementByID("over").percentComplete, 100);
    // Nothing is sent for -5 % on an achievement at 0 %.
    helper.reportAchievement("under", -5, false);
    helper.reportAchievement("nan", std::numeric_limits<float>::quiet_NaN(), false);
    // The player's achievements file is read to check that neither report wrote an entry.
    std::string before = kxtest::readFile(file);
    EXPECT_EQ(before.find("under"), std::string::npos);
    EXPECT_EQ(before.find("nan"), std::string::npos);

    helper.reportAchievement("steady", 60, false);
    before = kxtest::readFile(file);
    // A report that does not raise the percentage, lower or equal, is dropped whole along with its
    // banner flag: the file is byte-identical and the banner stays false.
    helper.reportAchievement("steady", 50, true);
    helper.reportAchievement("steady", 60, true);
    EXPECT_EQ(kxtest::readFile(file), before);
    EXPECT_DOUBLE_EQ(helper.getAchievementByID("steady").percentComplete, 60);
    EXPECT_FALSE(helper.getAchievementByID("steady").showsCompletionBanner);
}

TEST_F(GameKitHelperTest, BeforeTheFirstLoadEveryPositiveReportIsSent) {
    {
        GameKitHelper helper = make();
        signIn(helper);
        helper.reportAchievement("x", 80, false);
    }
    GameKitHelper helper = make();
    // No tick follows yet, so the helper is not signed in and nothing is loaded.
    helper.authenticateLocalPlayer();
    // Not loaded yet: every lookup is a fresh 0 %, so 20 % goes out, and the service keeps
    // the higher value it already had.
    EXPECT_DOUBLE_EQ(helper.getAchievementByID("x").percentComplete, 0);
    EXPECT_TRUE(helper.achievements().empty());
    tick();  // signed in; the load is under way
    helper.reportAchievement("x", 20, false);
    tick();
    // After the load, the stored 80 is reported rather than the 20 just sent.
    EXPECT_DOUBLE_EQ(helper.getAchievementByID("x").percentComplete, 80);
}

TEST_F(GameKitHelperTest, FailedReportsAreCachedAtOnceAndResentAfterTheNextSignIn) {
    {
        GameKitHelper offline = make("");
        offline.authenticateLocalPlayer();
        testing::internal::CaptureStdout();
        tick();
        offline.reportAchievement("Krullex4Free_A07", 40, true);
        offline.reportAchievement("Krullex4Free_A07", 70, false);  // replaces the older failure
        offline.reportAchievement("Krullex4Free_A08", 10, false);
        // Cached before any completion ran.
        EXPECT_EQ(cacheOnDisk().size(), 2u);
        // This tick runs the failed completions, which write the two error lines captured below.
        tick();
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(offline.isLocalPlayerAuthenticated());
        EXPECT_NE(log.find("GameKitHelper ERROR: no local player is signed in"), std::string::npos) << log;
        EXPECT_NE(log.find("GameKitHelper ERROR: the local player is not authenticated"), std::string::npos)
            << log;
        offline.submitScore(100, "Krullex4Free_TimeAttack");  // scores are lost
    }
    // The newer failure replaced the older one whole: A07 holds 70 with the banner false, not the
    // earlier true.
    auto cached = cacheOnDisk();
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_DOUBLE_EQ(cached["Krullex4Free_A07"].percentComplete, 70);
    EXPECT_FALSE(cached["Krullex4Free_A07"].showsCompletionBanner);

    GameKitHelper online = make();
    // The cache is read at construction, before any sign-in.
    EXPECT_EQ(online.cachedAchievements().size(), 2u);
    signIn(online);
    // After sign-in the cached reports are resent, and both the in-memory cache and the file are
    // emptied.
    EXPECT_TRUE(online.cachedAchievements().empty());
    EXPECT_TRUE(cacheOnDisk().empty());
    EXPECT_DOUBLE_EQ(online.getAchievementByID("Krullex4Free_A07").percentComplete, 70);
    EXPECT_DOUBLE_EQ(online.getAchievementByID("Krullex4Free_A08").percentComplete, 10);
    EXPECT_TRUE(online.bestScores().empty());
}

TEST_F(GameKitHelperTest, ABrokenCacheStartsEmptyWithOneLogLineAndIsRewrittenWhole) {
    std::map<std::string, GameKitAchievement> entries;
    for (int i = 0; i < 3; ++i) {
        GameKitAchievement a;
        a.identifier = "id" + std::to_string(i);
        a.percentComplete = 10 * i;
        entries[a.identifier] = a;
    }
    // Three entries: id0, id1 and id2 at 0, 10 and 20 %.
    std::string good = GameKitHelper::encodeCache(entries);
    std::string tooMany;
    {
        std::map<std::string, GameKitAchievement> many;
        // The loop runs to <= the cap, giving one entry more than kMaxCachedAchievements.
        for (size_t i = 0; i <= GameKitHelper::kMaxCachedAchievements; ++i) {
            GameKitAchievement a;
            a.identifier = "id" + std::to_string(i);
            many[a.identifier] = a;
        }
        tooMany = GameKitHelper::encodeCache(many);
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {good.substr(0, good.size() - 12), "truncated"},
        {"bplist00\x01\x02garbage", "an object archive"},
        {std::string(good).replace(good.find("id1 10"), 6, "id1 99"), "edited"},
        {tooMany, "over the cap"},
    };
    for (const auto& [bytes, what] : cases) {
        temp_.write("CachedAchievements.txt", bytes);
        testing::internal::CaptureStdout();
        // The cache is loaded while the helper is constructed, so the log is captured around
        // construction alone.
        GameKitHelper helper = make("");
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(helper.cachedAchievements().empty()) << what;
        size_t first = log.find("CachedAchievements.txt: ");
        EXPECT_NE(first, std::string::npos) << what << log;
        // A second search from just past the first match must fail, so exactly one line names the
        // file.
        EXPECT_EQ(log.find("CachedAchievements.txt: ", first + 1), std::string::npos) << what << log;

        // One new report rewrites the whole file, so it decodes with exactly one entry and none of
        // the broken bytes survive.
        helper.reportAchievement("fresh", 5, false);
        std::map<std::string, GameKitAchievement> back;
        std::string error;
        EXPECT_TRUE(
            GameKitHelper::decodeCache(kxtest::readFile(data() + "CachedAchievements.txt"), &back, &error))
            << what << ": " << error;
        EXPECT_EQ(back.size(), 1u) << what;
    }
    // Entries with impossible values are refused as a whole as well.
    std::map<std::string, GameKitAchievement> back;
    std::string error;
    // Each record breaks one rule: percentage above 100, negative, NaN, a last field of 2, a slash
    // in the identifier, or a missing field.
    for (const char* record : {"id 101 0", "id -1 0", "id nan 0", "id 5 2", "bad/id 5 0", "id 5"}) {
        std::string text = "krullex4-unsent-achievements 1\n" + std::string(record) + "\n";
        EXPECT_FALSE(GameKitHelper::decodeCache(text, &back, &error)) << record;
    }
}

TEST_F(GameKitHelperTest, CompletionsArriveOnTheSchedulerTick) {
    GameKitHelper helper = make();
    int authChanges = 0, loads = 0;
    helper.setGameHooks({[&] { ++authChanges; }, [&] { ++loads; }, nullptr});
    helper.authenticateLocalPlayer();
    EXPECT_FALSE(helper.isLocalPlayerAuthenticated());
    // Nothing completes until the first tick, which both signs in and calls the auth hook once.
    tick();
    EXPECT_TRUE(helper.isLocalPlayerAuthenticated());
    EXPECT_EQ(authChanges, 1);
    EXPECT_EQ(loads, 0);
    tick();
    EXPECT_EQ(loads, 1);
    // Authenticating again while signed in calls no hook, so the count stays 1 after the next
    // tick.
    helper.authenticateLocalPlayer();  // already signed in: nothing happens
    tick();
    EXPECT_EQ(authChanges, 1);
    EXPECT_EQ(helper.lastError(), "");
}

}  // namespace
