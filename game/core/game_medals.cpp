// Medals, time medals, the time-attack leaderboard, achievements and the ball skins they unlock.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/files/user_default.h"
#include "engine/base/log.h"
#include "game/core/game.h"
#include "game/core/game_kit_bridge.h"
#include "game/core/stored_numbers.h"

using gx::GxLog;

namespace {

// Builds one stored flag key per achievement and level, with both numbers padded to two digits, so
// achievement 7 on level 3 gives "ach_07_03".
std::string achievementFlagKey(int number, int level) {
    char key[32];
    std::snprintf(key, sizeof key, "ach_%02d_%02d", number, level);
    return key;
}

// The skin key an achievement unlocks, or null.
const char* skinKeyOfAchievement(int number) {
    switch (number) {
        case 9:
            return "kx4black";
        case 13:
            return "kx4cover";
        case 14:
            return "kx4basket";
        case 15:
            return "kx4foot";
        case 16:
            return "kx4berry";
        default:
            return nullptr;
    }
}

// Volumes 1 to 3 give achievements 14 to 16, volume 4 gives 60, and any later volume gives 72.
int perfectAchievementOfVolume(int volume) {
    if (volume <= 3) return volume + 13;
    return volume == 4 ? 60 : 72;
}

// Volumes up to 4 give volume + 55 (volume 2 gives 57); any later volume gives 71.
int championAchievementOfVolume(int volume) {
    return volume <= 4 ? volume + 55 : 71;
}

// Volumes 1 to 3 share achievement 9; volume 4 gives 70 and any later volume gives 79.
int bossAchievementOfVolume(int volume) {
    if (volume <= 3) return 9;
    return volume == 4 ? 70 : 79;
}

}  // namespace

// A level without anything to score (maximum 0) would give 0/0: it counts as a full score, and
// any ratio of 1 or more (a score above the maximum) earns the full medal too.
int Game::medalForScore(int score, int maxScore) {
    if (maxScore <= 0) return 3;
    const float ratio = static_cast<float>(score) / static_cast<float>(maxScore);
    const double r = ratio;
    // Thresholds traced: 20 of 30 gives about 0.667, which is medal 2; 10 of 30 gives about 0.333,
    // which is medal 1; 9 of 30 gives 0.3, which is no medal.
    if (r >= 1.0) return 3;
    if (r >= 0.66) return 2;
    if (r >= 0.33) return 1;
    return 0;
}

int Game::timeMedalForTime(float time, float targetTime) {
    // The target gets 2 added before dividing. With target 10, a time of 12 gives 1.0 (medal 3),
    // 18 gives 1.5 (medal 2), 24 gives 2.0 (medal 1), and anything slower gives 0.
    const double r = static_cast<double>(time) / (static_cast<double>(targetTime) + 2.0);
    if (r <= 1.0) return 3;
    if (r <= 1.5) return 2;
    if (r <= 2.0) return 1;
    return 0;
}

int64_t Game::leaderboardScore() const {
    // Ten points per time medal over all levels, so three levels holding 3, 2 and 1 give 60.
    int64_t sum = 0;
    for (int medal : levelTimeMedals) sum += medal;
    return 10 * sum;
}

void Game::awardMedals() {
    const int n = playingLevel;
    if (n < 1 || n > kLevelCount) return;
    const int volume = level ? level->levelVolume() : volumeOfLevel(n);
    const bool boss = level ? level->isBossLevel() : isBossLevelNumber(n);
    if (mode == kModeNormal) {
        const int medal = medalForScore(levelScore, level ? level->maxScore() : 0);
        int& stored = levelMedals[n - 1];
        // A stored medal only rises. The banner needs an earlier medal of at least 1, so a first
        // medal shows none. The achievements below are reported on every call, because
        // reportAchievement works out their progress itself.
        if (medal > stored) {
            if (stored >= 1 && level) level->showBanner("MEDAL_IMPROVED");
            stored = medal;
        }
        reportAchievement(perfectAchievementOfVolume(volume), false);
        if (boss) reportAchievement(bossAchievementOfVolume(volume), false);
    } else {
        const int medal = timeMedalForTime(levelTime, targetTimes[n - 1]);
        int& stored = levelTimeMedals[n - 1];
        if (medal > stored) {
            if (stored >= 1 && level) level->showBanner("TIME_IMPROVED");
            stored = medal;
        }
        reportAchievement(championAchievementOfVolume(volume), false);
        gameKit_->submitScore(leaderboardScore(), kLeaderboardId);
    }
}

