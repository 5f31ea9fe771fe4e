// Shared set-up for game-core tests: private data, caches and bundle directories, the audio
// engine on OpenAL Soft's loopback device, a fresh Game, and every singleton these touch torn
// down afterwards. Also a level stand-in and a recording Game Center for what the core asks of
// them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/files/user_default.h"
#include "engine/base/notification_center.h"
#include "engine/platform/audio/audio_session.h"
#include "engine/platform/audio/device_opener.h"
#include "engine/platform/audio/platform_audio_engine.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "game/core/game.h"
#include "game/core/game_kit_bridge.h"
#include "game/core/level_interface.h"
#include "tests/support/temp_dir.h"

namespace kxtest {

// SetUp points the resource, data, cache and state directories into this test's temporary tree.
// setenv with overwrite 1 replaces whatever an earlier test left there.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The opener is set before anything opens audio, so the engine gets the loopback device.
        gxaudio::auSetDeviceOpener(gxaudio::auLoopbackDeviceOpener());
        ::setenv("KRULLEX4_RESOURCES", (temp.path() + "/bundle").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (temp.path() + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (temp.path() + "/cache").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (temp.path() + "/state").c_str(), 1);
        // A placeholder file is written so the bundle tree is there before any test adds
        // resources.
        temp.write("bundle/.keep", "");
    }

    // Tests that drive the director set usesDirector. For those, end is followed by one mainLoop
    // pass, before the Game, the pools, audio, user defaults, file utils and notifications are
    // purged in that order.
    void TearDown() override {
        if (usesDirector) {
            gx::GxDirector::sharedDirector()->end();
            gx::GxDirector::sharedDirector()->mainLoop();
        }
        Game::purgeSharedGame();
        gx::GxPoolManager::purgePoolManager();
        gxaudio::platform::AudioEngine::end();
        gxaudio::AuAudioSession::purgeSharedSession();
        gx::GxUserDefault::purgeSharedUserDefault();
        gx::GxFileUtils::purgeFileUtils();
        gx::GxNotificationCenter::purgeNotificationCenter();
    }

    Game* game() { return Game::sharedGame(); }
    gx::GxUserDefault* defaults() { return gx::GxUserDefault::sharedUserDefault(); }
    // Lies under the XDG_DATA_HOME set in SetUp.
    std::string storePath() const { return temp.path() + "/data/krullex4/UserDefaults.plist"; }
    // As if the process had ended and started again: the store is saved and read back, and
    // a new Game loads it.
    void restart() {
        Game::purgeSharedGame();
        gx::GxUserDefault::purgeSharedUserDefault();
        // game() creates a new Game through sharedGame, and loadProgress fills it from a fresh
        // user-default store.
        game()->loadProgress();
    }

    bool usesDirector = false;
    TempDir temp;
};

// A Game Center that remembers what it is told and answers from that.
class RecordingGameKit : public GameKitBridge {
public:
    struct Report {
        std::string id;
        float percent;
    };
    bool isLocalPlayerAuthenticated() override { return authenticated; }
    // An id never reported answers 0 percent. isCompleted needs at least 100, so 99 is not
    // complete and 100 is.
    GKAchievementCpp getAchievementByID(const std::string& id) override {
        GKAchievementCpp a;
        a.identifier = id;
        auto it = known.find(id);
        a.percentComplete = it == known.end() ? 0.0 : it->second;
        a.isCompleted = a.percentComplete >= 100.0;
        return a;
    }
    // Every report is kept in order, lower ones included, while known keeps only the highest: 50
    // after 80 leaves 80. The bool is ignored.
    void reportAchievement(const std::string& id, float percent, bool) override {
        reports.push_back({id, percent});
        // known[id] inserts 0 for a new id, so a first report of 0 also creates the entry.
        if (percent > known[id]) known[id] = percent;
    }
    // Every score is kept, but only the last category.
    void submitScore(int64_t score, const std::string& category) override {
        scores.push_back(score);
        lastCategory = category;
    }

    bool authenticated = true;
    std::map<std::string, double> known;
    std::vector<Report> reports;
    std::vector<int64_t> scores;
    std::string lastCategory;
};

// The level as the core sees it, recording what it is asked to show.
class FakeLevel : public gx::GxLayer, public LevelInterface {
public:
    // Returned autoreleased. A test that keeps it across pool purges retains it, as the medals
    // fixture does.
    static FakeLevel* create(int number, int maxScore = 1000) {
        auto* level = new FakeLevel();
        level->init();
        level->autorelease();
        level->number = number;
        level->points = maxScore;
        return level;
    }
    gx::GxNode* levelNode() override { return this; }
    int levelNumber() const override { return number; }
    int levelVolume() const override { return Game::volumeOfLevel(number); }
    // Levels 15, 30 and 45 are boss levels; 14 is not.
    bool isBossLevel() const override { return number % 15 == 0; }
    int maxScore() const override { return points; }
    void setMusicPreloaded(bool preloaded) override { musicPreloaded = preloaded; }
    CarriedBall carriedBall() const override { return ball; }
    // Only the ball's velocityX is recorded.
    void carryBallMotion(const CarriedBall& b) override { carriedMotion.push_back(b.velocityX); }
    void carryBallHealth(float health) override { carriedHealth.push_back(health); }
    void stepWorld(float) override { ++steps; }
    // isPauseMenuVisible answers from this flag, so the core reads back what it last asked to
    // show.
    void showPauseMenu(bool show) override {
        pauseMenuShown = show;
        events.push_back(show ? "pause menu" : "pause menu hidden");
    }
    bool isPauseMenuVisible() const override { return pauseMenuShown; }
    void showBanner(const char* key) override { events.push_back(std::string("banner ") + key); }
    void showAchievementPopup(int k) override { events.push_back("popup " + std::to_string(k)); }
    void setTouchControlsHidden(bool hidden) override {
        events.push_back(hidden ? "controls hidden" : "controls shown");
    }
    void updateHealthBar(bool) override { events.push_back("health bar"); }

    int number = 1;
    int points = 1000;
    bool musicPreloaded = false;
    bool pauseMenuShown = false;
    int steps = 0;
    CarriedBall ball;
    std::vector<float> carriedMotion;
    std::vector<float> carriedHealth;
    std::vector<std::string> events;
};

}  // namespace kxtest
