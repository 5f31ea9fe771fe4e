// The keyboard alone over the real screens and dialogs, read through the Linux controller bridge
// from synthesised key events: what Escape does where, the pause panel's focus, and the age
// question on first start.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/base/files/user_default.h"
#include "engine/extensions/scroll_view.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/menu_item_toggle.h"
#include "engine/scene/scene.h"
#include "game/core/app_controller.h"
#include "game/core/app_delegate.h"
#include "game/core/controller_bridge.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/core/level_select_interface.h"
#include "game/core/localization.h"
#include "game/core/video_player.h"
#include "game/level/level.h"
#include "game/levels/level_classes.h"
#include "game/objects/player.h"
#include "game/screens/alert_layer.h"
#include "game/screens/credits.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/main_menu.h"
#include "game/screens/options.h"
#include "game/screens/progress.h"
#include "game/screens/select_level.h"
#include "game/screens/shirts.h"
#include "game/services/linux_services.h"
#include "physics/body.h"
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
    // The HUD of the game's level, also while a transition still brings its scene in.
    InGameMenu* levelHud() {
        gx::GxNode* node = game()->level ? game()->level->levelNode() : nullptr;
        gx::GxNode* scene = node ? node->getParent() : nullptr;
        return scene ? dynamic_cast<InGameMenu*>(scene->getChildByTag(InGameMenu::kTag)) : nullptr;
    }
    // The window takes a new size, as after a resize or F11.
    void setFrame(int width, int height) {
        view.reshape(static_cast<float>(width), static_cast<float>(height));
        if (applyFrameLayout(gx::GxSize(static_cast<float>(width), static_cast<float>(height))))
            game()->relayoutScreen();
        frames(2);
    }
    // The colour drawn at a design point (the surface shows the design area at half size).
    std::array<int, 3> colourAt(const std::vector<uint8_t>& pixels, const gx::GxPoint& p) {
        const gx::GxRect& port = view.getViewPortRect();
        const int x = static_cast<int>(p.x * view.getScaleX() + port.origin.x);
        const int y = static_cast<int>(p.y * view.getScaleY() + port.origin.y);
        const size_t i = (static_cast<size_t>(y) * kPixelsWide + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // A click with the mouse, which the player first moves: the keyboard's focus gives way to
    // the pointer and the touch controls come back.
    void click(gx::GxNode* node) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.which = 0;
        move.motion.xrel = 1;
        SDL_PushEvent(&move);
        frames(1);
        tapNode(node);
    }
    static gx::GxPoint centreOf(gx::GxNode* node) {
        const gx::GxSize size = node->getContentSize();
        return node->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2));
    }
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

// In a dialog Escape does what its close, cancel or "no" button does; a notice with one button
// it closes as its "OK" does, and the age question it leaves unanswered (asked again later).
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
        {kAlertAgeQuestion, 0, true},
        {kAlertNewSkin, 5, true},
        {kAlertLockedSkin, 3, true},
    };
    game()->currentLevel = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        show(Progress::scene());
        seconds(1.5f);
        if (c.kind == kAlertAgeQuestion) defaults()->setBoolForKey("Krullex4_player_age_selected", false);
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
        if (c.kind == kAlertAgeQuestion) {
            EXPECT_FALSE(defaults()->getBoolForKey("Krullex4_player_age_selected", false)) << "answered";
        }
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

// A pause at every moment a level arrives, made in every way a player pauses: the pause is
// never made inside the transition that draws the level in (the panel would sit under the frozen
// fade, or in a scene not yet shown); it waits for the arrival. There the panel is drawn on top
// as lit as in a pause in mid-play, takes keys and clicks, the ring is on its focused item, and
// a resize while paused lays out a panel whose dimming covers the whole new screen. Every action
// of the panel, by key and by click, is made from one of these pauses.
class PauseTableTest : public KeyboardScreensTest, public ::testing::WithParamInterface<int> {};

