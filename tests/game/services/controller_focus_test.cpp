// The controller and the keyboard driving Game's menu focus through the installed bridge.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "game/core/game.h"
#include "game/services/game_center_overlay.h"
#include "game/services/linux_services.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"
#include "tests/support/sdl_input.h"
#include "tests/support/temp_dir.h"

namespace {

class Item : public gx::GxMenuItem {
public:
    static Item* create(int tag, std::vector<int>* activations) {
        auto* item = new Item();
        item->initMenuItem(item, gx::gxMenuSelector(&Item::pressed));
        item->setTag(tag);
        item->activations_ = activations;
        item->autorelease();
        return item;
    }
    void pressed(gx::GxObject*) { activations_->push_back(getTag()); }

private:
    std::vector<int>* activations_ = nullptr;
};

// A view of 512 x 384 points, so the overlay has a screen to lay its list out on.
class FocusTestView : public gx::GxEGLViewProtocol {
public:
    FocusTestView() { setFrameSize(512, 384); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// GL is there for the overlay's labels.
class ControllerFocusTest : public kxtest::PixelGlTest {
protected:
    void SetUp() override {
        kxtest::PixelGlTest::SetUp();
        director()->setOpenGLView(&view_);
        setenv("XDG_DATA_HOME", (temp_.path() + "/xdg").c_str(), 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        game_ = Game::sharedGame();
        ServiceSettings settings;
        settings.player = "";
        installLinuxServices(game_, settings, temp_.path() + "/");

        // The main menu's corner of the focus grid: 1102 above 1202 and 1203.
        gx::GxMenu* menu = gx::GxMenu::create();
        for (int tag : {1102, 1202, 1203}) menu->addChild(Item::create(tag, &activations_));
        gx::GxScene* scene = gx::GxScene::create();
        scene->addChild(menu);
        game_->currentScreen = kScreenMainMenu;
        director()->runWithScene(scene);
        director()->drawScene();
        game_->controllers()->lookForControllers();
    }
    void TearDown() override {
        Game::purgeSharedGame();
        director()->end();
        director()->mainLoop();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        kxtest::PixelGlTest::TearDown();
    }
    static gx::GxDirector* director() { return gx::GxDirector::sharedDirector(); }
    static void press(SDL_Keycode sym) {
        kxtest::sendKey(sym, true);
        kxtest::sendKey(sym, false);
    }

    FocusTestView view_;
    kxtest::TempDir temp_;
    Game* game_ = nullptr;
    std::vector<int> activations_;
};

TEST_F(ControllerFocusTest, KeysMoveTheFocusAndActivateTheFocusedItem) {
    EXPECT_EQ(game_->focusTag, 0);
    // The first key makes the keyboard the controller: the screen's entry item takes the focus.
    press(SDLK_DOWN);
    EXPECT_EQ(game_->focusTag, 1202);
    press(SDLK_UP);
    EXPECT_EQ(game_->focusTag, 1102);
    press(SDLK_DOWN);
    EXPECT_EQ(game_->focusTag, 1203);
    press(SDLK_RIGHT);
    EXPECT_EQ(game_->focusTag, 1102);
    press(SDLK_RETURN);
    EXPECT_EQ(activations_, std::vector<int>{1102});
    EXPECT_TRUE(game_->controllers()->isController());
}

// The achievements view scrolls on the arrow and page keys and closes on Escape, Enter or
// Space; while it is shown no key reaches the menu behind it.
TEST_F(ControllerFocusTest, TheGameServiceViewScrollsAndClosesOnItsKeysAndNothingElseMoves) {
    press(SDLK_DOWN);
    ASSERT_EQ(game_->focusTag, 1202);
    for (SDL_Keycode closing : {SDLK_RETURN, SDLK_SPACE, SDLK_ESCAPE}) {
        SCOPED_TRACE(SDL_GetKeyName(closing));
        game_->gameKit()->showAchievements();
        ASSERT_TRUE(GameCenterOverlay::isShown());
        auto* view =
            dynamic_cast<GameCenterOverlay*>(director()->getRunningScene()->getChildByTag(0x6b78676b));
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->maxScrollOffset(), 0);
        press(SDLK_DOWN);
        press(SDLK_DOWN);
        const float twoRows = view->scrollOffset();
        EXPECT_GT(twoRows, 0);
        press(SDLK_UP);
        EXPECT_NEAR(view->scrollOffset(), twoRows / 2, 0.01);
        press(SDLK_END);
        EXPECT_FLOAT_EQ(view->scrollOffset(), view->maxScrollOffset());
        press(SDLK_LEFT);  // swallowed
        EXPECT_TRUE(GameCenterOverlay::isShown());
        press(closing);
        EXPECT_FALSE(GameCenterOverlay::isShown());
        EXPECT_TRUE(activations_.empty());
        EXPECT_EQ(game_->focusTag, 1202);
        EXPECT_FALSE(director()->isPaused());
    }
}

TEST_F(ControllerFocusTest, ThePauseKeyPausesAndResumesOnlyALevel) {
    press(SDLK_ESCAPE);  // a menu: nothing but keeping the screen awake
    EXPECT_FALSE(director()->isPaused());
    game_->currentScreen = kScreenLevel;
    press(SDLK_ESCAPE);
    EXPECT_TRUE(director()->isPaused());
    press(SDLK_ESCAPE);
    EXPECT_FALSE(director()->isPaused());
}

}  // namespace
