// Every control of the level's HUD and pause panel at every moment a player meets it: a click of
// the mouse, sent as SDL events to the offscreen window, acts exactly when the control is drawn.
// "Drawn" is read from the frame: the pixels at the control change when it is left out. Then the
// rating dialog: the arrow keys with the ring on each of its controls, and clicks on each control
// drawn and on the space between them, before and after a star is chosen.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/menu_item_toggle.h"
#include "engine/scene/scene.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/level/level.h"
#include "game/levels/level_classes.h"
#include "game/screens/alert_layer.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/main_menu.h"
#include "game/screens/progress.h"
#include "game/services/linux_services.h"
#include "tests/game/screens/menu_fixture.h"
#include "tests/game/screens/placement.h"
#include "tests/support/sdl_input.h"

namespace {

class DrawnControlsTest : public kxtest::MenuTest {
protected:
    bool drawsThroughWindow() const override { return true; }
    int surfaceWidth() const override { return 640; }
    int surfaceHeight() const override { return 480; }

    gx::GxDirector* director() { return gx::GxDirector::sharedDirector(); }
    // The HUD of the game's level, also while a transition still brings its scene in.
    InGameMenu* hudOfLevel() {
        gx::GxNode* node = game()->level ? game()->level->levelNode() : nullptr;
        gx::GxNode* scene = node ? node->getParent() : nullptr;
        return scene ? dynamic_cast<InGameMenu*>(scene->getChildByTag(InGameMenu::kTag)) : nullptr;
    }
    Level* levelNow() {
        gx::GxNode* node = game()->level ? game()->level->levelNode() : nullptr;
        return dynamic_cast<Level*>(node);
    }
    void freeze(bool frozen) { director()->getScheduler()->setTimeScale(frozen ? 0.0f : 1.0f); }

    // Plays on until the level's own scene runs (no transition) with its HUD this far into its
    // entry.
    void untilEntry(float elapsed) {
        for (int i = 0; i < 900; ++i) {
            InGameMenu* hud = hudOfLevel();
            if (hud && hud->getParent() == running() && !game()->isSceneInTransition() &&
                hud->entryElapsed() >= elapsed)
                return;
            frames(1);
        }
        FAIL() << "the level's HUD never reached " << elapsed << " s of its entry";
    }
    void startLevel(int number) {
        // Whatever a click before asked for (a pause) is not carried into the next moment.
        if (game()->isPauseWanted()) game()->resumeGame();
        freeze(false);
        game()->checkPoint = 0;
        game()->playingLevel = number;
        show(game()->createLevelScene(number));
    }

    SDL_Point windowPixel(const gx::GxPoint& p) { return kxtest::windowPixel(p, window->getHeight()); }
    void mouseEvent(Uint32 type, const SDL_Point& at) {
        kxtest::pushMouse(type, at);
        window->pumpEvents();
    }
    // The pointer moves there, the left button goes down and comes up.
    void clickAt(const gx::GxPoint& p) {
        const SDL_Point at = windowPixel(p);
        mouseEvent(SDL_MOUSEMOTION, at);
        frames(1);
        mouseEvent(SDL_MOUSEBUTTONDOWN, at);
        frames(1);
        mouseEvent(SDL_MOUSEBUTTONUP, at);
        frames(1);
    }
    static gx::GxPoint middleOf(gx::GxNode* node) {
        const gx::GxSize size = node->getContentSize();
        return node->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2));
    }

    // The pixels of the control's box that change when it is left out of the frame.
    int drawnPixels(gx::GxNode* control) {
        const gx::GxSize size = control->getContentSize();
        const gx::GxPoint a = control->convertToWorldSpace(gx::GxPoint(0, 0));
        const gx::GxPoint b = control->convertToWorldSpace(gx::GxPoint(size.width, size.height));
        gx::GxEGLView* glView = gx::GxEGLView::sharedOpenGLView();
        const gx::GxRect& port = glView->getViewPortRect();
        const int width = window->getWidth(), height = window->getHeight();
        const int x0 =
            std::max(0, static_cast<int>(std::min(a.x, b.x) * glView->getScaleX() + port.origin.x));
        const int x1 =
            std::min(width - 1, static_cast<int>(std::max(a.x, b.x) * glView->getScaleX() + port.origin.x));
        const int y0 =
            std::max(0, static_cast<int>(std::min(a.y, b.y) * glView->getScaleY() + port.origin.y));
        const int y1 =
            std::min(height - 1, static_cast<int>(std::max(a.y, b.y) * glView->getScaleY() + port.origin.y));
        const bool was = control->isVisible();
        const std::vector<uint8_t> with = drawFrame();
        control->setVisible(false);
        const std::vector<uint8_t> without = drawFrame();
        control->setVisible(was);
        int changed = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const size_t i = (static_cast<size_t>(y) * width + x) * 4;
                for (size_t c = 0; c < 3; ++c)
                    if (std::abs(with[i + c] - without[i + c]) > 24) {
                        ++changed;
                        break;
                    }
            }
        return changed;
    }
};