TEST_P(PauseTableTest, APauseAtTheMomentALevelArrivesHasALivePanel) {
    registerLevelClasses();
    AppController app;
    auto arrive = [&](int number) {
        game()->checkPoint = 0;
        game()->playingLevel = number;
        show(game()->createLevelScene(number));
        seconds(1.0f);
        ASSERT_EQ(game()->currentScreen, kScreenLevel);
    };

    // The panel as drawn in a pause in mid-play: the colour at each button's centre.
    arrive(2);
    press(SDLK_ESCAPE);
    ASSERT_TRUE(hud()->isPauseMenuVisible());
    std::vector<gx::GxNode*> buttons = {hud()->exitButton, hud()->resetButton, hud()->soundToggle,
                                        hud()->resumeButton};
    std::vector<std::array<int, 3>> lit;
    {
        const std::vector<uint8_t> pixels = drawFrame();
        for (gx::GxNode* button : buttons) lit.push_back(colourAt(pixels, centreOf(button)));
    }
    press(SDLK_ESCAPE);
    ASSERT_FALSE(director()->isPaused());

    struct Moment {
        const char* name;
        std::function<void()> begin;  // starts the level's arrival
    };
    const Moment moments[] = {
        {"a level's start", [&] { game()->startLevel(2); }},
        {"restart on the panel",
         [&] {
             arrive(2);
             for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_LEFT, SDLK_LEFT, SDLK_RETURN}) press(key);
         }},
        {"respawn after a loss",
         [&] {
             arrive(2);
             hud()->level->loseLevel(0.0f);
         }},
        {"check-point restart",
         [&] {
             arrive(2);
             game()->checkPoint = 1;
             hud()->level->loseLevel(0.0f);
         }},
        {"the next level after a win",
         [&] {
             arrive(2);
             hud()->level->winLevel(0.0f);
         }},
        {"a video's end",
         [&] {
             // The intro's end starts level 1.
             game()->videoPlayer()->playVideo("volume1", "3gp", 1);
             game()->videoPlayer()->stopVideo();
         }},
    };
    enum Way { kEscape, kPauseButton, kFocusLoss };
    const std::pair<Way, const char*> ways[] = {
        {kEscape, "Escape"}, {kPauseButton, "the pause button"}, {kFocusLoss, "focus loss"}};
    // How the panel is left: each action by key and by click, in turn over the table.
    enum Action {
        kResumeByKey,
        kResumeByClick,
        kRestartByClick,
        kRestartByKey,
        kExitByClick,
        kExitByKey,
        kSoundByClick,
        kSoundByKey
    };
    // Six pauses a moment; the actions go round over the whole table.
    int turn = 6 * GetParam();
    {
        const Moment& moment = moments[GetParam()];
        for (const auto& [way, wayName] : ways) {
            for (float into : {0.1f, 0.35f}) {
                SCOPED_TRACE(std::string(moment.name) + ", " + wayName + ", " + std::to_string(into) +
                             " s in");
                setFrame(512, 384);
                moment.begin();
                // A win or a loss goes on after its pop-ups.
                for (int i = 0; i < 600 && !game()->isLevelArriving(); ++i) frames(1);
                ASSERT_TRUE(game()->isLevelArriving()) << "no transition to pause in";
                seconds(into);
                switch (way) {
                    case kEscape:
                        press(SDLK_ESCAPE);
                        break;
                    case kPauseButton:
                        // No click reaches either scene while a transition draws them both.
                        ASSERT_NE(levelHud(), nullptr);
                        click(levelHud()->pauseButton);
                        break;
                    case kFocusLoss:
                        app.applicationWillResignActive();
                        frames(2);
                        app.applicationDidBecomeActive();
                        break;
                }
                seconds(1.0f);
                ASSERT_FALSE(game()->isSceneChanging());
                ASSERT_EQ(game()->currentScreen, kScreenLevel);
                if (way == kPauseButton) {
                    EXPECT_FALSE(director()->isPaused()) << "a click in the fade paused";
                    hud()->playEntry(3.5f);  // the title gone, the pause button drawn
                    frames(1);
                    click(hud()->pauseButton);
                }
                ASSERT_TRUE(director()->isPaused());
                ASSERT_NE(hud(), nullptr);
                EXPECT_TRUE(hud()->isPauseMenuVisible());
                // The ring is where the focus is and nowhere else: on Resume after a key, none
                // while the mouse is in use, until a key shows it on Resume.
                const int focus = game()->focusTag;
                EXPECT_EQ(focusedPanelItems(), focus ? std::vector<int>{focus} : std::vector<int>{});
                if (focus == 0) press(SDLK_RIGHT);
                EXPECT_EQ(game()->focusTag, kFocusPauseResume);
                EXPECT_EQ(focusedPanelItems(), std::vector<int>{kFocusPauseResume});
                {
                    const std::vector<uint8_t> pixels = drawFrame();
                    buttons = {hud()->exitButton, hud()->resetButton, hud()->soundToggle,
                               hud()->resumeButton};
                    for (size_t i = 0; i < buttons.size(); ++i) {
                        const std::array<int, 3> c = colourAt(pixels, centreOf(buttons[i]));
                        for (int k = 0; k < 3; ++k)
                            EXPECT_NEAR(c[k], lit[i][k], 12) << "button " << i << " is not drawn lit";
                    }
                }
                // The keys move the focus and the ring with it.
                press(SDLK_LEFT);
                EXPECT_EQ(game()->focusTag, kFocusPauseSound);
                EXPECT_EQ(focusedPanelItems(), std::vector<int>{kFocusPauseSound});
                press(SDLK_RIGHT);
                EXPECT_EQ(focusedPanelItems(), std::vector<int>{kFocusPauseResume});
                // A resize while paused: the new HUD's dimming covers all of the new screen.
                setFrame(512, 288);
                ASSERT_TRUE(director()->isPaused());
                ASSERT_TRUE(hud()->isPauseMenuVisible());
                const gx::GxSize size = director()->getWinSize();
                const gx::GxRect dim = hud()->dimOverlay->boundingBox();
                EXPECT_TRUE(dim.getMinX() <= 0 && dim.getMinY() <= 0 && dim.getMaxX() >= size.width &&
                            dim.getMaxY() >= size.height)
                    << "dimmed " << dim.getMinX() << "," << dim.getMinY() << " - " << dim.getMaxX() << ","
                    << dim.getMaxY();
                EXPECT_GT(hud()->dimOverlay->getOpacity(), 0);
                EXPECT_EQ(focusedPanelItems(), std::vector<int>{kFocusPauseResume});
                setFrame(512, 384);

                gx::GxScene* levelScene = running();
                const float volume = gxaudio::AudioEngine::sharedEngine()->getEffectsVolume();
                const Action action = static_cast<Action>(turn++ % 8);
                auto byKey = [&](int lefts) {
                    for (int i = 0; i < lefts; ++i) press(SDLK_LEFT);
                    press(SDLK_RETURN);
                };
                switch (action) {
                    case kResumeByKey:
                        byKey(0);
                        break;
                    case kResumeByClick:
                        click(hud()->resumeButton);
                        break;
                    case kSoundByKey:
                        byKey(1);
                        break;
                    case kSoundByClick:
                        click(hud()->soundToggle);
                        break;
                    case kRestartByKey:
                        byKey(2);
                        break;
                    case kRestartByClick:
                        click(hud()->resetButton);
                        break;
                    case kExitByKey:
                        byKey(3);
                        break;
                    case kExitByClick:
                        click(hud()->exitButton);
                        break;
                }
                seconds(1.5f);
                switch (action) {
                    case kResumeByKey:
                    case kResumeByClick:
                        EXPECT_FALSE(director()->isPaused());
                        EXPECT_EQ(running(), levelScene);
                        EXPECT_FALSE(hud()->isPauseMenuVisible());
                        break;
                    case kSoundByKey:
                    case kSoundByClick:
                        EXPECT_TRUE(director()->isPaused());
                        EXPECT_NE(gxaudio::AudioEngine::sharedEngine()->getEffectsVolume(), volume);
                        press(SDLK_ESCAPE);
                        EXPECT_FALSE(director()->isPaused());
                        break;
                    case kRestartByKey:
                    case kRestartByClick:
                        EXPECT_FALSE(director()->isPaused());
                        EXPECT_EQ(game()->currentScreen, kScreenLevel);
                        EXPECT_NE(running(), levelScene);
                        break;
                    case kExitByKey:
                    case kExitByClick:
                        EXPECT_FALSE(director()->isPaused());
                        EXPECT_EQ(game()->currentScreen, kScreenLevelSelect);
                        break;
                }
                if (director()->isPaused()) press(SDLK_ESCAPE);
            }
        }
    }
}

