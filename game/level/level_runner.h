// Plays a replay on a level headless at a fixed 1/60 s: the replay's input enters as a
// game controller's (where a player's input enters), the engine's scheduler drives the level,
// its actions and its delayed win or retry; a loss rebuilds the level from the reached
// check-point, as the game does. Every frame's state is hashed, so two runs of one replay can be
// compared bit for bit. Drawing is optional (the caller provides the GL context).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/level/level_host.h"
#include "game/level/replay.h"

class Level;

struct RunOptions {
    // Builds the level of a number (the session is set up already); required.
    std::function<Level*(int level)> makeLevel;
    // Frames past the replay's input before giving up (the ball rolls on without input).
    int extraFrames = 600;
    // How many losses are retried before the run stops as lost.
    int maxRetries = 0;
    // Draw every frame (a GL context must be current).
    bool draw = false;
    // When above 0: the run stops, stalled, once the ball has for that long neither gone further
    // right nor higher than before (by 0.1 m); for blind players that would only wait.
    float stallSeconds = 0.0f;
    // Entries held shut in every build of the level (Level::holdShut); a name the level lacks is
    // reported in RunOutcome::refused.
    std::vector<std::string> held;
    // Called after each build of the level (the first and every retry).
    std::function<void(Level& level)> afterBuild;
    // Called after each frame is stepped (and drawn), with the frame number and the level.
    std::function<void(int frame, Level& level)> afterFrame;
};

// Headway as the stall rule counts it: the ball gone further right or higher than ever before
// (by 0.1 m).
struct Headway {
    float furthestX = -1.0e9f, highestY = -1.0e9f;
    int lastGain = 0;  // the frame of the last headway
    void see(int frame, const Level& level);
};

struct RunOutcome {
    bool won = false;
    bool lost = false;
    bool stalled = false;
    int frames = 0;
    int lastHeadway = 0;  // the frame the ball last made headway in
    float levelTime = 0.0f;
    int score = 0;
    int maxScore = 0;
    int stars = 0;
    int kills = 0;
    int medal = 0;
    int timeMedal = -1;  // -1 unless a time-attack run was won
    int retries = 0;
    int checkPoint = 0;
    // The frame each check-point was first reached in, by number up to `checkPoint` (0 for those
    // at or below the one the run started at).
    std::vector<int> checkPointFrames;
    float health = 0.0f;
    std::string refused;  // the validator's report when the level file was refused
    std::vector<std::string> missing;
    std::vector<uint64_t> frameHashes;

    std::string summary() const;
};

// A host that takes its controls from a replay and records the level's verdicts.
class ReplayHost : public LevelHost {
public:
    bool controllerConnected() override { return true; }
    ControlState controllerState() override { return input; }
    void goToNextLevel(Level& level) override;
    void retryLevel(Level& level) override;
    void reportAchievement(int id) override { achievements.push_back(id); }
    void playEffect(const std::string& name) override { effects.push_back(name); }
    // Kept sounds are recorded like effects; the loops stay in `loops` until they are stopped.
    unsigned playSound(const std::string& name, bool loop) override {
        effects.push_back(name);
        ++lastSoundId;
        if (loop) loops[lastSoundId] = name;
        return lastSoundId;
    }
    void stopSound(unsigned id) override { loops.erase(id); }
    std::string levelFilePath(int level) override;

    ControlState input;
    std::string levelDirectory;  // empty: the resource bundle
    bool wonSignal = false;
    bool retrySignal = false;
    std::vector<int> achievements;
    std::vector<std::string> effects;
    std::map<unsigned, std::string> loops;
    unsigned lastSoundId = 0;
};

class LevelRunner {
public:
    LevelRunner(ReplayHost& host, RunOptions options) : host_(host), options_(std::move(options)) {}
    RunOutcome run(const Replay& replay);

    // The hash of a level's state this frame: bodies, ball, camera, counters.
    static uint64_t stateHash(Level& level);

private:
    ReplayHost& host_;
    RunOptions options_;
};