struct HudControl {
    const char* name;
    gx::GxMenuItem* (*item)(InGameMenu*);
    // Ends the moment when it acts: the moment is reached again for what follows.
    bool ends;
};

const HudControl kHudControls[] = {
    {"left", [](InGameMenu* m) -> gx::GxMenuItem* { return m->leftButton; }, false},
    {"right", [](InGameMenu* m) -> gx::GxMenuItem* { return m->rightButton; }, false},
    {"jump", [](InGameMenu* m) -> gx::GxMenuItem* { return m->jumpButton; }, false},
    {"sound", [](InGameMenu* m) -> gx::GxMenuItem* { return m->soundToggle; }, false},
    {"pause", [](InGameMenu* m) -> gx::GxMenuItem* { return m->pauseButton; }, true},
    {"resume", [](InGameMenu* m) -> gx::GxMenuItem* { return m->resumeButton; }, true},
    {"restart", [](InGameMenu* m) -> gx::GxMenuItem* { return m->resetButton; }, true},
    {"exit", [](InGameMenu* m) -> gx::GxMenuItem* { return m->exitButton; }, true},
};

TEST_F(DrawnControlsTest, EveryHudControlActsExactlyWhileItIsDrawn) {
    registerLevelClasses();
    provideLevel(1);
    struct Moment {
        const char* name;
        std::function<void()> reach;
    };
    const Moment moments[] = {
        {"level start, 1 s",
         [&] {
             startLevel(1);
             untilEntry(1.0f);
         }},
        {"the title fading, 3.3 s",
         [&] {
             startLevel(1);
             untilEntry(3.3f);
         }},
        {"playing, 4 s",
         [&] {
             startLevel(1);
             untilEntry(4.0f);
         }},
        {"respawn, 1 s",
         [&] {
             startLevel(1);
             untilEntry(4.0f);
             levelNow()->loseLevel(0.0f);
             frames(2);
             untilEntry(1.0f);
         }},
        {"Restart, 1 s",
         [&] {
             startLevel(1);
             untilEntry(4.0f);
             hudOfLevel()->onRestart();
             frames(2);
             untilEntry(1.0f);
         }},
        {"level 50's start teleport, 0.4 s",
         [&] {
             startLevel(50);
             untilEntry(0.4f);
         }},
        {"level 50 out of its teleport, 1.5 s",
         [&] {
             startLevel(50);
             untilEntry(1.5f);
         }},
        {"boss level 15, 1 s",
         [&] {
             startLevel(15);
             untilEntry(1.0f);
         }},
        {"boss level 15, 4 s",
         [&] {
             startLevel(15);
             untilEntry(4.0f);
         }},
        {"paused at 4 s",
         [&] {
             startLevel(1);
             untilEntry(4.0f);
             game()->pauseGame();
             frames(2);
         }},
        {"paused at 1 s",
         [&] {
             startLevel(1);
             untilEntry(1.0f);
             game()->pauseGame();
             frames(2);
         }},
    };
    int drawnCount = 0, notDrawnCount = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        // Each control that ends the moment gets a moment of its own; the others share one.
        std::vector<bool> tried(std::size(kHudControls), false);
        for (int pass = 0; pass < static_cast<int>(std::size(kHudControls)) &&
                           std::find(tried.begin(), tried.end(), false) != tried.end();
             ++pass) {
            moment.reach();
            freeze(true);
            InGameMenu* hud = hudOfLevel();
            ASSERT_NE(hud, nullptr);
            std::vector<int> pixels;
            for (const HudControl& c : kHudControls)
                pixels.push_back(c.item(hud) ? drawnPixels(c.item(hud)) : 0);
            for (size_t k = 0; k < std::size(kHudControls); ++k) {
                if (tried[k]) continue;
                const HudControl& c = kHudControls[k];
                SCOPED_TRACE(c.name);
                gx::GxMenuItem* item = c.item(hud);
                ASSERT_NE(item, nullptr);
                const bool drawn = pixels[k] >= 12;
                tried[k] = true;
                const SDL_Point at = windowPixel(middleOf(item));
                const gx::GxScene* scene = running();
                const bool pauseWanted = game()->isPauseWanted();
                const unsigned sound = hud->soundToggle->getSelectedIndex();
                mouseEvent(SDL_MOUSEMOTION, at);
                frames(1);
                mouseEvent(SDL_MOUSEBUTTONDOWN, at);
                frames(1);
                const ControlState held = hud->touchControls();
                mouseEvent(SDL_MOUSEBUTTONUP, at);
                frames(1);
                bool acted = false;
                const std::string name = c.name;
                if (name == "left") acted = held.left;
                if (name == "right") acted = held.right;
                if (name == "jump") acted = held.jump;
                if (name == "sound") acted = hud->soundToggle->getSelectedIndex() != sound;
                if (name == "pause") acted = !pauseWanted && game()->isPauseWanted();
                if (name == "resume") acted = pauseWanted && !game()->isPauseWanted();
                if (name == "restart" || name == "exit")
                    acted = running() != scene || game()->isSceneInTransition();
                std::printf("[hud] %-36s %-8s drawn %-3s (%4d px) acts %s\n", moment.name, c.name,
                            drawn ? "yes" : "no", pixels[k], acted ? "yes" : "no");
                EXPECT_EQ(acted, drawn) << pixels[k] << " pixels drawn";
                (drawn ? drawnCount : notDrawnCount)++;
                if (name == "sound" && acted) {
                    // Back as it was.
                    mouseEvent(SDL_MOUSEBUTTONDOWN, at);
                    frames(1);
                    mouseEvent(SDL_MOUSEBUTTONUP, at);
                    frames(1);
                }
                // What changed the moment (or did what it should not) leaves the rest to a new one.
                if (acted && (c.ends || !drawn)) break;
            }
            freeze(false);
        }
    }
    // Both sides of the rule were met.
    EXPECT_GT(drawnCount, 10);
    EXPECT_GT(notDrawnCount, 10);
    if (director()->isPaused()) director()->resume();
}

