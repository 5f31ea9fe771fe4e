// The level selection driven by touches: swipes and drags between the pages (also a swipe that
// begins and ends in one frame), the arrows, the backdrop and page fading along the scroll, a
// level started from its button, paused and left through the HUD, the introductions, the
// follow-up alerts after a boss video, the way back to the main menu, the achievements view
// and a leaving selection, and a restart within the death delay.
#include "game/screens/select_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/director.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/render/sprite.h"
#include "game/core/controller_bridge.h"
#include "game/core/localization.h"
#include "game/level/generic_level.h"
#include "game/level/level_scene.h"
#include "game/levels/level_classes.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/main_menu.h"
#include "game/services/game_center_overlay.h"
#include "game/services/linux_services.h"
#include "tests/game/screens/menu_fixture.h"
#include "tests/support/sdl_input.h"

namespace {

class SelectLevelTest : public kxtest::MenuTest {
protected:
    SelectLevel* open(int volume) {
        show(SelectLevel::scene(volume));
        seconds(0.1f);
        return screen<SelectLevel>();
    }
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(outside.begin(), outside.end(), entry));
    }
    // The centre of a level button on the page shown, in design points.
    gx::GxPoint buttonCentre(SelectLevel* select, int index) {
        gx::GxNode* button = select->currentPageButton()->getChildByTag(3000 + index);
        const gx::GxSize size = button->getContentSize();
        return button->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2));
    }
    // A horizontal drag from x0 to x1 at mid-height taking the given number of frames.
    void drag(float x0, float x1, int steps) {
        touchDown(x0, 384);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            touchMove(x0 + (x1 - x0) * i / steps, 384);
        }
        touchUp(x1, 384);
        frames(1);
    }
};

TEST_F(SelectLevelTest, SwipesAndDragsSnapToTheRightPage) {
    struct Case {
        const char* what;
        float from, to;
        int frames;
        int page;  // after, starting on page 2
    };
    const Case cases[] = {
        {"fast swipe to the next page", 700, 500, 6, 3},
        {"fast swipe to the previous page", 500, 700, 6, 1},
        {"slow short drag snaps back", 500, 530, 12, 2},      // 30 points in 0.2 s: 150 points/s
        {"quick short drag turns the page", 500, 530, 6, 1},  // 30 points in 0.1 s: 300 points/s
        {"long slow drag over most of a page", 800, 200, 60, 3},
        {"slow long drag settles on the nearest page", 300, 900, 240, 1},  // 150 points/s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectLevel* select = open(3);
        ASSERT_EQ(select->currentPage(), 2);
        drag(c.from, c.to, c.frames);
        seconds(0.6f);
        EXPECT_EQ(select->currentPage(), c.page);
        EXPECT_NEAR(select->scrollView->getContentOffset().x, -1024.0f * c.page, 1.0f);
        EXPECT_EQ(game()->currentScreen, kScreenLevelSelect);
    }
}

TEST_F(SelectLevelTest, ASwipeWithinOneFrameIsNoSwipe) {
    SelectLevel* select = open(3);
    touchDown(700, 384);
    touchMove(500, 384);
    touchUp(500, 384);
    seconds(0.6f);
    EXPECT_EQ(select->currentPage(), 2);
    EXPECT_FALSE(std::isnan(select->scrollView->getContentOffset().x));
    EXPECT_NEAR(select->scrollView->getContentOffset().x, -2048.0f, 1.0f);
}

TEST_F(SelectLevelTest, ASwipePastTheEndsBouncesBack) {
    for (int volume : {1, 5}) {
        SelectLevel* select = open(volume);
        if (volume == 1)
            drag(300, 700, 6);
        else
            drag(700, 300, 6);
        seconds(1.5f);
        EXPECT_EQ(select->currentPage(), volume - 1);
        EXPECT_NEAR(select->scrollView->getContentOffset().x, -1024.0f * (volume - 1), 1.0f);
    }
}

TEST_F(SelectLevelTest, TheArrowsTurnPagesAndTheTitleFollows) {
    SelectLevel* select = open(1);
    EXPECT_FALSE(select->leftArrow->isEnabled());
    EXPECT_TRUE(select->rightArrow->isEnabled());
    ASSERT_NE(select->titleBitmapLabel, nullptr);
    EXPECT_STREQ(select->titleBitmapLabel->getString(), localize("VOLUME_1_TITLE", nullptr));
    for (int page = 1; page <= 4; ++page) {
        tapNode(select->rightArrow);
        seconds(0.7f);
        EXPECT_EQ(select->currentPage(), page);
    }
    EXPECT_STREQ(select->titleBitmapLabel->getString(), localize("VOLUME_5_TITLE", nullptr));
    EXPECT_FLOAT_EQ(select->pageMarker->getPositionX(), 120);
    EXPECT_FALSE(select->rightArrow->isEnabled());
    EXPECT_TRUE(select->leftArrow->isEnabled());
    tapNode(select->leftArrow);
    seconds(0.7f);
    EXPECT_EQ(select->currentPage(), 3);
}

