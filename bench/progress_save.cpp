// Saving progress: the 153 integers of Game::saveProgress (current level, 75 medals, 75 time
// medals, two totals) reaching the disk. "EveryKey" writes the store's file after each
// setter, as the store did when every setter wrote through; "OnePass" sets them all and
// writes once, as the main loop now does at the end of the pass. As the store never lowers
// progress, a pass that set the medals back would save nothing new every other time: each pass
// raises the totals, so every pass writes the file ("writes" counts the passes that replaced
// it). Each write is atomic: a
// temporary file, fsync, rename, fsync of the folder. The store lives in KX_BENCH_DIR (default:
// a folder beside the benchmark), which should be on the disk the game saves to.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/files/user_default.h"
#include "game/core/game.h"

namespace {

void useBenchDirectory() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* dir = std::getenv("KX_BENCH_DIR");
    const std::string base = dir ? dir : (std::filesystem::current_path() / "progress_save_bench").string();
    std::filesystem::create_directories(base);
    ::setenv("XDG_DATA_HOME", base.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", base.c_str(), 1);
}

// The 153 values of one pass: medals and level flipping between two values as before, the
// totals one higher each pass.
void fillProgress(Game* game, int pass) {
    const int value = pass % 2;
    game->currentLevel = 1 + value;
    game->levelMedals.fill(value);
    game->levelTimeMedals.fill(value);
    game->totalStars = 100 + pass;
    game->totalEnemies = 50 + pass;
}

// The store file's identity: every save renames a new file into place.
ino_t storeInode() {
    const char* dir = std::getenv("XDG_DATA_HOME");
    struct stat info {};
    const std::string path = std::string(dir ? dir : ".") + "/krullex4/UserDefaults.plist";
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

void BM_ProgressSave_EveryKey(benchmark::State& state) {
    useBenchDirectory();
    int64_t writes = 0;
    for (auto _ : state) {
        // Each pass from an empty store, so that every setter changes a value and every flush
        // writes (values set again unchanged, or lowered, would save nothing new).
        state.PauseTiming();
        gx::GxUserDefault::purgeSharedUserDefault();
        std::filesystem::remove_all(std::string(std::getenv("XDG_DATA_HOME")) + "/krullex4");
        gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
        state.ResumeTiming();
        auto write = [&] {
            const ino_t before = storeInode();
            defaults->flush();
            if (storeInode() != before) ++writes;
        };
        // The keys and values of Game::saveProgress, each followed by a write of the file.
        defaults->setIntegerForKey("currentLevel", 2);
        write();
        for (const char* format : {"level_%02d", "level_time_%02d"})
            for (int n = 1; n <= kLevelCount; ++n) {
                char key[32];
                std::snprintf(key, sizeof key, format, n);
                defaults->setIntegerForKey(key, 1);
                write();
            }
        defaults->setIntegerForKey("totalStars", 101);
        write();
        defaults->setIntegerForKey("totalEnemies", 51);
        write();
    }
    state.counters["writes"] =
        benchmark::Counter(static_cast<double>(writes) / static_cast<double>(state.iterations()));
}

void BM_ProgressSave_OnePass(benchmark::State& state) {
    useBenchDirectory();
    Game* game = Game::sharedGame();
    static int pass = 0;
    int64_t writes = 0;
    for (auto _ : state) {
        fillProgress(game, ++pass);
        game->saveProgress();
        const ino_t before = storeInode();
        gx::GxUserDefault::flushPendingChanges();
        if (storeInode() != before) ++writes;
    }
    state.counters["writes"] =
        benchmark::Counter(static_cast<double>(writes) / static_cast<double>(state.iterations()));
}

// A save that fails (a directory stands in the store's place) while 50 waiting files of other
// stores lie in the data, state and caches folders: every change rewrites this game's waiting
// file. Within a frame (16.7 ms) each, with the waiting files not read again at every write.
void BM_ProgressSave_FailingWith50WaitingFiles(benchmark::State& state) {
    useBenchDirectory();
    const std::string base = std::getenv("XDG_DATA_HOME");
    const std::string data = base + "/krullex4-failing";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data + "/krullex4/UserDefaults.plist");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_STATE_HOME", data.c_str(), 1);
    std::string pairs;
    for (int n = 1; n <= 153; ++n) pairs += "<key>level_" + std::to_string(n) + "</key><integer>1</integer>";
    for (int i = 0; i < 50; ++i) {
        std::FILE* f =
            std::fopen((data + "/krullex4/UserDefaults.plist.pending-1-" + std::to_string(i)).c_str(), "w");
        std::fprintf(
            f,
            "<?xml version=\"1.0\"?><plist version=\"1.0\" store=\"/elsewhere/%d/UserDefaults.plist\" "
            "counter=\"%d\"><dict>%s</dict></plist>",
            i, i, pairs.c_str());
        std::fclose(f);
    }
    gx::GxUserDefault::purgeSharedUserDefault();
    Game::purgeSharedGame();
    Game* game = Game::sharedGame();
    static int pass = 0;
    double worst = 0;
    int64_t overFrame = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        fillProgress(game, ++pass);
        game->saveProgress();
        gx::GxUserDefault::flushPendingChanges();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        worst = std::max(worst, ms);
        if (ms > 16.7) ++overFrame;
    }
    state.counters["worst_ms"] = worst;
    // The share of changes that held a frame.
    state.counters["over_frame_pct"] =
        100.0 * static_cast<double>(overFrame) / static_cast<double>(state.iterations());
    Game::purgeSharedGame();
    gx::GxUserDefault::purgeSharedUserDefault();
    ::setenv("XDG_DATA_HOME", base.c_str(), 1);
}

