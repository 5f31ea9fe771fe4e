// Game is the process-wide state of the game and the home of its services: progress and
// settings saved in the user-defaults store, the per-attempt counters of a level run, medals,
// time attack, achievements and the leaderboard, music, effects and sprite sheets per volume,
// the screen on display and its alerts, pause and resume, the rating prompt and the game-
// controller focus. It sits below the level runtime, the screens and the services, and
// reaches them through the interfaces and builders installed into it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/files/user_default.h"
#include "engine/scene/node.h"
#include "game/core/game_mode.h"
#include "game/core/game_tables.h"
#include "game/core/level_interface.h"
#include "game/core/level_session.h"

namespace gx {
class GxLabelTTF;
class GxMenuItem;
class GxMenuItemSprite;
class GxMenuItemToggle;
class GxScene;
}  // namespace gx

class AlertInterface;
class Analytics;
class CloudBridge;
class ControllerBridge;
class GameKitBridge;
class VideoPlayer;

// Screen ids kept in Game::currentScreen.
enum GameScreen {
    kScreenNone = 0,
    kScreenMainMenu = 1,
    kScreenOptions = 2,
    kScreenLevelSelect = 3,
    kScreenLevel = 4,
    kScreenVideo = 5,
    kScreenProgress = 6,
    kScreenCredits = 7,
    kScreenBallSkins = 8,
    kScreenAlert = 11,  // only as the screen argument of Game::setDefaultFocus
};

// Alert kinds; an alert is tagged Game::alertTagBase + kind in the running scene.
enum AlertKind {
    kAlertResetProgress = 1,
    kAlertCloudProgressOffer = 2,
    kAlertCloudSyncQuestion = 3,
    kAlertRating = 5,
    kAlertLockedSkin = 7,
    kAlertNewSkin = 8,
    // Progress cannot be saved now (kept, saved later), with the save folder; saved again.
    kAlertSaveFailed = 9,
    kAlertSaveWorks = 10,
    kAlertNews = 11,
    kAlertMerchandise = 12,
    kAlertAgeQuestion = 14,
    kAlertQuit = 15,
    // Quitting while the progress is on no disk: try saving again, or quit and lose it.
    kAlertQuitUnsaved = 16,
    // Progress an earlier game left waiting for a save folder that cannot be found, with the
    // files' paths.
    kAlertWaitingUnplaced = 17,
};

class Game : public gx::GxNode, public LevelSession {
public:
    // Builds the scene of a screen; the argument is the level-selection page (1..5) for the
    // level selection and ignored by the others.
    using SceneBuilder = std::function<gx::GxScene*(int argument)>;
    // Constructs the level class of a number, stores it in Game::level, marks it loaded and
    // returns its scene with the backdrop, the level and the in-game menu.
    using LevelSceneBuilder = std::function<gx::GxScene*(int level)>;
    // Creates an alert layer of a kind with its parameter (the layer implements AlertInterface).
    using AlertBuilder = std::function<gx::GxNode*(int kind, int parameter)>;
    // The wall clock in whole seconds since the epoch.
    using WallClock = std::function<int64_t()>;

    static Game* sharedGame();
    // Drops the singleton (tests: each builds a fresh one).
    static void purgeSharedGame();

    ~Game() override;

    // Installed services; Game owns them. Null restores the do-nothing default.
    void setGameKitBridge(std::unique_ptr<GameKitBridge> bridge);
    void setCloudBridge(std::unique_ptr<CloudBridge> bridge);
    void setControllerBridge(std::unique_ptr<ControllerBridge> bridge);
    void setVideoPlayer(std::unique_ptr<VideoPlayer> player);
    void setAnalytics(std::unique_ptr<Analytics> analytics);
    GameKitBridge* gameKit() const { return gameKit_.get(); }
    CloudBridge* cloud() const { return cloud_.get(); }
    ControllerBridge* controllers() const { return controllers_.get(); }
    VideoPlayer* videoPlayer() const { return videoPlayer_.get(); }
    Analytics* analytics() const { return analytics_.get(); }

    // Builders installed by the level runtime and the screens.
    void setLevelSceneBuilder(LevelSceneBuilder builder);
    void setSceneBuilder(GameScreen screen, SceneBuilder builder);
    void setAlertBuilder(AlertBuilder builder);
    // The scene of a screen from its builder, or null when none is installed.
    gx::GxScene* buildScene(GameScreen screen, int argument = 0);
    void setWallClock(WallClock clock);
    int64_t wallClockSeconds() const;

    // Per-attempt state.
    void rememberObject(const std::string& name);
    bool isObjectRemembered(const std::string& name) const;
    void forgetObject(const std::string& name);

