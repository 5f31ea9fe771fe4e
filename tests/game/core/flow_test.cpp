/*
 * Drives the game's screen flow through game(): level retries, winning into the next level, boss
 * videos, unbuildable levels, and the app shell's pause, resume and background handling. The cloud
 * bridge and video player are replaced by recorders that append to the shared log, next to the
 * fixture's screen-build entries. A level scene builder hands out FakeLevel instances, so each
 * test can read back what the latest level was given. The director's next scene is checked for the
 * transition each step chose. ShellTest adds an AppController to deliver the application lifecycle
 * calls.
 */
#include <gtest/gtest.h>

#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/transition_fade.h"
#include "engine/scene/transition_flip.h"
#include "game/core/app_controller.h"
#include "game/core/app_delegate.h"
#include "game/core/cloud_bridge.h"
#include "game/core/video_player.h"
#include "tests/game/core/screen_fixture.h"
#include "tests/support/gl_context.h"

namespace kxtest {
namespace {

using Log = std::vector<std::string>;

// Logs each cloud call so tests can check the order of saves, syncs and level-start events. For
// example, winning level 14 in normal mode logs "start 0 15".
class RecordingCloud : public CloudBridge {
public:
    explicit RecordingCloud(Log* log) : log_(log) {}
    void saveToCloud() override { log_->push_back("cloud save"); }
    void syncCloud() override { log_->push_back("cloud sync"); }
    void sendLevelStartEvent(int mode, int level) override {
        log_->push_back("start " + std::to_string(mode) + " " + std::to_string(level));
    }

private:
    Log* log_;
};

// Logs video calls as "video name.type then next", for example "video boss2.3gp then 4".
class RecordingVideo : public VideoPlayer {
public:
    explicit RecordingVideo(Log* log) : log_(log) {}
    void playVideo(const std::string& name, const std::string& type, int next) override {
        log_->push_back("video " + name + "." + type + " then " + std::to_string(next));
    }
    void pauseVideo() override { log_->push_back("video paused"); }
    void resumeVideo() override { log_->push_back("video resumed"); }

private:
    Log* log_;
};

// Level scenes built from level stand-ins, the way the level runtime's builder makes them.
class FlowTest : public ScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();  // transitions build their shaders
        ScreenTest::SetUp();
        game()->setCloudBridge(std::make_unique<RecordingCloud>(&log));
        game()->setVideoPlayer(std::make_unique<RecordingVideo>(&log));
        // Returns nullptr for brokenLevel, so a level can fail to build. Otherwise it wraps a
        // FakeLevel in a fresh scene, gives it the fixture's ball so carried motion and health
        // show up on it, makes it the game's level, and records it in built.
        game()->setLevelSceneBuilder([this](int n) -> gx::GxScene* {
            if (n == brokenLevel) return nullptr;
            gx::GxScene* levelScene = gx::GxScene::create();
            FakeLevel* level = FakeLevel::create(n);
            level->ball = ball;
            levelScene->addChild(level);
            game()->level = level;
            built.push_back(level);
            return levelScene;
        });
        recordBuilds(kScreenLevelSelect);
    }
    GlContext gl{16, 16};
    // At 0 no level the tests build fails, since none of them builds level 0.
    int brokenLevel = 0;
    CarriedBall ball;
    // Kept in build order; tests read the newest one with built.back().
    std::vector<FakeLevel*> built;
};

TEST_F(FlowTest, AFreshAttemptClearsTheBankedCountersAndACheckPointKeepsThem) {
    game()->currentScreen = kScreenLevelSelect;
    game()->bankedStars = 4;
    game()->levelTime = 9;
    game()->alertScheduled = true;
    // Coming from the level selection counts as a fresh attempt, so the banked stars, level time
    // and scheduled alert must be cleared.
    ASSERT_NE(game()->createLevelScene(7), nullptr);
    EXPECT_EQ(game()->playingLevel, 7);
    EXPECT_EQ(game()->bankedStars, 0);
    EXPECT_EQ(game()->levelTime, 0.0f);
    EXPECT_FALSE(game()->alertScheduled);
    EXPECT_TRUE(built.back()->musicPreloaded);  // coming from a menu: music and effects load

    game()->currentScreen = kScreenLevel;
    game()->checkPoint = 2;
    game()->bankedStars = 3;
    game()->levelScore = 400;
    game()->rememberObject("star_1");
    game()->retryLevel();  // normal mode: the attempt goes on from the check-point
    EXPECT_EQ(game()->bankedStars, 3);
    EXPECT_EQ(game()->levelScore, 400);
    EXPECT_TRUE(game()->isObjectRemembered("star_1"));
    EXPECT_FALSE(built.back()->musicPreloaded);  // level to level: the music goes on
    // A retry that stays in the level goes through a fade.
    EXPECT_NE(dynamic_cast<gx::GxTransitionFade*>(director->getNextScene()), nullptr);

    game()->mode = 1;
    game()->retryLevel();  // time attack starts over
    EXPECT_EQ(game()->checkPoint, 0);
    EXPECT_EQ(game()->levelScore, 0);
    EXPECT_FALSE(game()->isObjectRemembered("star_1"));
}

