/*
 * Runs one Replay on a level at 60 steps a second and gathers the result in a RunOutcome. run
 * copies the replay's mode, level, check-point, skin and seed into the host's session and builds
 * the level into a retained scene. Each frame it then hands the replay's input to ReplayHost,
 * advances the engine's scheduler, hashes the state and notes the check-points reached. ReplayHost
 * turns the level's win and retry calls into flags that run polls after the frame, and a retry
 * tears the scene down and builds it again. Headway tracks the ball's progress for the stall rule,
 * and summary turns the outcome into text.
 */
#include "game/level/level_runner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/core/game.h"
#include "game/core/game_tables.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/world.h"

// Only raises a flag: run checks it after the frame and stops as won, so no next level is ever
// built here.
void ReplayHost::goToNextLevel(Level& /*level*/) {
    wonSignal = true;
}

// run sees this flag after the frame and either rebuilds the level or, once maxRetries are spent,
// stops as lost.
void ReplayHost::retryLevel(Level& /*level*/) {
    retrySignal = true;
}

// With a directory set, files are named by a two-digit number: level 3 in "lv" gives
// "lv/level_03.xml". An empty directory leaves the path to LevelHost.
std::string ReplayHost::levelFilePath(int level) {
    if (levelDirectory.empty()) return LevelHost::levelFilePath(level);
    char name[32];
    std::snprintf(name, sizeof name, "/level_%02d.xml", level);
    return levelDirectory + name;
}

namespace {

// Each byte is xored in and then multiplied, so the order of the fields changes the result. Floats
// are hashed by their bits, so 0.0 and -0.0 give different hashes.
struct Hasher {
    uint64_t h = 1469598103934665603ULL;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ULL;
        }
    }
    void f(float v) { bytes(&v, sizeof v); }
    void i(int v) { bytes(&v, sizeof v); }
};

// Session score plus the current build's score, capped at the maximum: with maxScore 300, 150 + 60
// = 210 gives a share of 0.7 and medal 2. A maxScore of 0 or less gives 0 and never divides.
int medalOf(const Level& level, const LevelSession& s) {
    if (level.maxScore <= 0) return 0;
    const int points = std::min(s.levelScore + level.score, level.maxScore);
    const float share = static_cast<float>(points) / static_cast<float>(level.maxScore);
    // The cap makes points equal maxScore for any full score, so the share is exactly 1.0f and the
    // exact comparison holds.
    if (share == 1.0f) return 3;
    if (share >= 0.66f) return 2;
    if (share >= 0.33f) return 1;
    return 0;
}

}  // namespace

// Walks the world's bodies in list order, skipping those the level marks dead, then adds the
// camera (the level's position), the counters, and the player's health, liveness and node position
// when a player and node exist.
uint64_t LevelRunner::stateHash(Level& level) {
    Hasher h;
    for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
        if (level.isBodyDead(b)) continue;
        const rbVec2 p = b->GetPosition();
        const rbVec2 v = b->GetLinearVelocity();
        h.f(p.x);
        h.f(p.y);
        h.f(b->GetAngle());
        h.f(v.x);
        h.f(v.y);
        h.f(b->GetAngularVelocity());
        h.i(b->GetType());
    }
    h.f(level.getPosition().x);
    h.f(level.getPosition().y);
    h.i(level.state);
    h.i(level.score);
    h.i(level.jumps);
    h.f(level.session().levelTime);
    h.i(level.session().checkPoint);
    if (level.player) {
        h.f(level.player->health);
        h.i(level.player->alive);
        if (level.player->node) {
            h.f(level.player->node->getPosition().x);
            h.f(level.player->node->getPosition().y);
        }
    }
    return h.h;
}

