// The options, progress and credits screens driven by touches: music, sound and controls
// switched and stored, all sixteen languages cycled with every text drawable, Arabic's
// right-to-left rows, the cloud switch without an account, progress reset through its dialog,
// and the credits' endless scroll held by a moving finger.
#include "game/screens/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "engine/base/text_utils.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/menu_item_toggle.h"
#include "engine/scene/render/text_coverage.h"
#include "game/core/localization.h"
#include "game/screens/credits.h"
#include "game/screens/progress.h"
#include "game/screens/screen_kit.h"
#include "tests/game/screens/menu_fixture.h"

namespace {

class OptionsTest : public kxtest::MenuTest {
protected:
    // Replaces the running scene with a fresh options scene, lets the transition finish and
    // returns its first child as Options; each call builds a new screen.
    Options* openOptions() {
        show(Options::scene());
        return screen<Options>();
    }
    // Counts exact matches in the log the recording services append to, so "policy" logged once
    // gives 1.
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(outside.begin(), outside.end(), entry));
    }

    // Every text on the screen and how many of its characters cannot be drawn.
    static void collectMissing(gx::GxNode* node, std::vector<std::string>* missing) {
        // The glyph counter checks a TTF label against its own font and size, and a nonzero count
        // records the font and text for the failure message.
        if (auto* ttf = dynamic_cast<gx::GxLabelTTF*>(node)) {
            if (gx::gxMissingGlyphCount(ttf->getString(), ttf->getFontName(), ttf->getFontSize()) != 0)
                missing->push_back(std::string(ttf->getFontName()) + ": " + ttf->getString());
        } else if (auto* bm = dynamic_cast<gx::GxLabelBMFont*>(node)) {
            // The bitmap font leaves out every character its page has no glyph for.
            const std::string text = bm->getString();
            // A label without a configuration has no glyph set, and a failed UTF-8 conversion
            // gives no units; either one counts the text as incomplete.
            const std::set<uint32_t>* glyphs =
                bm->getConfiguration() ? bm->getConfiguration()->getCharacterSet() : nullptr;
            int length = 0;
            std::unique_ptr<gx::GxUtf16[]> units(gx::gxUtf8ToUtf16(text.c_str(), &length));
            bool complete = glyphs && units;
            // Each UTF-16 unit other than a line break must be in the page's character set, and
            // the loop stops at the first that is not.
            for (int i = 0; complete && i < length; ++i)
                if (units[i] != u'\n' && !glyphs->count(units[i])) complete = false;
            if (!complete) missing->push_back("bitmap font: " + text);
        }
        // Children are visited whatever the node is, so texts nested under menu items are checked
        // as well.
        if (gx::GxArray* children = node->getChildren())
            for (unsigned i = 0; i < children->count(); ++i)
                collectMissing(static_cast<gx::GxNode*>(children->objectAtIndex(i)), missing);
    }
};

TEST_F(OptionsTest, MusicSoundAndControlsSwitchAndAreStored) {
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    // A nonzero starting volume makes the music toggle show index 1; switching it off and on again
    // gives full volume 1.0, not the 0.4 set here.
    audio->setBackgroundMusicVolume(0.4f);
    Options* options = openOptions();
    EXPECT_EQ(options->musicToggle->getSelectedIndex(), 1u);
    tapNode(options->musicToggle);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    // Each switch is stored at once, and the default of -1 makes a missing key fail the check.
    EXPECT_EQ(defaults()->getFloatForKey("kx4musicVol", -1), 0.0f);
    tapNode(options->musicToggle);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(defaults()->getFloatForKey("kx4musicVol", -1), 1.0f);

    tapNode(options->soundToggle);
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    EXPECT_EQ(defaults()->getFloatForKey("kx4soundVol", -1), 0.0f);

    // Controls start uninverted at index 0, and one tap sets the game flag and the stored bool
    // together.
    EXPECT_EQ(options->controlsToggle->getSelectedIndex(), 0u);
    tapNode(options->controlsToggle);
    EXPECT_TRUE(game()->invertedControl);
    EXPECT_TRUE(defaults()->getBoolForKey("invertedControl", false));

    // A new visit shows what was chosen.
    options = openOptions();
    // The new screen takes its entries from the stored state: music on after two taps, sound off
    // after one, controls inverted.
    EXPECT_EQ(options->musicToggle->getSelectedIndex(), 1u);
    EXPECT_EQ(options->soundToggle->getSelectedIndex(), 0u);
    EXPECT_EQ(options->controlsToggle->getSelectedIndex(), 1u);

    tapNode(find(2702));
    EXPECT_EQ(count("policy"), 1);
}