TEST_F(FlowTest, WinningCarriesTheBallIntoTheNextLevelAndSavesProgress) {
    game()->currentScreen = kScreenLevel;
    game()->currentLevel = 14;
    ball.velocityX = 3.5f;
    ball.health = 20;
    // Builds level 14 so that goToNextLevel has a won level to move on from; 15 is the boss level.
    game()->createLevelScene(14);
    game()->goToNextLevel();
    EXPECT_EQ(game()->playingLevel, 15);
    EXPECT_EQ(game()->currentLevel, 15);
    EXPECT_EQ(defaults()->getIntegerForKey("currentLevel"), 15);
    EXPECT_NE(dynamic_cast<gx::GxTransitionFlipX*>(director->getNextScene()), nullptr);
    FakeLevel* boss = built.back();
    EXPECT_TRUE(boss->musicPreloaded);         // the boss level brings its own music
    EXPECT_TRUE(boss->carriedMotion.empty());  // nothing carries into a boss level
    EXPECT_TRUE(boss->carriedHealth.empty());
    EXPECT_EQ(boss->steps, 1);
    // The cloud save comes before the level-start event.
    EXPECT_EQ(log, (Log{"cloud save", "start 0 15"}));

    // Volume 4: only the health carries; volume 5 flips vertically.
    game()->createLevelScene(50);
    game()->goToNextLevel();
    EXPECT_TRUE(built.back()->carriedMotion.empty());
    EXPECT_EQ(built.back()->carriedHealth, std::vector<float>{20});
    game()->createLevelScene(62);
    game()->goToNextLevel();
    EXPECT_NE(dynamic_cast<gx::GxTransitionFlipY*>(director->getNextScene()), nullptr);

    // Replaying an early level never lowers progress; volumes 1-3 carry the motion.
    game()->currentLevel = 40;
    // With progress already at 40, winning level 5 must leave currentLevel unchanged while the
    // next level still gets the motion.
    game()->createLevelScene(5);
    game()->goToNextLevel();
    EXPECT_EQ(game()->currentLevel, 40);
    EXPECT_EQ(built.back()->carriedMotion, std::vector<float>{3.5f});
}

TEST_F(FlowTest, ABossWinPlaysItsVideoOrInTimeAttackGoesToTheLevelSelection) {
    game()->currentScreen = kScreenLevel;
    game()->createLevelScene(30);
    game()->goToNextLevel();
    EXPECT_EQ(game()->currentLevel, 31);
    // In normal mode a boss win plays the volume's boss video and names the next step to take
    // after it.
    EXPECT_EQ(log.back(), "video boss2.3gp then 4");

    // In time attack the boss win skips the video and rebuilds the level selection instead.
    game()->mode = 1;
    game()->currentScreen = kScreenLevel;
    game()->createLevelScene(15);
    game()->goToNextLevel();
    EXPECT_EQ(game()->currentScreen, kScreenVideo);
    EXPECT_EQ(log.back(), "build 3 1");  // the page of the volume just finished

    // Leaving from level 76 must open the selection at page 5.
    game()->playingLevel = 76;
    game()->goToLevelSelect();
    EXPECT_EQ(log.back(), "build 3 5");
}

TEST_F(FlowTest, WithoutAVideoPlayerTheGameGoesStraightOn) {
    game()->setVideoPlayer(nullptr);
    game()->selectedVolume = 4;
    game()->currentScreen = kScreenLevelSelect;
    // After setVideoPlayer(nullptr) the game still hands back a player. That player skips the
    // video and starts the next level at once: volume 4's first level, 46, logged as a normal-mode
    // start.
    game()->videoPlayer()->playVideo("intro4", "3gp", 3);
    EXPECT_EQ(game()->playingLevel, 46);
    EXPECT_EQ(log.back(), "start 0 46");
}

