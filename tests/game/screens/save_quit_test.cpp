// Data, state and cache folders on one full disk: no save and no waiting file can be written,
// so the progress is only in memory. The alert says so and where to make room; quitting from the
// menus or by closing the window first asks (try again after making room, or quit and lose it);
// "try again" with room made saves the session and the game ends as asked. A signal ends the
// game without asking, and the log says what is lost.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/base/files/user_default.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/platform/eagl_view.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_label.h"
#include "game/core/app_controller.h"
#include "game/core/focus_tags.h"
#include "game/core/localization.h"
#include "game/screens/alert_layer.h"
#include "game/screens/progress.h"
#include "tests/game/screens/menu_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/sdl_input.h"
#include "tests/support/store_pairs.h"

namespace {

class SaveQuitTest : public kxtest::MenuTest {
protected:
    bool drawsThroughWindow() const override { return true; }

    AlertLayer* alert(int kind) { return dynamic_cast<AlertLayer*>(game()->alertOfKind(kind)); }
    // Pumps the window's events as the main loop does; false once the game ends.
    bool pump() {
        const bool goesOn = window->pumpEvents();
        seconds(0.3f);
        return goesOn;
    }
    static void push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        e.window.event = windowEvent;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

TEST_F(SaveQuitTest, QuittingWithProgressOnNoDiskAsksAndTryingAgainWithRoomSavesIt) {
    kxtest::FullDisk disk;
    const std::string home = temp.path() + "/home";
    std::filesystem::create_directories(home);
    std::string why;
    if (!disk.mountOver(home, &why)) GTEST_SKIP() << why;
    for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const std::string dir = home + "/" + name;
        std::filesystem::create_directories(dir + "/krullex4");
        ::setenv(name, dir.c_str(), 1);
    }
    const std::string store = home + "/XDG_DATA_HOME/krullex4/UserDefaults.plist";
    {
        std::FILE* f = std::fopen(store.c_str(), "w");
        std::fputs(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "<key>currentLevel</key><integer>40</integer>\n</dict>\n</plist>\n",
            f);
        std::fclose(f);
    }
    disk.fill();
    gx::GxUserDefault::purgeSharedUserDefault();
    game()->loadProgress();
    ASSERT_EQ(game()->currentLevel, 40);
    AppController controller;
    gx::GxAppLifecycle lifecycle(&controller);
    window->setLifecycle(&lifecycle);
    launch(Progress::scene());
    seconds(0.2f);

    // Progress made; no save and no waiting file can be written.
    game()->currentLevel = 60;
    game()->totalStars = 900;
    game()->saveProgress();
    for (int frame = 0; frame < 120; ++frame) gx::GxUserDefault::flushPendingChanges();
    seconds(1);
    EXPECT_TRUE(gx::GxUserDefault::progressOnlyInMemory());
    AlertLayer* failed = alert(kAlertSaveFailed);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(AlertLayer::messageText(kAlertSaveFailed, 0),
              std::string(localize("SAVE_NOT_ON_DISK", nullptr))
                  .replace(std::string(localize("SAVE_NOT_ON_DISK", nullptr)).find("%s"), 2,
                           home + "/XDG_DATA_HOME/krullex4/"));
    failed->close();
    seconds(0.3f);

    // From the menus: the quit question's "yes" asks first.
    game()->showAlert(kAlertQuit, 0);
    seconds(0.3f);
    ASSERT_NE(alert(kAlertQuit), nullptr);
    alert(kAlertQuit)->greyButton->activate();
    EXPECT_TRUE(pump());
    ASSERT_NE(alert(kAlertQuitUnsaved), nullptr);
    // Trying again with the disk still full keeps the question, and the game.
    alert(kAlertQuitUnsaved)->greenButton->activate();
    EXPECT_TRUE(pump());
    ASSERT_NE(alert(kAlertQuitUnsaved), nullptr);
    // Escape is "try again" too, never "quit and lose it".
    kxtest::sendKey(SDLK_ESCAPE, true);
    kxtest::sendKey(SDLK_ESCAPE, false);
    EXPECT_TRUE(pump());
    ASSERT_NE(alert(kAlertQuitUnsaved), nullptr);
    alert(kAlertQuitUnsaved)->close();

    // Closing the window asks the same.
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    push(SDL_QUIT);
    EXPECT_TRUE(pump());
    ASSERT_NE(alert(kAlertQuitUnsaved), nullptr);
    EXPECT_NE(lifecycle.state(), gx::GxAppLifecycle::State::Terminated);

    // A signal (SIGTERM) is no one to ask: the game ends, saying what is lost.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(controller.applicationShouldTerminate(false));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("this session's changes are lost"),
              std::string::npos);

    // Room made, "try again" saves the session and the game ends.
    disk.empty();
    alert(kAlertQuitUnsaved)->greenButton->activate();
    EXPECT_FALSE(pump());
    EXPECT_FALSE(gx::GxUserDefault::progressOnlyInMemory());
    std::map<std::string, int> saved;
    ASSERT_TRUE(kxtest::readStorePairs(store, &saved));
    EXPECT_EQ(saved["currentLevel"], 60);
    EXPECT_EQ(saved["totalStars"], 900);
    window->setLifecycle(nullptr);
}

}  // namespace