TEST_F(OptionsTest, TheLanguageCyclesThroughAllSixteenWithEveryTextDrawable) {
    game()->currentLanguage = 0;
    Options* options = openOptions();
    // Sixteen taps step through every language and end where they began, since step 16 gives 16 %
    // 16 = 0; after each tap, 0.7 seconds (42 frames) pass before the screen is read.
    for (int step = 1; step <= 16; ++step) {
        tapNode(options->languageToggle);
        seconds(0.7f);
        const int language = step % 16;
        SCOPED_TRACE(language);
        EXPECT_EQ(game()->currentLanguage, language);
        EXPECT_EQ(defaults()->getIntegerForKey("currentLanguage2", -1), language);
        options = screen<Options>();
        ASSERT_NE(options, nullptr);
        std::vector<std::string> missing;
        collectMissing(options, &missing);
        // Google Test evaluates the streamed message only when the check fails, so front() is read
        // only when the list is non-empty.
        EXPECT_TRUE(missing.empty()) << missing.front();
        // The language entry names the language in itself.
        auto* item = static_cast<gx::GxMenuItemLabel*>(options->languageToggle->getSubItems()->objectAtIndex(
            options->languageToggle->getSelectedIndex()));
        // The selected sub-item's label must read the current language's own LANG_NAME text.
        auto* label = dynamic_cast<gx::GxLabelProtocol*>(item->getLabel());
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label->getString(), localize("LANG_NAME", nullptr));
    }
    // Stepping back (the controller's left) from 0 gives 15.
    game()->languageStepBack = true;
    tapNode(options->languageToggle);
    seconds(0.7f);
    EXPECT_EQ(game()->currentLanguage, 15);
    EXPECT_FALSE(game()->languageStepBack);
}

TEST_F(OptionsTest, ArabicRowsRunRightToLeft) {
    game()->currentLanguage = 14;
    Options* options = openOptions();
    EXPECT_FLOAT_EQ(options->musicToggle->getAnchorPoint().x, 1);
    // The toggle sits half its own width right of 512 - kRowGap / 2, which is half a gap left of
    // the middle of the 1024-point design width.
    EXPECT_FLOAT_EQ(options->languageToggle->getPositionX(),
                    512 - screens::kRowGap / 2 + options->languageToggle->getContentSize().width / 2);
}

TEST_F(OptionsTest, ProgressAndCreditsAreReachedAndLeftWithFlips) {
    Options* options = openOptions();
    (void)options;
    // Each tagged entry starts a flip, and one second (60 frames) passes before the new screen is
    // looked up.
    tapNode(find(2501));
    seconds(1);
    ASSERT_NE(screen<Progress>(), nullptr);
    EXPECT_EQ(game()->currentScreen, kScreenProgress);
    // Without a cloud account the switch shows off and cannot be chosen.
    Progress* progress = screen<Progress>();
    // The recording cloud reports no account by default, so the cloud entry is disabled.
    EXPECT_FALSE(progress->cloudItem->isEnabled());
    tapNode(find(6401));
    EXPECT_TRUE(game()->hasAlert(kAlertAgeQuestion));
    game()->closeAlert(kAlertAgeQuestion);
    tapNode(find(6501));
    seconds(1);
    ASSERT_NE(screen<Options>(), nullptr);

    tapNode(find(2601));
    seconds(1);
    ASSERT_NE(screen<Credits>(), nullptr);
    EXPECT_EQ(game()->currentScreen, kScreenCredits);
    tapNode(find(7101));
    seconds(1);
    EXPECT_NE(screen<Options>(), nullptr);
}

