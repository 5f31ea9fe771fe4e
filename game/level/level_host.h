// What a level needs from the game around it: the state that outlives one attempt (mode,
// reached check-point, banked counters, death counters, remembered objects), the one seeded
// random source every level draws from, the controller's state, and the game's reactions
// (achievements, sounds, medals, next level, retry). The game installs its own host; the
// runner and the tests install theirs. Without one a plain host with a fresh session serves.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/core/game_mode.h"
#include "game/core/level_session.h"
#include "game/level/replay.h"

class Level;

// One generator for everything random in a level, so a seed makes a run exact.
class LevelRandom {
public:
    explicit LevelRandom(uint32_t seed = 1) : engine_(seed) {}
    void seed(uint32_t seed) { engine_.seed(seed); }
    // A non-negative int, like rand().
    int next() { return static_cast<int>(engine_() >> 1); }

private:
    std::mt19937 engine_;
};

// Every name a level looked up and did not find: entries, sprite frames, bodies, joints,
// animations. The runner prints it; tests assert it is empty.
class MissingNames {
public:
    void add(const std::string& kind, const std::string& name);
    const std::vector<std::string>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    void clear();

private:
    std::vector<std::string> entries_;
    std::set<std::string> seen_;
};

class LevelHost {
public:
    LevelHost() : session_(&data_) {}
    virtual ~LevelHost() = default;

    LevelSession& session() { return *session_; }
    // Reads and writes another session from now on (the game's own); the caller keeps it alive.
    void bindSession(LevelSession& session) { session_ = &session; }
    LevelRandom& random() { return random_; }
    MissingNames& missing() { return missing_; }
    // While not empty, a level being built refuses its file with this report instead of reading it.
    const std::string& refusal() const { return refusal_; }
    void setRefusal(std::string report) { refusal_ = std::move(report); }

    // A game controller drives the level instead of the touch controls.
    virtual bool controllerConnected() { return false; }
    virtual ControlState controllerState() { return {}; }

    virtual void reportAchievement(int /*id*/) {}
    virtual void playEffect(const std::string& /*name*/) {}
    // An effect whose id is kept to stop it later (a loop, a long slide); 0 when nothing plays.
    virtual unsigned playSound(const std::string& name, bool /*loop*/) {
        playEffect(name);
        return 0;
    }
    virtual void stopSound(unsigned /*id*/) {}
    virtual void awardMedals(Level& /*level*/) {}
    virtual void goToNextLevel(Level& /*level*/) {}
    virtual void retryLevel(Level& /*level*/) {}
    virtual void logLevelFinish(int /*result*/) {}
    virtual void logPlayerDie() {}
    virtual void playLevelMusic() {}
    // The level's scene has finished its transition: the level is the screen now.
    virtual void enteredLevel() {}
    // The ball has come out of the start teleport.
    virtual void ballAppeared(Level& /*level*/) {}
    // Level files: "level_%02d.xml" resolved by the host (bundle or a directory).
    virtual std::string levelFilePath(int level);
    virtual void loadAtlas(const std::string& /*name*/) {}

    // The host levels use; never null.
    static LevelHost& current();
    // Installs a host (null restores the plain one); the caller keeps it alive.
    static void setCurrent(LevelHost* host);
    // Whether a host other than the plain one is installed.
    static bool hasCurrent();
    // Puts the plain host's session, random source and missing-name report back to a new
    // process's (nothing else may be using the plain host then).
    static void resetPlainHost();

private:
    LevelSession data_;  // the session of a host the game has not bound
    LevelSession* session_;
    LevelRandom random_;
    MissingNames missing_;
    std::string refusal_;
};
