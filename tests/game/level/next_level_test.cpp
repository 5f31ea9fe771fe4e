// Game's passage from a won level to the next with real levels in the game's own level scenes:
// a won boss level is removed and never stepped again, and a ball that dies after crossing the
// finish brings the health it won with into the next level, not the 0 it died with.
#include <gtest/gtest.h>

#include "engine/base/files/file_utils.h"
#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/core/game.h"
#include "game/level/level_scene.h"
#include "game/objects/player.h"
#include "game/screens/in_game_menu.h"
#include "physics/body.h"
#include "tests/game/level/level_fixture.h"

namespace {

class NextLevelTest : public kxtest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        std::vector<std::string> frames = {"heart_0001", "heart_0002", "bar", "grink"};
        for (const char* button :
             {"pause", "resume", "reset", "soundOff", "soundOn", "exit", "mover", "jumper"}) {
            frames.push_back(std::string(button) + "_0001");
            frames.push_back(std::string(button) + "_0003");
        }
        addFrames(frames);
        gx::GxFileUtils::sharedFileUtils()->addSearchPath(dir_.path());
        game_ = Game::sharedGame();
        installLevelRuntime(*game_);
    }
    void TearDown() override {
        gx::GxDirector::sharedDirector()->end();
        gx::GxDirector::sharedDirector()->mainLoop();
        for (int n : registered_) registerLevelClass(n, nullptr);
        LevelHost::setCurrent(nullptr);
        Game::purgeSharedGame();
        LevelFixture::TearDown();
    }
    void addLevel(int n, bool boss) {
        writeLevel(n, kxtest::flatLevelXml());
        registerLevelClass(n, [boss](int number) -> Level* {
            LevelRecipe recipe;
            LevelRecipe::parse("b ground1", &recipe, nullptr);
            auto* level = new GenericLevel(number, recipe);
            level->isBossLevel = boss;
            return level;
        });
        registered_.push_back(n);
    }
    // Builds the level's scene through Game and makes it the running scene.
    Level* start(int n) {
        game_->currentScreen = kScreenLevel;
        gx::GxScene* scene = game_->createLevelScene(n);
        EXPECT_NE(scene, nullptr);
        gx::GxDirector::sharedDirector()->runWithScene(scene);
        gx::GxDirector::sharedDirector()->setNextScene();
        return current();
    }
    Level* current() { return game_->level ? static_cast<Level*>(game_->level->levelNode()) : nullptr; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) gx::GxDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    }

    Game* game_ = nullptr;
    std::vector<int> registered_;
};

TEST_F(NextLevelTest, AWonBossLevelIsRemovedAndNeverSteppedAgain) {
    addLevel(1, true);
    game_->mode = 1;  // after a boss: the level selection, no video
    Level* boss = start(1);
    ASSERT_NE(boss, nullptr);
    boss->retain();  // kept only to look at it once the scene has let it go
    frames(10);
    boss->winLevel(0);
    ASSERT_EQ(boss->state, 1);
    rbBody* ball = boss->player->body;
    ASSERT_NE(ball, nullptr);
    ball->SetLinearVelocity(rbVec2(5, 3));
    const rbVec2 before = ball->GetPosition();

    game_->goToNextLevel();
    EXPECT_EQ(boss->getParent(), nullptr);
    EXPECT_EQ(gx::GxDirector::sharedDirector()->getRunningScene()->getChildrenCount(), 0u);
    EXPECT_EQ(game_->level, nullptr);  // nothing reaches the removed level through Game
    EXPECT_EQ(game_->playingLevel, 2);
    frames(30);
    EXPECT_EQ(ball->GetPosition().x, before.x);
    EXPECT_EQ(ball->GetPosition().y, before.y);
    boss->release();
}

TEST_F(NextLevelTest, ABallThatDiesAfterTheFinishStartsTheNextLevelWithTheHealthItWonWith) {
    addLevel(1, false);
    addLevel(2, false);
    game_->mode = 0;
    Level* first = start(1);
    ASSERT_NE(first, nullptr);
    frames(10);
    first->player->takeDamage(10);
    first->winLevel(0.2f);
    first->player->takeDamage(30);  // a hazard after the line
    ASSERT_EQ(first->player->health, 0.0f);
    ASSERT_EQ(first->state, 1);  // still won
    for (int i = 0; i < 60 && game_->playingLevel == 1; ++i) frames(1);
    ASSERT_EQ(game_->playingLevel, 2);
    Level* second = current();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->levelNumber(), 2);
    EXPECT_EQ(second->player->health, 20.0f);
    EXPECT_EQ(second->startHealth(), 20.0f);
    EXPECT_TRUE(second->player->alive);
    auto* hud = dynamic_cast<InGameMenu*>(second->overlay());
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->hudLayer->getChildByTag(1), nullptr);
    EXPECT_EQ(hud->hudLayer->getChildByTag(2), nullptr);
}

}  // namespace
