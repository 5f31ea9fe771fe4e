// The game service on Linux: a local player signed in from the "player" setting, whose
// achievements and time-attack scores live in files under the data directory
// (gamecenter/<player>/achievements.txt and scores.txt, written atomically). Reports that
// cannot be delivered (nobody signed in, a write failing) wait in the unsent-achievement
// cache ("CachedAchievements.txt") and are sent again after the next sign-in. Completions
// reach the game on the main thread through the engine's scheduler (MainThreadQueue).
// The standard views are the GameCenterOverlay. Matchmaking and invitations do not exist.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/services/service_settings.h"

struct GameKitAchievement {
    bool isCompleted = false;
    std::string identifier;
    double percentComplete = 0;
    bool showsCompletionBanner = false;
};

struct GameKitScore {
    std::string playerID;
    std::string category;
    int64_t value = 0;
};

class GameKitHelper {
public:
    // What the helper needs from the game.
    struct GameHooks {
        // The local player signed in or out; the game pauses a running level.
        std::function<void()> onAuthenticationChanged;
        // The achievements were (re)loaded; the game re-checks what they unlock.
        std::function<void()> onAchievementsLoaded;
        // A standard view was closed.
        std::function<void()> onViewDismissed;
    };

    // Caps of the unsent-achievement cache: far above the 160 identifiers the game reports.
    static constexpr size_t kMaxCachedAchievements = 512;
    static constexpr size_t kMaxIdentifierLength = 128;

    // `dataDirectory` ends with '/'.
    GameKitHelper(const ServiceSettings& settings, std::string dataDirectory);
    GameKitHelper(const GameKitHelper&) = delete;
    GameKitHelper& operator=(const GameKitHelper&) = delete;

    void setGameHooks(GameHooks hooks) { hooks_ = std::move(hooks); }

    bool isGameCenterAvailable() const { return true; }
    const std::string& lastError() const { return lastError_; }

    void authenticateLocalPlayer();
    bool isLocalPlayerAuthenticated() const { return authenticated_; }
    const std::string& localPlayer() const { return player_; }

    void loadAchievements();
    // The known achievement, or a new one at 0 % (kept only once the achievements are loaded).
    GameKitAchievement getAchievementByID(const std::string& identifier);
    // Raises the achievement to percent (clamped to 0..100) when that is more than it has,
    // and sends it; a failed send goes to the cache.
    void reportAchievement(const std::string& identifier, float percent, bool showCompletionBanner);
    void submitScore(int64_t score, const std::string& category);

    // The loaded achievements (empty until the first load completes).
    const std::map<std::string, GameKitAchievement>& achievements() const { return achievements_; }
    const std::map<std::string, GameKitAchievement>& cachedAchievements() const { return cached_; }
    // The local player's best score per category, as the service keeps it.
    std::map<std::string, int64_t> bestScores() const;

    // The standard views: an overlay over the running scene until the player closes it.
    void showAchievements();
    void showLeaderboard();
    void viewDismissed();

    // Where the files are.
    std::string cachePath() const { return dataDirectory_ + "CachedAchievements.txt"; }
    std::string playerDirectory() const;

    // The cache file's text for these entries, and its reading (false with the reason when
    // the file is broken; entries empty then).
    static std::string encodeCache(const std::map<std::string, GameKitAchievement>& entries);
    static bool decodeCache(const std::string& text, std::map<std::string, GameKitAchievement>* entries,
                            std::string* error);

private:
    // Runs the work at the next scheduler tick, unless this helper is gone by then.
    void postCompletion(std::function<void()> work);
    void setLastError(const std::string& error);
    void initCachedAchievements();
    void saveCachedAchievements();
    void cacheAchievement(const GameKitAchievement& achievement);
    void uncacheAchievement(const std::string& identifier);
    void reportCachedAchievements();
    // Delivers one report to the player's file; the error text, empty on success.
    std::string send(const GameKitAchievement& achievement);
    std::string sendScore(int64_t score, const std::string& category);

    std::string dataDirectory_;
    std::string player_;
    bool authenticated_ = false;
    bool loaded_ = false;
    std::string lastError_;
    std::map<std::string, GameKitAchievement> achievements_;
    std::map<std::string, GameKitAchievement> cached_;
    GameHooks hooks_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