TEST_F(OptionsTest, TheCloudSwitchAsksAndFollowsTheAnswer) {
    // The cloud is made available but switched off, so the entry is enabled and a tap must ask
    // before turning sync on.
    cloud->available = true;
    game()->setCloudEnabled(false);
    game()->currentScreen = kScreenOptions;
    show(Progress::scene());
    Progress* progress = screen<Progress>();
    ASSERT_TRUE(progress->cloudItem->isEnabled());
    tapNode(progress->cloudItem);
    ASSERT_TRUE(game()->hasAlert(kAlertCloudSyncQuestion));
    // 0.2 seconds (12 frames) pass before the answer button is tapped; the flag is checked at once
    // and the label only after another second.
    seconds(0.2f);
    tapNode(find(9202));
    EXPECT_TRUE(game()->cloudEnabled);
    seconds(1);
    progress = screen<Progress>();
    auto* label = dynamic_cast<gx::GxLabelProtocol*>(progress->cloudItem->getLabel());
    EXPECT_STREQ(label->getString(), localize("ON", nullptr));
}

TEST_F(OptionsTest, TheCreditsRiseAfterTwoSecondsAndAFingerHoldsThem) {
    show(Credits::scene());
    Credits* credits = screen<Credits>();
    ASSERT_NE(credits, nullptr);
    // The column starts at -4700 and holds for 1.8 seconds (108 frames); another 0.5 seconds
    // passes the two-second mark, and by then it has risen.
    const float start = credits->scrollView->getContentOffset().y;
    EXPECT_FLOAT_EQ(start, -4700);
    seconds(1.8f);
    EXPECT_FLOAT_EQ(credits->scrollView->getContentOffset().y, start);
    seconds(0.5f);
    const float rising = credits->scrollView->getContentOffset().y;
    EXPECT_GT(rising, start);
    frames(10);
    // While rising it moves one point a frame, so ten frames add exactly 10.
    EXPECT_FLOAT_EQ(credits->scrollView->getContentOffset().y, rising + 10);

    // A finger held still does not stop it; a moving one does until it lifts.
    touchDown(500, 400);
    frames(5);
    // A finger only put down does not stop it: five frames later the offset is rising + 15, the
    // earlier ten plus five.
    EXPECT_FLOAT_EQ(credits->scrollView->getContentOffset().y, rising + 15);
    touchMove(500, 380);
    frames(1);
    touchMove(500, 360);
    frames(1);
    // After two moves the finger holds the column, and five more frames leave the offset
    // unchanged.
    const float held = credits->scrollView->getContentOffset().y;
    frames(5);
    EXPECT_FLOAT_EQ(credits->scrollView->getContentOffset().y, held);
    touchUp(500, 360);
    seconds(1.5f);  // the drag's own coasting ends
    const float released = credits->scrollView->getContentOffset().y;
    frames(10);
    EXPECT_FLOAT_EQ(credits->scrollView->getContentOffset().y, released + 10);

    // Near the end the column starts over from below the screen.
    credits->scrollView->setContentOffset(gx::GxPoint(0, -12), false);
    frames(3);
    EXPECT_LT(credits->scrollView->getContentOffset().y, -4700 - 768 + 10);
}

TEST_F(OptionsTest, TheCreditsReadInEveryLanguageWithNamesInTheGamesOwnFont) {
    for (int language = 0; language < 16; ++language) {
        SCOPED_TRACE(language);
        game()->currentLanguage = language;
        // Localization is reset after the language changes, so the credits are built from the new
        // language's texts.
        resetLocalization();
        show(Credits::scene());
        Credits* credits = screen<Credits>();
        ASSERT_NE(credits, nullptr);
        std::vector<std::string> missing;
        collectMissing(credits->content, &missing);
        EXPECT_TRUE(missing.empty()) << missing.front();
        const std::string title = localize("CODE_TITLE", nullptr);
        const std::string name = localize("CODE_NAME", nullptr);
        // Both stay empty when no direct child of the content draws the text, and the checks below
        // then fail.
        std::string titleFont, nameFont;
        for (unsigned i = 0; i < credits->content->getChildren()->count(); ++i) {
            auto* label = dynamic_cast<gx::GxLabelTTF*>(
                static_cast<gx::GxNode*>(credits->content->getChildren()->objectAtIndex(i)));
            if (label && title == label->getString()) titleFont = label->getFontName();
            if (label && name == label->getString()) nameFont = label->getFontName();
        }
        // The title's font depends on whether the game needs a system font for the language, while
        // the names always use the same font.
        EXPECT_EQ(titleFont, game()->needsSystemFont() ? "HelveticaNeue-CondensedBlack" : "VurivUdizEvudi");
        EXPECT_EQ(nameFont, "VurivUdizEvudi");
    }
}

}  // namespace
