// One desktop session of the whole game, as the krullex4 executable runs it: a 1280 x 720 SDL
// window on the offscreen driver, the Linux services, the real screens and levels, and a player
// who mixes the mouse and the keyboard. Every input is an SDL event pushed into the game's own
// event loop (the window's pump, the controller's event watch, the touch dispatcher), at a fixed
// 1/60 s a frame. The cases follow each other in one session, each from where the last left
// the game, the way a player goes from the first start to quitting.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/files/user_default.h"
#include "engine/base/text_utils.h"
#include "engine/platform/application.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/platform/audio/device_opener.h"
#include "engine/platform/director_caller.h"
#include "engine/platform/eagl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "game/core/alert_interface.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/core/localization.h"
#include "game/launch.h"
#include "game/level/level_host.h"
#include "game/screens/alert_layer.h"
#include "game/screens/in_game_menu.h"
#include "tests/game/resources/bundle_dir.h"
#include "tests/support/temp_dir.h"

namespace {

// The window's size at creation; resizes back to it use the same numbers, and move() aims at its
// centre, (640, 360).
constexpr int kSessionWide = 1280;
constexpr int kSessionHigh = 720;

// The session clock behind the time source set in SetUp. It starts at one second and only grows,
// 16667 microseconds a frame, so 60 frames move it 1000020 microseconds. It is never reset, so it
// carries over between tests of one process.
int64_t g_sessionMicros = 1000000;

// The player: frames of the game's main loop, and SDL input at window points.
class DesktopPlayer {
public:
    // The surface is only borrowed; the test deletes it after runGame returns.
    explicit DesktopPlayer(gx::EAGLView* surface) : surface_(surface) {}

    // Each frame advances the clock, then pumps the window's SDL events, then runs one pass of the
    // director caller if it is scheduled, then flushes pending user-default changes. Once
    // pumpEvents returns false the player is marked as quit and no further frame runs, even if
    // more were asked for.
    void frames(int n) {
        for (int i = 0; i < n && !quit_; ++i) {
            g_sessionMicros += 16667;
            if (!surface_->pumpEvents()) quit_ = true;
            if (gx::GxDirectorCaller* caller = gx::GxDirectorCaller::sharedDirectorCaller())
                if (caller->isScheduled()) caller->doCaller();
            gx::GxUserDefault::flushPendingChanges();
        }
    }
    // Seconds round to the nearest frame: 1.5 s gives 90.5 and 90 frames, 2.5 s gives 150, and 0.5
    // s gives 30.
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    // The press and the release each get a frame of their own, so the game handles them in
    // separate passes of its loop.
    void key(SDL_Keycode sym) {
        push(keyEvent(sym, true));
        frames(1);
        push(keyEvent(sym, false));
        frames(1);
    }
    // The mouse moved a little over the window, no button held.
    void move() {
        // Only the type, the position and a relative x of 3 are set; no button state is set, which
        // matches a move with no button held.
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = kSessionWide / 2;
        e.motion.y = kSessionHigh / 2;
        e.motion.xrel = 3;
        push(e);
        frames(1);
    }
    // A left click on a node's centre, without a move before it.
    void click(gx::GxNode* node) {
        // A null node ends only this click, with a fatal failure; the case loop sees that failure
        // through HasFatalFailure after the check.
        ASSERT_NE(node, nullptr);
        const gx::GxSize size = node->getContentSize();
        // The centre of the node's content is taken into world space, then into window pixels, so
        // the click lands on the node wherever the layout put it.
        const gx::GxPoint at =
            windowPoint(node->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2)));
        // The press and the release each push one event and run one frame, so a click costs two
        // frames.
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
            push(e);
            frames(1);
        }
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        // The event carries this window's id, so it is addressed to the game's own window.
        e.window.windowID = SDL_GetWindowID(surface_->window());
        push(e);
        frames(1);
    }
    void resize(int width, int height) {
        // Two frames run after the size change before anything checks the result.
        SDL_SetWindowSize(surface_->window(), width, height);
        frames(2);
    }

    bool quit() const { return quit_; }