const char* const kMomentNames[] = {"start",       "restart",    "respawn",
                                    "check_point", "next_level", "after_video"};

INSTANTIATE_TEST_SUITE_P(Moments, PauseTableTest, ::testing::Range(0, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kMomentNames[info.param]);
                         });

// The menu items a player can press under a node, the dialogs above a screen apart: enabled and
// drawn (the item and all it hangs from visible). A toggle's entries are the toggle's own.
void collectPressable(gx::GxNode* node, bool skipAlerts, std::vector<gx::GxMenuItem*>* out) {
    if (!node->isVisible()) return;
    if (auto* item = dynamic_cast<gx::GxMenuItem*>(node)) {
        if (item->isEnabled()) out->push_back(item);
        return;
    }
    if (gx::GxArray* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i) {
            auto* child = static_cast<gx::GxNode*>(children->objectAtIndex(i));
            if (skipAlerts && child->getZOrder() >= Game::kAboveScreenZ) continue;
            collectPressable(child, skipAlerts, out);
        }
}

// Every Enter on LANGUAGE steps the language, also one pressed while the screen comes back in
// the language the press before chose: presses that fall in the rebuild's fade step it as
// often as they are pressed, and Left steps back as often. The screen ends up drawn in the
// language chosen last, with the focus still on the language.
TEST_F(KeyboardScreensTest, EveryPressOnTheLanguageCounts) {
    game()->currentLanguage = 0;
    show(Options::scene());
    seconds(1.5f);
    press(SDLK_DOWN);  // the first key shows the focus
    for (int i = 0; i < 3; ++i) press(SDLK_DOWN);
    ASSERT_EQ(game()->focusTag, kFocusOptionsLanguage);
    struct Round {
        SDL_Keycode key;
        int presses;
        float apart;
        int after;
    };
    const Round rounds[] = {{SDLK_RETURN, 6, 0.2f, 6}, {SDLK_LEFT, 4, 0.3f, 2}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(SDL_GetKeyName(r.key));
        for (int i = 0; i < r.presses; ++i) {
            press(r.key);
            seconds(r.apart);
        }
        seconds(2.0f);
        EXPECT_EQ(game()->currentLanguage, r.after);
        EXPECT_EQ(defaults()->getIntegerForKey("currentLanguage2", -1), r.after);
        EXPECT_FALSE(game()->isSceneChanging());
        auto* options = dynamic_cast<Options*>(running()->getChildren()->objectAtIndex(0));
        ASSERT_NE(options, nullptr);
        auto* item = static_cast<gx::GxMenuItemLabel*>(options->languageToggle->getSubItems()->objectAtIndex(
            options->languageToggle->getSelectedIndex()));
        auto* label = dynamic_cast<gx::GxLabelProtocol*>(item->getLabel());
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label->getString(), localize("LANG_NAME", nullptr));
        EXPECT_EQ(game()->focusTag, kFocusOptionsLanguage);
    }
}