RunOutcome LevelRunner::run(const Replay& replay) {
    RunOutcome out;
    LevelSession& s = host_.session();
    s.mode = replay.mode;
    s.playingLevel = replay.level;
    s.checkPoint = replay.checkPoint;
    // A run from the start meets every object anew, as a level started from its menu does; what a
    // run before it in the same session killed or collected must not be left out of this one.
    if (replay.checkPoint == 0) s.rememberedObjects.clear();
    s.chrtNum = replay.skin;
    // Seeding from the replay means two runs of one replay draw the same random numbers, which the
    // frame hashes rely on.
    host_.random().seed(replay.seed);
    host_.missing().clear();
    // Every return path below sets the current host back to null.
    LevelHost::setCurrent(&host_);

    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    gx::GxScheduler* scheduler = director->getScheduler();
    const float dt = 1.0f / 60.0f;
    // For example, 1200 frames of input with 600 extra frames run at most 1800 frames.
    const int lastFrame = replay.frameCount() + options_.extraFrames;

    gx::GxScene* scene = nullptr;
    Level* level = nullptr;
    // Clears both signals so that the flag which caused a retry cannot end the new build at once.
    // Banked counts are cleared only for a start from check-point 0, so a rebuild at a later
    // check-point keeps them.
    auto build = [&]() {
        host_.wonSignal = host_.retrySignal = false;
        if (s.checkPoint == 0) s.clearBanked();
        scene = gx::GxScene::create();
        scene->retain();
        level = Level::build(options_.makeLevel, replay.level);
        level->loaded = true;
        scene->addChild(level);
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
        for (const std::string& name : options_.held) {
            // Names are tried only on a level that loaded without problems; otherwise the load
            // report alone refuses the run.
            if (level->loadProblems().empty() && !level->holdShut(name)) {
                out.refused += "no entry \"" + name + "\" to hold shut\n";
            }
        }
        if (options_.afterBuild) options_.afterBuild(*level);
    };
    // Does nothing without a scene. It releases the retain taken in build and drops the level
    // pointer with the scene.
    auto teardown = [&]() {
        if (!scene) return;
        scene->onExit();
        scene->cleanup();
        scene->release();
        scene = nullptr;
        level = nullptr;
    };

    build();
    // The report lists the load problems first, then the held names the level lacks.
    if (!level->loadProblems().empty() || !out.refused.empty()) {
        out.refused = level->loadProblems() + out.refused;
        teardown();
        LevelHost::setCurrent(nullptr);
        return out;
    }
    int frame = 0;
    // Starts with one zero per check-point up to the starting one. Starting at 2 gives [0,0,0];
    // reaching 4 in frame 310 appends 310 twice, once for 3 and once for 4.
    out.checkPointFrames.assign(static_cast<size_t>(s.checkPoint) + 1, 0);
    // 2.5 seconds gives 150 frames; 0 turns the stall rule off.
    const int stallFrames = static_cast<int>(options_.stallSeconds * 60.0f);
    Headway headway;
    for (; frame < lastFrame; ++frame) {
        // The input is set before the scheduler steps, so this frame's step reads it.
        host_.input = replay.inputAt(frame);
        scheduler->update(dt);
        if (options_.draw) scene->visit();
        out.frameHashes.push_back(stateHash(*level));
        while (static_cast<int>(out.checkPointFrames.size()) <= s.checkPoint)
            out.checkPointFrames.push_back(frame);
        if (options_.afterFrame) options_.afterFrame(frame, *level);
        // Checked before stall and retry, so a frame that both wins and asks for a retry counts as
        // won.
        if (host_.wonSignal) {
            out.won = true;
            break;
        }
        headway.see(frame, *level);
        // Headway is not reset on a rebuild, so progress counts across retries. With lastGain 100
        // and stallFrames 150, the run stops at frame 251.
        if (stallFrames > 0 && frame - headway.lastGain > stallFrames) {
            out.stalled = true;
            break;
        }
        if (host_.retrySignal) {
            // With the default maxRetries of 0, the first retry signal ends the run as lost.
            if (out.retries >= options_.maxRetries) {
                out.lost = true;
                break;
            }
            ++out.retries;
            teardown();
            build();
        }
    }
    // A win or loss breaks before ++frame, so the frame it broke in is counted: a win in frame 99
    // gives 100. A stall does not add that frame.
    out.frames = frame + (out.won || out.lost ? 1 : 0);
    out.lastHeadway = headway.lastGain;
    out.levelTime = s.levelTime;
    // Totals add what the session banked to the current build's own counts.
    out.score = s.levelScore + level->score;
    out.maxScore = level->maxScore;
    out.stars = s.bankedStars + level->starsTaken;
    out.kills = s.bankedKills + level->kills;
    out.medal = medalOf(*level, s);
    // Target times are indexed by level - 1, so level numbers start at 1.
    if (out.won && s.mode == kModeTimeAttack) {
        out.timeMedal =
            Game::timeMedalForTime(s.levelTime, kTargetTimes[static_cast<size_t>(replay.level - 1)]);
    }
    out.checkPoint = s.checkPoint;
    out.health = level->player ? level->player->health : 0.0f;
    out.missing = host_.missing().entries();
    teardown();
    LevelHost::setCurrent(nullptr);
    return out;
}

// A gain needs x beyond the furthest x, or y above the highest y, by more than 0.1. With furthestX
// 5.0, a ball at 5.05 is no gain and one at 5.11 is. Both maxima are raised on any gain. Without a
// ball nothing changes.
void Headway::see(int frame, const Level& level) {
    const rbBody* ball = level.playerBody();
    if (!ball) return;
    const rbVec2 p = ball->GetPosition();
    if (p.x > furthestX + 0.1f || p.y > highestY + 0.1f) {
        lastGain = frame;
        furthestX = std::max(furthestX, p.x);
        highestY = std::max(highestY, p.y);
    }
}

// A refused run prints only its report. Otherwise won comes before lost, lost before stalled and
// stalled before unfinished, the time has three decimals, and a negative time medal prints as "-".
std::string RunOutcome::summary() const {
    std::ostringstream o;
    if (!refused.empty()) {
        o << "refused\n" << refused;
        return o.str();
    }
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", static_cast<double>(levelTime));
    o << (won ? "won" : (lost ? "lost" : (stalled ? "stalled" : "unfinished"))) << "\n";
    o << "frames " << frames << "\n";
    o << "level time " << time << "\n";
    o << "score " << score << " of " << maxScore << "\n";
    o << "stars " << stars << "\n";
    o << "kills " << kills << "\n";
    o << "medal " << medal << "\n";
    o << "time medal " << (timeMedal < 0 ? std::string("-") : std::to_string(timeMedal)) << "\n";
    o << "retries " << retries << "\n";
    o << "check-point " << checkPoint << "\n";
    o << "missing names " << missing.size() << "\n";
    for (const std::string& m : missing) o << "  " << m << "\n";
    return o.str();
}
