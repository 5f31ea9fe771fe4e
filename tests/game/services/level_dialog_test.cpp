// A dialog over a level, as a player meets it on a full disk: the window is closed while the
// progress is on no disk, and the question whether to quit and lose it comes over the level in
// each state the level can be in (playing, paused, the ball bursting, respawning, arriving, in
// the start teleport, winning, the next level flipping in). The question pauses the level first,
// is drawn on top (read back from the window's frame), and takes every key, click and controller
// button until it is answered; nothing behind it moves and nothing removes it. Every input is a
// real SDL event through the window and the Linux controller bridge.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/files/user_default.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/platform/application.h"
#include "engine/platform/eagl_view.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/scene.h"
#include "game/core/app_controller.h"
#include "game/core/app_delegate.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/level/level.h"
#include "game/levels/level_classes.h"
#include "game/objects/player.h"
#include "game/screens/alert_layer.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/select_level.h"
#include "game/services/linux_services.h"
#include "tests/game/screens/menu_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/sdl_input.h"
#include "tests/support/store_pairs.h"

namespace {

class LevelDialogTest : public kxtest::MenuTest {
protected:
    bool drawsThroughWindow() const override { return true; }
    void SetUp() override {
        // The offscreen window never has the desktop's focus, without which SDL drops the
        // controller's input as meant for another program.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        MenuTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        gx::GxApplication::takeQuitRequest();
        game()->setControllerBridge(std::make_unique<LinuxControllerBridge>());
        controller = nullptr;
        game()->controllers()->lookForControllers();
        registerLevelClasses();
        for (int n : {1, 2}) provideLevel(n);
    }
    void TearDown() override {
        unplugPad();
        if (window) window->setLifecycle(nullptr);
        MenuTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }

    // Data, state and cache folders on one full disk, progress made that no save can keep, and
    // the window's close asking the game through the application's lifecycle.
    bool progressOnNoDisk(std::string* why) {
        const std::string home = temp.path() + "/home";
        std::filesystem::create_directories(home);
        if (!disk.mountOver(home, why)) return false;
        for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            const std::string dir = home + "/" + name;
            std::filesystem::create_directories(dir + "/krullex4");
            ::setenv(name, dir.c_str(), 1);
        }
        store = home + "/XDG_DATA_HOME/krullex4/UserDefaults.plist";
        disk.fill();
        gx::GxUserDefault::purgeSharedUserDefault();
        defaults()->setBoolForKey("Krullex4_player_age_selected", true);
        game()->loadProgress();
        game()->currentLevel = 60;
        game()->totalStars = 900;
        game()->saveProgress();
        for (int frame = 0; frame < 120; ++frame) gx::GxUserDefault::flushPendingChanges();
        window->setLifecycle(&lifecycle);
        return gx::GxUserDefault::progressOnlyInMemory();
    }

    gx::GxDirector* director() { return gx::GxDirector::sharedDirector(); }
    AlertLayer* question() { return dynamic_cast<AlertLayer*>(game()->alertOfKind(kAlertQuitUnsaved)); }
    Level* level() {
        gx::GxNode* node = game()->level ? game()->level->levelNode() : nullptr;
        return dynamic_cast<Level*>(node);
    }
    // The HUD of the game's level, also while a transition still brings its scene in.
    InGameMenu* levelHud() {
        gx::GxNode* node = level();
        gx::GxNode* scene = node ? node->getParent() : nullptr;
        return scene ? dynamic_cast<InGameMenu*>(scene->getChildByTag(InGameMenu::kTag)) : nullptr;
    }

