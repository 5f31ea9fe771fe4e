// Progress is never lowered by anything the game reads or fails to write. Every state the store
// file can be found in, crossed with every state of its backup and a folder that takes writes,
// is full or is read-only: after the start, after a save and at the next start each progress
// key holds the highest value any readable copy held, settings come from the store where it
// still holds them, and the backup is never replaced by a file with less progress. A store that
// cannot be opened is no damaged one: it is left as it is and nothing is saved over it; one
// that is a link stays a link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/audio/audio_engine.h"
#include "tests/game/core/game_fixture.h"
#include "tests/game/core/screen_fixture.h"
#include "tests/support/fifo.h"
#include "tests/support/full_disk.h"
#include "tests/support/permissions.h"
#include "tests/support/store_pairs.h"

namespace kxtest {
namespace {

namespace fs = std::filesystem;

struct Pair {
    std::string key;
    int value;
    bool progress = true;
    bool boolean = false;
};
// A store's pairs in the order its file holds them.
using Copy = std::vector<Pair>;

std::string pairText(const Pair& p) {
    if (p.boolean) return "\t<key>" + p.key + "</key>\n\t<" + (p.value ? "true" : "false") + "/>\n";
    return "\t<key>" + p.key + "</key>\n\t<integer>" + std::to_string(p.value) + "</integer>\n";
}

const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const char* const kTail = "</dict>\n</plist>\n";

std::string text(const Copy& copy) {
    std::string out = kHead;
    for (const Pair& p : copy) out += pairText(p);
    return out + kTail;
}

// The file cut inside the value of pair `n`: the pairs before it are what can still be read.
std::string cutText(const Copy& copy, size_t n) {
    std::string out = kHead;
    for (size_t i = 0; i < n; ++i) out += pairText(copy[i]);
    const std::string last = pairText(copy[n]);
    return out + last.substr(0, last.find("</integer>") - 1);
}

Copy firstPairs(const Copy& copy, size_t n) {
    return Copy(copy.begin(), copy.begin() + static_cast<long>(n));
}

std::string levelKey(const char* prefix, int level) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%02d", prefix, level);
    return key;
}

// Level 40 reached: medals on the levels before it, totals, a flag and a skin, two settings.
Copy storeCopy() {
    Copy c = {{"currentLevel", 40}};
    for (int n = 1; n < 40; ++n) c.push_back({levelKey("level_", n), n % 3 + 1});
    for (int n = 1; n < 40; ++n) c.push_back({levelKey("level_time_", n), n % 4});
    c.push_back({"totalStars", 400});
    c.push_back({"totalEnemies", 300});
    c.push_back({"ach_01_05", 1});
    c.push_back({"kx4black", 1, true, true});
    c.push_back({"chrtNum", 3, false});
    c.push_back({"currentLanguage2", 2, false});
    return c;
}

// The generation before it.
Copy olderCopy() {
    Copy c = {{"currentLevel", 39}};
    for (int n = 1; n < 39; ++n) c.push_back({levelKey("level_", n), n % 3});
    for (int n = 1; n < 39; ++n) c.push_back({levelKey("level_time_", n), std::max(0, n % 4 - 1)});
    c.push_back({"totalStars", 390});
    c.push_back({"totalEnemies", 290});
    c.push_back({"chrtNum", 2, false});
    return c;
}

// Further on (level 60), though lower in a few keys than the store, and other settings.
Copy newerCopy() {
    Copy c = {{"currentLevel", 60}};
    for (int n = 1; n < 60; ++n) c.push_back({levelKey("level_", n), n == 2 ? 0 : 3});
    for (int n = 1; n < 60; ++n) c.push_back({levelKey("level_time_", n), n == 3 ? 1 : 2});
    c.push_back({"totalStars", 600});
    c.push_back({"totalEnemies", 100});
    c.push_back({"ach_02_07", 1});
    c.push_back({"kx4cover", 1, true, true});
    c.push_back({"chrtNum", 5, false});
    c.push_back({"currentLanguage2", 4, false});
    return c;
}

// A store past the size the game reads: its progress first, then unknown keys, then the
// settings, which lie past what is read and so are lost.
std::string oversizedText(const Copy& store) {
    std::string out = kHead;
    for (const Pair& p : store)
        if (p.progress) out += pairText(p);
    const std::string padding(200, 'x');
    char key[32];
    for (int i = 0; out.size() < 17 * 1024 * 1024; ++i) {
        std::snprintf(key, sizeof key, "pad_%06d_", i);
        out += "\t<key>" + std::string(key) + padding + "</key>\n\t<integer>" + std::to_string(i) +
               "</integer>\n";
    }
    for (const Pair& p : store)
        if (!p.progress) out += pairText(p);
    return out + kTail;
}

Copy progressOf(const Copy& copy) {
    Copy progress;
    for (const Pair& p : copy)
        if (p.progress) progress.push_back(p);
    return progress;
}

struct StoreState {
    const char* name;
    // Makes the store at `path`; the part of storeCopy() still readable from it.
    std::function<Copy(const std::string& path)> make;
};

struct BackupState {
    const char* name;
    // The bytes of the backup (none: no file) and the part still readable from them.
    std::function<bool(std::string* bytes, Copy* readable)> make;
};

enum class Folder { Writable, Full, ReadOnly };

// Files may not grow past 0 bytes while alive: each write of data fails with EFBIG as on a
// full disk, while renames and links, which need no space, still work.
class DiskFull {
public:
    DiskFull() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit full = saved_;
        full.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~DiskFull() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    sighandler_t previous_ = SIG_DFL;
};

// Every file in the folder, by name: its bytes, or a mark for what is not a regular file. Lock
// files hold nothing; a waiting file holds what a failed save could not put in the store (the
// save causes below follow it).
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".lock" ||
            entry.path().filename().string().rfind("UserDefaults.plist.pending-", 0) == 0)
            continue;
        const fs::file_status status = fs::symlink_status(entry.path());
        files[entry.path().filename()] = fs::is_regular_file(status)
                                             ? readFile(entry.path())
                                             : "(type " + std::to_string(int(status.type())) + ")";
    }
    return files;
}

