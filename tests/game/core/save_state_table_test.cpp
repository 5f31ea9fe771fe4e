// What the game says about the progress is what is on disk, whatever order events come in. Each
// row plays a sequence of events on real files (a tmpfs of the test's own holds the data, state
// and cache folders, so the disk really fills): saves that work or fail for a cause, the waiting
// file that cannot be kept or can again, room made, the store's folder moved or reached through
// a link, quitting from the menu, by the window or by SIGTERM, a kill. After every event the row
// says what is on disk (the store's level, the highest level a waiting file holds), what the
// screen says (the save alert on show, the quit question) and whether quitting asks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/game/core/screen_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/permissions.h"
#include "tests/support/store_pairs.h"

namespace kxtest {
namespace {

namespace sfs = std::filesystem;

// One event of a row and what must hold after it. `store` and `waiting` are levels (0: no file);
// `screen` is what the save alerts say: "-" (none), "kept aside", "not on disk", "quit question",
// "saved again", "unplaced".
struct TableStep {
    const char* event;
    std::function<void()> act;  // null: the game is killed (SIGKILL)
    int store;
    int waiting;
    const char* screen;
    bool asks;
};

class SaveStateTableTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        home = temp.path() + "/home";
        sfs::create_directories(home);
        std::string why;
        mounted = disk.mountOver(home, &why);
        mountFailure = why;
    }
    void TearDown() override {
        ::chmod(dataDir().c_str(), 0755);
        ScreenTest::TearDown();
    }

    std::string dataDir() const { return home + "/data/krullex4"; }
    std::string stateDir() const { return home + "/state/krullex4"; }
    std::string cacheDir() const { return home + "/cache/krullex4"; }
    std::string store() const { return dataDir() + "/UserDefaults.plist"; }

    // Empty folders and a store at level 40 (400 stars) that this version saved once.
    void freshFolders() {
        ::chmod(dataDir().c_str(), 0755);
        disk.empty();
        for (const char* dir : {"data", "data2", "state", "cache", "drive", "real", "link"})
            sfs::remove_all(home + "/" + dir);
        for (const char* dir : {"data", "state", "cache"}) {
            sfs::create_directories(home + "/" + dir + "/krullex4");
            ::setenv(dir == std::string("data")    ? "XDG_DATA_HOME"
                     : dir == std::string("state") ? "XDG_STATE_HOME"
                                                   : "XDG_CACHE_HOME",
                     (home + "/" + dir).c_str(), 1);
        }
        start();
        gain(40, 400);
        ASSERT_TRUE(defaults()->flush());
        quit();
        log.clear();
    }
    gx::GxUserDefault* defaults() { return gx::GxUserDefault::sharedUserDefault(); }