TEST_F(SelectLevelTest, TheBackdropAndPagesFollowTheScrollPosition) {
    SelectLevel* select = open(1);
    select->scrollView->setContentOffset(gx::GxPoint(-2 * 1024, 0), false);
    EXPECT_EQ(select->treeL0->getColor().r, 38);
    EXPECT_EQ(select->treeL2->getColor().r, 89);
    EXPECT_EQ(select->back->getColor().r, 114);
    EXPECT_EQ(select->glowLayer->getOpacity(), 25);

    select->scrollView->setContentOffset(gx::GxPoint(-0.025f * 1024, 0), false);
    auto* page = static_cast<gx::GxMenu*>(select->pagesLayer->getChildByTag(0));
    EXPECT_NEAR(page->getOpacity(), 255 * (1 - 0.325), 1.0);
    EXPECT_NEAR(select->leftArrow->getOpacity(), 127, 1.0);

    select->scrollView->setContentOffset(gx::GxPoint(-3.5f * 1024, 0), false);
    EXPECT_EQ(select->caveLayer->getOpacity(), 127);
    EXPECT_FLOAT_EQ(select->moon->getScale(), 0.5f);
    EXPECT_NEAR(page->getOpacity(), 255 * 0.35, 1.0);

    // On the last page the opaque cave hides everything under it, which is then not drawn;
    // turning back shows it again.
    gx::GxNode* under[] = {select->back, select->space, select->moon};
    for (gx::GxNode* node : under) EXPECT_TRUE(node->isVisible());
    select->scrollView->setContentOffset(gx::GxPoint(-4 * 1024, 0), false);
    EXPECT_EQ(select->caveLayer->getOpacity(), 255);
    for (gx::GxNode* node : under) EXPECT_FALSE(node->isVisible());
    select->scrollView->setContentOffset(gx::GxPoint(-3.9f * 1024, 0), false);
    for (gx::GxNode* node : under) EXPECT_TRUE(node->isVisible());
    select->scrollView->setContentOffset(gx::GxPoint(-2.5f * 1024, 0), false);
    EXPECT_TRUE(select->space->isVisible());
    EXPECT_TRUE(select->back->isVisible());

    // The trees fade out on the way to space: none is left in a corner of the Moon Base page.
    gx::GxSprite* trees[] = {select->treeL0, select->treeL1, select->treeL2, select->treeR0, select->treeR1};
    for (gx::GxSprite* tree : trees) EXPECT_NEAR(tree->getOpacity(), 127, 1.0);
    for (float page : {3.0f, 3.5f, 4.0f}) {
        select->scrollView->setContentOffset(gx::GxPoint(-page * 1024, 0), false);
        for (gx::GxSprite* tree : trees) EXPECT_FALSE(tree->isVisible()) << "page " << page;
    }
    select->scrollView->setContentOffset(gx::GxPoint(-2 * 1024, 0), false);
    for (gx::GxSprite* tree : trees) {
        EXPECT_TRUE(tree->isVisible());
        EXPECT_EQ(tree->getOpacity(), 255);
    }
}

TEST_F(SelectLevelTest, ATapThatMovesStartsNoLevel) {
    provideLevel(2);
    SelectLevel* select = open(1);
    const gx::GxPoint at = buttonCentre(select, 1);
    touchDown(at.x, at.y);
    frames(1);
    touchMove(at.x, at.y + 11);
    frames(1);
    touchUp(at.x, at.y + 11);
    seconds(1.5f);
    EXPECT_EQ(game()->currentScreen, kScreenLevelSelect);
    EXPECT_TRUE(select->isTouchEnabled());
}