// One walk over a screen or dialog by the arrow keys, as the keyboard bridge delivers them.
struct FocusWalkCase {
    std::string name;
    std::function<void()> build;        // brings the screen or dialog up, settled
    std::function<gx::GxNode*()> root;  // where its controls are
    bool dialog;
};

class FocusWalkTest : public KeyboardScreensTest {
protected:
    // From the focus a screen or dialog starts on, the four arrow keys alone reach every control
    // one can press there, and every key lands the focus on a drawn, enabled item inside the
    // window, never on an empty cell of the tag grid. A key that presses its item instead (a
    // switch, the language, the cloud question) is undone before the walk goes on.
    void walk(const FocusWalkCase& c) {
        SCOPED_TRACE(c.name);
        c.build();
        std::vector<gx::GxMenuItem*> items;
        if (gx::GxNode* root = c.root()) collectPressable(root, !c.dialog, &items);
        ASSERT_FALSE(items.empty());
        std::map<int, gx::GxPoint> expected;
        for (gx::GxMenuItem* item : items) expected[item->getTag()] = centreOf(item);
        if (game()->focusTag == 0) press(SDLK_DOWN);  // the first key only shows the focus
        const GameScreen screen = game()->currentScreen;
        auto alertCount = [this] {
            int n = 0;
            for (int kind = 1; kind <= 16; ++kind) n += game()->hasAlert(kind) ? 1 : 0;
            return n;
        };
        const int alerts = alertCount();
        const int entry = game()->focusTag;
        ASSERT_TRUE(game()->isFocusable(entry)) << "starts on " << entry;
        std::set<int> reached = {entry};
        std::vector<int> todo = {entry};
        const int arrows[] = {ControllerBridge::kUp, ControllerBridge::kDown, ControllerBridge::kLeft,
                              ControllerBridge::kRight};
        while (!todo.empty()) {
            const int from = todo.back();
            todo.pop_back();
            for (int arrow : arrows) {
                if (!game()->setFocus(from)) {
                    c.build();
                    ASSERT_TRUE(game()->setFocus(from)) << from;
                }
                game()->onControllerButton(arrow, true);
                game()->onControllerButton(arrow, false);
                if (game()->isSceneChanging() || game()->currentScreen != screen || alertCount() != alerts) {
                    // The key pressed the item: what it opened or changed is undone.
                    seconds(1.0f);
                    for (int kind = 1; kind <= 16; ++kind) game()->closeAlert(kind);
                    c.build();
                    continue;
                }
                const int now = game()->focusTag;
                EXPECT_TRUE(game()->isFocusable(now))
                    << "arrow " << arrow << " from " << from << " lands on " << now << ", not a drawn item";
                if (gx::GxMenuItem* item = game()->focusItem(now)) {
                    const gx::GxPoint at = centreOf(item);
                    const gx::GxSize window = director()->getWinSize();
                    EXPECT_TRUE(at.x >= 0 && at.x <= window.width && at.y >= 0 && at.y <= window.height)
                        << now << " is off the screen";
                }
                if (reached.insert(now).second) todo.push_back(now);
            }
        }
        for (const auto& [tag, at] : expected)
            EXPECT_TRUE(reached.count(tag) == 1) << "the control tagged " << tag << " at " << at.x << ","
                                                 << at.y << " cannot be reached by the arrow keys";
        for (int kind = 1; kind <= 16; ++kind) game()->closeAlert(kind);
        if (director()->isPaused()) press(SDLK_ESCAPE);
    }
    FocusWalkCase screenCase(const std::string& name, std::function<gx::GxScene*()> make) {
        return {name,
                [this, make] {
                    show(make());
                    seconds(1.5f);
                },
                [this] { return running(); }, false};
    }
};

TEST_F(FocusWalkTest, TheArrowKeysReachEveryControlOfEveryScreen) {
    provideLevel(1);
    game()->currentLevel = 7;
    const FocusWalkCase cases[] = {
        screenCase("main menu", [] { return MainMenu::scene(); }),
        screenCase("options", [] { return Options::scene(); }),
        screenCase("progress", [] { return Progress::scene(); }),
        {"progress with a cloud",
         [this] {
             cloud->available = true;
             show(Progress::scene());
             seconds(1.5f);
         },
         [this] { return running(); }, false},
        screenCase("credits", [] { return Credits::scene(); }),
        screenCase("level selection", [] { return SelectLevel::scene(1); }),
        screenCase("ball skins", [] { return Shirts::scene(); }),
        {"pause panel",
         [this] {
             if (director()->isPaused()) press(SDLK_ESCAPE);
             game()->playingLevel = 1;
             show(game()->createLevelScene(1));
             seconds(0.5f);
             press(SDLK_ESCAPE);
         },
         [this] { return running(); }, false},
    };
    for (const FocusWalkCase& c : cases) walk(c);
}