// The main menu's buttons fade in after the title: until they are drawn a click on any of them
// does nothing; drawn, each acts.
TEST_F(DrawnControlsTest, TheMainMenusButtonsActOnceFadedIn) {
    auto menuItems = [this] {
        std::vector<gx::GxMenuItem*> items;
        auto* main = dynamic_cast<MainMenu*>(firstChild());
        if (!main || !main->menu) return items;
        gx::GxArray* children = main->menu->getChildren();
        for (unsigned i = 0; i < children->count(); ++i)
            if (auto* item =
                    dynamic_cast<gx::GxMenuItem*>(static_cast<gx::GxNode*>(children->objectAtIndex(i))))
                items.push_back(item);
        return items;
    };
    // Launched anew, played this far; what a click on the item then did.
    auto clickAfter = [&](float elapsed, size_t index, int* pixels) {
        for (int kind = 1; kind <= 16; ++kind) game()->closeAlert(kind);
        show(MainMenu::scene());
        seconds(elapsed);
        auto* main = dynamic_cast<MainMenu*>(firstChild());
        EXPECT_NE(main, nullptr);
        if (!main) return false;
        const std::vector<gx::GxMenuItem*> items = menuItems();
        EXPECT_LT(index, items.size());
        if (index >= items.size()) return false;
        freeze(true);
        *pixels = drawnPixels(items[index]);
        const gx::GxScene* scene = running();
        const size_t opened = outside.size();
        clickAt(middleOf(items[index]));
        bool alert = false;
        for (int kind = 1; kind <= 16; ++kind) alert = alert || game()->hasAlert(kind);
        const bool acted =
            !main->menu->isEnabled() || outside.size() != opened || alert || running() != scene;
        freeze(false);
        return acted;
    };
    show(MainMenu::scene());
    const size_t count = menuItems().size();
    ASSERT_GE(count, 6u);
    for (float elapsed : {0.6f, 2.5f}) {
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(std::to_string(elapsed) + " s, item " + std::to_string(i));
            int pixels = 0;
            const bool acted = clickAfter(elapsed, i, &pixels);
            const bool drawn = pixels >= 12;
            std::printf("[main menu] %.1f s item %zu drawn %-3s (%4d px) acts %s\n", elapsed, i,
                        drawn ? "yes" : "no", pixels, acted ? "yes" : "no");
            EXPECT_EQ(drawn, elapsed > 2.0f);
            EXPECT_EQ(acted, drawn);
        }
    }
}