TEST_F(SelectLevelTest, ALevelStartsFromItsButtonPausesAndLeavesBackToTheMenus) {
    provideLevel(2);
    SelectLevel* select = open(1);
    tap(buttonCentre(select, 1));
    tap(buttonCentre(select, 2));  // the layer no longer takes touches
    seconds(1.5f);
    EXPECT_EQ(count("level start 0 2"), 1);
    EXPECT_EQ(game()->currentScreen, kScreenLevel);
    EXPECT_EQ(game()->playingLevel, 2);
    auto* hud = dynamic_cast<InGameMenu*>(find(10));
    ASSERT_NE(hud, nullptr);

    seconds(3.6f);  // the pause button fades in
    tapNode(hud->pauseButton);
    EXPECT_TRUE(gx::GxDirector::sharedDirector()->isPaused());
    EXPECT_TRUE(hud->isPauseMenuVisible());
    tapNode(hud->exitButton);
    seconds(1.5f);
    auto* back = screen<SelectLevel>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(game()->currentScreen, kScreenLevelSelect);
    EXPECT_TRUE(back->fromGame);
    EXPECT_EQ(back->currentPage(), 0);

    tapNode(find(3201));
    seconds(1.2f);
    EXPECT_NE(screen<MainMenu>(), nullptr);
    EXPECT_EQ(game()->currentScreen, kScreenMainMenu);
}

TEST_F(SelectLevelTest, AGeneratedLevelOfTheBundleIsPlayedFromItsButtonAndLeft) {
    registerLevelClasses();
    SelectLevel* select = open(1);
    tap(buttonCentre(select, 1));
    seconds(1.5f);
    ASSERT_EQ(game()->currentScreen, kScreenLevel);
    EXPECT_EQ(game()->playingLevel, 2);
    auto* hud = dynamic_cast<InGameMenu*>(find(10));
    ASSERT_NE(hud, nullptr);
    // The ball rolls right under the touch control for a while.
    touchDown(hud->rightButton->convertToWorldSpace(gx::GxPoint(20, 20)).x,
              hud->rightButton->convertToWorldSpace(gx::GxPoint(20, 20)).y);
    seconds(2);
    EXPECT_TRUE(hud->rightButton->isSelected());
    touchUp(0, 0);
    seconds(2);
    tapNode(hud->pauseButton);
    tapNode(hud->exitButton);
    seconds(1.5f);
    EXPECT_NE(screen<SelectLevel>(), nullptr);
    EXPECT_EQ(game()->currentScreen, kScreenLevelSelect);
}