    // Pumps the window's events as the main loop does, then a frame.
    void pump() {
        if (ended || !window->pumpEvents()) ended = true;
        frames(1);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window->window());
        SDL_PushEvent(&e);
    }
    // The window's close button: its close event, then the quit SDL makes of it.
    void closeWindow() {
        windowEvent(SDL_WINDOWEVENT_CLOSE);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        pump();
    }
    void press(SDL_Keycode sym) {
        kxtest::sendKey(sym, true);
        kxtest::sendKey(sym, false);
        pump();
    }
    void holdKey(SDL_Keycode sym, float hold) {
        kxtest::sendKey(sym, true);
        pump();
        seconds(hold);
        kxtest::sendKey(sym, false);
        pump();
    }
    // The window takes a new size: its layout, and the game's (the application's part).
    void resizeWindow(int width, int height) {
        SDL_SetWindowSize(window->window(), width, height);
        pump();
        if (!gx::GxApplication::sharedApplication() &&
            applyFrameLayout(gx::GxSize(static_cast<float>(width), static_cast<float>(height))))
            game()->relayoutScreen();
        frames(2);
    }
    SDL_Point windowPoint(const gx::GxPoint& p) { return kxtest::windowPixel(p, window->getHeight()); }
    void mouse(Uint32 type, const SDL_Point& at) {
        kxtest::pushMouse(type, at);
        pump();
    }
    // The pointer moves to a design point, the left button goes down and comes up.
    void click(const gx::GxPoint& p) {
        const SDL_Point at = windowPoint(p);
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) mouse(type, at);
    }
    static gx::GxPoint centreOf(gx::GxNode* node) {
        const gx::GxSize size = node->getContentSize();
        return node->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2));
    }
    void plugPad() {
        ASSERT_TRUE(pad.plug()) << SDL_GetError();
        frames(1);
        ASSERT_TRUE(game()->controllers()->isController());
    }
    void unplugPad() { pad.unplug(); }
    void holdPad(SDL_GameControllerButton button, float hold) {
        pad.setButton(button, true);
        pump();
        seconds(hold);
        pad.setButton(button, false);
        pump();
    }

    // The colour drawn at a design point of the last frame read back.
    std::array<int, 3> colourAt(const std::vector<uint8_t>& pixels, const gx::GxPoint& p) {
        gx::GxEGLView* glView = gx::GxEGLView::sharedOpenGLView();
        const gx::GxRect& port = glView->getViewPortRect();
        const int x = static_cast<int>(p.x * glView->getScaleX() + port.origin.x);
        const int y = static_cast<int>(p.y * glView->getScaleY() + port.origin.y);
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(window->getWidth()) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // The question is drawn whole on top of whatever the level shows: its box at full size in
    // the middle of the screen, its cream inside and both buttons in their colours, as they are
    // drawn over a plain menu.
    testing::AssertionResult questionDrawnOnTop() {
        AlertLayer* dialog = question();
        if (!dialog) return testing::AssertionFailure() << "no question";
        const std::vector<uint8_t> pixels = drawFrame();
        const gx::GxSize box = dialog->box->getContentSize();
        const gx::GxPoint corner = dialog->box->convertToWorldSpace(gx::GxPoint(0, 0));
        const gx::GxPoint far = dialog->box->convertToWorldSpace(gx::GxPoint(box.width, box.height));
        if (far.x - corner.x < 0.5f * box.width * dialog->box->getScale())
            return testing::AssertionFailure() << "the box is drawn at scale " << dialog->box->getScale();
        struct Spot {
            const char* what;
            gx::GxPoint at;
            std::array<int, 3> colour;
        };
        // Beside each button, inside its back; inside the box below its top edge.
        auto besideLabel = [](gx::GxNode* button) {
            return button->convertToWorldSpace(gx::GxPoint(-14, button->getContentSize().height / 2));
        };
        const Spot spots[] = {
            {"the box", dialog->box->convertToWorldSpace(gx::GxPoint(box.width / 2, box.height - 22)),
             boxColour},
            {"Try again", besideLabel(dialog->greenButton), greenColour},
            {"Quit and lose it", besideLabel(dialog->greyButton), greyColour},
        };
        for (const Spot& spot : spots) {
            const std::array<int, 3> c = colourAt(pixels, spot.at);
            for (int k = 0; k < 3; ++k)
                if (std::abs(c[k] - spot.colour[k]) > 24)
                    return testing::AssertionFailure()
                           << spot.what << " drawn " << c[0] << "," << c[1] << "," << c[2] << " instead of "
                           << spot.colour[0] << "," << spot.colour[1] << "," << spot.colour[2];
        }
        return testing::AssertionSuccess();
    }

    // What moves in a level: its scene, its state, its clock and its ball.
    struct Behind {
        gx::GxScene* scene = nullptr;
        LevelInterface* level = nullptr;
        int state = 0;
        float clock = 0;
        gx::GxPoint ball;
        bool operator==(const Behind& o) const {
            return scene == o.scene && level == o.level && state == o.state && clock == o.clock &&
                   ball.x == o.ball.x && ball.y == o.ball.y;
        }
    };
    Behind behind() {
        Behind b;
        b.scene = running();
        b.level = game()->level;
        Level* l = level();
        if (!l) return b;
        b.state = l->state;
        b.clock = game()->levelTime;
        if (l->player && l->player->node) b.ball = l->player->node->getPosition();
        return b;
    }

    // The colours of the question's box and buttons as drawn over the main menu.
    void measureQuestionColours() {
        show(game()->buildScene(kScreenMainMenu));
        seconds(0.5f);
        closeWindow();
        seconds(0.3f);
        AlertLayer* dialog = question();
        ASSERT_NE(dialog, nullptr);
        const std::vector<uint8_t> pixels = drawFrame();
        const gx::GxSize box = dialog->box->getContentSize();
        auto besideLabel = [](gx::GxNode* button) {
            return button->convertToWorldSpace(gx::GxPoint(-14, button->getContentSize().height / 2));
        };
        boxColour =
            colourAt(pixels, dialog->box->convertToWorldSpace(gx::GxPoint(box.width / 2, box.height - 22)));
        greenColour = colourAt(pixels, besideLabel(dialog->greenButton));
        greyColour = colourAt(pixels, besideLabel(dialog->greyButton));
        screenshot("level_dialogs/over_the_main_menu");
        dialog->close();
        frames(2);
        // The box is cream, Try again green, Quit and lose it grey.
        EXPECT_GT(boxColour[0], 180);
        EXPECT_GT(greenColour[1], greenColour[0] + 40);
        EXPECT_LT(std::abs(greyColour[0] - greyColour[2]), 30);
    }

    kxtest::FullDisk disk;
    std::string store;
    AppController app;
    gx::GxAppLifecycle lifecycle{&app};
    std::array<int, 3> boxColour{}, greenColour{}, greyColour{};
    bool ended = false;
    kxtest::VirtualPad pad;
};

