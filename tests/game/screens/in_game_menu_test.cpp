// The in-game HUD over a fixture level: hearts, the medal bar and medal (also with no points in
// the level), the touch controls driving the ball, and pause and resume from the HUD.
#include "game/screens/in_game_menu.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "game/core/game.h"
#include "game/level/generic_level.h"
#include "game/level/level_scene.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/level/level_fixture.h"

namespace {

class InGameMenuTest : public kxtest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        std::vector<std::string> frames = {"heart_0001", "heart_0002", "bar",       "grink",
                                           "medal_0001", "medal_0002", "medal_0003"};
        for (const char* button :
             {"pause", "resume", "reset", "soundOff", "soundOn", "exit", "mover", "jumper"}) {
            frames.push_back(std::string(button) + "_0001");
            frames.push_back(std::string(button) + "_0003");
        }
        addFrames(frames);
    }
    void TearDown() override {
        if (scene_) {
            scene_->onExit();
            scene_->cleanup();
            scene_->release();
        }
        LevelHost::setCurrent(nullptr);
        Game::purgeSharedGame();
        LevelFixture::TearDown();
    }
    // A fixture level in a scene with its HUD, entered, with touch input (no controller).
    void enter(const std::string& extra = "") {
        writeLevel(1, kxtest::flatLevelXml(extra));
        LevelHost::setCurrent(&touchHost_);
        touchHost_.levelDirectory = dir_.path();
        LevelRecipe recipe;
        LevelRecipe::parse("b ground1", &recipe, nullptr);
        level_ = new GenericLevel(1, recipe);
        level_->loaded = true;
        hud_ = new InGameMenu(level_);
        scene_ = gx::GxScene::create();
        scene_->retain();
        scene_->addChild(level_);
        scene_->addChild(hud_);
        scene_->onEnter();
        scene_->onEnterTransitionDidFinish();
        Game* game = Game::sharedGame();
        game->level = &level_->link();
        game->currentScreen = kScreenLevel;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) gx::GxDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    }
    float ballX() const { return level_->player->body->GetPosition().x; }

    class TouchHost : public ReplayHost {
    public:
        bool controllerConnected() override { return false; }
    } touchHost_;
    gx::GxScene* scene_ = nullptr;
    Level* level_ = nullptr;
    InGameMenu* hud_ = nullptr;
};

TEST_F(InGameMenuTest, HeartsGoAsHealthFalls) {
    enter();
    for (int tag : {0, 1, 2}) EXPECT_NE(hud_->hudLayer->getChildByTag(tag), nullptr);
    struct Case {
        float health;
        std::vector<int> left;
    };
    for (const Case& c : {Case{20, {0, 1}}, Case{10, {0}}, Case{0, {}}}) {
        level_->player->health = c.health;
        hud_->updateHealthBar(false);
        std::vector<int> left;
        for (int tag : {0, 1, 2}) {
            if (hud_->hudLayer->getChildByTag(tag)) left.push_back(tag);
        }
        EXPECT_EQ(left, c.left) << c.health;
    }
}

TEST_F(InGameMenuTest, TheMedalBarFollowsThePointsAndStaysEmptyWithoutAny) {
    enter();
    ASSERT_EQ(level_->maxScore, 0);
    ASSERT_NE(hud_->medalBar, nullptr);
    EXPECT_EQ(hud_->medalBar->getPercentage(), 0.0f);
    EXPECT_FALSE(std::isnan(hud_->scorePercentage()));
    hud_->updateMedalBar(false, 0);
    EXPECT_EQ(hud_->medalBar->getPercentage(), 0.0f);
    EXPECT_EQ(hud_->currentMedal(), 0);

    level_->maxScore = 300;
    struct Case {
        int points;
        int medal;
    };
    for (const Case& c : {Case{300, 3}, Case{198, 2}, Case{99, 1}, Case{98, 0}}) {
        level_->session().levelScore = c.points;
        EXPECT_EQ(hud_->currentMedal(), c.medal) << c.points;
    }
    level_->session().levelScore = 150;
    hud_->updateMedalBar(false, 0);
    EXPECT_FLOAT_EQ(hud_->medalBar->getPercentage(), 50.0f);
    EXPECT_NE(hud_->hudLayer->getChildByTag(501), nullptr);
}

TEST_F(InGameMenuTest, TheTouchControlsDriveTheBallAndPauseStopsIt) {
    enter();
    frames(30);
    const float rest = ballX();
    hud_->rightButton->selected();
    frames(30);
    const float moved = ballX();
    EXPECT_GT(moved, rest + 0.2f);
    EXPECT_TRUE(level_->rightPressed);

    hud_->onPause();
    EXPECT_TRUE(gx::GxDirector::sharedDirector()->isPaused());
    EXPECT_TRUE(hud_->isPauseMenuVisible());
    EXPECT_FALSE(hud_->hudLayer->isVisible());
    const float paused = ballX();
    frames(30);
    EXPECT_EQ(ballX(), paused);

    hud_->onResume();
    EXPECT_FALSE(gx::GxDirector::sharedDirector()->isPaused());
    EXPECT_FALSE(hud_->isPauseMenuVisible());
    frames(30);
    EXPECT_GT(ballX(), paused + 0.2f);

    // A lost or won level is not paused.
    level_->state = 2;
    hud_->onPause();
    EXPECT_FALSE(gx::GxDirector::sharedDirector()->isPaused());
}

TEST_F(InGameMenuTest, AControllerHidesTheTouchControlsAndRecentresThePanel) {
    enter();
    hud_->setTouchControlsHidden(true);
    EXPECT_FALSE(hud_->leftButton->isVisible());
    EXPECT_FALSE(hud_->pauseButton->isEnabled());
    EXPECT_EQ(hud_->exitButton->getPosition().x, 1024 / 2 - 100);
    EXPECT_EQ(hud_->resetButton->getPosition().x, 1024 / 2);
    EXPECT_EQ(hud_->resumeButton->getPosition().x, 1024 / 2 + 150);
    hud_->setTouchControlsHidden(false);
    EXPECT_TRUE(hud_->jumpButton->isVisible());
    EXPECT_EQ(hud_->exitButton->getPosition().x, 1024 / 2 - 150);
}

}  // namespace
