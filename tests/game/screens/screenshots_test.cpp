// A picture of every screen and dialog, drawn offscreen from the generated bundle and written
// as screens/<name>.png among the build's artefacts for a person to look at; each is checked
// not to be blank and to show its localised title.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/scene.h"
#include "game/core/localization.h"
#include "game/screens/credits.h"
#include "game/screens/main_menu.h"
#include "game/screens/options.h"
#include "game/screens/progress.h"
#include "game/screens/select_level.h"
#include "game/screens/shirts.h"
#include "tests/game/screens/menu_fixture.h"

namespace {

// Empty subclass, so these tests run on the menu fixture, which provides show, seconds, drawFrame,
// screenshot and the lookup helpers.
class ScreenshotsTest : public kxtest::MenuTest {};

TEST_F(ScreenshotsTest, EveryScreenIsDrawnWithItsTitle) {
    struct Shot {
        const char* name;
        std::function<gx::GxScene*()> build;
        const char* titleKey;  // null: the title is a picture
        // Seconds of game time run after the scene is shown and before the picture is taken: 3.5
        // for the main menu, 2 for each selection page, 1 for the rest.
        float settle;
    };
    const Shot shots[] = {
        {"main_menu", [] { return MainMenu::scene(); }, nullptr, 3.5f},
        {"level_selection", [] { return SelectLevel::scene(1); }, "VOLUME_1_TITLE", 2},
        {"level_selection_forest", [] { return SelectLevel::scene(2); }, "VOLUME_2_TITLE", 2},
        {"level_selection_factory", [] { return SelectLevel::scene(3); }, "VOLUME_3_TITLE", 2},
        {"level_selection_night", [] { return SelectLevel::scene(4); }, "VOLUME_4_TITLE", 2},
        {"level_selection_cave", [] { return SelectLevel::scene(5); }, "VOLUME_5_TITLE", 2},
        {"options", [] { return Options::scene(); }, "MUSIC", 1},
        {"progress", [] { return Progress::scene(); }, "RESET", 1},
        {"credits", [] { return Credits::scene(); }, "VERSION", 1},
        {"ball_skins", [] { return Shirts::scene(); }, "CHARACTER_TITLE", 1},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        show(shot.build());
        seconds(shot.settle);
        // An all-zero RGBA buffer the size of a frame: more than half the pixels must differ from
        // it, so a mostly black, empty frame fails.
        const std::vector<uint8_t> blank(static_cast<size_t>(kPixelsWide) * kPixelsHigh * 4, 0);
        screenshot(shot.name);
        const std::vector<uint8_t> picture = drawFrame();
        EXPECT_GT(changedShare(picture, blank), 0.5) << "mostly blank";

        // The title is on the picture: hiding it changes what is drawn.
        gx::GxNode* title = nullptr;
        if (shot.titleKey) {
            // Passing null as the second argument gives the plain translated text, which
            // labelWithText then matches against the running scene's labels.
            std::string text = localize(shot.titleKey, nullptr);
            // The credits label carries a version after the translated word, so the searched text
            // must include it to match the whole string.
            if (std::string(shot.titleKey) == "VERSION") text += " 1.5.02";
            title = labelWithText(running(), text);
        } else {
            // The main menu's title is a picture, not a text label, so its label node is taken
            // from the MainMenu layer instead.
            title = screen<MainMenu>()->label;
        }
        ASSERT_NE(title, nullptr) << "no title";
        // Hiding the title, drawing and showing it again leaves the scene unchanged for the next
        // shot; at least 0.1% of pixels must differ from the full picture.
        title->setVisible(false);
        const std::vector<uint8_t> without = drawFrame();
        title->setVisible(true);
        EXPECT_GT(changedShare(picture, without), 0.001) << "the title is not drawn";
    }
}

TEST_F(ScreenshotsTest, EveryDialogIsDrawnOverItsScreen) {
    show(Progress::scene());
    seconds(1);
    // Reference frame of the progress screen alone: each dialog must change more than half of its
    // pixels.
    const std::vector<uint8_t> screenAlone = drawFrame();
    // Pairs of alert kind and the parameter given to showAlert; only the locked-skin and new-skin
    // alerts take a nonzero one.
    const std::pair<int, int> dialogs[] = {{kAlertResetProgress, 0}, {kAlertCloudSyncQuestion, 0},
                                           {kAlertRating, 0},        {kAlertLockedSkin, 3},
                                           {kAlertNewSkin, 5},       {kAlertNews, 0},
                                           {kAlertMerchandise, 0},   {kAlertAgeQuestion, 0}};
    for (const auto& [kind, parameter] : dialogs) {
        SCOPED_TRACE(kind);
        game()->showAlert(kind, parameter);
        seconds(0.3f);
        screenshot("alert_" + std::to_string(kind));
        EXPECT_GT(changedShare(drawFrame(), screenAlone), 0.5);
        // Closing the alert and running one frame lets the next comparison start from the screen
        // without this dialog.
        game()->closeAlert(kind);
        frames(1);
    }
}

TEST_F(ScreenshotsTest, TheOptionsInEveryLanguage) {
    for (int language = 0; language < 16; ++language) {
        game()->currentLanguage = language;
        // Reloads the strings for the newly set language before Options is rebuilt, so its labels
        // are built from that language.
        resetLocalization();
        show(Options::scene());
        seconds(0.2f);
        // Names the picture after the language's localisation file name, minus its first ten
        // characters.
        screenshot("options_" + std::string(localizationFileName(language)).substr(10));
        EXPECT_NE(labelWithText(running(), localize("LANGUAGE", nullptr)), nullptr);
    }
}

}  // namespace
