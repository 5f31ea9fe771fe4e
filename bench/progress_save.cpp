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

}  // namespace

BENCHMARK(BM_ProgressSave_EveryKey)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProgressSave_OnePass)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