class StoreStatesTest : public GameTest {
protected:
    std::string dataDir() const { return temp.path() + "/data/krullex4"; }

    // What each key must hold: for progress the highest value any readable copy holds, for a
    // setting the store's where it still holds one, else the backup's.
    static std::map<std::string, int> expected(const Copy& store, const Copy& backup) {
        std::map<std::string, int> want;
        for (const Copy* copy : {&backup, &store}) {
            for (const Pair& p : *copy) {
                auto it = want.find(p.key);
                if (!p.progress || it == want.end() || it->second < p.value) want[p.key] = p.value;
            }
        }
        return want;
    }

    static int valueOf(const std::map<std::string, int>& want, const std::string& key, int fallback) {
        auto it = want.find(key);
        return it == want.end() ? fallback : it->second;
    }

    // The progress and settings the game started with match `want`.
    void expectStarted(const std::map<std::string, int>& want, const char* when) {
        SCOPED_TRACE(when);
        auto valueOf = [&](const std::string& key, int fallback) {
            return StoreStatesTest::valueOf(want, key, fallback);
        };
        Game* g = game();
        g->loadProgress();
        EXPECT_EQ(g->currentLevel, valueOf("currentLevel", 1));
        for (int n = 1; n <= kLevelCount; ++n) {
            ASSERT_EQ(g->levelMedals[n - 1], valueOf(levelKey("level_", n), 0)) << n;
            ASSERT_EQ(g->levelTimeMedals[n - 1], valueOf(levelKey("level_time_", n), 0)) << n;
        }
        EXPECT_EQ(g->totalStars, valueOf("totalStars", 0));
        EXPECT_EQ(g->totalEnemies, valueOf("totalEnemies", 0));
        for (const char* flag : {"ach_01_05", "ach_02_07"})
            EXPECT_EQ(defaults()->getIntegerForKey(flag, 0), valueOf(flag, 0)) << flag;
        for (const char* skin : {"kx4black", "kx4cover"})
            EXPECT_EQ(defaults()->getBoolForKey(skin, false), valueOf(skin, 0) != 0) << skin;
        EXPECT_EQ(g->chrtNum, valueOf("chrtNum", 1));
        EXPECT_EQ(defaults()->getIntegerForKey("currentLanguage2", -1), valueOf("currentLanguage2", -1));
    }

    void runTable(Folder folder) {
        const Copy store = storeCopy();
        const Copy older = olderCopy();
        const Copy newer = newerCopy();
        const std::string oversized = oversizedText(store);
        const std::vector<StoreState> stores = {
            {"missing", [](const std::string&) { return Copy{}; }},
            {"empty",
             [](const std::string& path) {
                 writeBytes(path, "");
                 return Copy{};
             }},
            {"cut",
             [&](const std::string& path) {
                 writeBytes(path, cutText(store, 50));
                 return firstPairs(store, 50);
             }},
            {"garbage",
             [](const std::string& path) {
                 std::string bytes = "\x89PNG\r\n\x1a\n";
                 for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 131 % 251);
                 writeBytes(path, bytes);
                 return Copy{};
             }},
            {"over the cap",
             [&](const std::string& path) {
                 writeBytes(path, oversized);
                 return progressOf(store);
             }},
            {"whole, then zeros past the cap",
             [&](const std::string& path) {
                 std::string bytes = text(store);
                 bytes.resize(17 * 1024 * 1024, '\0');
                 writeBytes(path, bytes);
                 return store;
             }},
            {"a file no one may open",
             [&](const std::string& path) {
                 writeBytes(path, text(store));
                 ::chmod(path.c_str(), 0);
                 return Copy{};
             }},
            {"a link to a whole store",
             [&](const std::string& path) {
                 writeBytes(path + "-target", text(store));
                 fs::create_symlink("UserDefaults.plist-target", path);
                 return store;
             }},
            {"a directory",
             [](const std::string& path) {
                 fs::create_directories(path);
                 return Copy{};
             }},
            {"a FIFO",
             [](const std::string& path) {
                 EXPECT_TRUE(makeFifo(path));
                 return Copy{};
             }},
            {"a dangling symlink",
             [](const std::string& path) {
                 fs::create_symlink("gone/UserDefaults.plist", path);
                 return Copy{};
             }},
        };
        const std::vector<BackupState> backups = {
            {"missing", [](std::string*, Copy*) { return false; }},
            {"older",
             [&](std::string* bytes, Copy* readable) {
                 *bytes = text(older);
                 *readable = older;
                 return true;
             }},
            {"newer",
             [&](std::string* bytes, Copy* readable) {
                 *bytes = text(newer);
                 *readable = newer;
                 return true;
             }},
            {"damaged",
             [&](std::string* bytes, Copy* readable) {
                 *bytes = cutText(newer, 70);
                 *readable = firstPairs(newer, 70);
                 return true;
             }},
        };
        const std::string storePath = dataDir() + "/UserDefaults.plist";
        const std::string backupPath = storePath + ".bak";
        for (const StoreState& storeState : stores) {
            for (const BackupState& backupState : backups) {
                SCOPED_TRACE(std::string("store ") + storeState.name + ", backup " + backupState.name);
                ::chmod(dataDir().c_str(), 0755);
                fs::remove_all(dataDir());
                fs::create_directories(dataDir());
                const Copy storeReadable = storeState.make(storePath);
                // A file no one may open stays so for root too.
                PermissionsObeyed obeyedThroughout;
                std::string backupBytes;
                Copy backupReadable;
                if (backupState.make(&backupBytes, &backupReadable)) writeBytes(backupPath, backupBytes);
                const std::map<std::string, int> want = expected(storeReadable, backupReadable);
                const bool storeIsDamagedFile = std::string(storeState.name) != "missing" &&
                                                fs::is_regular_file(fs::symlink_status(storePath));
                const std::string storeBytes = storeIsDamagedFile ? readFile(storePath) : "";
                const auto before = snapshot(dataDir());

                bool saved = false;
                {
                    std::unique_ptr<DiskFull> full;
                    std::unique_ptr<PermissionsObeyed> obeyed;
                    if (folder == Folder::Full) full = std::make_unique<DiskFull>();
                    if (folder == Folder::ReadOnly) {
                        ::chmod(dataDir().c_str(), 0555);
                        obeyed = std::make_unique<PermissionsObeyed>();
                    }
                    expectStarted(want, "after the start");
                    game()->saveProgress();
                    saved = defaults()->flush();
                    expectStarted(want, "after a save");
                }
                ::chmod(dataDir().c_str(), 0755);

                if (folder != Folder::Writable) {
                    EXPECT_FALSE(saved);
                }
                if (!saved) {
                    // Every copy as it was, and no temporary file left.
                    EXPECT_EQ(snapshot(dataDir()), before);
                } else {
                    std::map<std::string, int> written;
                    ASSERT_TRUE(kxtest::readStorePairs(storePath, &written));
                    for (const auto& [key, value] : want)
                        if (key != "chrtNum" && key != "currentLanguage2") {
                            EXPECT_EQ(written[key], value) << key;
                        }
                    if (storeIsDamagedFile) {
                        EXPECT_EQ(readFile(storePath + ".damaged"), storeBytes);
                    }
                    if (!storeIsDamagedFile && fs::exists(storePath + "-target")) {
                        EXPECT_TRUE(fs::is_symlink(storePath));
                        EXPECT_FALSE(fs::exists(storePath + ".damaged"));
                    }
                    for (const auto& entry : fs::directory_iterator(dataDir()))
                        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
                    // A second save keeps the first one's store as the backup.
                    defaults()->setIntegerForKey("chrtNum", 4);
                    ASSERT_TRUE(defaults()->flush());
                    defaults()->setIntegerForKey("chrtNum", valueOf(want, "chrtNum", 1));
                    ASSERT_TRUE(defaults()->flush());
                    std::map<std::string, int> backup;
                    ASSERT_TRUE(kxtest::readStorePairs(backupPath, &backup));
                    for (const auto& [key, value] : want)
                        if (key != "chrtNum" && key != "currentLanguage2") {
                            EXPECT_EQ(backup[key], value) << key;
                        }
                }
                // The backup is the same file, or one that holds at least its readable progress.
                if (!backupBytes.empty() && readFile(backupPath) != backupBytes) {
                    std::map<std::string, int> now;
                    ASSERT_TRUE(kxtest::readStorePairs(backupPath, &now));
                    for (const Pair& p : backupReadable)
                        if (p.progress) {
                            EXPECT_GE(now[p.key], p.value) << "backup " << p.key;
                        }
                }

                // The next start, with the disk writable again, still finds all of it.
                Game::purgeSharedGame();
                gx::GxUserDefault::purgeSharedUserDefault();
                expectStarted(want, "at the next start");
                Game::purgeSharedGame();
                gx::GxUserDefault::purgeSharedUserDefault();
            }
        }
    }

    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

