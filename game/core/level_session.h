// The state of level play that outlives one attempt: the mode, the level and check-point being
// played, the time, score and counters banked at check-points, the death counters the
// achievements count, the ball's skin and the objects a level remembers. Game keeps it; a level
// reads and writes it through its host.
#pragma once

#include <set>
#include <string>

#include "game/core/game_mode.h"

struct LevelSession {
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
    // The player has pressed a control since the level was started anew (restarts keep it): the
    // achievements a ball left alone could come by wait for it.
    bool playedInput = false;

    // An attempt from the start: nothing is banked at a check-point yet.
    void clearBanked() {
        levelTime = 0.0f;
        bankedStars = bankedKills = bankedJumps = 0;
        bankedBombDamage = 0.0f;
    }
    // A level left or started anew: its score, check-point, death counters and remembered objects.
    void resetLevelCounters() {
        clearBanked();
        levelScore = 0;
        checkPoint = 0;
        drownCount = spikeDeathCount = pitFallCount = invertedPitFallCount = 0;
        bladeDeathCount = laserDeathCount = crushDeathCount = deathCount = 0;
        alienRayDeathCount = 0;
        playedInput = false;
        rememberedObjects.clear();
    }
};