TEST_F(FocusWalkTest, TheArrowKeysReachEveryControlOfEveryDialog) {
    auto dialogCase = [this](const std::string& name, int kind, int parameter) {
        return FocusWalkCase{name,
                             [this, kind, parameter] {
                                 for (int k = 1; k <= 16; ++k) game()->closeAlert(k);
                                 if (game()->currentScreen != kScreenProgress) {
                                     show(Progress::scene());
                                     seconds(1.0f);
                                 }
                                 game()->showAlert(kind, parameter);
                                 seconds(0.3f);
                             },
                             [this, kind] { return static_cast<gx::GxNode*>(alert(kind)); }, true};
    };
    const FocusWalkCase cases[] = {
        dialogCase("reset question", kAlertResetProgress, 0),
        dialogCase("cloud progress offer", kAlertCloudProgressOffer, 0),
        dialogCase("cloud question", kAlertCloudSyncQuestion, 0),
        dialogCase("rating", kAlertRating, 0),
        dialogCase("locked ball", kAlertLockedSkin, 3),
        dialogCase("new ball", kAlertNewSkin, 5),
        dialogCase("news", kAlertNews, 0),
        dialogCase("merchandise", kAlertMerchandise, 0),
        dialogCase("age question", kAlertAgeQuestion, 0),
        dialogCase("quit question", kAlertQuit, 0),
    };
    for (const FocusWalkCase& c : cases) walk(c);
}

}  // namespace

// Nothing drawn live is dead: over every moment of a level's timeline and every screen and
// dialog, each control drawn live (drawn, enabled, not transparent) answers a click of the
// mouse, its key and its controller button with its action, all as real SDL events reach the
// window and the controller bridge. A control that cannot act is not drawn live.
class LiveControlsTest : public KeyboardScreensTest {
protected:
    bool drawsThroughWindow() const override { return true; }
    void SetUp() override {
        // The offscreen window never has the desktop's focus, without which SDL drops the
        // controller's input as meant for another program.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        KeyboardScreensTest::SetUp();
    }
    void TearDown() override {
        unplugPad();
        KeyboardScreensTest::TearDown();
    }

    static bool drawnLive(gx::GxMenuItem* item) { return item && item->isEnabled() && gx::gxIsSeen(item); }
    SDL_Point windowPoint(const gx::GxPoint& p) { return kxtest::windowPixel(p, window->getHeight()); }
    void mouse(Uint32 type, const SDL_Point& at) {
        kxtest::pushMouse(type, at);
        window->pumpEvents();
    }
    // The pointer moves onto the node, the left button goes down, is held and comes up.
    void sdlClick(gx::GxNode* node, float hold = 0) {
        const SDL_Point at = windowPoint(centreOf(node));
        mouse(SDL_MOUSEMOTION, at);
        frames(1);
        mouse(SDL_MOUSEBUTTONDOWN, at);
        frames(1);
        seconds(hold);
        mouse(SDL_MOUSEBUTTONUP, at);
        frames(1);
    }
    void holdKey(SDL_Keycode sym, float hold) {
        kxtest::sendKey(sym, true);
        frames(1);
        seconds(hold);
        kxtest::sendKey(sym, false);
        frames(1);
    }
    void plugPad() {
        ASSERT_TRUE(pad.plug()) << SDL_GetError();
        frames(1);
        ASSERT_TRUE(game()->controllers()->isController());
    }
    void unplugPad() { pad.unplug(); }
    void holdPad(SDL_GameControllerButton button, float hold) {
        pad.setButton(button, true);
        frames(1);
        seconds(hold);
        pad.setButton(button, false);
        frames(1);
    }
    kxtest::VirtualPad pad;
};