TEST_F(StoreStatesTest, EveryStoreAndBackupStateKeepsTheHighestProgressInAWritableFolder) {
    runTable(Folder::Writable);
}

TEST_F(StoreStatesTest, EveryStoreAndBackupStateKeepsTheHighestProgressOnAFullDisk) {
    runTable(Folder::Full);
}

TEST_F(StoreStatesTest, EveryStoreAndBackupStateKeepsTheHighestProgressInAReadOnlyFolder) {
    runTable(Folder::ReadOnly);
}

// One number in the store as a hand, a foreign writer or damage left it: whatever its type, a
// progress value is judged as the whole number it stands for, and out of range it is damaged:
// the backup's value or the default is used, never the top of the range.
TEST_F(StoreStatesTest, EveryProgressValueIsJudgedByOneRangeWhateverItsType) {
    struct Case {
        const char* key;
        const char* element;
        int withBackup;
        int withoutBackup;
    };
    // The level-40 store holds currentLevel 40, totalStars 400, level_05 3, level_time_05 1,
    // ach_01_05 1 and the skin kx4black.
    const Case cases[] = {
        {"currentLevel", "<integer>1000000000000000000</integer>", 40, 1},
        {"currentLevel", "<real>1e18</real>", 40, 1},
        {"currentLevel", "<real>inf</real>", 40, 1},
        {"currentLevel", "<real>nan</real>", 40, 1},
        {"currentLevel", "<real>77</real>", 40, 1},
        {"currentLevel", "<integer>77</integer>", 40, 1},
        {"currentLevel", "<integer>0</integer>", 40, 1},
        {"currentLevel", "<string>60</string>", 40, 1},
        {"currentLevel", "<real>60</real>", 60, 60},
        {"totalStars", "<real>inf</real>", 400, 0},
        {"totalStars", "<real>-inf</real>", 400, 0},
        {"totalStars", "<integer>1000000000</integer>", 400, 0},
        {"totalStars", "<real>4294967696</real>", 400, 0},
        {"totalStars", "<real>500</real>", 500, 500},
        {"level_05", "<integer>4</integer>", 3, 0},
        {"level_05", "<real>-1</real>", 3, 0},
        {"level_time_05", "<real>1e300</real>", 1, 0},
        {"ach_01_05", "<integer>2</integer>", 1, 0},
        {"kx4black", "<real>nan</real>", 1, 0},
    };
    const std::string whole = text(storeCopy());
    const std::string storePath = dataDir() + "/UserDefaults.plist";
    for (const Case& c : cases) {
        for (const bool backup : {true, false}) {
            SCOPED_TRACE(std::string(c.key) + " = " + c.element + (backup ? ", backup" : ", no backup"));
            fs::remove_all(dataDir());
            fs::create_directories(dataDir());
            std::string bytes = whole;
            const size_t key = bytes.find("<key>" + std::string(c.key) + "</key>");
            ASSERT_NE(key, std::string::npos);
            const size_t value = bytes.find('<', bytes.find("\n", key));
            bytes.replace(value, bytes.find("\n", value) - value, c.element);
            writeBytes(storePath, bytes);
            if (backup) writeBytes(storePath + ".bak", whole);
            const int want = backup ? c.withBackup : c.withoutBackup;
            auto read = [&] {
                const std::string k = c.key;
                Game* g = game();
                g->loadProgress();
                if (k == "currentLevel") return g->currentLevel;
                if (k == "totalStars") return g->totalStars;
                if (k == "level_05") return g->levelMedals[4];
                if (k == "level_time_05") return g->levelTimeMedals[4];
                if (k == "kx4black") return defaults()->getBoolForKey(c.key, false) ? 1 : 0;
                return defaults()->getIntegerForKey(c.key, 0);
            };
            EXPECT_EQ(read(), want);
            game()->saveProgress();
            EXPECT_TRUE(defaults()->flush());
            // The damaged value comes back from nowhere, the damaged file moved aside included.
            Game::purgeSharedGame();
            gx::GxUserDefault::purgeSharedUserDefault();
            EXPECT_EQ(read(), want);
            Game::purgeSharedGame();
            gx::GxUserDefault::purgeSharedUserDefault();
        }
    }
}