    // A new process of the game as far as the store and the game go; alerts are recorded.
    void start() {
        closeAlerts();
        Game::purgeSharedGame();
        gx::GxUserDefault::purgeSharedUserDefault();
        game()->setAlertBuilder([this](int kind, int parameter) -> gx::GxNode* {
            log.push_back("open " + std::to_string(kind) + " " + std::to_string(parameter));
            return TestAlert::create(kind, &log);
        });
        game()->loadProgress();
        running = true;
        frames(2);
    }
    // The game ends as quitting ends it: what it holds is saved, or kept waiting.
    void quit() {
        closeAlerts();
        running = false;
        Game::purgeSharedGame();
        gx::GxUserDefault::purgeSharedUserDefault();
    }
    // A process that ends takes its window and alerts with it.
    void closeAlerts() {
        if (!running) return;
        for (int kind = kAlertResetProgress; kind <= kAlertWaitingUnplaced; ++kind) game()->closeAlert(kind);
    }
    void gain(int level, int stars) {
        game()->currentLevel = level;
        game()->totalStars = stars;
        game()->saveProgress();
        gx::GxUserDefault::flushPendingChanges();
    }
    // Passes of the main loop; 600 hold at least one real try of the store.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) gx::GxUserDefault::flushPendingChanges();
    }
    // The player asks to quit (menu or window): false when the game asks first.
    bool quitFromTheMenu() { return game()->mayQuit(true); }

    static int levelIn(const std::string& path) {
        std::map<std::string, int> pairs;
        if (!readStorePairs(path, &pairs)) return 0;
        return pairs["currentLevel"];
    }
    int storeLevel() const { return levelIn(store()); }
    int waitingLevel() const {
        int highest = 0;
        for (const std::string& dir : {dataDir(), stateDir(), cacheDir(), home + "/data2/krullex4"}) {
            std::error_code error;
            for (const auto& entry : sfs::directory_iterator(dir, error)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("UserDefaults.plist.pending-", 0) == 0 &&
                    name.find(".tmp-") == std::string::npos)
                    highest = std::max(highest, levelIn(entry.path().string()));
            }
        }
        return highest;
    }
    std::string screen() {
        Game* g = game();
        if (g->hasAlert(kAlertQuitUnsaved)) return "quit question";
        if (g->hasAlert(kAlertSaveFailed)) return g->saveProgressOnDisk ? "kept aside" : "not on disk";
        if (g->hasAlert(kAlertSaveWorks)) return "saved again";
        if (g->hasAlert(kAlertWaitingUnplaced)) return "unplaced";
        return "-";
    }

    void check(const TableStep& step, size_t index) {
        SCOPED_TRACE(std::to_string(index) + ": " + step.event);
        if (step.store >= 0) {
            EXPECT_EQ(storeLevel(), step.store);
        }
        if (step.waiting >= 0) {
            EXPECT_EQ(waitingLevel(), step.waiting);
        }
        if (running && step.screen) {
            EXPECT_EQ(screen(), step.screen) << ::testing::PrintToString(log);
            EXPECT_EQ(gx::GxUserDefault::progressOnlyInMemory(), step.asks);
        }
    }

    // Plays a row. Events before a kill run in a process of their own, which is then killed;
    // it reports whether its expectations held.
    void play(const std::vector<TableStep>& steps) {
        const auto kill = std::find_if(steps.begin(), steps.end(), [](const TableStep& s) { return !s.act; });
        size_t next = 0;
        if (kill != steps.end()) {
            const size_t killedAt = static_cast<size_t>(kill - steps.begin());
            // Failures of earlier rows are the parent's.
            const bool failedBefore = ::testing::Test::HasFailure();
            int report[2];
            ASSERT_EQ(::pipe(report), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(report[0]);
                for (size_t i = 0; i < killedAt; ++i) {
                    steps[i].act();
                    check(steps[i], i);
                }
                const char verdict = ::testing::Test::HasFailure() && !failedBefore ? 'n' : 'y';
                (void)!::write(report[1], &verdict, 1);
                ::raise(SIGKILL);
            }
            ::close(report[1]);
            char verdict = 0;
            EXPECT_EQ(::read(report[0], &verdict, 1), 1);
            ::close(report[0]);
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_EQ(verdict, 'y') << "the events before the kill (their failures are printed above)";
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            // The game of this process never ran: nothing of it is left to save.
            check(steps[killedAt], killedAt);
            next = killedAt + 1;
        }
        for (size_t i = next; i < steps.size(); ++i) {
            steps[i].act();
            check(steps[i], i);
        }
    }

    FullDisk disk;
    // A game of this process is running.
    bool running = false;
    bool mounted = false;
    std::string mountFailure;
    std::string home;
};

// The data folder read-only, so the session waits in the state folder; then that disk fills.
TEST_F(SaveStateTableTest, TheDiskFillsAfterTheWaitingFileWasWritten) {
    if (!mounted) GTEST_SKIP() << mountFailure;
    enum class End { Menu, Window, Sigterm, Kill };
    for (const End end : {End::Menu, End::Window, End::Sigterm, End::Kill}) {
        SCOPED_TRACE(end == End::Menu      ? "quitting from the menu"
                     : end == End::Window  ? "closing the window"
                     : end == End::Sigterm ? "SIGTERM"
                                           : "a kill");
        freshFolders();
        std::unique_ptr<PermissionsObeyed> obeyed;
        std::string said;
        std::vector<TableStep> steps = {
            {"start, data folder read-only",
             [&] {
                 ::chmod(dataDir().c_str(), 0555);
                 obeyed = std::make_unique<PermissionsObeyed>();
                 start();
             },
             40, 0, "-", false},
            {"progress 50, saves fail", [&] { gain(50, 700), frames(600); }, 40, 50, "kept aside", false},
            {"the state folder's disk fills", [&] { disk.fill(); }, 40, 50, "kept aside", false},
            // The waiting file cannot follow: the alert and the quit question follow at once.
            {"the cloud brings 60",
             [&] {
                 testing::internal::CaptureStdout();
                 gain(60, 900);
             },
             40, 50, "not on disk", true},
            {"ten seconds of play",
             [&] {
                 frames(600);
                 said = testing::internal::GetCapturedStdout();
                 size_t lines = 0;
                 for (size_t at = said.find("only in memory"); at != std::string::npos;
                      at = said.find("only in memory", at + 1))
                     ++lines;
                 EXPECT_EQ(lines, 1u) << said;
             },
             40, 50, "not on disk", true},
        };
        // After a session that ended without asking, the next start finds the progress it had
        // kept in the waiting file.
        const TableStep restartWithRoom{"next start, room made, data folder writable",
                                        [&] {
                                            obeyed.reset();
                                            disk.empty();
                                            ::chmod(dataDir().c_str(), 0755);
                                            start();
                                        },
                                        50,
                                        0,
                                        "saved again",
                                        false};
        switch (end) {
            case End::Menu:
            case End::Window:
                steps.push_back({end == End::Menu ? "quit from the menu" : "close the window",
                                 [&] {
                                     if (end == End::Menu) {
                                         EXPECT_FALSE(quitFromTheMenu());
                                     } else {
                                         EXPECT_FALSE(game()->mayQuit(true));
                                     }
                                 },
                                 40, 50, "quit question", true});
                // Room made: the session reaches the waiting file, and the question's cause is gone.
                steps.push_back({"room made, the next try", [&] { disk.empty(), frames(600); }, 40, 60,
                                 "kept aside", false});
                steps.push_back({"quit",
                                 [&] {
                                     EXPECT_TRUE(quitFromTheMenu());
                                     quit();
                                 },
                                 40, 60, nullptr, false});
                steps.push_back({"next start, data folder writable",
                                 [&] {
                                     obeyed.reset();
                                     ::chmod(dataDir().c_str(), 0755);
                                     start();
                                     EXPECT_EQ(game()->totalStars, 900);
                                 },
                                 60, 0, "saved again", false});
                break;
            case End::Sigterm:
                // No one to ask: the game ends, saying in the log what is lost.
                steps.push_back({"SIGTERM",
                                 [&] {
                                     EXPECT_TRUE(game()->mayQuit(false));
                                     quit();
                                 },
                                 40, 50, nullptr, false});
                steps.push_back(restartWithRoom);
                break;
            case End::Kill:
                steps.push_back({"killed", nullptr, 40, 50, nullptr, false});
                steps.push_back(restartWithRoom);
                break;
        }
        play(steps);
        obeyed.reset();
        quit();
    }
}

