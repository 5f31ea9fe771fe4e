// The keyboard alone over the real screens and dialogs, read through the Linux controller bridge
// from synthesised key events: what Escape does where, the pause panel's focus, and the age
// question on first start.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/files/user_default.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/menu_item_toggle.h"
#include "engine/scene/scene.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/screens/alert_layer.h"
#include "game/screens/credits.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/main_menu.h"
#include "game/screens/options.h"
#include "game/screens/progress.h"
#include "game/screens/select_level.h"
#include "game/screens/shirts.h"
#include "game/services/linux_services.h"
#include "tests/game/screens/menu_fixture.h"
#include "tests/support/sdl_input.h"

namespace {

class KeyboardScreensTest : public kxtest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        game()->setControllerBridge(std::make_unique<LinuxControllerBridge>());
        controller = nullptr;
        game()->controllers()->lookForControllers();
    }
    void TearDown() override {
        MenuTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }
    void press(SDL_Keycode sym) {
        kxtest::sendKey(sym, true);
        kxtest::sendKey(sym, false);
        frames(1);
    }
    gx::GxDirector* director() { return gx::GxDirector::sharedDirector(); }
    InGameMenu* hud() { return dynamic_cast<InGameMenu*>(running()->getChildByTag(InGameMenu::kTag)); }
    // The items of the pause panel that show the focus.
    std::vector<int> focusedPanelItems() {
        std::vector<int> tags;
        for (int tag : {kFocusPauseExit, kFocusPauseRestart, kFocusPauseSound, kFocusPauseResume})
            if (auto* item = dynamic_cast<gx::GxMenuItem*>(find(tag)); item && item->hasFocus())
                tags.push_back(tag);
        return tags;
    }
    AlertLayer* alert(int kind) { return dynamic_cast<AlertLayer*>(running()->getChildByTag(1001 + kind)); }
};