TEST_F(SelectLevelTest, TheFirstLevelsOfVolumesOneFourAndFivePlayTheirIntroductionInNormalMode) {
    struct Case {
        int mode, level;
        const char* video;  // null: none
    };
    const Case cases[] = {{kModeNormal, 1, "video intro1.3gp then 3"},
                          {kModeNormal, 46, "video intro4.3gp then 3"},
                          {kModeNormal, 61, "video intro5.3gp then 3"},
                          {kModeNormal, 16, nullptr},
                          {kModeNormal, 31, nullptr},
                          {kModeTimeAttack, 1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        outside.clear();
        game()->mode = c.mode;
        game()->currentScreen = kScreenOptions;
        SelectLevel* select = open(Game::volumeOfLevel(c.level));
        select->startLevel(c.level);
        seconds(0.2f);
        if (c.video) {
            EXPECT_EQ(count(c.video), 1);
            EXPECT_EQ(game()->selectedVolume, Game::volumeOfLevel(c.level));
            EXPECT_EQ(game()->currentScreen, kScreenVideo);
        } else {
            EXPECT_EQ(std::count_if(outside.begin(), outside.end(),
                                    [](const std::string& e) { return e.rfind("video", 0) == 0; }),
                      0);
        }
        // Without its level file the level cannot be built: the player stays on the selection.
        if (!c.video) {
            EXPECT_EQ(game()->currentScreen, kScreenLevelSelect);
        }
    }
}

TEST_F(SelectLevelTest, AfterABossVideoTheNextVolumeAndAnAlertFollow) {
    struct Case {
        int volume;
        bool rated;
        int page;
        int alert;
    };
    for (const Case& c : {Case{2, false, 2, kAlertRating}, Case{2, true, 2, kAlertMerchandise},
                          Case{5, false, 4, kAlertNews}}) {
        SCOPED_TRACE(c.volume);
        if (c.rated) game()->markRated();
        game()->currentScreen = kScreenVideo;
        show(SelectLevel::scene(c.volume));
        EXPECT_TRUE(game()->alertScheduled);
        seconds(0.8f);
        EXPECT_FALSE(game()->isAlertShown());
        seconds(1.5f);
        SelectLevel* select = screen<SelectLevel>();
        EXPECT_EQ(select->currentPage(), c.page);
        EXPECT_TRUE(game()->hasAlert(c.alert));
        EXPECT_FALSE(game()->alertScheduled);
        game()->closeAlert(c.alert);
        frames(1);
    }
}

TEST_F(SelectLevelTest, AControllerWalksTheButtonsAcrossPagesAndStartsALevel) {
    provideLevel(7);
    controller->connected = true;
    game()->currentLevel = 16;
    SelectLevel* select = open(2);
    EXPECT_EQ(game()->focusTag, 3000);
    auto press = [&](int button) {
        game()->onControllerButton(button, true);
        game()->onControllerButton(button, false);
        frames(1);
    };
    press(ControllerBridge::kRight);
    EXPECT_EQ(game()->focusTag, 3001);
    // Left past the first column reaches the arrow, which turns the page back.
    press(ControllerBridge::kLeft);
    press(ControllerBridge::kLeft);
    EXPECT_EQ(game()->focusTag, 3101);
    press(ControllerBridge::kActivate);
    seconds(0.7f);
    EXPECT_EQ(select->currentPage(), 0);
    // On the first page the left arrow is gone and the focus moved to the return button.
    EXPECT_EQ(game()->focusTag, 3201);

    // From the return button into the grid's bottom row, then up to level 7.
    press(ControllerBridge::kRight);
    EXPECT_EQ(game()->focusTag, 3010);
    press(ControllerBridge::kRight);
    press(ControllerBridge::kUp);
    EXPECT_EQ(game()->focusTag, 3006);
    press(ControllerBridge::kActivate);
    seconds(1.5f);
    EXPECT_EQ(game()->currentScreen, kScreenLevel);
    EXPECT_EQ(game()->playingLevel, 7);
}

// Arrows go to the nearest item drawn that way, a step aside counting twice a step ahead: the
// page arrows stand beside the middle row, the cup below the last column, the return button
// below the first.
TEST_F(SelectLevelTest, ArrowKeysGoToTheNearestItemDrawnThatWay) {
    controller->connected = true;
    open(2);
    struct Move {
        int from, button, to;
    };
    const Move moves[] = {
        {3004, ControllerBridge::kDown, 3009},  {3009, ControllerBridge::kRight, 3102},
        {3004, ControllerBridge::kRight, 3102}, {3014, ControllerBridge::kRight, 3202},
        {3014, ControllerBridge::kDown, 3202},  {3102, ControllerBridge::kLeft, 3009},
        {3102, ControllerBridge::kDown, 3202},  {3202, ControllerBridge::kUp, 3102},
        {3202, ControllerBridge::kLeft, 3014},  {3010, ControllerBridge::kDown, 3201},
        {3005, ControllerBridge::kLeft, 3101},  {3101, ControllerBridge::kRight, 3005},
        {3201, ControllerBridge::kRight, 3010}, {3201, ControllerBridge::kUp, 3101},
        {3007, ControllerBridge::kRight, 3008}, {3008, ControllerBridge::kUp, 3003},
        {3002, ControllerBridge::kUp, 3002},  // nothing above the top row
    };
    for (const Move& m : moves) {
        ASSERT_TRUE(game()->setFocus(m.from)) << m.from;
        game()->onControllerButton(m.button, true);
        EXPECT_EQ(game()->focusTag, m.to) << m.from << " button " << m.button;
    }
}

// The introduction takes the selection's pages and scroll view off the screen while the layer
// stays in the running scene under the video: focus keys then must find no level button
// instead of reading the pages that went.
TEST_F(SelectLevelTest, FocusKeysDuringAnIntroductionFindNoPageOfTheSelection) {
    controller->connected = true;
    game()->currentLevel = 1;
    SelectLevel* select = open(1);
    ASSERT_EQ(game()->focusTag, 3000);
    select->startLevel(1);
    seconds(0.2f);
    ASSERT_EQ(game()->currentScreen, kScreenVideo);
    ASSERT_EQ(screen<SelectLevel>(), select);
    EXPECT_EQ(select->currentPageButton(), nullptr);
    EXPECT_EQ(select->scrollView, nullptr);
    for (int button : {ControllerBridge::kRight, ControllerBridge::kDown, ControllerBridge::kLeft,
                       ControllerBridge::kUp}) {
        game()->onControllerButton(button, true);
        game()->onControllerButton(button, false);
        frames(1);
    }
    EXPECT_EQ(game()->focusItem(3001), nullptr);
    EXPECT_EQ(game()->currentScreen, kScreenVideo);
}

TEST_F(SelectLevelTest, TheCupOpensTheLeaderboardInTimeAttackAndTheAchievementsOtherwise) {
    for (int mode : {kModeNormal, kModeTimeAttack}) {
        outside.clear();
        game()->mode = mode;
        game()->currentScreen = kScreenLevelSelect;
        SelectLevel* select = open(1);
        tapNode(select->bottomMenu->getChildByTag(3202));
        EXPECT_EQ(count(mode == kModeTimeAttack ? "leaderboard" : "achievements"), 1);
    }
}

// A view open when its screen goes (here the selection rebuilt for a cloud change) goes with it:
// keys and controller presses after that reach nothing of it. And the cup tapped a frame after
// a level button opens no view: the selection is already leaving.
TEST_F(SelectLevelTest, AServiceViewGoesWithItsScreenAndNoneOpensOnALeavingOne) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    kxtest::TempDir data;
    game()->setGameKitBridge(std::make_unique<LinuxGameKitBridge>(ServiceSettings{}, data.path() + "/"));
    game()->setControllerBridge(std::make_unique<LinuxControllerBridge>());
    game()->controllers()->lookForControllers();
    auto keys = [] {
        for (SDL_Keycode key : {SDLK_DOWN, SDLK_END, SDLK_ESCAPE}) {
            kxtest::sendKey(key, true);
            kxtest::sendKey(key, false);
        }
        GameCenterOverlay::handleButton(0);
        GameCenterOverlay::closeShown();
    };
    provideLevel(2);
    game()->currentScreen = kScreenLevelSelect;
    open(1);
    tapNode(screen<SelectLevel>()->bottomMenu->getChildByTag(3202));
    ASSERT_TRUE(GameCenterOverlay::isShown());
    game()->reloadCurrentScreen();
    seconds(0.5f);
    EXPECT_FALSE(GameCenterOverlay::isShown());
    keys();
    // Escape, the keyboard's back key, has taken the selection back to the menu meanwhile.
    seconds(1.5f);
    EXPECT_EQ(game()->currentScreen, kScreenMainMenu);

    game()->currentScreen = kScreenLevelSelect;
    SelectLevel* select = open(1);
    ASSERT_NE(select, nullptr);
    tap(buttonCentre(select, 1));
    tapNode(select->bottomMenu->getChildByTag(3202));
    EXPECT_FALSE(GameCenterOverlay::isShown());
    seconds(1.5f);
    EXPECT_EQ(game()->currentScreen, kScreenLevel);
    keys();
    game()->setControllerBridge(nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// The ball dies and, within the death delay, the player pauses and restarts: the restart
// builds the level and the retry the death had scheduled builds nothing more. Every level
// left is freed with its scene, whether it left by the restart or by the retry.
TEST_F(SelectLevelTest, ARestartWithinTheDeathDelayBuildsTheLevelOnceAndEveryLevelLeftIsFreed) {
    provideLevel(2);
    std::vector<Level*> built;
    registerLevelClass(2, [&built](int n) -> Level* {
        LevelRecipe recipe;
        LevelRecipe::parse("b ground1", &recipe, nullptr);
        auto* level = new GenericLevel(n, recipe);
        level->retain();
        built.push_back(level);
        return level;
    });
    auto playing = [this] { return dynamic_cast<Level*>(game()->level->levelNode()); };
    SelectLevel* select = open(1);
    tap(buttonCentre(select, 1));
    seconds(1.5f);
    ASSERT_EQ(built.size(), 1u);

    struct Case {
        const char* what;
        float beforePause;  // seconds from the death
    };
    // The death delay is 1 s: the retry falls due during the restart's fade, or after it.
    for (const Case& c : {Case{"late", 0.8f}, Case{"early", 0.1f}}) {
        SCOPED_TRACE(c.what);
        const size_t before = built.size();
        seconds(1);
        playing()->loseLevel(1.0f);
        seconds(c.beforePause);
        game()->pauseGame();
        auto* hud = dynamic_cast<InGameMenu*>(find(10));
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(hud->isPauseMenuVisible());
        tapNode(hud->resetButton);
        seconds(2.5f);
        EXPECT_EQ(built.size(), before + 1);
        EXPECT_EQ(playing(), built.back());
        EXPECT_FALSE(gx::GxDirector::sharedDirector()->isPaused());
    }
    // And the retry alone, without a restart.
    playing()->loseLevel(1.0f);
    seconds(3);
    EXPECT_EQ(playing(), built.back());

    std::vector<unsigned> held;
    for (Level* level : built) held.push_back(level->referenceCount);
    ASSERT_EQ(held.size(), 4u);
    EXPECT_EQ(held, (std::vector<unsigned>{1, 1, 1, held.back()}));
    EXPECT_GT(held.back(), 1u);
    for (Level* level : built) level->release();
}

}  // namespace