private:
    // Only the type, the state and the key symbol are set; scancode, modifiers and window id stay
    // zero.
    static SDL_Event keyEvent(SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        return e;
    }
    // SDL_PushEvent returns 1 only when the event was queued. On any other result the assertion
    // ends this helper with SDL's error text, and the caller goes on.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Design points (origin bottom left) to window points (origin top left).
    static gx::GxPoint windowPoint(const gx::GxPoint& p) {
        gx::GxEGLViewProtocol* view = gx::GxDirector::sharedDirector()->getOpenGLView();
        const gx::GxRect& port = view->getViewPortRect();
        const gx::GxSize& frame = view->getFrameSize();
        int wide = 0, high = 0;
        SDL_GetWindowSize(gx::EAGLView::sharedEGLView()->window(), &wide, &high);
        const float px = p.x * view->getScaleX() + port.origin.x;
        const float py = p.y * view->getScaleY() + port.origin.y;
        return gx::GxPoint(px * wide / frame.width, (frame.height - py) * high / frame.height);
    }

    gx::EAGLView* surface_;
    bool quit_ = false;
};

Game* game() {
    return Game::sharedGame();
}

gx::GxScene* runningScene() {
    return gx::GxDirector::sharedDirector()->getRunningScene();
}

gx::GxMenuItem* item(int tag) {
    // Null when no node has the tag in the running scene, or when the node found is not a menu
    // item.
    return dynamic_cast<gx::GxMenuItem*>(Game::findNodeByTag(tag, runningScene()));
}

InGameMenu* hud() {
    // Null when no scene runs or the scene has no child with the in-game menu's tag, which means
    // no level is on display.
    return runningScene() ? dynamic_cast<InGameMenu*>(runningScene()->getChildByTag(InGameMenu::kTag))
                          : nullptr;
}

bool paused() {
    return gx::GxDirector::sharedDirector()->isPaused();
}

// The focus is on that item and shows there.
testing::AssertionResult focusedOn(int tag) {
    // Both must hold: the game's focus tag names this item, and the item itself shows focus. A
    // matching tag on a missing or unfocused item fails.
    gx::GxMenuItem* it = item(tag);
    if (game()->focusTag == tag && it && it->hasFocus()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "focus on " << game()->focusTag << ", not " << tag;
}

// What the level shows agrees with its pause: the panel and the dimming exactly while paused,
// the HUD exactly while it runs.
testing::AssertionResult levelShows(bool paused) {
    // Failures are checked in order: no level, then a director pause that disagrees, then a panel,
    // dimming layer or HUD whose visibility disagrees with the expected state.
    InGameMenu* menu = hud();
    if (!menu) return testing::AssertionFailure() << "no level on display";
    if (gx::GxDirector::sharedDirector()->isPaused() != paused)
        return testing::AssertionFailure() << (paused ? "running" : "paused");
    if (menu->isPauseMenuVisible() != paused || menu->pauseLayer->isVisible() != paused ||
        menu->hudLayer->isVisible() == paused)
        return testing::AssertionFailure()
               << "the panel " << (menu->isPauseMenuVisible() ? "shows" : "is hidden") << " and the HUD "
               << (menu->hudLayer->isVisible() ? "shows" : "is hidden");
    return testing::AssertionSuccess();
}

bool pauseButtonUsable() {
    InGameMenu* menu = hud();
    // The pause button counts as usable only when it is both visible and enabled. After keyboard
    // play it stays unusable until a mouse move.
    return menu && menu->pauseButton->isVisible() && menu->pauseButton->isEnabled();
}

class DesktopSessionTest : public ::testing::Test {
protected:
    // The environment is set before the window or the game starts. Video uses the offscreen
    // driver, and the data and cache directories point into the temporary directory, so the stored
    // defaults land under temp/data/krullex4, where the test reads them at the end.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("KRULLEX4_RESOURCES", kxtest::bundleDir().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (temp.path() + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (temp.path() + "/cache").c_str(), 1);
        // The empty file makes the cloud directory exist before services.conf names it.
        temp.write("cloud/.keep", "");
        temp.write("data/krullex4/services.conf",
                   "player = Desk\ncloud_directory = " + temp.path() + "/cloud\nlink_opener = true\n");
        // Audio goes to a loopback device, so the session needs no sound hardware.
        gxaudio::auSetDeviceOpener(gxaudio::auLoopbackDeviceOpener());
        // The game's time comes from the session clock, split into whole seconds and leftover
        // microseconds: 2500000 gives {2, 500000}.
        gx::gxSetTimeSource([] {
            return gx::GxTimeValue{g_sessionMicros / 1000000,
                                   static_cast<int32_t>(g_sessionMicros % 1000000)};
        });
    }
    // An empty function removes the session clock, so later tests are not tied to it.
    void TearDown() override { gx::gxSetTimeSource({}); }

    kxtest::TempDir temp;
};

