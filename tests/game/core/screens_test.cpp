/*
 * Tests how the game refreshes screens, limits alerts and applies small menu helpers. ScreenTest
 * runs a scene whose screen and alert builders only append to log. Each screen test first sets
 * currentScreen, since refreshes and alerts are judged against it. It then reads the log of builds
 * and of alert opens and closes. MenuHelpersTest needs no director and checks language flags, the
 * mapping from level to volume, menu item sizing and localized text lookup.
 */
#include <gtest/gtest.h>

#include "engine/base/scheduler.h"
#include "engine/scene/transition_scene.h"
#include "game/core/localization.h"
#include "tests/game/core/screen_fixture.h"

namespace kxtest {
namespace {

using Log = std::vector<std::string>;

// Refreshing a screen other than currentScreen builds nothing. The screen on display is rebuilt
// through its builder with the given argument and is reached through a transition, so the
// director's next scene is a GxTransitionScene rather than the built scene itself.
TEST_F(ScreenTest, RefreshRebuildsOnlyTheScreenOnDisplay) {
    recordBuilds(kScreenMainMenu);
    recordBuilds(kScreenLevelSelect);
    game()->currentScreen = kScreenOptions;
    game()->refreshScreen(kScreenLevelSelect, 0);
    game()->refreshScreen(kScreenMainMenu, 0);
    EXPECT_TRUE(log.empty());

    game()->currentScreen = kScreenMainMenu;
    game()->refreshScreen(kScreenMainMenu, 0);
    EXPECT_EQ(log, Log{"build 1 0"});
    EXPECT_NE(dynamic_cast<gx::GxTransitionScene*>(director->getNextScene()), nullptr);

    // Not while an alert is open on the main menu.
    log.clear();
    // The alert now open on the main menu blocks the rebuild, so the log holds only the alert's
    // own open entry, with kAlertAgeQuestion logged as kind 14.
    game()->showAlert(kAlertAgeQuestion, 0);
    game()->refreshScreen(kScreenMainMenu, 0);
    EXPECT_EQ(log, Log{"open 14 0"});
}

// Refreshing the level selection reads the page from a TestLevelSelect in the running scene;
// without one, nothing is built.
TEST_F(ScreenTest, TheLevelSelectionIsRebuiltOnItsPageAndLaterRefreshesWaitForTheScheduler) {
    recordBuilds(kScreenLevelSelect);
    recordBuilds(kScreenBallSkins);
    game()->currentScreen = kScreenLevelSelect;
    game()->refreshScreen(kScreenLevelSelect, 0);
    EXPECT_TRUE(log.empty());  // no level-selection layer in the scene
    scene->addChild(TestLevelSelect::create(2));
    game()->refreshScreen(kScreenLevelSelect, 0);
    // Page 2 reaches the builder as argument 3, and the level-selection screen logs as 3.
    EXPECT_EQ(log, Log{"build 3 3"});
    director->setNextScene();  // the rebuilt selection runs

    log.clear();
    game()->currentScreen = kScreenBallSkins;
    // A nonzero delay hands the rebuild to a scheduler timer instead of building at once.
    game()->refreshScreen(kScreenBallSkins, 0.5f);
    EXPECT_TRUE(log.empty());
    director->getScheduler()->update(0.1f);  // the timer's clock starts on its first tick
    director->getScheduler()->update(0.3f);
    EXPECT_TRUE(log.empty());
    // The ticks after the first add 0.3 and 0.3, a total of 0.6, which passes the 0.5 delay, so
    // the ball-skins screen builds now.
    director->getScheduler()->update(0.3f);
    EXPECT_EQ(log, Log{"build 8 0"});
    // A further second of ticks adds no second build, so the delayed refresh fires once.
    director->getScheduler()->update(1.0f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ScreenTest, OneAlertAtATimeWithTheCloudOfferDeferred) {
    game()->currentScreen = kScreenProgress;
    EXPECT_FALSE(game()->isAlertShown());
    game()->showAlert(kAlertResetProgress, 0);
    ASSERT_TRUE(game()->hasAlert(kAlertResetProgress));
    // The opened alert joins the scene under tag 1002 at z order 10000, above the screen's own
    // nodes.
    EXPECT_EQ(scene->getChildByTag(1002)->getZOrder(), 10000);

    // While an alert is up, a rating alert is dropped and not deferred, whereas the cloud-progress
    // offer sets deferredAlertPending instead of opening.
    game()->showAlert(kAlertRating, 0);
    EXPECT_FALSE(game()->hasAlert(kAlertRating));
    EXPECT_FALSE(game()->deferredAlertPending);
    game()->showAlert(kAlertCloudProgressOffer, 0);
    EXPECT_FALSE(game()->hasAlert(kAlertCloudProgressOffer));
    EXPECT_TRUE(game()->deferredAlertPending);

    game()->closeAlert(kAlertResetProgress);
    EXPECT_FALSE(game()->isAlertShown());
    // Closing the first alert does not open the deferred offer by itself; this callback shows it
    // and clears the flag.
    game()->showOfferProgressAlertCallback();
    EXPECT_FALSE(game()->deferredAlertPending);
    EXPECT_TRUE(game()->hasAlert(kAlertCloudProgressOffer));
    EXPECT_EQ(log, (Log{"open 1 0", "close 1", "open 2 0"}));
    EXPECT_NE(game()->alertOfKind(kAlertCloudProgressOffer), nullptr);
    EXPECT_EQ(game()->alertOfKind(kAlertNews), nullptr);
}

TEST_F(ScreenTest, NoAlertsInsideALevel) {
    game()->currentScreen = kScreenLevel;
    // On kScreenLevel, showAlert builds nothing, so not even an open entry is logged.
    game()->showAlert(kAlertNews, 0);
    EXPECT_TRUE(log.empty());
}

// The stored count is 4 before the call. This event makes it the fifth, which opens the rating
// alert and resets the stored count to 0.
TEST_F(ScreenTest, TheRatingPromptOpensItsAlertOnTheFifthLaunch) {
    game()->currentScreen = kScreenMainMenu;
    defaults()->setIntegerForKey("kx4_0_rate_events_1.5.02", 4);
    game()->countRateEvent();
    EXPECT_TRUE(game()->hasAlert(kAlertRating));
    EXPECT_EQ(defaults()->getIntegerForKey("kx4_0_rate_events_1.5.02"), 0);
}

class MenuHelpersTest : public GameTest {};

TEST_F(MenuHelpersTest, SystemFontLanguagesVolumesAndSizes) {
    // Chinese (both), Korean, Japanese, Arabic and Hindi need the system font.
    for (int language = 0; language < kLanguageCount; ++language) {
        game()->currentLanguage = language;
        const bool expected = language == 1 || language == 2 || language == 8 || language == 9 ||
                              language == 14 || language == 15;
        EXPECT_EQ(game()->needsSystemFont(), expected) << language;
        EXPECT_EQ(game()->isArabic(), language == 14) << language;
    }

    // Volumes hold 15 levels each: 15 is volume 1, 16 is volume 2 and 61 is volume 5, while levels
    // past 75 stay in volume 5.
    const int volumes[][2] = {{1, 1},  {15, 1}, {16, 2}, {30, 2}, {31, 3},
                              {60, 4}, {61, 5}, {75, 5}, {76, 5}, {80, 5}};
    for (const auto& v : volumes) EXPECT_EQ(Game::volumeOfLevel(v[0]), v[1]) << v[0];

    gx::GxNode* item = gx::GxNode::create();
    item->setContentSize(gx::GxSize(100, 40));
    gx::GxNode* label = gx::GxNode::create();
    item->addChild(label);
    // Scaling 100 x 40 by 1.5 and 2.0 gives 150 x 80, and the child is recentred at half that
    // size, (75, 40), with anchor x 0.5.
    Game::resizeMenuItem(item, 1.5f, 2.0f);
    EXPECT_FLOAT_EQ(item->getContentSize().width, 150);
    EXPECT_FLOAT_EQ(item->getContentSize().height, 80);
    EXPECT_FLOAT_EQ(label->getPositionX(), 75);
    EXPECT_FLOAT_EQ(label->getPositionY(), 40);
    EXPECT_FLOAT_EQ(label->getAnchorPoint().x, 0.5f);

    item->setPosition(10, 20);
    // Padding widens 150 to 155 and moves x from 10 to 12.5, half of the added width, so the node
    // stays centred; y is left as it was.
    Game::padNodeWidth(item);
    EXPECT_FLOAT_EQ(item->getContentSize().width, 155);
    EXPECT_FLOAT_EQ(item->getPositionX(), 12.5f);
    EXPECT_FLOAT_EQ(item->getPositionY(), 20);
}

TEST_F(MenuHelpersTest, TextsFollowTheLanguageThePlayerChose) {
    temp.write(std::string("bundle/") + localizationFileName(0), "\"HELLO\" = \"Hello\";\n");
    temp.write(std::string("bundle/") + localizationFileName(3), "\"HELLO\" = \"Bonjour\";\n");
    game()->currentLanguage = 3;
    // resetLocalization drops the loaded strings, so the next lookup reads the file for
    // currentLanguage.
    resetLocalization();
    EXPECT_STREQ(localize("HELLO", ""), "Bonjour");
    game()->currentLanguage = 0;
    resetLocalization();
    EXPECT_STREQ(localize("HELLO", ""), "Hello");
    // The strings are cleared again so that the table loaded here is not seen by later tests.
    resetLocalization();
}

}  // namespace
}  // namespace kxtest