// The states a level can be in when the window is closed, each reached from a fresh level.
struct LevelMoment {
    const char* name;
    std::function<void()> reach;
    // The pause panel shows under the question (the ball out of its teleport: at once).
    bool panelAtOnce;
};

constexpr int kLevelMomentCount = 8;

// One state a test, so that the shards share them out.
class LevelDialogStateTest : public LevelDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelDialogStateTest, TheQuitQuestionHoldsTheLevelAndTakesEveryInput) {
    std::string why;
    if (!progressOnNoDisk(&why)) GTEST_SKIP() << why;
    measureQuestionColours();
    if (HasFatalFailure()) return;

    auto arrive = [&](int number) {
        game()->checkPoint = 0;
        game()->playingLevel = number;
        show(game()->createLevelScene(number));
        seconds(0.6f);
        ASSERT_EQ(game()->currentScreen, kScreenLevel);
    };
    auto untilArriving = [&] {
        for (int i = 0; i < 600 && !game()->isLevelArriving(); ++i) frames(1);
        ASSERT_TRUE(game()->isLevelArriving());
    };
    const LevelMoment moments[kLevelMomentCount] = {
        {"level 66 playing",
         [&] {
             arrive(66);
             seconds(0.4f);
         },
         true},
        {"paused with Escape",
         [&] {
             arrive(1);
             press(SDLK_ESCAPE);
             ASSERT_TRUE(levelHud()->isPauseMenuVisible());
         },
         true},
        {"the ball bursting",
         [&] {
             arrive(1);
             level()->player->die();
             seconds(0.1f);
         },
         true},
        {"respawning",
         [&] {
             arrive(1);
             level()->loseLevel(0.0f);
             untilArriving();
             seconds(0.1f);
         },
         true},
        {"arriving from the level selection",
         [&] {
             show(SelectLevel::scene(1));
             seconds(0.5f);
             game()->playingLevel = 2;
             game()->startLevel(2);
             untilArriving();
             seconds(0.2f);
         },
         true},
        {"level 50's ball in its start teleport",
         [&] {
             arrive(50);
             ASSERT_TRUE(level()->isBallAppearing());
         },
         false},
        {"winning",
         [&] {
             arrive(1);
             level()->winLevel(0.0f);
             seconds(0.2f);
         },
         true},
        {"the next level flipping in",
         [&] {
             arrive(1);
             level()->winLevel(0.0f);
             untilArriving();
             seconds(0.2f);
         },
         true},
    };