// Everything on one full disk: the quit question closes by itself once the game saves again.
TEST_F(SaveStateTableTest, TheQuitQuestionClosesWhenTheGameSavesByItself) {
    if (!mounted) GTEST_SKIP() << mountFailure;
    freshFolders();
    play({
        {"start", [&] { start(); }, 40, 0, "-", false},
        {"the disk fills, progress 60", [&] { disk.fill(), gain(60, 900), frames(600); }, 40, 0,
         "not on disk", true},
        {"close the window", [&] { EXPECT_FALSE(game()->mayQuit(true)); }, 40, 0, "quit question", true},
        {"room made, the game saves by itself",
         [&] {
             disk.empty();
             int n = 0;
             while (!gx::GxUserDefault::flushPendingChanges() && n < 2000) ++n;
         },
         60, 0, "saved again", false},
        {"quit from the menu",
         [&] {
             EXPECT_TRUE(quitFromTheMenu());
             quit();
         },
         60, 0, nullptr, false},
    });
}

// The store's path changes between the session that left a waiting file and the next start.
TEST_F(SaveStateTableTest, AWaitingFileFindsItsStoreByAnyPath) {
    if (!mounted) GTEST_SKIP() << mountFailure;
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "quitting");
        auto end = [&](const char* what, int store, int waiting) {
            return killed ? TableStep{"killed", nullptr, store, waiting, nullptr, false}
                          : TableStep{what, [&] { quit(); }, store, waiting, nullptr, false};
        };
        // The data folder taken elsewhere once the folder it could not write is writable again;
        // the next start there finds the session's progress.
        auto movedAway = [&](std::unique_ptr<PermissionsObeyed>& obeyed, std::function<void()> writable) {
            return TableStep{"moved, next start at the new place",
                             [&, owner = &obeyed, writable] {
                                 owner->reset();
                                 writable();
                                 sfs::rename(home + "/data", home + "/data2");
                                 ::setenv("XDG_DATA_HOME", (home + "/data2").c_str(), 1);
                                 start();
                                 EXPECT_EQ(game()->currentLevel, 60);
                                 EXPECT_EQ(levelIn(home + "/data2/krullex4/UserDefaults.plist"), 60);
                             },
                             0,
                             0,
                             "saved again",
                             false};
        };
        {
            SCOPED_TRACE("the data folder moved while a waiting file sits beside the store");
            freshFolders();
            std::unique_ptr<PermissionsObeyed> obeyed;
            play({
                {"start, the store unreadable",
                 [&] {
                     ::chmod(store().c_str(), 0);
                     obeyed = std::make_unique<PermissionsObeyed>();
                     start();
                 },
                 -1, 0, "kept aside", false},
                {"progress 60", [&] { gain(60, 900), frames(600); }, -1, 60, "kept aside", false},
                end("quit", -1, 60),
                movedAway(obeyed, [&] { ::chmod(store().c_str(), 0644); }),
            });
            quit();
        }
        {
            SCOPED_TRACE("the data folder moved while the waiting file is in the state folder");
            freshFolders();
            std::unique_ptr<PermissionsObeyed> obeyed;
            play({
                {"start, data folder read-only",
                 [&] {
                     ::chmod(dataDir().c_str(), 0555);
                     obeyed = std::make_unique<PermissionsObeyed>();
                     start();
                 },
                 40, 0, "-", false},
                {"progress 60", [&] { gain(60, 900), frames(600); }, 40, 60, "kept aside", false},
                end("quit", 40, 60),
                movedAway(obeyed, [&] { ::chmod(dataDir().c_str(), 0755); }),
            });
            quit();
        }
        {
            SCOPED_TRACE("the store a link into a drive that is not mounted");
            freshFolders();
            sfs::create_directories(home + "/drive");
            sfs::rename(store(), home + "/drive/settings.plist");
            sfs::rename(home + "/drive", home + "/drive-away");
            sfs::create_symlink(home + "/drive/settings.plist", store());
            play({
                {"start, the drive away", [&] { start(); }, -1, 0, "kept aside", false},
                {"progress 60", [&] { gain(60, 900), frames(600); }, -1, 60, "kept aside", false},
                end("quit", -1, 60),
                {"the drive back, next start",
                 [&] {
                     sfs::rename(home + "/drive-away", home + "/drive");
                     start();
                     EXPECT_EQ(game()->currentLevel, 60);
                     EXPECT_TRUE(sfs::is_symlink(store()));
                 },
                 60, 0, "saved again", false},
            });
            quit();
            sfs::remove_all(home + "/drive-away");
        }
    }
    {
        SCOPED_TRACE("XDG_DATA_HOME through a link, the data folder not made");
        freshFolders();
        sfs::create_directories(home + "/real");
        sfs::create_symlink(home + "/real", home + "/link");
        std::unique_ptr<PermissionsObeyed> obeyed;
        play({
            {"start, the data folder cannot be made",
             [&] {
                 ::setenv("XDG_DATA_HOME", (home + "/link").c_str(), 1);
                 ::chmod((home + "/real").c_str(), 0555);
                 obeyed = std::make_unique<PermissionsObeyed>();
                 start();
             },
             -1, 0, "-", false},
            {"progress 60", [&] { gain(60, 900), frames(600); }, -1, 60, "kept aside", false},
            {"quit", [&] { quit(); }, -1, 60, nullptr, false},
            {"next start by the real path",
             [&] {
                 obeyed.reset();
                 ::chmod((home + "/real").c_str(), 0755);
                 ::setenv("XDG_DATA_HOME", (home + "/real").c_str(), 1);
                 start();
                 EXPECT_EQ(game()->currentLevel, 60);
                 EXPECT_EQ(levelIn(home + "/real/krullex4/UserDefaults.plist"), 60);
             },
             -1, 0, "saved again", false},
        });
        quit();
    }
}