TEST_F(DesktopSessionTest, MouseAndKeyboardTogetherFromTheFirstStartToQuitting) {
    // One window at the session size. Every event the player pushes goes to it.
    gx::EAGLView* surface = gx::EAGLView::create("Krullex4", kSessionWide, kSessionHigh);
    ASSERT_NE(surface, nullptr);
    // The session starts as a fresh process would: no quit another test of this process left
    // queued or asked for may end it before its first frame.
    SDL_PumpEvents();
    // Any events already queued are pumped and then dropped, and any pending quit request is
    // taken, in that order.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    gx::GxApplication::takeQuitRequest();
    // Set inside the session and checked again after runGame returns, so a quit that never
    // happened also fails outside the lambda.
    bool quitByYes = false;
    runGame(*surface, [&] {
        DesktopPlayer player(surface);
        // 90 frames pass before the first case, so the start-up screens can appear.
        player.seconds(1.5f);
        // Each case plays its input, then checks the state it left. The name is the trace shown on
        // any failure.
        struct Case {
            const char* name;
            std::function<void()> play;
            std::function<void()> check;
        };
        const Case cases[] = {
            {"first start: the first key only shows the focus on the age question's button",
             [&] { player.key(SDLK_RIGHT); },
             [&] {
                 // The age question opens with 18.
                 auto* age = dynamic_cast<AlertLayer*>(game()->alertOfKind(kAlertAgeQuestion));
                 ASSERT_NE(age, nullptr);
                 EXPECT_EQ(age->age, 18);
                 EXPECT_TRUE(focusedOn(kFocusAlertGreen));
             }},
            {"the age set with keys, then the mouse: no focus",
             [&] {
                 player.key(SDLK_RIGHT);
                 player.key(SDLK_RETURN);
                 player.move();
             },
             [&] {
                 EXPECT_FALSE(game()->isAlertShown());
                 // One Right before Enter raised the age to 19 before it was stored.
                 EXPECT_EQ(gx::GxUserDefault::sharedUserDefault()->getIntegerForKey("Krullex4_player_age", 0),
                           19);
                 // A mouse move clears the keyboard focus, so the focus tag reads 0.
                 EXPECT_EQ(game()->focusTag, 0);
             }},
            {"main menu: the first key shows the focus on Play and moves nothing",
             [&] { player.key(SDLK_RIGHT); }, [&] { EXPECT_TRUE(focusedOn(kFocusMainPlay)); }},
            {"main menu: Escape asks whether to quit, the focus on No", [&] { player.key(SDLK_ESCAPE); },
             [&] {
                 // A failed ASSERT returns only from this check lambda; the loop below stops the
                 // session on the fatal failure.
                 ASSERT_TRUE(game()->hasAlert(kAlertQuit));
                 EXPECT_TRUE(focusedOn(kFocusAlertGreen));
             }},
            {"main menu: Escape again stays", [&] { player.key(SDLK_ESCAPE); },
             [&] {
                 EXPECT_FALSE(game()->isAlertShown());
                 EXPECT_EQ(game()->currentScreen, kScreenMainMenu);
             }},
            {"main menu: Escape then Enter stays",
             [&] {
                 player.key(SDLK_ESCAPE);
                 player.key(SDLK_RETURN);
             },
             [&] {
                 EXPECT_FALSE(game()->isAlertShown());
                 EXPECT_FALSE(player.quit());
             }},
            {"ball screen by mouse, Enter on the locked Football says how it is earned",
             [&] {
                 // The move comes first, so the click is made while the mouse is in use.
                 player.move();
                 player.click(item(kFocusMainSkins));
                 player.seconds(2.5f);
                 player.key(SDLK_RIGHT);  // shows the focus on the chosen ball
                 player.key(SDLK_RIGHT);
                 player.key(SDLK_RETURN);
             },
             [&] {
                 EXPECT_EQ(game()->currentScreen, kScreenBallSkins);
                 EXPECT_FALSE(game()->hasAlert(kAlertNewSkin));
                 auto* locked = dynamic_cast<AlertLayer*>(game()->alertOfKind(kAlertLockedSkin));
                 ASSERT_NE(locked, nullptr);
                 // The locked alert's parameter is 2 here, and its message is the SKIN_NEED_RATING
                 // text.
                 EXPECT_EQ(locked->parameter, 2);
                 EXPECT_EQ(AlertLayer::messageText(kAlertLockedSkin, 2),
                           localize("SKIN_NEED_RATING", nullptr));
             }},
            {"the locked ball's OK: nothing earned, nothing asked",
             [&] {
                 player.key(SDLK_RETURN);
                 player.seconds(1.0f);
             },
             [&] {
                 EXPECT_FALSE(game()->isAlertShown());
                 // Closing the locked alert stores no gold flag.
                 EXPECT_FALSE(gx::GxUserDefault::sharedUserDefault()->getBoolForKey("kx4gold", false));
             }},
            {"progress: the first key shows the focus on its back button",
             [&] {
                 // The progress screen is built and shown directly, not reached through a menu.
                 gx::GxDirector::sharedDirector()->replaceScene(game()->buildScene(kScreenProgress));
                 player.seconds(1.0f);
                 player.move();
                 player.key(SDLK_DOWN);
             },
             [&] {
                 EXPECT_EQ(game()->currentScreen, kScreenProgress);
                 EXPECT_TRUE(focusedOn(kFocusProgressReturn));
             }},
            {"level selection: from level 5, Down then Right reaches the page arrow beside 10",
             [&] {
                 // Setting the current level before building the selection screen makes level 5
                 // the starting point for the focus.
                 game()->currentLevel = 5;
                 gx::GxDirector::sharedDirector()->replaceScene(game()->buildScene(kScreenLevelSelect, 1));
                 player.seconds(2.0f);
                 player.move();
                 player.key(SDLK_DOWN);  // shows the focus on level 5
                 player.key(SDLK_DOWN);
                 player.key(SDLK_RIGHT);
             },
             [&] { EXPECT_TRUE(focusedOn(kFocusSelectRight)); }},
            {"level 2 from its button, by mouse",
             [&] {
                 player.move();
                 // The second level button sits one past the first button's focus tag, which gives
                 // level 2.
                 player.click(game()->focusItem(kFocusLevelButtons + 1));
                 player.seconds(4.5f);
             },
             [&] {
                 EXPECT_EQ(game()->currentScreen, kScreenLevel);
                 EXPECT_TRUE(levelShows(false));
                 EXPECT_TRUE(pauseButtonUsable());
             }},
            {"a click on the pause button pauses: four buttons, no focus",
             [&] { player.click(hud()->pauseButton); },
             [&] {
                 EXPECT_TRUE(levelShows(true));
                 // The pause panel's Resume button shows after a mouse pause, but no focus is
                 // placed on it.
                 EXPECT_TRUE(hud()->resumeButton->isVisible());
                 EXPECT_EQ(game()->focusTag, 0);
             }},
            {"then Enter plays on with the HUD and no panel", [&] { player.key(SDLK_RETURN); },
             [&] {
                 EXPECT_TRUE(levelShows(false));
                 EXPECT_FALSE(pauseButtonUsable());  // the keyboard plays now
             }},
            {"a key, then a click where the pause button is pauses",
             [&] {
                 player.key(SDLK_RIGHT);
                 player.click(hud()->pauseButton);
             },
             [&] { EXPECT_TRUE(levelShows(true)); }},
            {"Escape plays on, Escape pauses on Resume, Enter plays on with the sound on",
             [&] {
                 player.key(SDLK_ESCAPE);
                 player.key(SDLK_ESCAPE);
                 // The second Escape puts the focus on Resume before Enter plays on.
                 EXPECT_TRUE(focusedOn(kFocusPauseResume));
                 player.key(SDLK_RETURN);
             },
             [&] {
                 EXPECT_TRUE(levelShows(false));
                 gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
                 // Resuming leaves both the effects and the music volume above zero.
                 EXPECT_GT(audio->getEffectsVolume(), 0.0f);
                 EXPECT_GT(audio->getBackgroundMusicVolume(), 0.0f);
             }},
            {"a mouse move brings the pause button back", [&] { player.move(); },
             [&] {
                 EXPECT_TRUE(levelShows(false));
                 EXPECT_TRUE(pauseButtonUsable());
             }},
            {"the window losing the focus pauses with the panel, Enter plays on",
             [&] {
                 // Focus is lost and then regained before the check, so the pause must outlast the
                 // window getting its focus back.
                 player.window(SDL_WINDOWEVENT_FOCUS_LOST);
                 player.window(SDL_WINDOWEVENT_FOCUS_GAINED);
                 EXPECT_TRUE(levelShows(true));
                 player.key(SDLK_RETURN);
             },
             [&] { EXPECT_TRUE(levelShows(false)); }},
            {"a resize while paused keeps the pause and its panel, Enter plays on",
             [&] {
                 player.key(SDLK_ESCAPE);
                 // A square size, unlike the session's 16 : 9.
                 player.resize(1000, 1000);
                 EXPECT_TRUE(levelShows(true));
                 EXPECT_TRUE(focusedOn(kFocusPauseResume));
                 player.key(SDLK_RETURN);
             },
             [&] { EXPECT_TRUE(levelShows(false)); }},
            {"a click pauses, a resize to another shape keeps the panel unfocused, Enter plays on",
             [&] {
                 player.move();
                 player.click(hud()->pauseButton);
                 player.resize(kSessionWide, kSessionHigh);
                 EXPECT_TRUE(levelShows(true));
                 EXPECT_EQ(game()->focusTag, 0);
                 // The panel opened by a mouse click stays unfocused through the resize, so Resume
                 // shows no focus.
                 EXPECT_FALSE(hud()->resumeButton->hasFocus());
                 player.key(SDLK_RETURN);
             },
             [&] {
                 EXPECT_TRUE(levelShows(false));
                 EXPECT_FALSE(pauseButtonUsable());
             }},
            {"after the resize a mouse move still brings the pause button back; a click pauses, one on "
             "Resume plays on",
             [&] {
                 player.move();
                 EXPECT_TRUE(pauseButtonUsable());
                 player.click(hud()->pauseButton);
                 EXPECT_TRUE(levelShows(true));
                 player.click(hud()->resumeButton);
             },
             [&] {
                 EXPECT_TRUE(levelShows(false));
                 EXPECT_TRUE(pauseButtonUsable());
             }},
            {"Escape pauses on Resume, Left twice to Restart; a resize keeps the panel and the focus "
             "there, Escape plays on",
             [&] {
                 player.key(SDLK_ESCAPE);
                 player.key(SDLK_LEFT);
                 player.key(SDLK_LEFT);
                 EXPECT_TRUE(focusedOn(kFocusPauseRestart));
                 player.resize(1000, 1000);
                 EXPECT_TRUE(levelShows(true));
                 EXPECT_TRUE(focusedOn(kFocusPauseRestart));
                 EXPECT_FALSE(hud()->resumeButton->hasFocus());
                 player.key(SDLK_ESCAPE);
                 // The window is put back to the session size before the next case starts.
                 player.resize(kSessionWide, kSessionHigh);
             },
             [&] { EXPECT_TRUE(levelShows(false)); }},
            {"out through the panel's exit and back to the main menu with Escape",
             [&] {
                 player.key(SDLK_ESCAPE);
                 // Three Lefts from Resume reach the exit button.
                 for (int i = 0; i < 3; ++i) player.key(SDLK_LEFT);
                 EXPECT_TRUE(focusedOn(kFocusPauseExit));
                 player.key(SDLK_RETURN);
                 player.seconds(2.0f);
                 player.key(SDLK_ESCAPE);
                 player.seconds(2.0f);
             },
             [&] {
                 EXPECT_EQ(game()->currentScreen, kScreenMainMenu);
                 EXPECT_FALSE(paused());
             }},
            {"the quit question through a resize: it stays with the focus on No, Escape stays",
             [&] {
                 player.key(SDLK_ESCAPE);
                 player.seconds(0.5f);
                 player.resize(1000, 1000);
                 // The quit question must survive the resize before the focus is checked on it.
                 ASSERT_TRUE(game()->hasAlert(kAlertQuit));
                 EXPECT_TRUE(focusedOn(kFocusAlertGreen));
                 EXPECT_FALSE(item(kFocusMainPlay)->hasFocus());
                 player.key(SDLK_ESCAPE);
             },
             [&] {
                 EXPECT_FALSE(game()->isAlertShown());
                 EXPECT_EQ(game()->currentScreen, kScreenMainMenu);
                 EXPECT_TRUE(focusedOn(kFocusMainPlay));
                 EXPECT_FALSE(player.quit());
             }},
            {"asked again, resized back, a click on No stays",
             [&] {
                 player.key(SDLK_ESCAPE);
                 player.seconds(0.5f);
                 player.resize(kSessionWide, kSessionHigh);
                 ASSERT_TRUE(game()->hasAlert(kAlertQuit));
                 player.move();
                 EXPECT_EQ(game()->focusTag, 0);
                 // The green button answers No, so the game stays on the main menu.
                 player.click(item(kFocusAlertGreen));
                 player.seconds(0.5f);
             },
             [&] {
                 EXPECT_FALSE(game()->isAlertShown());
                 EXPECT_EQ(game()->currentScreen, kScreenMainMenu);
                 EXPECT_FALSE(player.quit());
             }},
            {"Escape, then a click on Yes quits through the closing window's path",
             [&] {
                 player.key(SDLK_ESCAPE);
                 player.seconds(0.5f);
                 // The grey button answers Yes.
                 player.click(item(kFocusAlertGrey));
                 // Two frames give the quit time to come back through the event pump as the
                 // player's quit.
                 player.frames(2);
             },
             [&] {
                 quitByYes = player.quit();
                 EXPECT_TRUE(quitByYes);
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // No case may start after a quit, since frames() stops running once the player has
            // quit.
            ASSERT_FALSE(player.quit());
            c.play();
            c.check();
            // A fatal failure in any case ends the session here, so no later case runs on a state
            // it did not expect.
            if (HasFatalFailure()) return;
        }
    });
    // The window is deleted only after runGame has returned.
    delete surface;
    // runGame leaves the game's level host installed for the process, as the executable does.
    LevelHost::setCurrent(nullptr);
    // The progress went to disk on the way out.
    const std::string text = kxtest::readFile(temp.path() + "/data/krullex4/UserDefaults.plist");
    EXPECT_TRUE(quitByYes);
    EXPECT_NE(text.find("Krullex4_player_age_selected"), std::string::npos);
}

}  // namespace