bool Game::reportAchievement(int k, bool quiet) {
    // Nothing is reported for a number out of range. In time attack, only 56 to 59 and 71 are
    // reported unless the call is quiet. A loud call also needs recorded play for achievements
    // that require it, and the player must be signed in.
    if (k < 1 || k > kAchievementCount) return false;
    if (mode == kModeTimeAttack && !(k == 71 || (k >= 56 && k <= 59) || quiet)) return false;
    if (!quiet && achievementNeedsPlay(k) && !playedInput) return false;
    if (!gameKit_->isLocalPlayerAuthenticated()) return false;

    const char* id = achievementIds[k - 1];
    // p is the service's progress as a fraction from 0 to 1. An identifier the service does not
    // know reads as 0.
    const double p = gameKit_->getAchievementByID(id).percentComplete / 100.0;
    const AchievementKind kind = achievementKind(k);
    const bool popupAllowed = !quiet && currentScreen == kScreenLevel && level;
    double f = 1.0;
    bool popup = false;

    // The current level's flag is stored first. Progress is the share of the achievement's levels
    // that are flagged, for example 2 of 5 gives 0.4, and the popup is offered on every report.
    if (kind == AchievementKind::PartialFlags) {
        setAchievementFlag(k, playingLevel);
        const AchievementLevels levels = partialAchievementLevels(k);
        int set = 0;
        for (int i = 0; i < levels.count; ++i)
            if (getAchievementFlag(k, levels.levels[i]) != 0) ++set;
        f = static_cast<double>(set) / levels.count;
        popup = true;
    } else {
        // Counts full medals (3) in one volume's run of kLevelsPerVolume consecutive entries; six
        // full medals give 6 / 15 = 0.4.
        auto volumeCount = [&](const std::array<int, kLevelCount>& medals, int volume) {
            int count = 0;
            for (int i = 0; i < kLevelsPerVolume; ++i)
                if (medals[(volume - 1) * kLevelsPerVolume + i] == 3) ++count;
            return count;
        };
        switch (kind) {
            case AchievementKind::VolumePerfect:
                f = volumeCount(levelMedals, achievementVolume(k)) / 15.0;
                break;
            case AchievementKind::VolumeChampion:
                f = volumeCount(levelTimeMedals, achievementVolume(k)) / 15.0;
                break;
            case AchievementKind::Bosses:
                // Any medal on levels 15, 30 and 45 counts; two of the three give about 0.667.
                f = ((levelMedals[14] > 0) + (levelMedals[29] > 0) + (levelMedals[44] > 0)) / 3.0;
                break;
            case AchievementKind::BossVolume4:
                f = levelMedals[59] > 0 ? 1.0 : 0.0;
                break;
            case AchievementKind::Enemies:
                f = static_cast<double>(totalEnemies) / achievementTotal(k);
                break;
            case AchievementKind::Stars:
                f = static_cast<double>(totalStars) / achievementTotal(k);
                break;
            default:
                f = 1.0;
                break;
        }
        switch (kind) {
            case AchievementKind::VolumePerfect:
            case AchievementKind::VolumeChampion:
            case AchievementKind::Enemies:
            case AchievementKind::Stars:
                // The popup appears only when this report reaches completion: from partial
                // progress to f of at least 1, or from 0 to exactly 1. Once the service holds 1,
                // no popup appears again. Other kinds pop while p is below 1.
                popup = (p > 0 && p < 1 && f >= 1) || (p == 0 && f == 1);
                break;
            case AchievementKind::Bosses:
            case AchievementKind::BossVolume4:
                popup = true;
                break;
            default:
                popup = p < 1;
                break;
        }
    }
    // Even when popup is set, it is shown only for a loud call made on the level screen with a
    // level present.
    if (popup && popupAllowed) level->showAchievementPopup(k);
    gameKit_->reportAchievement(id, static_cast<float>(f * 100.0), false);
    // After the report, so that the service already counts the achievement as complete: the
    // quiet unlock checks that, and would otherwise wait for the next load of achievements.
    if (kind != AchievementKind::PartialFlags && f >= 1 && skinKeyOfAchievement(k)) unlockBall(k, true);
    return true;
}

void Game::checkProgressAchievements(bool refresh) {
    GxLog("WE CHECK PROGRESS ACHIEVEMENTS!");
    if (gameKit_->isLocalPlayerAuthenticated()) {
        // Quiet reports skip the time-attack and played-input filters, and they show no popup. The
        // score is resubmitted with them, while the skins screen refresh happens even when the
        // player is signed out.
        for (int k : {9, 70, 14, 15, 16, 60, 72, 56, 57, 58, 59, 71}) reportAchievement(k, true);
        gameKit_->submitScore(leaderboardScore(), kLeaderboardId);
    }
    if (refresh) refreshScreen(kScreenBallSkins, 0.5f);
}

bool Game::isAchievementComplete(int k) {
    if (k < 1 || k > kAchievementCount || !gameKit_->isLocalPlayerAuthenticated()) return false;
    return gameKit_->getAchievementByID(achievementIds[k - 1]).percentComplete >= 100.0;
}

void Game::setAchievementFlag(int k, int levelNumber) {
    gx::GxUserDefault::sharedUserDefault()->setIntegerForKey(achievementFlagKey(k, levelNumber).c_str(), 1);
}

int Game::getAchievementFlag(int k, int levelNumber) {
    return stored::readInt(achievementFlagKey(k, levelNumber), 0);
}

void Game::unlockBall(int k, bool quiet) {
    const char* key = skinKeyOfAchievement(k);
    if (!key) return;
    // A quiet unlock waits for the service to count the achievement as complete. A skin already
    // unlocked returns early, so the banner shows once per skin.
    if (quiet && !isAchievementComplete(k)) return;
    gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
    if (defaults->getBoolForKey(key, false)) return;
    defaults->setBoolForKey(key, true);
    if (!quiet && currentScreen == kScreenLevel && level) level->showBanner("NEW_BALL_LABEL");
}

void Game::updateBalls() {
    GxLog("WE UPDATE YOUR BALLS! ))");
    gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
    // This only ever sets skin flags and never clears one, so a skin unlocked earlier stays
    // unlocked even when the service no longer reports its achievement.
    for (int k : {9, 14, 15, 16, 13})
        if (isAchievementComplete(k)) defaults->setBoolForKey(skinKeyOfAchievement(k), true);
    refreshScreen(kScreenBallSkins, 0.5f);
}