// Waiting files the earlier release wrote (no store named) are taken; one whose store cannot be
// found is kept and said with its path.
TEST_F(SaveStateTableTest, WaitingFilesOfAnEarlierReleaseAndOfAStoreNotFound) {
    if (!mounted) GTEST_SKIP() << mountFailure;
    freshFolders();
    const std::string earlier = stateDir() + "/UserDefaults.plist.pending-7-7";
    const std::string lost = stateDir() + "/UserDefaults.plist.pending-8-8";
    auto write = [](const std::string& path, const std::string& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(bytes.c_str(), f);
        std::fclose(f);
    };
    play({
        {"start with an earlier release's session in the state folder",
         [&] {
             write(earlier,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                   "\t<key>currentLevel</key>\n\t<integer>60</integer>\n\t<key>totalStars</key>\n"
                   "\t<integer>900</integer>\n</dict>\n</plist>\n");
             start();
             EXPECT_EQ(game()->currentLevel, 60);
             EXPECT_EQ(game()->totalStars, 900);
         },
         60, 0, "saved again", false},
        {"quit", [&] { quit(); }, 60, 0, nullptr, false},
        {"start with the waiting file of a store on a drive not mounted",
         [&] {
             write(
                 lost,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\" "
                 "store=\"/media/gone/krullex4/UserDefaults.plist\" counter=\"3\" id=\"0123abcd\">\n<dict>\n"
                 "\t<key>currentLevel</key>\n\t<integer>70</integer>\n</dict>\n</plist>\n");
             start();
             EXPECT_EQ(game()->currentLevel, 60);
             EXPECT_EQ(game()->unplacedWaitingFiles, std::vector<std::string>{lost});
         },
         60, 70, "unplaced", false},
    });
    EXPECT_FALSE(sfs::exists(earlier));
    EXPECT_TRUE(sfs::exists(lost));
}

}  // namespace
}  // namespace kxtest