// At each moment of a level the HUD's controls drawn live act: the pause button pauses as
// Escape and the controller's pause button do, a move control rolls the ball as its arrow key
// and the controller's pad do, the jump control makes it jump as Space and the A button do.
// A pause asked at the moment shows its panel over the level as it will be played: the ball
// drawn (the teleport it comes out of in levels 47 to 59 included).
TEST_F(LiveControlsTest, EveryHudControlDrawnLiveActsAtEveryMomentOfALevel) {
    registerLevelClasses();
    for (int n : {1, 2, 3}) provideLevel(n);
    auto arrive = [&](int number, int checkPoint) {
        game()->checkPoint = checkPoint;
        game()->playingLevel = number;
        show(game()->createLevelScene(number));
        seconds(0.6f);
        ASSERT_EQ(game()->currentScreen, kScreenLevel);
        levelHud()->playEntry(3.5f);  // the title has gone and the pause button shows
        frames(1);
    };
    auto untilArriving = [&] {
        for (int i = 0; i < 600 && !game()->isLevelArriving(); ++i) frames(1);
        ASSERT_TRUE(game()->isLevelArriving());
    };
    Level* (*levelOf)(Game*) = [](Game* g) -> Level* {
        gx::GxNode* node = g->level ? g->level->levelNode() : nullptr;
        return dynamic_cast<Level*>(node);
    };
    struct Moment {
        const char* name;
        std::function<void()> reach;
        bool ballDrawnWhenPaused;  // the ball plays on behind a pause asked now
    };
    const Moment moments[] = {
        {"a level's arrival",
         [&] {
             show(SelectLevel::scene(1));
             seconds(1.0f);
             game()->playingLevel = 1;
             game()->startLevel(1);
             untilArriving();
             seconds(0.1f);
         },
         true},
        {"play", [&] { arrive(1, 0); }, true},
        {"death and burst, 0.1 s",
         [&] {
             arrive(1, 0);
             levelOf(game())->player->die();
             seconds(0.1f);
         },
         false},
        {"death and burst, 0.35 s",
         [&] {
             arrive(1, 0);
             levelOf(game())->player->die();
             seconds(0.35f);
         },
         false},
        {"respawn",
         [&] {
             arrive(1, 0);
             levelOf(game())->loseLevel(0.0f);
             untilArriving();
             seconds(0.1f);
         },
         true},
        {"check-point restart",
         [&] {
             arrive(1, 0);
             game()->checkPoint = 1;
             levelOf(game())->loseLevel(0.0f);
             untilArriving();
             seconds(0.1f);
         },
         true},
        {"win",
         [&] {
             arrive(1, 0);
             levelOf(game())->winLevel(0.0f);
             seconds(0.2f);
         },
         false},
        {"the next level",
         [&] {
             arrive(1, 0);
             levelOf(game())->winLevel(0.0f);
             untilArriving();
             seconds(0.1f);
         },
         true},
        {"the next level's ball out of its teleport, 0.1 s",
         [&] {
             arrive(50, 0);
             levelOf(game())->winLevel(0.0f);
             untilArriving();
             seconds(0.1f);
         },
         true},
        {"the next level's ball out of its teleport, 0.8 s",
         [&] {
             arrive(50, 0);
             levelOf(game())->winLevel(0.0f);
             untilArriving();
             seconds(0.8f);
         },
         true},
    };
    enum Way { kClick, kKey, kPad };
    struct Control {
        const char* name;
        gx::GxMenuItem* (*item)(InGameMenu*);
        SDL_Keycode key;
        SDL_GameControllerButton button;
    };
    const Control controls[] = {
        {"pause", [](InGameMenu* m) -> gx::GxMenuItem* { return m->pauseButton; }, SDLK_ESCAPE,
         SDL_CONTROLLER_BUTTON_START},
        {"left", [](InGameMenu* m) -> gx::GxMenuItem* { return m->leftButton; }, SDLK_LEFT,
         SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"right", [](InGameMenu* m) -> gx::GxMenuItem* { return m->rightButton; }, SDLK_RIGHT,
         SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {"jump", [](InGameMenu* m) -> gx::GxMenuItem* { return m->jumpButton; }, SDLK_SPACE,
         SDL_CONTROLLER_BUTTON_A},
    };
    int live = 0;
    for (const Moment& moment : moments) {
        for (Way way : {kClick, kKey, kPad}) {
            SCOPED_TRACE(std::string(moment.name) + (way == kClick ? ", click"
                                                     : way == kKey ? ", key"
                                                                   : ", pad"));
            if (director()->isPaused()) press(SDLK_ESCAPE);
            mouse(SDL_MOUSEMOTION, SDL_Point{1, 1});  // the mouse in use: the touch controls show
            moment.reach();
            InGameMenu* menu = levelHud();
            ASSERT_NE(menu, nullptr);
            // What the player sees now: the keys and the pad act as the controls drawn live.
            std::vector<const Control*> drawn;
            for (const Control& c : controls)
                if (drawnLive(c.item(menu))) drawn.push_back(&c);
            if (way == kPad) plugPad();
            for (const Control* c : drawn) {
                SCOPED_TRACE(c->name);
                ++live;
                Level* level = levelOf(game());
                ASSERT_NE(level, nullptr);
                rbBody* ball = level->playerBody();
                ASSERT_NE(ball, nullptr);
                const float spin = ball->GetAngularVelocity();
                const float rise = ball->GetLinearVelocity().y;
                const float hold = c->key == SDLK_ESCAPE ? 0.0f : 0.25f;
                if (way == kClick) {
                    mouse(SDL_MOUSEMOTION, SDL_Point{1, 1});  // back from the key that resumed
                    frames(1);
                    if (!drawnLive(c->item(menu))) continue;
                    sdlClick(c->item(menu), hold);
                } else if (way == kKey) {
                    holdKey(c->key, hold);
                } else {
                    holdPad(c->button, hold);
                }
                if (c->key == SDLK_ESCAPE) {
                    EXPECT_TRUE(game()->isPauseWanted()) << "no pause";
                    seconds(1.5f);
                    EXPECT_TRUE(director()->isPaused());
                    if (way == kPad)
                        holdPad(c->button, 0);
                    else
                        press(SDLK_ESCAPE);
                    EXPECT_FALSE(game()->isPauseWanted());
                } else if (c->key == SDLK_SPACE) {
                    EXPECT_GT(ball->GetLinearVelocity().y, rise + 1.0f) << "no jump";
                } else {
                    const float turned = ball->GetAngularVelocity() - spin;
                    // Rolling right turns the ball clockwise.
                    if (c->key == SDLK_RIGHT)
                        EXPECT_LT(turned, -0.5f) << "no roll";
                    else
                        EXPECT_GT(turned, 0.5f) << "no roll";
                }
            }
            // Paused now, the panel shows over the level as it will be played.
            if (way == kClick) {
                press(SDLK_ESCAPE);
                for (int i = 0; i < 180 && !director()->isPaused(); ++i) frames(1);
                ASSERT_TRUE(director()->isPaused()) << "Escape did not pause";
                ASSERT_NE(hud(), nullptr);
                EXPECT_TRUE(hud()->isPauseMenuVisible());
                Level* level = levelOf(game());
                if (moment.ballDrawnWhenPaused && level && level->player && level->player->node) {
                    gx::GxNode* ballNode = level->player->node;
                    EXPECT_TRUE(ballNode->isVisible() && ballNode->getScaleX() > 0.99f)
                        << "the panel shows over a level without its ball (scale " << ballNode->getScaleX()
                        << ")";
                }
                press(SDLK_ESCAPE);
            }
            if (way == kPad) unplugPad();
            if (drawn.empty()) break;  // nothing drawn live: no key or button to compare
        }
    }
    EXPECT_GT(live, 0);
}

// What a player can see or find changed after pressing something: the screen, the dialogs
// open, the pages, switches, stars and texts shown, the settings and what was opened outside.
std::string worldSeen(Game* game, const std::vector<std::string>& outside) {
    std::ostringstream seen;
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    seen << director->getRunningScene() << ' ' << game->currentScreen << ' ' << game->isSceneChanging() << ' '
         << director->isPaused() << ' ' << outside.size() << ' ' << game->chrtNum << ' '
         << game->invertedControl << ' ' << game->currentLanguage << ' ' << game->cloudEnabled << ' '
         << gxaudio::AudioEngine::sharedEngine()->getBackgroundMusicVolume() << ' '
         << gxaudio::AudioEngine::sharedEngine()->getEffectsVolume() << " alerts";
    for (int kind = 1; kind <= 16; ++kind)
        if (game->hasAlert(kind)) seen << ' ' << kind;
    std::function<void(gx::GxNode*)> walk = [&](gx::GxNode* node) {
        if (!node->isVisible()) return;
        if (auto* toggle = dynamic_cast<gx::GxMenuItemToggle*>(node))
            seen << " t" << toggle->getSelectedIndex();
        // A press may first play out a leave (the layer stops taking presses) or a scroll.
        if (auto* layer = dynamic_cast<gx::GxLayer*>(node)) seen << " l" << layer->isTouchEnabled();
        if (auto* scroll = dynamic_cast<gx::GxScrollView*>(node))
            seen << " o" << scroll->getContentOffset().x;
        if (auto* item = dynamic_cast<gx::GxMenuItem*>(node); item && item->isSelected())
            seen << " s" << item;
        if (auto* label = dynamic_cast<gx::GxLabelTTF*>(node)) seen << " '" << label->getString() << "'";
        if (auto* label = dynamic_cast<gx::GxLabelBMFont*>(node)) seen << " '" << label->getString() << "'";
        if (gx::GxArray* children = node->getChildren())
            for (unsigned i = 0; i < children->count(); ++i)
                walk(static_cast<gx::GxNode*>(children->objectAtIndex(i)));
    };
    if (gx::GxScene* scene = director->getRunningScene()) {
        walk(scene);
        if (auto* select =
                dynamic_cast<LevelSelectInterface*>(scene->getChildByTag(LevelSelectInterface::kTag)))
            seen << " page " << select->currentPageButton();
    }
    return seen.str();
}

// Every screen, dialog and the pause panel: each control drawn live acts when clicked, when
// Enter presses it with the focus on it, and when the controller's A button does.
TEST_F(LiveControlsTest, EveryControlDrawnLiveOnEveryScreenAndDialogActs) {
    for (int n = 1; n <= 15; ++n) provideLevel(n);
    // Two balls to choose from, the second chosen: a press on either changes the choice.
    defaults()->setBoolForKey("kx4gold", true);
    game()->chrtNum = 2;
    game()->currentLevel = 7;
    struct Place {
        std::string name;
        std::function<void()> build;
        std::function<gx::GxNode*()> root;
        bool dialog;
    };
    // Each screen as it stands once it has arrived.
    auto settled = [this](gx::GxScene* (*make)()) {
        game()->screenArrivesSettled = true;
        show(make());
        game()->screenArrivesSettled = false;
        seconds(0.2f);
    };
    auto screenPlace = [this, settled](const std::string& name, gx::GxScene* (*make)()) {
        return Place{name, [settled, make] { settled(make); },
                     [this] { return static_cast<gx::GxNode*>(running()); }, false};
    };
    auto dialogPlace = [this, settled](const std::string& name, int kind, int parameter) {
        return Place{name,
                     [this, settled, kind, parameter] {
                         for (int k = 1; k <= 16; ++k) game()->closeAlert(k);
                         settled([] { return Progress::scene(); });
                         game()->showAlert(kind, parameter);
                         seconds(0.3f);
                     },
                     [this, kind] { return static_cast<gx::GxNode*>(alert(kind)); }, true};
    };
    const Place places[] = {
        screenPlace("main menu", [] { return MainMenu::scene(); }),
        screenPlace("options", [] { return Options::scene(); }),
        screenPlace("progress", [] { return Progress::scene(); }),
        screenPlace("credits", [] { return Credits::scene(); }),
        screenPlace("level selection", [] { return SelectLevel::scene(1); }),
        screenPlace("ball skins", [] { return Shirts::scene(); }),
        {"pause panel",
         [this] {
             if (director()->isPaused()) press(SDLK_ESCAPE);
             game()->playingLevel = 1;
             show(game()->createLevelScene(1));
             seconds(0.5f);
             press(SDLK_ESCAPE);
         },
         [this] { return static_cast<gx::GxNode*>(running()); }, false},
        dialogPlace("reset question", kAlertResetProgress, 0),
        dialogPlace("cloud progress offer", kAlertCloudProgressOffer, 0),
        dialogPlace("cloud question", kAlertCloudSyncQuestion, 0),
        dialogPlace("rating", kAlertRating, 0),
        dialogPlace("locked ball", kAlertLockedSkin, 3),
        dialogPlace("new ball", kAlertNewSkin, 5),
        dialogPlace("news", kAlertNews, 0),
        dialogPlace("merchandise", kAlertMerchandise, 0),
        dialogPlace("age question", kAlertAgeQuestion, 0),
        dialogPlace("quit question", kAlertQuit, 0),
    };
    // Every control is clicked, and pressed through the focus by Enter or by the controller's A
    // button in turn (the two reach it the same way).
    enum Way { kClick, kFocus };
    int pressed = 0, focusPresses = 0;
    for (Way way : {kClick, kFocus}) {
        if (way == kFocus) plugPad();
        for (const Place& place : places) {
            SCOPED_TRACE(place.name + (way == kClick ? ", click" : ", Enter or A"));
            // The controls drawn live as the player using this input sees them.
            if (way == kClick) mouse(SDL_MOUSEMOTION, SDL_Point{1, 1});
            // The controls drawn live in the window, in the order they are found.
            auto liveItems = [&] {
                std::vector<gx::GxMenuItem*> items, live;
                if (gx::GxNode* root = place.root()) collectPressable(root, !place.dialog, &items);
                const gx::GxSize window = director()->getWinSize();
                for (gx::GxMenuItem* item : items) {
                    const gx::GxPoint at = centreOf(item);
                    // The fifteen level buttons stand for one another: the first, the current
                    // level's and the last are pressed.
                    const int tag = item->getTag();
                    if (!place.dialog && tag > kFocusLevelButtons && tag < kFocusLevelButtons + 14 &&
                        tag != kFocusLevelButtons + game()->currentLevel - 1)
                        continue;
                    if (drawnLive(item) && at.x >= 0 && at.x <= window.width && at.y >= 0 &&
                        at.y <= window.height)
                        live.push_back(item);
                }
                return live;
            };
            // Where a press takes the player away from the place (or opens a dialog over it).
            auto where = [this] {
                std::ostringstream at;
                at << running() << ' ' << game()->currentScreen << ' ' << director()->isPaused();
                for (int kind = 1; kind <= 16; ++kind) at << game()->hasAlert(kind);
                return at.str();
            };
            place.build();
            const size_t count = liveItems().size();
            ASSERT_GT(count, 0u);
            std::string built = where();
            for (size_t i = 0; i < count; ++i) {
                std::vector<gx::GxMenuItem*> live = liveItems();
                if (live.size() != count) {
                    // A press before changed what is drawn: the place is built again.
                    place.build();
                    built = where();
                    live = liveItems();
                }
                ASSERT_EQ(live.size(), count);
                gx::GxMenuItem* item = live[i];
                const int tag = item->getTag();
                SCOPED_TRACE(tag);
                const std::string before = worldSeen(game(), outside);
                if (way == kClick) {
                    sdlClick(item);
                } else {
                    ASSERT_TRUE(game()->setFocus(tag)) << "drawn live, the focus cannot land on it";
                    if (focusPresses++ % 2 == 0)
                        press(SDLK_RETURN);
                    else
                        holdPad(SDL_CONTROLLER_BUTTON_A, 0);
                }
                // Some presses first play their leave out: the change may take a second.
                bool acted = false;
                for (int frame = 0; frame < 90 && !acted; frame += 6) {
                    frames(6);
                    acted = worldSeen(game(), outside) != before;
                }
                ++pressed;
                EXPECT_TRUE(acted) << "drawn live, pressing it does nothing";
                // Whatever it opened or left is undone before the next control.
                if (game()->isSceneChanging() || where() != built) {
                    seconds(0.6f);
                    for (int k = 1; k <= 16; ++k) game()->closeAlert(k);
                    if (director()->isPaused() && game()->currentScreen != kScreenLevel) director()->resume();
                    place.build();
                    built = where();
                }
            }
            for (int k = 1; k <= 16; ++k) game()->closeAlert(k);
            if (director()->isPaused()) press(SDLK_ESCAPE);
        }
        if (way == kFocus) unplugPad();
    }
    EXPECT_GT(pressed, 0);
}