// A file moved aside as damaged still counts for the progress it holds: a store found lower than
// it (written over by hand, or by a game that could not read it) takes its higher values.
TEST_F(StoreStatesTest, TheProgressOfAFileMovedAsideAsDamagedCountsAtEveryStart) {
    fs::create_directories(dataDir());
    const std::string storePath = dataDir() + "/UserDefaults.plist";
    writeBytes(storePath + ".damaged", cutText(storeCopy(), 60));
    writeBytes(storePath, text({{"currentLevel", 1}, {"chrtNum", 2, false}}));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        game()->loadProgress();
        EXPECT_EQ(game()->currentLevel, 40);
        EXPECT_EQ(game()->levelMedals[9], 10 % 3 + 1);
        EXPECT_EQ(game()->chrtNum, 2);
        game()->saveProgress();
        ASSERT_TRUE(defaults()->flush());
        Game::purgeSharedGame();
        gx::GxUserDefault::purgeSharedUserDefault();
    }
    std::map<std::string, int> saved;
    ASSERT_TRUE(kxtest::readStorePairs(storePath, &saved));
    EXPECT_EQ(saved["currentLevel"], 40);
}

// Runs `body` in a child process of its own, a game started from the store on disk; the
// child's exit status says whether its expectations held.
pid_t startGameProcess(const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    return child;
}

bool processEndedWell(pid_t child) {
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One byte through a pipe: "I am here", or "go on".
struct OneByteSignal {
    int fds[2] = {-1, -1};
    OneByteSignal() { EXPECT_EQ(::pipe(fds), 0); }
    ~OneByteSignal() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void send() const { EXPECT_EQ(::write(fds[1], "x", 1), 1); }
    void wait() const {
        char c = 0;
        EXPECT_EQ(::read(fds[0], &c, 1), 1);
    }
};

// Two windows of the game on one data folder, as a double click makes them. Game B, started at
// level 40, saves twice after game A reached level 60 and saved: the store, its backup and the
// next start keep level 60 and A's medals; B's changed setting wins over A's, and A's setting B
// never touched is kept.
TEST_F(StoreStatesTest, TwoGamesOnOneFolderNeverLowerWhatTheOtherSaved) {
    fs::create_directories(dataDir());
    const std::string storePath = dataDir() + "/UserDefaults.plist";
    writeBytes(storePath, text(storeCopy()));
    OneByteSignal bLoaded, bGoOn;
    const pid_t b = startGameProcess([&] {
        Game* g = Game::sharedGame();
        g->loadProgress();
        EXPECT_EQ(g->currentLevel, 40);
        bLoaded.send();
        bGoOn.wait();
        for (int chrtNum : {6, 7}) {
            g->chrtNum = chrtNum;
            gx::GxUserDefault::sharedUserDefault()->setIntegerForKey("chrtNum", chrtNum);
            g->saveProgress();
            EXPECT_TRUE(gx::GxUserDefault::sharedUserDefault()->flush());
        }
    });
    bLoaded.wait();
    const pid_t a = startGameProcess([] {
        Game* g = Game::sharedGame();
        g->loadProgress();
        g->currentLevel = 60;
        for (int n = 1; n < 60; ++n) g->levelMedals[n - 1] = 3;
        g->totalStars = 600;
        g->saveProgress();
        gx::GxUserDefault::sharedUserDefault()->setIntegerForKey("currentLanguage2", 5);
        EXPECT_TRUE(gx::GxUserDefault::sharedUserDefault()->flush());
    });
    ASSERT_TRUE(processEndedWell(a));
    bGoOn.send();
    ASSERT_TRUE(processEndedWell(b));

    for (const std::string& path : {storePath, storePath + ".bak"}) {
        SCOPED_TRACE(path);
        std::map<std::string, int> saved;
        ASSERT_TRUE(kxtest::readStorePairs(path, &saved));
        EXPECT_EQ(saved["currentLevel"], 60);
        EXPECT_EQ(saved["level_59"], 3);
        EXPECT_EQ(saved["level_01"], 3);
        EXPECT_EQ(saved["totalStars"], 600);
        EXPECT_EQ(saved["totalEnemies"], 300);
    }
    std::map<std::string, int> saved;
    ASSERT_TRUE(kxtest::readStorePairs(storePath, &saved));
    EXPECT_EQ(saved["chrtNum"], 7);
    EXPECT_EQ(saved["currentLanguage2"], 5);
    game()->loadProgress();
    EXPECT_EQ(game()->currentLevel, 60);
    EXPECT_EQ(game()->totalStars, 600);
}

// A save reads the store and writes it under the data folder's lock: while another game holds
// it (in the middle of its own save), nothing is written, and what that game saved is merged
// in once it lets go. Then two games saving as fast as they can, each raising its own totals,
// end with both highest values in the store.
TEST_F(StoreStatesTest, SavesOfTwoGamesTakeTurnsUnderTheFolderLock) {
    fs::create_directories(dataDir());
    const std::string storePath = dataDir() + "/UserDefaults.plist";
    writeBytes(storePath, text(storeCopy()));
    OneByteSignal loaded, goOn;
    const pid_t child = startGameProcess([&] {
        Game* g = Game::sharedGame();
        g->loadProgress();
        loaded.send();
        goOn.wait();
        g->totalEnemies = 310;
        g->saveProgress();
        EXPECT_TRUE(gx::GxUserDefault::sharedUserDefault()->flush());
    });
    loaded.wait();
    const int lock = ::open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    goOn.send();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(readFile(storePath), text(storeCopy()));
    Copy further = storeCopy();
    for (Pair& p : further)
        if (p.key == "currentLevel") p.value = 41;
    writeBytes(storePath + ".tmp", text(further));
    ASSERT_EQ(::rename((storePath + ".tmp").c_str(), storePath.c_str()), 0);
    ::close(lock);
    ASSERT_TRUE(processEndedWell(child));
    std::map<std::string, int> saved;
    ASSERT_TRUE(kxtest::readStorePairs(storePath, &saved));
    EXPECT_EQ(saved["currentLevel"], 41);
    EXPECT_EQ(saved["totalEnemies"], 310);

    constexpr int kSaves = 40;
    const pid_t stars = startGameProcess([] {
        Game* g = Game::sharedGame();
        g->loadProgress();
        for (int i = 1; i <= kSaves; ++i) {
            g->totalStars = 1000 + i;
            g->saveProgress();
            EXPECT_TRUE(gx::GxUserDefault::sharedUserDefault()->flush());
        }
    });
    const pid_t enemies = startGameProcess([] {
        Game* g = Game::sharedGame();
        g->loadProgress();
        for (int i = 1; i <= kSaves; ++i) {
            g->totalEnemies = 1000 + i;
            g->saveProgress();
            EXPECT_TRUE(gx::GxUserDefault::sharedUserDefault()->flush());
        }
    });
    ASSERT_TRUE(processEndedWell(stars));
    ASSERT_TRUE(processEndedWell(enemies));
    game()->loadProgress();
    EXPECT_EQ(game()->totalStars, 1000 + kSaves);
    EXPECT_EQ(game()->totalEnemies, 1000 + kSaves);
    EXPECT_EQ(game()->currentLevel, 41);
}

// Another game that holds the store's lock for the whole session, stopped (SIGSTOP) with it.
class StoppedLockHolder {
public:
    explicit StoppedLockHolder(const std::string& lock) {
        OneByteSignal locked;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            locked.send();
            ::raise(SIGSTOP);
            ::pause();
            ::_exit(0);
        }
        locked.wait();
    }
    ~StoppedLockHolder() { release(); }
    void release() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// The folders a pending file may be kept in, and the pending files in them.
std::vector<std::string> pendingFiles(const std::vector<std::string>& folders) {
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.path().filename().string().rfind("UserDefaults.plist.pending-", 0) == 0)
                found.push_back(entry.path().string());
    }
    return found;
}

