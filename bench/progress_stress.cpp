// Progress saved by several games at once, and by games killed in the middle of a save: no
// sample of the store on disk is ever lower than an earlier one, and what a game confirmed
// saved is never lost. Not a timing benchmark; a check run by hand (bench/README.md).
//
//   bench_progress_stress games DIR SECONDS N   N games on one data folder, each raising its own
//                                               progress and saving every frame, the store
//                                               sampled all the while
//   bench_progress_stress kills DIR ROUNDS      a game saving as fast as it can, killed at a
//                                               random moment, ROUNDS times
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/files/user_default.h"
#include "game/core/game.h"
#include "tests/support/store_pairs.h"

namespace {

using Values = std::map<std::string, long long>;

// Decides which keys the never-lower check follows; the prefix test covers both level_NN and
// level_time_NN, and every other key in the store is ignored.
bool isProgressKey(const std::string& key) {
    return key == "currentLevel" || key.rfind("level_", 0) == 0 || key == "totalStars" ||
           key == "totalEnemies";
}

// Seconds on the steady clock, used only for differences, so a change of the wall clock cannot end
// a loop early or late.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Game `index` of `count`: level, medals of its own levels and its own total go up.
void playGame(int index, double seconds, int writeFd) {
    // Each forked child has its own game, and loadProgress starts it from what is on disk, so it
    // carries on from what the other games saved.
    Game* game = Game::sharedGame();
    game->loadProgress();
    const double end = now() + seconds;
    int frame = 0;
    while (now() < end) {
        ++frame;
        // Every 30 frames, about half a second with the 16 ms sleep, the level and one level's
        // medals rise, capped at 76 and 3. Each game has its own offset: for index 1 at frame 30,
        // (1 + 19) % 75 = 20.
        if (frame % 30 == 0) {
            game->currentLevel = std::min(76, game->currentLevel + 1);
            const int level = (frame / 30 + index * 19) % 75;
            game->levelMedals[level] = std::min(3, game->levelMedals[level] + 1);
            game->levelTimeMedals[level] = std::min(3, game->levelTimeMedals[level] + 1);
        }
        // Even games raise totalStars and odd games raise totalEnemies, so each total rises every
        // frame in at least one game.
        if (index % 2 == 0)
            ++game->totalStars;
        else
            ++game->totalEnemies;
        game->saveProgress();
        gx::GxUserDefault::flushPendingChanges();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // Read from the game before it is purged. The parent takes this line as the game's final
    // total; _exit leaves out the exit handlers the fork copied.
    const std::string line = std::to_string(index % 2 == 0 ? game->totalStars : game->totalEnemies) + "\n";
    Game::purgeSharedGame();
    gx::GxUserDefault::purgeSharedUserDefault();
    if (::write(writeFd, line.data(), line.size()) < 0) ::_exit(2);
    ::_exit(0);
}

// Forks one game per pipe, samples the store every 20 ms while they play, keeps the highest value
// seen for each progress key, then collects each game's exit status and last total.
int games(const std::string& store, double seconds, int count) {
    std::vector<pid_t> children;
    std::vector<int> pipes;
    for (int i = 0; i < count; ++i) {
        int fds[2];
        if (::pipe(fds) != 0) return 2;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            playGame(i, seconds, fds[1]);
        }
        ::close(fds[1]);
        children.push_back(child);
        pipes.push_back(fds[0]);
    }
    Values highest;
    long samples = 0, lowered = 0, unreadable = 0;
    // Three seconds more than the games run, so that their last saves are sampled too.
    const double end = now() + seconds + 3;
    while (now() < end) {
        Values values;
        // Looked at first: the first save may make the store between a failed read and a look.
        const bool existed = std::filesystem::exists(store);
        if (!kxtest::readStorePairs(store, &values)) {
            // A failed read counts only if the store already existed when looked at.
            if (existed) ++unreadable;
            continue;
        }
        ++samples;
        for (const auto& [key, value] : values) {
            if (!isProgressKey(key)) continue;
            auto it = highest.find(key);
            if (it != highest.end() && value < it->second) {
                // Every drop is counted, but only the first five are printed.
                if (++lowered <= 5)
                    std::printf("lowered: %s %lld after %lld\n", key.c_str(), value, it->second);
            }
            // Only a higher value replaces the highest, so a drop is measured against the best
            // value seen so far.
            if (it == highest.end() || value > it->second) highest[key] = value;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int failed = 0;
    long long stars = 0, enemies = 0;
    for (int i = 0; i < count; ++i) {
        int status = 0;
        ::waitpid(children[i], &status, 0);
        // A game fails unless it exited normally with status 0.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        char buffer[64] = {};
        const ssize_t n = ::read(pipes[i], buffer, sizeof buffer - 1);
        // One short line is expected; atoll stops at its newline, and an empty pipe counts as 0.
        const long long total = n > 0 ? std::atoll(buffer) : 0;
        // The store must end at least as high as the highest total that any game of each kind
        // reached.
        if (i % 2 == 0)
            stars = std::max(stars, total);
        else
            enemies = std::max(enemies, total);
        ::close(pipes[i]);
    }
    Values last;
    kxtest::readStorePairs(store, &last);
    std::printf(
        "%d games, %.0f s: %ld samples, %ld lowered, %ld unreadable, %d games failed; store: currentLevel "
        "%lld, "
        "totalStars %lld (highest a game had %lld), totalEnemies %lld (highest %lld)\n",
        count, seconds, samples, lowered, unreadable, failed, last["currentLevel"], last["totalStars"], stars,
        last["totalEnemies"], enemies);
    // Passes only with no drop, no failed game and both stored totals at or above the games'
    // highest.
    return lowered == 0 && failed == 0 && last["totalStars"] >= stars && last["totalEnemies"] >= enemies ? 0
                                                                                                         : 1;
}

int kills(const std::string& store, int rounds) {
    // A fixed seed, so that the kill moments repeat from one run to the next.
    std::mt19937 random(20261216);
    long long confirmed = 0;
    int lost = 0, unreadable = 0, lowered = 0;
    long long previous = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        if (::pipe(fds) != 0) return 2;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            Game* game = Game::sharedGame();
            game->loadProgress();
            for (;;) {
                ++game->totalStars;
                game->saveProgress();
                // A total is confirmed only when flush reports success, and only confirmed totals
                // reach the parent.
                if (gx::GxUserDefault::sharedUserDefault()->flush()) {
                    const std::string line = std::to_string(game->totalStars) + "\n";
                    if (::write(fds[1], line.data(), line.size()) < 0) ::_exit(2);
                }
            }
        }
        ::close(fds[1]);
        // Kills after 20 to 220 ms: 20000 plus a value from 0 to 199999 microseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + random() % 200000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::string text;
        char buffer[4096];
        // Reads until end of file, which comes once the killed child's end of the pipe is gone.
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        ::close(fds[0]);
        // Finds the last full line: the search starts before a trailing newline. For "5\n6\n" it
        // finds the newline at 1 and parses "6" from 2.
        const size_t last = text.find_last_of('\n', text.size() >= 2 ? text.size() - 2 : 0);
        if (!text.empty())
            confirmed =
                std::max(confirmed, std::atoll(text.c_str() + (last == std::string::npos ? 0 : last + 1)));
        Values values;
        if (!kxtest::readStorePairs(store, &values)) {
            // Killed before its first save, there is no store yet.
            if (std::filesystem::exists(store) || confirmed > 0) ++unreadable;
            continue;
        }
        // The store lost a save when it holds fewer stars than the highest total any round
        // confirmed.
        if (values["totalStars"] < confirmed) ++lost;
        // A drop from the store read after the previous round.
        if (values["totalStars"] < previous) ++lowered;
        previous = values["totalStars"];
    }
    std::printf(
        "%d kills: %d unreadable stores, %d lost confirmed saves, %d lowered; confirmed %lld, stored %lld\n",
        rounds, unreadable, lost, lowered, confirmed, previous);
    return unreadable == 0 && lost == 0 && lowered == 0 ? 0 : 1;
}

}  // namespace

// Points the data, cache and state folders under DIR; the forked games inherit these variables, so
// they all share one store.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s games DIR SECONDS N | kills DIR ROUNDS\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string dir = std::filesystem::absolute(argv[2]).string();
    std::filesystem::create_directories(dir);
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    const std::string store = dir + "/krullex4/UserDefaults.plist";
    // The games mode needs both SECONDS and N; anything else falls through to the usage message.
    if (mode == "games" && argc >= 5) return games(store, std::atof(argv[3]), std::atoi(argv[4]));
    if (mode == "kills") return kills(store, std::atoi(argv[3]));
    std::fprintf(stderr, "usage: %s games DIR SECONDS N | kills DIR ROUNDS\n", argv[0]);
    return 2;
}
