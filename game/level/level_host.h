// What a level needs from the game around it: the state that outlives one attempt (mode,
// reached check-point, banked counters, death counters, remembered objects), the one seeded
// random source every level draws from, the controller's state, and the game's reactions
// (achievements, sounds, medals, next level, retry). The game installs its own host; the
// runner and the tests install theirs. Without one a plain host with a fresh session serves.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/core/game_mode.h"
#include "game/level/replay.h"

class Level;

// The game-wide state a level reads and writes, kept where the game keeps it: the fields are
// references into any store with these names (the game itself, or LevelSessionData).
struct LevelSessionData {
    int mode = kModeNormal;  // a GameMode
    int playingLevel = 1;
    int checkPoint = 0;
    float levelTime = 0.0f;
    int levelScore = 0;
    int bankedStars = 0;
    int bankedKills = 0;
    int bankedJumps = 0;
    float bankedBombDamage = 0.0f;
    int deathCount = 0;
    int spikeDeathCount = 0;
    int drownCount = 0;
    int pitFallCount = 0;
    int invertedPitFallCount = 0;
    int laserDeathCount = 0;
    int bladeDeathCount = 0;
    int crushDeathCount = 0;
    int chrtNum = 1;
    int totalStars = 0;
    float emitterSoundTimer = 0.0f;
    bool hasNotch = false;
    bool invertedControl = false;
    std::set<std::string> rememberedObjects;
    int totalEnemies = 0;
    int alienRayDeathCount = 0;
};

struct LevelSession {
    template <class Store>
    explicit LevelSession(Store& store)
        : mode(store.mode),
          playingLevel(store.playingLevel),
          checkPoint(store.checkPoint),
          levelTime(store.levelTime),
          levelScore(store.levelScore),
          bankedStars(store.bankedStars),
          bankedKills(store.bankedKills),
          bankedJumps(store.bankedJumps),
          bankedBombDamage(store.bankedBombDamage),
          deathCount(store.deathCount),
          spikeDeathCount(store.spikeDeathCount),
          drownCount(store.drownCount),
          pitFallCount(store.pitFallCount),
          invertedPitFallCount(store.invertedPitFallCount),
          laserDeathCount(store.laserDeathCount),
          bladeDeathCount(store.bladeDeathCount),
          crushDeathCount(store.crushDeathCount),
          chrtNum(store.chrtNum),
          totalStars(store.totalStars),
          emitterSoundTimer(store.emitterSoundTimer),
          hasNotch(store.hasNotch),
          invertedControl(store.invertedControl),
          rememberedObjects(store.rememberedObjects),
          totalEnemies(store.totalEnemies),
          alienRayDeathCount(store.alienRayDeathCount) {}

    int& mode;
    int& playingLevel;
    int& checkPoint;
    float& levelTime;
    int& levelScore;
    int& bankedStars;
    int& bankedKills;
    int& bankedJumps;
    float& bankedBombDamage;
    int& deathCount;
    int& spikeDeathCount;
    int& drownCount;
    int& pitFallCount;
    int& invertedPitFallCount;
    int& laserDeathCount;
    int& bladeDeathCount;
    int& crushDeathCount;
    int& chrtNum;
    int& totalStars;
    float& emitterSoundTimer;
    bool& hasNotch;
    bool& invertedControl;
    std::set<std::string>& rememberedObjects;
    int& totalEnemies;
    int& alienRayDeathCount;
};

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
    LevelHost() : session_(std::make_unique<LevelSession>(data_)) {}
    virtual ~LevelHost() = default;

    LevelSession& session() { return *session_; }
    // Reads and writes the session in another store from now on (the game's own fields).
    template <class Store>
    void bindSession(Store& store) {
        session_ = std::make_unique<LevelSession>(store);
    }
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
    LevelSessionData data_;
    std::unique_ptr<LevelSession> session_;
    LevelRandom random_;
    MissingNames missing_;
    std::string refusal_;
};