// The keyboard through the Linux controller bridge, as the desktop game reads it.
class RatingDialogInputTest : public DrawnControlsTest {
protected:
    void SetUp() override {
        DrawnControlsTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        game()->setControllerBridge(std::make_unique<LinuxControllerBridge>());
        controller = nullptr;
        game()->controllers()->lookForControllers();
    }
    void TearDown() override {
        DrawnControlsTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }
    void press(SDL_Keycode sym) {
        kxtest::sendKey(sym, true);
        kxtest::sendKey(sym, false);
        frames(1);
    }
    AlertLayer* open() {
        for (int kind = 1; kind <= 16; ++kind) game()->closeAlert(kind);
        game()->screenArrivesSettled = true;
        show(Progress::scene());
        game()->screenArrivesSettled = false;
        seconds(0.2f);
        game()->showAlert(kAlertRating, 0);
        seconds(0.4f);
        return dynamic_cast<AlertLayer*>(game()->alertOfKind(kAlertRating));
    }
    gx::GxMenuItem* star(AlertLayer* alert, int n) {
        return dynamic_cast<gx::GxMenuItem*>(alert->starMenu->getChildByTag(kFocusAlertStars + n - 1));
    }
    // The stars drawn chosen, from the left.
    int starsShown(AlertLayer* alert) {
        int shown = 0;
        for (int n = 1; n <= 5; ++n) shown += star(alert, n)->isSelected() ? 1 : 0;
        return shown;
    }
};