    // Every input the question may meet; none of them answers it (the disk stays full).
    // Every input the question may meet. None answers it for good: the disk stays full, and
    // Try again asks again (a new question), which shows the press reached the question.
    struct Input {
        const char* name;
        std::function<void()> give;
        bool asksAgain;
    };
    const Input inputs[] = {
        {"Escape: Try again", [&] { press(SDLK_ESCAPE); }, true},
        {"Enter: Try again", [&] { press(SDLK_RETURN); }, true},
        {"Right held", [&] { holdKey(SDLK_RIGHT, 0.25f); }, false},
        {"Left to Quit and lose it, Right back",
         [&] {
             press(SDLK_LEFT);
             EXPECT_EQ(game()->focusTag, kFocusAlertGrey);
             press(SDLK_RIGHT);
             EXPECT_EQ(game()->focusTag, kFocusAlertGreen);
         },
         false},
        {"Space held", [&] { holdKey(SDLK_SPACE, 0.2f); }, false},
        {"Down and Up",
         [&] {
             press(SDLK_DOWN);
             press(SDLK_UP);
         },
         false},
        {"Escape then Enter",
         [&] {
             press(SDLK_ESCAPE);
             press(SDLK_RETURN);
         },
         true},
        {"a click on empty space", [&] { click(gx::GxPoint(40, 40)); }, false},
        {"a click in the box beside its buttons",
         [&] {
             AlertLayer* dialog = question();
             click(dialog->box->convertToWorldSpace(gx::GxPoint(12, 12)));
         },
         false},
        {"a click where the panel's Resume is", [&] { click(centreOf(levelHud()->resumeButton)); }, false},
        {"a click where the pause button is", [&] { click(centreOf(levelHud()->pauseButton)); }, false},
        {"a click on Try again", [&] { click(centreOf(question()->greenButton)); }, true},
        {"the window closed again", [&] { closeWindow(); }, false},
        {"the window's focus lost and back",
         [&] {
             windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
             pump();
             windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
             pump();
         },
         false},
        {"the window resized to 16:9 and back",
         [&] {
             resizeWindow(512, 288);
             EXPECT_TRUE(questionDrawnOnTop());
             resizeWindow(512, 384);
         },
         false},
        {"the controller's Start", [&] { holdPad(SDL_CONTROLLER_BUTTON_START, 0); }, false},
        {"the controller's pad right held", [&] { holdPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0.25f); }, false},
        {"the controller's B", [&] { holdPad(SDL_CONTROLLER_BUTTON_B, 0); }, false},
        {"the controller's A: Try again", [&] { holdPad(SDL_CONTROLLER_BUTTON_A, 0); }, true},
    };

    const LevelMoment& moment = moments[GetParam()];
    SCOPED_TRACE(moment.name);
    {
        mouse(SDL_MOUSEMOTION, SDL_Point{1, 1});  // the mouse in use: no focus shown
        moment.reach();
        ASSERT_NE(levelHud(), nullptr) << "no level";
        closeWindow();
        ASSERT_FALSE(ended);
        AlertLayer* dialog = question();
        ASSERT_NE(dialog, nullptr) << "the window's close asked nothing";
        // The question paused the level first; a scene on its way in arrived at once.
        EXPECT_FALSE(game()->isSceneChanging());
        EXPECT_EQ(game()->currentScreen, kScreenLevel);
        EXPECT_TRUE(director()->isPaused());
        ASSERT_NE(levelHud(), nullptr);
        EXPECT_EQ(levelHud()->isPauseMenuVisible(), moment.panelAtOnce);
        const Behind held = behind();
        EXPECT_TRUE(questionDrawnOnTop());
        std::string picture = moment.name;
        for (char& c : picture)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        screenshot("level_dialogs/" + picture);

        for (const Input& input : inputs) {
            SCOPED_TRACE(input.name);
            if (std::string(input.name).find("controller") != std::string::npos && !pad.plugged()) plugPad();
            AlertLayer* before = question();
            input.give();
            frames(6);
            ASSERT_FALSE(ended) << "the game ended";
            ASSERT_NE(question(), nullptr) << "the question went";
            EXPECT_EQ(question() != before, input.asksAgain) << "Try again pressed or not";
            ASSERT_NE(levelHud(), nullptr) << "the level went";
            EXPECT_TRUE(director()->isPaused());
            EXPECT_TRUE(behind() == held) << "something moved behind the question";
            EXPECT_EQ(levelHud()->isPauseMenuVisible(), moment.panelAtOnce);
            // The focus, where there is one, is on the question.
            EXPECT_TRUE(game()->focusTag == 0 || game()->focusTag > kFocusAlerts) << game()->focusTag;
            EXPECT_TRUE(questionDrawnOnTop());
        }

        // The question goes as it goes when saves work again by themselves: the level stays
        // paused behind its panel, over the ball as it will be played, and the player plays on.
        question()->close();
        for (int i = 0; i < 300 && !levelHud()->isPauseMenuVisible(); ++i) frames(1);
        EXPECT_TRUE(director()->isPaused());
        EXPECT_TRUE(levelHud()->isPauseMenuVisible());
        if (level()->player && level()->player->node) {
            EXPECT_TRUE(level()->player->node->isVisible());
            EXPECT_GT(level()->player->node->getScaleX(), 0.99f);
        }
        press(SDLK_ESCAPE);
        EXPECT_FALSE(director()->isPaused());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryState, LevelDialogStateTest, ::testing::Range(0, kLevelMomentCount));