// Reading the store as a start does: a store of some 2,000 keys (the game's own), alone, with
// 50 waiting files of other stores in the folders waiting files go to, and past the 16 MB read
// bound. Argument: 0 plain, 1 with the waiting files, 2 a 20 MB store.
void BM_StoreRead(benchmark::State& state) {
    useBenchDirectory();
    const std::string base = std::getenv("XDG_DATA_HOME");
    const std::string data = base + "/krullex4-read-" + std::to_string(state.range(0));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data + "/krullex4");
    std::string pairs;
    for (int n = 1; n <= 75; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "level_%02d", n);
        pairs += std::string("<key>") + key + "</key><integer>3</integer>\n";
        std::snprintf(key, sizeof key, "level_time_%02d", n);
        pairs += std::string("<key>") + key + "</key><integer>2</integer>\n";
    }
    for (int n = 0; n < 1850; ++n)
        pairs += "<key>setting_" + std::to_string(n) + "</key><integer>1</integer>\n";
    std::string store = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n" + pairs;
    if (state.range(0) == 2) {
        // Unknown keys, past what is read whole, then the document's end.
        const std::string pad = "<key>pad</key><string>" + std::string(200, 'x') + "</string>\n";
        while (store.size() < 20u * 1024 * 1024) store += pad;
    }
    store += "</dict>\n</plist>\n";
    if (state.range(0) == 2) store.insert(store.size() / 2, "<broken");
    std::FILE* f = std::fopen((data + "/krullex4/UserDefaults.plist").c_str(), "w");
    std::fwrite(store.data(), 1, store.size(), f);
    // 0: plain, 1: with waiting files, 2: past the bound.
    std::fclose(f);
    if (state.range(0) == 1) {
        for (int i = 0; i < 50; ++i) {
            f = std::fopen((data + "/krullex4/UserDefaults.plist.pending-1-" + std::to_string(i)).c_str(),
                           "w");
            std::fprintf(f,
                         "<?xml version=\"1.0\"?><plist version=\"1.0\" "
                         "store=\"/elsewhere/%d/UserDefaults.plist\" counter=\"%d\"><dict>%s</dict></plist>",
                         i, i, pairs.substr(0, 6000).c_str());
            std::fclose(f);
        }
    }
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_STATE_HOME", data.c_str(), 1);
    Game* game = Game::sharedGame();
    (void)game;
    const std::string path = data + "/krullex4/UserDefaults.plist";
    for (auto _ : state) {
        // A damaged store is saved recovered when the store is dropped: each read starts from it
        // as it was.
        state.PauseTiming();
        gx::GxUserDefault::purgeSharedUserDefault();
        if (state.range(0) == 2) {
            std::filesystem::remove(path + ".damaged");
            std::filesystem::remove(path + ".bak");
            f = std::fopen(path.c_str(), "w");
            std::fwrite(store.data(), 1, store.size(), f);
            std::fclose(f);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(gx::GxUserDefault::sharedUserDefault()->getIntegerForKey("level_05"));
    }
    gx::GxUserDefault::purgeSharedUserDefault();
    Game::purgeSharedGame();
    ::setenv("XDG_DATA_HOME", base.c_str(), 1);
}

}  // namespace

BENCHMARK(BM_StoreRead)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreRead)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressSave_FailingWith50WaitingFiles)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_ProgressSave_EveryKey)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProgressSave_OnePass)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_MAIN();