// Whatever was pressed on the panel before, every pause starts on Resume, which neither
// restarts nor leaves the level nor switches the sound, and Escape then Enter plays on.
TEST_F(KeyboardScreensTest, EveryPauseFocusesTheSameHarmlessItem) {
    provideLevel(1);
    game()->playingLevel = 1;
    show(game()->createLevelScene(1));
    seconds(0.5f);
    ASSERT_EQ(game()->currentScreen, kScreenLevel);
    gx::GxScene* levelScene = running();

    struct Case {
        const char* name;
        std::vector<SDL_Keycode> beforeResume;  // pressed on the panel before it is left
    };
    const Case cases[] = {
        {"nothing pressed", {}},
        {"restart focused", {SDLK_LEFT, SDLK_LEFT}},
        {"exit focused", {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT}},
        {"sound switched twice", {SDLK_LEFT, SDLK_RETURN, SDLK_RETURN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(SDLK_ESCAPE);
        ASSERT_TRUE(director()->isPaused());
        ASSERT_TRUE(hud()->isPauseMenuVisible());
        EXPECT_EQ(game()->focusTag, kFocusPauseResume);
        EXPECT_EQ(focusedPanelItems(), std::vector<int>{kFocusPauseResume});
        for (SDL_Keycode key : c.beforeResume) press(key);
        press(SDLK_ESCAPE);
        EXPECT_FALSE(director()->isPaused());
        seconds(0.2f);
    }
    const float volume = gxaudio::AudioEngine::sharedEngine()->getEffectsVolume();
    press(SDLK_ESCAPE);
    press(SDLK_RETURN);
    seconds(1.0f);
    EXPECT_EQ(running(), levelScene);
    EXPECT_EQ(game()->currentScreen, kScreenLevel);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(hud()->isPauseMenuVisible());
    EXPECT_EQ(gxaudio::AudioEngine::sharedEngine()->getEffectsVolume(), volume);
}

// Escape is the keyboard's back: on a screen with a back button it does what that button does;
// the main menu has none.
TEST_F(KeyboardScreensTest, EscapeDoesWhatTheScreensBackButtonDoes) {
    struct Case {
        const char* name;
        std::function<gx::GxScene*()> build;
        GameScreen after;
    };
    const Case cases[] = {
        {"options", [] { return Options::scene(); }, kScreenMainMenu},
        {"progress", [] { return Progress::scene(); }, kScreenOptions},
        {"credits", [] { return Credits::scene(); }, kScreenOptions},
        {"level selection", [] { return SelectLevel::scene(1); }, kScreenMainMenu},
        {"ball skins", [] { return Shirts::scene(); }, kScreenMainMenu},
        {"main menu", [] { return MainMenu::scene(); }, kScreenMainMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.build());
        seconds(2.5f);
        press(SDLK_ESCAPE);
        press(SDLK_ESCAPE);  // during the transition: nothing more
        seconds(2.5f);
        EXPECT_EQ(game()->currentScreen, c.after);
        EXPECT_FALSE(director()->isPaused());
    }
}

// In a dialog Escape does what its close, cancel or "no" button does, and nothing where the
// dialog only confirms.
TEST_F(KeyboardScreensTest, EscapeInADialogIsItsCancelButton) {
    struct Case {
        int kind, parameter;
        bool closes;
    };
    const Case cases[] = {
        {kAlertResetProgress, 0, true},
        {kAlertCloudSyncQuestion, 0, true},
        {kAlertCloudProgressOffer, 0, true},
        {kAlertRating, 0, true},
        {kAlertNews, 0, true},
        {kAlertMerchandise, 0, true},
        {kAlertAgeQuestion, 0, false},
        {kAlertNewSkin, 5, false},
        {kAlertLockedSkin, 3, false},
    };
    game()->currentLevel = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        show(Progress::scene());
        seconds(1.5f);
        game()->showAlert(c.kind, c.parameter);
        seconds(0.3f);
        ASSERT_NE(alert(c.kind), nullptr);
        outside.clear();
        press(SDLK_ESCAPE);
        seconds(0.3f);
        EXPECT_EQ(alert(c.kind) == nullptr, c.closes);
        EXPECT_EQ(game()->currentLevel, 9) << "the progress is kept";
        EXPECT_TRUE(outside.empty()) << outside.front();
        EXPECT_EQ(game()->currentScreen, kScreenProgress);
        if (!c.closes) game()->closeAlert(c.kind);
        frames(1);
    }
}

// On first start the age question comes up over the main menu, and the keyboard alone sets an
// age: the first key shows the focus on the button, Left and Right step the age from there,
// Enter on a focused arrow steps it again, and Enter on the button confirms.
TEST_F(KeyboardScreensTest, TheAgeQuestionIsAnsweredWithTheKeyboardAlone) {
    defaults()->setBoolForKey("Krullex4_player_age_selected", false);
    launch(MainMenu::scene());
    seconds(1.0f);
    AlertLayer* question = alert(kAlertAgeQuestion);
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(question->age, 18);
    struct Step {
        SDL_Keycode key;
        int age;
        int focus;
    };
    const Step steps[] = {
        {SDLK_RIGHT, 18, kFocusAlertGreen},  // the very first key only shows the focus
        {SDLK_RIGHT, 19, kFocusAlertGreen},    {SDLK_UP, 19, kFocusAlertAgeMore},
        {SDLK_RETURN, 20, kFocusAlertAgeMore}, {SDLK_RIGHT, 21, kFocusAlertAgeMore},
        {SDLK_LEFT, 20, kFocusAlertAgeLess},   {SDLK_RETURN, 19, kFocusAlertAgeLess},
        {SDLK_DOWN, 19, kFocusAlertGreen},     {SDLK_RIGHT, 20, kFocusAlertGreen},
    };
    for (const Step& s : steps) {
        press(s.key);
        frames(1);
        EXPECT_EQ(question->age, s.age) << SDL_GetKeyName(s.key);
        EXPECT_EQ(game()->focusTag, s.focus) << SDL_GetKeyName(s.key);
    }
    press(SDLK_RETURN);
    frames(2);
    EXPECT_EQ(alert(kAlertAgeQuestion), nullptr);
    EXPECT_EQ(defaults()->getIntegerForKey("Krullex4_player_age", 0), 20);
    EXPECT_TRUE(defaults()->getBoolForKey("Krullex4_player_age_selected", false));
}

}  // namespace