// Leaving the level: the window closed while the panel's Exit flips to the level selection.
// The question comes over the selection, which arrives at once, and stays there drawn.
TEST_F(LevelDialogTest, TheQuitQuestionAsTheLevelIsLeftStaysOverTheScreenThatComes) {
    std::string why;
    if (!progressOnNoDisk(&why)) GTEST_SKIP() << why;
    measureQuestionColours();
    if (HasFatalFailure()) return;
    game()->checkPoint = 0;
    game()->playingLevel = 1;
    show(game()->createLevelScene(1));
    seconds(0.6f);
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT}) press(key);
    ASSERT_EQ(game()->focusTag, kFocusPauseExit);
    press(SDLK_RETURN);
    seconds(0.3f);
    ASSERT_TRUE(game()->isSceneChanging());
    closeWindow();
    ASSERT_NE(question(), nullptr);
    EXPECT_FALSE(game()->isSceneChanging());
    EXPECT_EQ(game()->currentScreen, kScreenLevelSelect);
    seconds(2.0f);
    ASSERT_NE(question(), nullptr) << "the scene change took the question away";
    EXPECT_EQ(game()->currentScreen, kScreenLevelSelect);
    EXPECT_TRUE(questionDrawnOnTop());
    EXPECT_EQ(game()->focusTag, kFocusAlertGreen);
}

// The two answers, by the player's inputs over the level states where they went wrong: a click
// on "Quit and lose it" over level 66 at play ends the game and leaves the disk as it was, and
// Enter over level 50's start teleport, with room made, saves the session and ends the game.
class LevelDialogAnswerTest : public LevelDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelDialogAnswerTest, TheQuitQuestionsAnswerOverALevelDoesWhatItSays) {
    const bool keep = GetParam() == 1;
    std::string why;
    if (!progressOnNoDisk(&why)) GTEST_SKIP() << why;
    const int number = keep ? 50 : 66;
    game()->checkPoint = 0;
    game()->playingLevel = number;
    show(game()->createLevelScene(number));
    seconds(keep ? 0.3f : 1.5f);
    ASSERT_EQ(game()->currentScreen, kScreenLevel);
    if (keep) {
        ASSERT_TRUE(level()->isBallAppearing());
    }
    mouse(SDL_MOUSEMOTION, SDL_Point{1, 1});
    closeWindow();
    ASSERT_NE(question(), nullptr);
    ASSERT_FALSE(ended);
    if (keep) {
        disk.empty();
        press(SDLK_RIGHT);  // the first key shows the focus, on Try again
        EXPECT_EQ(game()->focusTag, kFocusAlertGreen);
        // Left in the queue as the window's own keys are: the quit the answer asks for with them.
        for (bool down : {true, false}) {
            SDL_Event key{};
            key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            key.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            key.key.keysym.sym = SDLK_RETURN;
            SDL_PushEvent(&key);
        }
    } else {
        click(centreOf(question()->greyButton));
    }
    for (int i = 0; i < 5 && !ended; ++i) pump();
    EXPECT_TRUE(ended) << "the game goes on";
    EXPECT_EQ(gx::GxUserDefault::progressOnlyInMemory(), !keep);
    std::map<std::string, int> saved;
    if (keep) {
        ASSERT_TRUE(kxtest::readStorePairs(store, &saved));
        EXPECT_EQ(saved["currentLevel"], 60);
        EXPECT_EQ(saved["totalStars"], 900);
    }
}

INSTANTIATE_TEST_SUITE_P(LoseOrKeep, LevelDialogAnswerTest, ::testing::Values(0, 1));

}  // namespace