// The ring on a star: Left and Right step the rating and the ring goes with it. On the close
// button or the confirm button they move the ring as elsewhere, and the rating stays.
TEST_F(RatingDialogInputTest, TheArrowsStepTheRatingOnlyWithTheRingOnTheStars) {
    struct Case {
        const char* name;
        SDL_Keycode toControl;  // from the second star
        int control;
        SDL_Keycode arrow;
        int focusAfter;
        int ratingAfter;
    };
    const Case cases[] = {
        {"stars, Left", 0, kFocusAlertStars + 1, SDLK_LEFT, kFocusAlertStars, 1},
        {"stars, Right", 0, kFocusAlertStars + 1, SDLK_RIGHT, kFocusAlertStars + 2, 3},
        {"close, Left", SDLK_UP, kFocusAlertClose, SDLK_LEFT, kFocusAlertStars + 1, 2},
        {"close, Right", SDLK_UP, kFocusAlertClose, SDLK_RIGHT, kFocusAlertClose, 2},
        {"confirm, Left", SDLK_DOWN, kFocusAlertGreen, SDLK_LEFT, kFocusAlertGreen, 2},
        {"confirm, Right", SDLK_DOWN, kFocusAlertGreen, SDLK_RIGHT, kFocusAlertGreen, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlertLayer* alert = open();
        ASSERT_NE(alert, nullptr);
        if (game()->focusTag == 0) press(SDLK_DOWN);  // the first key only shows the ring
        ASSERT_EQ(game()->focusTag, kFocusAlertStars);
        press(SDLK_RIGHT);
        ASSERT_EQ(alert->rating, 2);
        ASSERT_EQ(game()->focusTag, kFocusAlertStars + 1);
        if (c.toControl) press(c.toControl);
        ASSERT_EQ(game()->focusTag, c.control);
        press(c.arrow);
        EXPECT_EQ(game()->focusTag, c.focusAfter);
        EXPECT_EQ(alert->rating, c.ratingAfter);
        EXPECT_EQ(starsShown(alert), c.ratingAfter);
    }
}

// Clicks: the confirm button is drawn from the start and does nothing until a star is chosen; a
// click where no control is drawn changes nothing, before a star or after one; a star rates, the
// confirm button then sends, the close button closes.
TEST_F(RatingDialogInputTest, AClickActsOnlyOnAControlDrawnAndAble) {
    AlertLayer* alert = open();
    ASSERT_NE(alert, nullptr);
    gx::GxMenuItem* confirm = alert->greenButton;
    ASSERT_NE(confirm, nullptr);
    freeze(true);
    EXPECT_GE(drawnPixels(confirm), 12) << "no confirm button drawn before a star";
    freeze(false);
    EXPECT_FALSE(confirm->isEnabled());

    const gx::GxPoint button = middleOf(confirm);
    const gx::GxRect box = kxtest::worldRect(alert->box);
    const gx::GxRect row = kxtest::worldRect(star(alert, 5));
    struct Place {
        const char* name;
        gx::GxPoint at;
    };
    const Place empty[] = {
        {"beside the confirm button", gx::GxPoint(box.getMinX() + 0.08f * box.size.width, button.y)},
        {"below the confirm button", gx::GxPoint(button.x, box.getMinY() - 10)},
        {"right of the last star",
         gx::GxPoint(box.getMaxX() - 0.04f * box.size.width, row.origin.y + row.size.height / 2)},
        {"above the stars", gx::GxPoint(middleOf(star(alert, 3)).x, row.getMaxY() + 30)},
        {"the confirm button, unable", button},
    };
    auto expectNothing = [&](int rating) {
        for (const Place& p : empty) {
            SCOPED_TRACE(p.name);
            if (p.at.x == button.x && p.at.y == button.y && rating > 0) continue;
            clickAt(p.at);
            EXPECT_EQ(alert->rating, rating);
            EXPECT_EQ(starsShown(alert), rating);
            EXPECT_TRUE(game()->hasAlert(kAlertRating));
            EXPECT_EQ(confirm->isEnabled(), rating > 0);
        }
    };
    expectNothing(0);
    EXPECT_TRUE(outside.empty());

    // A star rates; the space around stays dead.
    clickAt(middleOf(star(alert, 2)));
    EXPECT_EQ(alert->rating, 2);
    EXPECT_TRUE(confirm->isEnabled());
    expectNothing(2);
    clickAt(middleOf(star(alert, 4)));
    EXPECT_EQ(alert->rating, 4);
    expectNothing(4);
    clickAt(middleOf(star(alert, 2)));
    EXPECT_EQ(alert->rating, 2);

    // Two stars sent: the feedback page opens and the dialog closes.
    clickAt(button);
    EXPECT_FALSE(game()->hasAlert(kAlertRating));
    EXPECT_EQ(std::count(outside.begin(), outside.end(), "support"), 1);

    // The close button closes without a rating.
    alert = open();
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->cancelButton, nullptr);
    const size_t opened = outside.size();
    clickAt(middleOf(alert->cancelButton));
    EXPECT_FALSE(game()->hasAlert(kAlertRating));
    EXPECT_EQ(outside.size(), opened);
}

}  // namespace