TEST_F(FlowTest, ALevelThatCannotBeBuiltLeadsBackToTheLevelSelection) {
    game()->currentScreen = kScreenLevel;
    brokenLevel = 9;
    game()->createLevelScene(8);
    // Level 9 cannot be built, so the game returns to the level selection. The win on level 8
    // still raises currentLevel.
    game()->goToNextLevel();
    EXPECT_EQ(game()->currentLevel, 9);  // the won level still counts
    EXPECT_EQ(log.back(), "build 3 1");

    game()->playingLevel = 9;
    // Restarting the level that cannot be built also falls back to the selection, with the
    // check-point reset.
    game()->restartLevel();
    EXPECT_EQ(log.back(), "build 3 1");
    EXPECT_EQ(game()->checkPoint, 0);
}

class ShellTest : public FlowTest {
protected:
    AppController controller;
};

// On a menu, resigning pauses the director and becoming active resumes it. In a level the pause
// menu appears and only resumeGame unpauses.
TEST_F(ShellTest, ResigningPausesMenusAndLevelsButNotALevelBeingLeft) {
    game()->currentScreen = kScreenMainMenu;
    controller.applicationWillResignActive();
    EXPECT_TRUE(director->isPaused());
    controller.applicationDidBecomeActive();
    EXPECT_FALSE(director->isPaused());

    gx::GxScene* levelScene = game()->createLevelScene(3);
    director->replaceScene(levelScene);
    // Applies the replaced scene at once, without running a frame.
    director->setNextScene();
    game()->currentScreen = kScreenLevel;
    controller.applicationWillResignActive();
    EXPECT_TRUE(director->isPaused());
    EXPECT_TRUE(built.back()->isPauseMenuVisible());
    controller.applicationDidBecomeActive();
    EXPECT_TRUE(director->isPaused());  // the player resumes from the pause menu
    game()->resumeGame();
    EXPECT_FALSE(director->isPaused());
    EXPECT_FALSE(built.back()->isPauseMenuVisible());

    // Leaving the level: the transition runs while the screen is still the level.
    director->replaceScene(gx::GxTransitionFade::create(0.5f, gx::GxScene::create()));
    director->setNextScene();
    built.back()->events.clear();
    controller.applicationWillResignActive();
    // While a transition leaves the level, resigning must neither pause nor send the level any
    // event, and no background music is left playing.
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(built.back()->events.empty());
    EXPECT_FALSE(gxaudio::AudioEngine::sharedEngine()->isBackgroundMusicPlaying());
}

TEST_F(ShellTest, ALevelFreedWithItsSceneIsNoLongerTheGamesLevel) {
    director->replaceScene(game()->createLevelScene(3));
    director->setNextScene();
    game()->currentScreen = kScreenLevel;
    ASSERT_NE(game()->level, nullptr);
    // The level's scene goes while the screen still says level (a transition that ends, a scene
    // swapped under it): nothing may reach the freed level through the game afterwards.
    director->replaceScene(gx::GxScene::create());
    director->setNextScene();
    // Popping the pool frees the replaced scene and its level. The game must have dropped its
    // pointer, so a resign after that pauses without touching the freed level.
    gx::GxPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(game()->level, nullptr);
    controller.applicationWillResignActive();
    EXPECT_TRUE(director->isPaused());
    controller.applicationDidBecomeActive();
}

class ShellApplication : public AppDelegate {};

TEST_F(ShellTest, GoingToTheBackgroundSavesProgressToDisk) {
    ShellApplication app;
    game()->currentLevel = 33;
    game()->levelMedals[31] = 2;
    controller.applicationDidEnterBackground();
    // Entering the background pauses the video, then saves to the cloud and writes the store file
    // with the progress as a plist integer.
    EXPECT_EQ(log, (Log{"video paused", "cloud save"}));
    const std::string saved = readFile(storePath());
    EXPECT_NE(saved.find("<key>currentLevel</key>\n\t\t<integer>33</integer>"), std::string::npos) << saved;
    controller.applicationWillEnterForeground();
    // Coming back syncs the cloud before resuming the video.
    EXPECT_EQ(log, (Log{"video paused", "cloud save", "cloud sync", "video resumed"}));
}

}  // namespace
}  // namespace kxtest