class SaveCausesTest : public ScreenTest {
protected:
    std::string dataDir() const { return temp.path() + "/data/krullex4"; }
    std::string stateDir() const { return temp.path() + "/state/krullex4"; }
    std::string cacheDir() const { return temp.path() + "/cache/krullex4"; }
    std::string store() const { return dataDir() + "/UserDefaults.plist"; }

    // A new process of the game, as far as the store and the game are concerned; its alerts are
    // recorded.
    void start() {
        Game::purgeSharedGame();
        gx::GxUserDefault::purgeSharedUserDefault();
        game()->setAlertBuilder([this](int kind, int parameter) -> gx::GxNode* {
            log.push_back("open " + std::to_string(kind) + " " + std::to_string(parameter));
            return TestAlert::create(kind, &log);
        });
        game()->loadProgress();
    }
    void closeAlerts() {
        for (int kind : {kAlertSaveFailed, kAlertSaveWorks})
            if (AlertInterface* alert = game()->alertOfKind(kind)) alert->close();
    }
    size_t opened(int kind) const {
        return static_cast<size_t>(std::count(log.begin(), log.end(), "open " + std::to_string(kind) + " 0"));
    }
    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

// Each way a save can be impossible for a whole session, with and without a backup, and the
// session ended by quitting or killed (SIGKILL, as a crash or a power cut ends it) before
// quitting: the player is told once, on screen, with the folder; nothing on disk is lowered;
// from the first failed save what could not be saved waits on disk (beside the store, or in the
// state folder when the data folder takes no file), so the kill loses nothing; the next start,
// the cause gone, holds the session's progress and its setting, saves it to the store, says so,
// and removes the waiting file.
TEST_F(SaveCausesTest, ASaveThatCannotBeMadeWaitsOnDiskAtOnceAndIsMadeAtTheNextStart) {
    enum class Cause { Unreadable, Directory, DanglingLink, ReadOnlyFolder, FullDisk, LockHeld };
    struct Row {
        Cause cause;
        const char* name;
        // Whether the store's bytes stay readable (and count at the next start).
        bool storeKept;
        // Where the session's progress waits: the data folder, or the state folder.
        bool keptBesideTheStore;
    };
    const Row rows[] = {
        {Cause::Unreadable, "a store no one may read", true, true},
        {Cause::Directory, "a directory in the store's place", false, true},
        {Cause::DanglingLink, "a link to nothing in the store's place", false, true},
        {Cause::ReadOnlyFolder, "a read-only data folder", true, false},
        {Cause::FullDisk, "a full disk", true, false},
        {Cause::LockHeld, "another game stopped while it holds the lock", true, true},
    };
    const Copy stored = storeCopy();
    const Copy older = olderCopy();
    for (const Row& row : rows) {
        for (const bool withBackup : {true, false}) {
            for (const bool killed : {false, true}) {
                SCOPED_TRACE(std::string(row.name) + (withBackup ? ", with a backup" : ", without a backup") +
                             (killed ? ", killed before quitting" : ", quitting"));
                log.clear();
                Game::purgeSharedGame();
                gx::GxUserDefault::purgeSharedUserDefault();
                ::chmod(dataDir().c_str(), 0755);
                fs::remove_all(temp.path() + "/data");
                fs::remove_all(stateDir());
                fs::create_directories(dataDir());
                std::unique_ptr<FullDisk> disk;
                if (row.cause == Cause::FullDisk) {
                    disk = std::make_unique<FullDisk>();
                    std::string why;
                    if (!disk->mountOver(dataDir(), &why)) {
                        // Said in the output: this row did not run.
                        std::printf("[ SKIPPED  ] %s: %s\n", row.name, why.c_str());
                        continue;
                    }
                }
                if (row.storeKept) writeBytes(store(), text(stored));
                if (withBackup) writeBytes(store() + ".bak", text(older));
                const std::string storeBefore = readFile(store());
                std::unique_ptr<PermissionsObeyed> obeyed;
                std::unique_ptr<StoppedLockHolder> holder;
                switch (row.cause) {
                    case Cause::Unreadable:
                        ::chmod(store().c_str(), 0);
                        obeyed = std::make_unique<PermissionsObeyed>();
                        break;
                    case Cause::Directory:
                        fs::create_directories(store());
                        break;
                    case Cause::DanglingLink:
                        fs::create_symlink("gone/UserDefaults.plist", store());
                        break;
                    case Cause::ReadOnlyFolder:
                        ::chmod(dataDir().c_str(), 0555);
                        obeyed = std::make_unique<PermissionsObeyed>();
                        break;
                    case Cause::FullDisk:
                        disk->fill();
                        break;
                    case Cause::LockHeld:
                        holder = std::make_unique<StoppedLockHolder>(store() + ".lock");
                        break;
                }

                // The session: from wherever the game could start, on to level 60 and a new
                // ball, then a minute of play in which no save gets through and the player is
                // told once. Killed, it is a process of its own, ended by SIGKILL while it plays.
                std::map<std::string, int> want;
                auto session = [&]() -> bool {
                    start();
                    Game* g = game();
                    g->currentLevel = 60;
                    for (int n = 1; n < 60; ++n) g->levelMedals[n - 1] = 3;
                    for (int n = 1; n < 60; ++n)
                        g->levelTimeMedals[n - 1] = std::max(g->levelTimeMedals[n - 1], 2);
                    g->totalStars += 5000;
                    g->saveProgress();
                    defaults()->setIntegerForKey("chrtNum", 6);
                    auto raise = [&](const std::string& key, int value) {
                        want[key] = std::max(want[key], value);
                    };
                    raise("currentLevel", g->currentLevel);
                    for (int n = 1; n <= kLevelCount; ++n) {
                        raise(levelKey("level_", n), g->levelMedals[n - 1]);
                        raise(levelKey("level_time_", n), g->levelTimeMedals[n - 1]);
                    }
                    raise("totalStars", g->totalStars);
                    raise("totalEnemies", g->totalEnemies);
                    for (const Copy* copy :
                         {row.storeKept ? &stored : nullptr, withBackup ? &older : nullptr})
                        if (copy)
                            for (const Pair& p : *copy)
                                if (p.progress && p.key.rfind("level", 0) == 0) raise(p.key, p.value);
                    bool saved = false;
                    for (int frame = 0; frame < 3600; ++frame)
                        saved = gx::GxUserDefault::flushPendingChanges() || saved;
                    return !saved && opened(kAlertSaveFailed) == 1 &&
                           g->saveNoticeFolder == dataDir() + "/" && g->saveProgressOnDisk;
                };
                if (!killed) {
                    EXPECT_TRUE(session());
                    closeAlerts();
                    Game::purgeSharedGame();
                    gx::GxUserDefault::purgeSharedUserDefault();
                } else {
                    // The child reports what the player saw and the values it reached, then plays
                    // on until it is killed.
                    int report[2];
                    ASSERT_EQ(::pipe(report), 0);
                    const pid_t child = ::fork();
                    if (child == 0) {
                        std::string out = session() ? "y\n" : "n\n";
                        for (const auto& [key, value] : want) out += key + " " + std::to_string(value) + "\n";
                        out += ".\n";
                        (void)!::write(report[1], out.data(), out.size());
                        // Each pass changes a total: the kill may cut a write of the waiting file.
                        for (int enemies = game()->totalEnemies + 1;; ++enemies) {
                            defaults()->setIntegerForKey("totalEnemies", enemies);
                            gx::GxUserDefault::flushPendingChanges();
                        }
                    }
                    ::close(report[1]);
                    std::string in;
                    char buffer[4096];
                    for (ssize_t n; in.find("\n.\n") == std::string::npos &&
                                    (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
                        in.append(buffer, static_cast<size_t>(n));
                    ::close(report[0]);
                    ::kill(child, SIGKILL);
                    int status = 0;
                    ::waitpid(child, &status, 0);
                    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
                    EXPECT_EQ(in.substr(0, 2), "y\n");
                    std::istringstream lines(in.substr(std::min<size_t>(2, in.size())));
                    std::string key;
                    int value = 0;
                    while (lines >> key >> value) want[key] = value;
                    ASSERT_EQ(want["currentLevel"], 60);
                }
                obeyed.reset();
                EXPECT_EQ(readFile(store()), storeBefore);
                // One whole waiting file (a write the kill cut short may lie beside it).
                auto whole = [](std::vector<std::string> files) {
                    files.erase(std::remove_if(files.begin(), files.end(),
                                               [](const std::string& f) {
                                                   return f.find(".tmp-") != std::string::npos;
                                               }),
                                files.end());
                    return files.size();
                };
                EXPECT_EQ(whole(pendingFiles({dataDir()})), row.keptBesideTheStore ? 1u : 0u);
                EXPECT_EQ(whole(pendingFiles({stateDir()})), row.keptBesideTheStore ? 0u : 1u);

                // The next start, the cause gone.
                switch (row.cause) {
                    case Cause::Unreadable:
                        ::chmod(store().c_str(), 0644);
                        break;
                    case Cause::Directory:
                    case Cause::DanglingLink:
                        fs::remove_all(store());
                        break;
                    case Cause::ReadOnlyFolder:
                        ::chmod(dataDir().c_str(), 0755);
                        break;
                    case Cause::FullDisk:
                        disk->empty();
                        break;
                    case Cause::LockHeld:
                        holder->release();
                        break;
                }
                log.clear();
                start();
                auto expectHeld = [&](const char* when) {
                    SCOPED_TRACE(when);
                    Game* g = game();
                    g->loadProgress();
                    EXPECT_EQ(g->currentLevel, want["currentLevel"]);
                    for (int n = 1; n <= kLevelCount; ++n) {
                        ASSERT_EQ(g->levelMedals[n - 1], want[levelKey("level_", n)]) << n;
                        ASSERT_EQ(g->levelTimeMedals[n - 1], want[levelKey("level_time_", n)]) << n;
                    }
                    EXPECT_EQ(g->totalStars, want["totalStars"]);
                    EXPECT_GE(g->totalEnemies, want["totalEnemies"]);
                    EXPECT_EQ(g->chrtNum, 6);
                };
                expectHeld("at the next start");
                EXPECT_TRUE(defaults()->flush());
                // Nor is an interrupted write left.
                EXPECT_TRUE(pendingFiles({dataDir(), stateDir(), cacheDir()}).empty());
                // The start that saved what waited says so.
                EXPECT_EQ(opened(kAlertSaveFailed), 0u);
                EXPECT_EQ(opened(kAlertSaveWorks), 1u);
                closeAlerts();
                std::map<std::string, int> saved;
                ASSERT_TRUE(kxtest::readStorePairs(store(), &saved));
                EXPECT_EQ(saved["currentLevel"], want["currentLevel"]);
                EXPECT_EQ(saved["totalStars"], want["totalStars"]);
                start();
                expectHeld("at the start after");
                disk.reset();
            }
        }
    }
}

// A waiting file as a game writes it: it names its store and its place among that store's.
std::string waitingText(const std::string& store, int counter, const std::string& pairs) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\" store=\"" + store +
           "\" counter=\"" + std::to_string(counter) + "\">\n<dict>\n" + pairs + "</dict>\n</plist>\n";
}

// Two profiles (two data folders) share the state and cache folders. A, its data folder
// read-only, gains level 60 and quits: its waiting file goes to the state folder (or, with that
// read-only too, to the cache folder). B, a level-5 player, starts and saves: it takes nothing of
// A's, and leaves A's file alone (A's store is there to take it). A's next start, writable, holds
// level 60 and removes its file.
TEST_F(SaveCausesTest, AWaitingFileIsTakenOnlyByItsOwnStore) {
    const std::string dataB = temp.path() + "/dataB/krullex4";
    for (const bool inTheCache : {false, true}) {
        SCOPED_TRACE(inTheCache ? "waiting in the cache folder" : "waiting in the state folder");
        for (const std::string& dir : {temp.path() + "/data", temp.path() + "/dataB", temp.path() + "/state",
                                       temp.path() + "/cache"}) {
            ::chmod((dir + "/krullex4").c_str(), 0755);
            fs::remove_all(dir);
        }
        fs::create_directories(dataDir());
        fs::create_directories(dataB);
        fs::create_directories(stateDir());
        fs::create_directories(cacheDir());
        writeBytes(store(), text(storeCopy()));
        writeBytes(dataB + "/UserDefaults.plist", text({{"currentLevel", 5}, {"totalStars", 40}}));

        ::chmod(dataDir().c_str(), 0555);
        if (inTheCache) ::chmod(stateDir().c_str(), 0555);
        {
            PermissionsObeyed obeyed;
            start();
            game()->currentLevel = 60;
            game()->totalStars = 900;
            game()->saveProgress();
            for (int frame = 0; frame < 600; ++frame) gx::GxUserDefault::flushPendingChanges();
            closeAlerts();
            Game::purgeSharedGame();
            gx::GxUserDefault::purgeSharedUserDefault();
        }
        ::chmod(dataDir().c_str(), 0755);
        ::chmod(stateDir().c_str(), 0755);
        const std::vector<std::string> waitingOfA = pendingFiles({inTheCache ? cacheDir() : stateDir()});
        ASSERT_EQ(waitingOfA.size(), 1u);

        ::setenv("XDG_DATA_HOME", (temp.path() + "/dataB").c_str(), 1);
        testing::internal::CaptureStdout();
        start();
        EXPECT_EQ(game()->currentLevel, 5);
        EXPECT_EQ(game()->totalStars, 40);
        game()->saveProgress();
        EXPECT_TRUE(defaults()->flush());
        Game::purgeSharedGame();
        gx::GxUserDefault::purgeSharedUserDefault();
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said.find("taken from"), std::string::npos) << said;
        std::map<std::string, int> savedB;
        ASSERT_TRUE(kxtest::readStorePairs(dataB + "/UserDefaults.plist", &savedB));
        EXPECT_EQ(savedB["currentLevel"], 5);
        EXPECT_EQ(savedB["totalStars"], 40);
        EXPECT_EQ(pendingFiles({inTheCache ? cacheDir() : stateDir()}), waitingOfA);

        ::setenv("XDG_DATA_HOME", (temp.path() + "/data").c_str(), 1);
        start();
        EXPECT_EQ(game()->currentLevel, 60);
        EXPECT_EQ(game()->totalStars, 900);
        EXPECT_TRUE(defaults()->flush());
        closeAlerts();
        EXPECT_TRUE(pendingFiles({cacheDir(), stateDir()}).empty());
        Game::purgeSharedGame();
        gx::GxUserDefault::purgeSharedUserDefault();
    }
}

// What any file holds passes one range check, whatever the file: a volume that is no number or
// far past 1, a flag of 77, half a medal are dropped (the defaults answer and the store is saved
// without them) from the store, its backup and a waiting file alike.
TEST_F(SaveCausesTest, EveryFileIsReadThroughOneRangeCheck) {
    const std::string crafted =
        "<key>kx4musicVol</key><real>nan</real><key>kx4soundVol</key><real>1e300</real>"
        "<key>invertedControl</key><integer>77</integer><key>level_05</key><real>3.5</real>"
        "<key>currentLevel</key><integer>12</integer>";
    for (const char* source : {"store", "backup", "waiting file"}) {
        SCOPED_TRACE(source);
        fs::remove_all(temp.path() + "/data");
        fs::remove_all(stateDir());
        fs::create_directories(dataDir());
        const std::string plain =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + crafted +
            "</dict>\n</plist>\n";
        if (std::string(source) == "store") writeBytes(store(), plain);
        if (std::string(source) == "backup") writeBytes(store() + ".bak", plain);
        if (std::string(source) == "waiting file")
            writeBytes(dataDir() + "/UserDefaults.plist.pending-9-9",
                       waitingText(fs::canonical(dataDir()).string() + "/UserDefaults.plist", 1, crafted));
        start();
        EXPECT_EQ(game()->currentLevel, 12);
        EXPECT_EQ(game()->levelMedals[4], 0);
        EXPECT_FALSE(game()->invertedControl);
        EXPECT_FLOAT_EQ(gxaudio::AudioEngine::sharedEngine()->getBackgroundMusicVolume(), 1.0f);
        EXPECT_FLOAT_EQ(gxaudio::AudioEngine::sharedEngine()->getEffectsVolume(), 1.0f);
        defaults()->setIntegerForKey("chrtNum", 2);
        EXPECT_TRUE(defaults()->flush());
        const std::string saved = readFile(store());
        for (const char* key : {"kx4musicVol", "kx4soundVol", "invertedControl", "level_05"})
            EXPECT_EQ(saved.find(key), std::string::npos) << key;
        closeAlerts();
        Game::purgeSharedGame();
        gx::GxUserDefault::purgeSharedUserDefault();
    }
}

// What stands where a waiting file should be but cannot be read (no permission, a directory, a
// FIFO, a link) is left as it is and said once in the log, however often the game looks.
TEST_F(SaveCausesTest, AWaitingFileThatCannotBeReadIsSaidOnceAndLeftAlone) {
    fs::create_directories(stateDir());
    const std::string base = stateDir() + "/UserDefaults.plist.pending-";
    writeBytes(base + "1-1", text({{"currentLevel", 70}}));
    ::chmod((base + "1-1").c_str(), 0);
    fs::create_directories(base + "2-2");
    ASSERT_TRUE(makeFifo(base + "3-3"));
    fs::create_symlink(store(), base + "4-4");
    PermissionsObeyed obeyed;
    testing::internal::CaptureStdout();
    for (int run = 0; run < 2; ++run) {
        start();
        game()->currentLevel = 3 + run;
        game()->saveProgress();
        EXPECT_TRUE(defaults()->flush());
    }
    Game::purgeSharedGame();
    gx::GxUserDefault::purgeSharedUserDefault();
    const std::string said = testing::internal::GetCapturedStdout();
    for (const char* name : {"1-1", "2-2", "3-3", "4-4"}) {
        const std::string path = base + name;
        size_t count = 0;
        for (size_t at = said.find(path + " cannot be read"); at != std::string::npos;
             at = said.find(path + " cannot be read", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << path << "\n" << said;
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
    }
    std::map<std::string, int> saved;
    ASSERT_TRUE(kxtest::readStorePairs(store(), &saved));
    EXPECT_EQ(saved["currentLevel"], 4);
}

// Two waiting files of one store, the later one written with the clock set back: the counter,
// not the time, says which holds the settings the player chose last.
TEST_F(SaveCausesTest, WaitingFilesAreTakenInTheOrderOfTheirCounterWhateverTheClockSays) {
    fs::create_directories(dataDir());
    fs::create_directories(stateDir());
    const std::string owner = fs::canonical(dataDir()).string() + "/UserDefaults.plist";
    const std::string earlier = stateDir() + "/UserDefaults.plist.pending-1-1";
    const std::string later = stateDir() + "/UserDefaults.plist.pending-2-2";
    writeBytes(earlier, waitingText(owner, 1, "<key>kx4musicVol</key><real>0.1</real>"));
    writeBytes(later, waitingText(owner, 2, "<key>kx4musicVol</key><real>0.9</real>"));
    // The later file's time is an hour before the earlier one's.
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, later.c_str(), times, 0), 0);
    start();
    EXPECT_FLOAT_EQ(gxaudio::AudioEngine::sharedEngine()->getBackgroundMusicVolume(), 0.9f);
    // A new waiting file comes after both.
    fs::create_directories(store());
    game()->currentLevel = 9;
    game()->saveProgress();
    for (int frame = 0; frame < 60; ++frame) gx::GxUserDefault::flushPendingChanges();
    const std::vector<std::string> kept = pendingFiles({dataDir()});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(readFile(kept[0]).find("counter=\"3\""), std::string::npos);
    EXPECT_FALSE(fs::exists(earlier));
    EXPECT_FALSE(fs::exists(later));
}

// Saves that fail and then work again in one session: the player hears of each once.
TEST_F(SaveCausesTest, SavingThatWorksAgainIsSaidOnce) {
    fs::create_directories(store());
    start();
    game()->currentLevel = 7;
    game()->saveProgress();
    for (int frame = 0; frame < 600; ++frame) gx::GxUserDefault::flushPendingChanges();
    EXPECT_EQ(opened(kAlertSaveFailed), 1u);
    // While the failure is on screen, the news that saves work again waits for it to close.
    fs::remove_all(store());
    int frames = 0;
    while (!gx::GxUserDefault::flushPendingChanges() && frames < 1000) ++frames;
    EXPECT_LT(frames, 1000);
    EXPECT_EQ(opened(kAlertSaveWorks), 0u);
    closeAlerts();
    game()->showSaveNotice();
    EXPECT_EQ(opened(kAlertSaveWorks), 1u);
    closeAlerts();
    for (int frame = 0; frame < 600; ++frame) gx::GxUserDefault::flushPendingChanges();
    EXPECT_EQ(opened(kAlertSaveFailed), 1u);
    EXPECT_EQ(opened(kAlertSaveWorks), 1u);
}

}  // namespace
}  // namespace kxtest