    // Persistence.
    void saveProgress();
    void loadProgress();
    void resetProgress();
    void saveProgressAndCloud();
    // Where the progress is: saves failing (the player is told once, and again when the progress
    // is no longer on disk), working again, or what an earlier game left waiting saved; told by an
    // alert on the first menu screen free for one (never over a level).
    void noteSaveState(gx::GxUserDefault::SaveState state, const std::string& folder);
    void showSaveNotice(float dt = 0);
    // The folder the failure alert names.
    std::string saveNoticeFolder;
    // Waiting files found whose save folder cannot be found: left where they are, and said.
    std::vector<std::string> unplacedWaitingFiles;
    // The notice still to show (an alert kind), 0 for none.
    int pendingSaveNotice = 0;
    // While saves fail: whether the progress waits on disk (false: only in memory).
    bool saveProgressOnDisk = true;
    // Quitting (from the menus or the window) while the progress is only in memory asks first;
    // false when the question is shown instead of quitting. A signal quits, saying it in the log.
    bool mayQuit(bool askedByPlayer);

    // Cloud.
    bool isCloudAvailable();
    bool isCloudSyncOn();
    void setCloudEnabled(bool on);
    void syncWithCloud();

    // Level flow.
    gx::GxScene* createLevelScene(int level);
    // Replaces the running scene with a 0.5 s fade to level n and sends the level-start event
    // (the first level, the first level of a volume after its video).
    void startLevel(int level);
    void goToNextLevel();
    void retryLevel();
    void restartLevel();
    void leaveLevel();
    void removeLevel();
    void goToLevelSelect();
    void logLevelStart(int mode, int level);
    void logLevelFinish(int result);
    void logPlayerDie(int mode, int level, int checkPoint);

    // Medals, time attack, leaderboard and achievements.
    void awardMedals();
    bool reportAchievement(int number, bool quiet);
    void checkProgressAchievements(bool refresh);
    bool isAchievementComplete(int number);
    void setAchievementFlag(int number, int level);
    int getAchievementFlag(int number, int level);
    void unlockBall(int number, bool quiet);
    void updateBalls();
    // 10 x the sum of the time medals.
    int64_t leaderboardScore() const;
    // The medal for a score against a maximum, and the time medal for a time against a target.
    static int medalForScore(int score, int maxScore);
    static int timeMedalForTime(float levelTime, float targetTime);

    // Music, effects and sprite sheets.
    void loadAtlas(const char* name);
    void unloadAtlas(const char* name);
    void unloadLevelResources();
    void unloadGameResources();
    void preloadCommonEffects();
    void preloadVolumeEffects();
    void preloadBossEffects();
    void preloadLevelMusic();
    void playLevelMusic();
    void restartMenuMusic();
    void playClickSound();

    // Screens, alerts and menu helpers.
    void refreshScreen(GameScreen screen, float delay);
    void reloadCurrentScreen();
    // The next language (the one before after languageStepBack), stored, and the options
    // screen built again in it.
    void stepLanguage();
    // The design size changed: the screen on display is built again for it in place, or in a
    // level its HUD (the level plays on). During a scene change it waits for the change to end.
    void relayoutScreen();
    // Set while a resize builds the screen on display again: it appears as it stood, without
    // the arrival it makes when the player comes to it.
    bool screenArrivesSettled = false;
    // Alerts and overlays stand at or above this z-order in the running scene, over the screen.
    static constexpr int kAboveScreenZ = 10000;
    // A dialog shown over a level (or one on its way in) first pauses it; the dialog takes
    // every key, click and button until it is answered, and the level stays paused after it.
    void showAlert(int kind, int parameter);
    // An alert left the scene (AlertLayer::close): the last one over a level lets it go on to
    // the pause the player sees, its panel.
    void alertClosed();
    bool isAlertShown();
    bool hasAlert(int kind);
    AlertInterface* alertOfKind(int kind);
    void closeAlert(int kind);
    void showRatingAlertCallback(float dt = 0);
    void showOfferProgressAlertCallback(float dt = 0);
    bool isSceneInTransition();
    // A transition runs or the director has a next scene to run.
    bool isSceneChanging();
    void applyMenuScale();
    gx::GxMenuItemSprite* createMenuButton(const char* name);
    // Entries wider than maxWidth points (0: no limit) are drawn smaller to fit it.
    gx::GxMenuItemToggle* createLabelToggle(const std::vector<std::string>& texts, float maxWidth = 0);
    bool needsSystemFont() const;
    bool isArabic() const;
    static void resizeMenuItem(gx::GxNode* node, float sx, float sy);
    static void padNodeWidth(gx::GxNode* node);
    // The looks of the game's title fonts for a text in any font: captions yellow over a dark
    // brown edge, entries one can press white over a navy edge. Either reads on any backdrop.
    enum class Lettering { kCaption, kEntry };
    static void letter(gx::GxLabelTTF* label, Lettering look);
    // A black edge around a text that keeps its own colour, so it reads on any backdrop.
    static void outlineText(gx::GxLabelTTF* label);
    static int volumeOfLevel(int level) { return volumeOfLevelNumber(level); }

