// Saving progress: the 153 integers of Game::saveProgress (current level, 75 medals, 75 time
// medals, two totals) reaching the disk. "EveryKey" writes the store's file after each
// setter, as the store did when every setter wrote through; "OnePass" sets them all and
// writes once, as the main loop now does at the end of the pass. Each write is atomic: a
// temporary file, fsync, rename, fsync of the folder. The store lives in KX_BENCH_DIR (default:
// a folder beside the benchmark), which should be on the disk the game saves to.
#include <benchmark/benchmark.h>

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

void fillProgress(Game* game, int value) {
    game->currentLevel = 1 + value;
    game->levelMedals.fill(value);
    game->levelTimeMedals.fill(value);
    game->totalStars = 100 + value;
    game->totalEnemies = 50 + value;
}

void BM_ProgressSave_EveryKey(benchmark::State& state) {
    useBenchDirectory();
    gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
    int value = 0;
    for (auto _ : state) {
        value = 1 - value;
        // The keys and values of Game::saveProgress, each followed by a write of the file.
        defaults->setIntegerForKey("currentLevel", 1 + value);
        defaults->flush();
        for (const char* format : {"level_%02d", "level_time_%02d"})
            for (int n = 1; n <= kLevelCount; ++n) {
                char key[32];
                std::snprintf(key, sizeof key, format, n);
                defaults->setIntegerForKey(key, value);
                defaults->flush();
            }
        defaults->setIntegerForKey("totalStars", 100 + value);
        defaults->flush();
        defaults->setIntegerForKey("totalEnemies", 50 + value);
        defaults->flush();
    }
    state.counters["writes"] = benchmark::Counter(153, benchmark::Counter::kDefaults);
}

void BM_ProgressSave_OnePass(benchmark::State& state) {
    useBenchDirectory();
    Game* game = Game::sharedGame();
    int value = 0;
    for (auto _ : state) {
        value = 1 - value;
        fillProgress(game, value);
        game->saveProgress();
        gx::GxUserDefault::flushPendingChanges();
    }
    state.counters["writes"] = benchmark::Counter(1, benchmark::Counter::kDefaults);
}

}  // namespace

BENCHMARK(BM_ProgressSave_EveryKey)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProgressSave_OnePass)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