    // Pause, rating prompt and controller focus.
    void pauseGame();
    void resumeGame();
    // The scene of the game's level is on its way in (a transition draws it, or it is next).
    bool isLevelArriving();
    // Paused, or a pause waits for the level's arrival.
    bool isPauseWanted();
    // The level's arrival: the level screen is on display, and a pause asked on its way in is
    // made now.
    void levelArrived();
    bool isRated();
    void markRated();
    void countRateEvent();
    bool setFocus(int tag);
    // An item carries the tag, is enabled and is drawn: a move may land on it.
    bool isFocusable(int tag);
    void activateFocus();
    void clearFocus();
    static gx::GxNode* findNodeByTag(int tag, gx::GxNode* root);
    gx::GxMenuItem* focusItem(int tag);
    void setDefaultFocus(GameScreen screen, gx::GxNode* root);
    void onControllersChanged();
    void onControllerButton(int button, bool pressed);
    // The keyboard's back key outside a level: an alert's cancel, else the screen's back button.
    void goBack();
    int videoSkipCount() const { return videoSkipCount_; }

    // State the screens and services read and write directly; the level session is the base.
    int focusTag = 0;
    bool languageStepBack = false;
    int alertTagBase = 1001;
    int currentLevel = 1;
    std::array<int, kLevelCount> levelMedals{};
    std::array<int, kLevelCount> levelTimeMedals{};
    std::array<float, kLevelCount> targetTimes{};
    float gameScale = 1.0f;
    float menuScale = 1.0f;
    LevelInterface* level = nullptr;  // not owned: the level scene owns it
    GameScreen currentScreen = kScreenNone;
    int currentLanguage = 0;
    std::array<const char*, kAchievementCount> achievementIds{};
    int selectedVolume = 0;
    bool alertScheduled = false;
    bool cloudEnabled = true;
    bool deferredAlertPending = false;
    struct AtlasSettings {
        int pixelFormat;
        bool premultipliedAlpha;
    };
    std::map<std::string, AtlasSettings> atlasTable;

private:
    Game();

    bool saveFailureShown_ = false;
    bool saveNoticeScheduled_ = false;
    bool unplacedNoticePending_ = false;
    // Shows the notice due now, or tries again every half second until it can be.
    void noteSaveNoticePending();

    void reloadCurrentScreenScheduled(float dt);
    void rebuildOnceSettled(float dt);
    void relayoutOnceSettled(float dt);
    // A scene change runs, or the screen on display has a change of its own under way: leaving
    // for the next screen, or an arrival scheduled still to play.
    bool isScreenChanging();
    void abandonLevel();
    // Ends a scene change under way at once: what comes in is the running scene.
    void settleScene();
    // The pause a dialog over a level makes: the player's pause with its panel, or, while the
    // ball still comes out of its start teleport, everything stopped and the panel at arrival.
    void holdLevelForDialog();
    bool moveFocus(int button);
    void pauseNow();
    // The item a screen's focus starts on, arriving from `from` (kScreenNone: the keyboard or a
    // controller just came into use on it).
    int defaultFocusTag(GameScreen screen, GameScreen from, gx::GxNode* root) const;
    int entryFocusTag();
    // Focuses where a keyboard or controller that just came into use starts.
    void showEntryFocus();
    static int pauseFocusTag();
    // A direction on the level selection: the nearest item drawn that way.
    bool moveFocusByPlace(int button);

    std::unique_ptr<GameKitBridge> gameKit_;
    std::unique_ptr<CloudBridge> cloud_;
    std::unique_ptr<ControllerBridge> controllers_;
    std::unique_ptr<VideoPlayer> videoPlayer_;
    std::unique_ptr<Analytics> analytics_;
    LevelSceneBuilder levelSceneBuilder_;
    std::map<GameScreen, SceneBuilder> sceneBuilders_;
    AlertBuilder alertBuilder_;
    WallClock wallClock_;
    int videoSkipCount_ = 0;
    // The screen whose rebuild waits for the scene change under way to end.
    GameScreen rebuildPending_ = kScreenNone;
    bool relayoutPending_ = false;
    bool pauseOnArrival_ = false;
    // The level stands still for a dialog, its panel still to show at its arrival.
    bool heldForDialog_ = false;
};

// True while another application's audio is playing on the device.
bool otherAudioIsPlaying();
