// The main menu driven by touches: the launch menu's one-time start routine and age question,
// play and time attack into the level selection (ignored while the menu fades in), a new
// player's first game through the introduction, the social pages, the ways to the other
// screens, and the menu rebuilt for cloud changes that come faster than its fade.
#include "game/screens/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/particles/particle_system.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/screens/options.h"
#include "game/screens/select_level.h"
#include "game/screens/shirts.h"
#include "tests/game/screens/menu_fixture.h"

namespace {

class MainMenuTest : public kxtest::MenuTest {
protected:
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(outside.begin(), outside.end(), entry));
    }
    // A player who has won level 1 already (so play opens the level selection).
    void playedBefore(int currentLevel) {
        game()->currentLevel = currentLevel;
        game()->levelMedals[0] = 2;
    }
};

TEST_F(MainMenuTest, TheLaunchMenuStartsTheServicesOnceAndAsksTheAgeUntilAnswered) {
    defaults()->setBoolForKey("Krullex4_player_age_selected", false);
    launch(MainMenu::scene());
    EXPECT_EQ(game()->currentScreen, kScreenMainMenu);
    EXPECT_TRUE(gxaudio::AudioEngine::sharedEngine()->isBackgroundMusicPlaying());
    EXPECT_EQ(count("setup cloud"), 0);
    seconds(0.2f);
    EXPECT_EQ(count("setup cloud"), 1);
    EXPECT_EQ(count("authenticate"), 1);
    EXPECT_TRUE(game()->hasAlert(kAlertAgeQuestion));

    // Another visit neither starts the services again nor forgets the question.
    game()->closeAlert(kAlertAgeQuestion);
    show(MainMenu::scene());
    seconds(1);
    EXPECT_EQ(count("setup cloud"), 1);
    EXPECT_TRUE(game()->hasAlert(kAlertAgeQuestion));

    game()->closeAlert(kAlertAgeQuestion);
    defaults()->setBoolForKey("Krullex4_player_age_selected", true);
    show(MainMenu::scene());
    EXPECT_FALSE(game()->hasAlert(kAlertAgeQuestion));
}

TEST_F(MainMenuTest, PlayWaitsForTheMenuThenOpensTheVolumeReached) {
    playedBefore(20);
    launch(MainMenu::scene());
    auto* menu = screen<MainMenu>();
    ASSERT_NE(menu, nullptr);
    gx::GxNode* play = menu->menu->getChildByTag(1202);

    // Within the fade-in a tap does nothing.
    seconds(1.0f);
    tapNode(play);
    seconds(1.5f);
    EXPECT_EQ(game()->currentScreen, kScreenMainMenu);

    tapNode(play);
    tapNode(play);  // the second tap of a double tap starts nothing more
    EXPECT_EQ(game()->mode, 0);
    seconds(1.3f);
    auto* select = screen<SelectLevel>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(game()->currentScreen, kScreenLevelSelect);
    EXPECT_EQ(select->currentPage(), 1);
}

TEST_F(MainMenuTest, ANewPlayersFirstGameOpensWithTheIntroductionThenLevelOne) {
    provideLevel(1);
    launch(MainMenu::scene());
    seconds(2);
    tapNode(screen<MainMenu>()->menu->getChildByTag(1202));
    seconds(1.3f);
    EXPECT_EQ(count("video intro1.3gp then 1"), 1);
    EXPECT_EQ(game()->currentScreen, kScreenVideo);
    // The video over (or skipped), level 1 begins.
    game()->videoPlayer()->stopVideo();
    seconds(1);
    EXPECT_EQ(game()->currentScreen, kScreenLevel);
    EXPECT_EQ(game()->playingLevel, 1);
    EXPECT_EQ(count("level start 0 1"), 1);
}

TEST_F(MainMenuTest, TimeAttackIsRememberedAndAlwaysOpensTheFirstVolume) {
    playedBefore(40);
    launch(MainMenu::scene());
    auto* menu = screen<MainMenu>();
    EXPECT_GT(menu->timeButton->numberOfRunningActions(), 0u);
    // The spin ends in a shower of stars.
    auto stars = [&] {
        int found = 0;
        for (unsigned i = 0; i < menu->getChildren()->count(); ++i)
            if (dynamic_cast<gx::GxParticleSystem*>(
                    static_cast<gx::GxNode*>(menu->getChildren()->objectAtIndex(i))))
                ++found;
        return found;
    };
    EXPECT_EQ(stars(), 0);
    seconds(2.6f);
    EXPECT_EQ(stars(), 1);
    tapNode(menu->timeButton);
    EXPECT_TRUE(defaults()->getBoolForKey("wasInTimeMode", false));
    seconds(1.3f);
    auto* select = screen<SelectLevel>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(game()->mode, 1);
    EXPECT_EQ(select->currentPage(), 0);

    show(MainMenu::scene());
    EXPECT_EQ(screen<MainMenu>()->timeButton->numberOfRunningActions(), 0u);
}

TEST_F(MainMenuTest, TheFirstVisitToASocialPageUnlocksBallFiveAndSaysSo) {
    launch(MainMenu::scene());
    seconds(2);
    auto* menu = screen<MainMenu>();
    tapNode(menu->menu->getChildByTag(1303));
    EXPECT_EQ(count("page first"), 1);
    EXPECT_TRUE(defaults()->getBoolForKey("kx4social", false));
    EXPECT_TRUE(Shirts::isUnlocked(5));
    ASSERT_TRUE(game()->hasAlert(kAlertNewSkin));
    game()->closeAlert(kAlertNewSkin);
    seconds(0.2f);

    tapNode(menu->menu->getChildByTag(1304));
    EXPECT_EQ(count("page second"), 1);
    EXPECT_FALSE(game()->isAlertShown());

    tapNode(menu->menu->getChildByTag(1301));
    EXPECT_EQ(count("more games"), 1);
}

TEST_F(MainMenuTest, TheTitleDropsInExceptOnTheWayBackFromTheOptions) {
    const float H = 768;
    for (GameScreen from : {kScreenNone, kScreenOptions}) {
        game()->currentScreen = from;
        show(MainMenu::scene());
        const float y = screen<MainMenu>()->label->getPositionY();
        if (from == kScreenOptions) {
            EXPECT_FLOAT_EQ(y, H - 145);
        } else {
            EXPECT_GT(y, H - 145 + 50);
        }
        seconds(1.5f);
        EXPECT_NEAR(screen<MainMenu>()->label->getPositionY(), H - 145, 0.5f);
    }
}

TEST_F(MainMenuTest, TheBottomRowClearsANotch) {
    for (bool notch : {false, true}) {
        game()->hasNotch = notch;
        show(MainMenu::scene());
        EXPECT_FLOAT_EQ(screen<MainMenu>()->menu->getChildByTag(1302)->getPositionY(), notch ? 100 : 60);
    }
}

TEST_F(MainMenuTest, SkinsAndOptionsOpenTheirScreensAndComeBack) {
    launch(MainMenu::scene());
    seconds(2);
    tapNode(screen<MainMenu>()->menu->getChildByTag(1201));
    seconds(2.1f);
    ASSERT_NE(screen<Shirts>(), nullptr);
    EXPECT_EQ(game()->currentScreen, kScreenBallSkins);
    tapNode(find(8201));
    seconds(1.1f);
    ASSERT_NE(screen<MainMenu>(), nullptr);

    seconds(2);
    tapNode(screen<MainMenu>()->menu->getChildByTag(1302));
    seconds(2.1f);
    ASSERT_NE(screen<Options>(), nullptr);
    EXPECT_EQ(game()->currentScreen, kScreenOptions);
    tapNode(find(2701));
    seconds(1.1f);
    ASSERT_NE(screen<MainMenu>(), nullptr);
    // Back from the options the title is already in place.
    EXPECT_FLOAT_EQ(screen<MainMenu>()->label->getPositionY(), 768 - 145);
}

// A sync client rewriting the cloud file every 50 ms: each change rebuilds the menu on display,
// mostly while the fade of the previous rebuild still runs. The rebuilds wait for the fade, so
// every menu built is shown and no fade is cut short, the last change is shown, and no menu is
// left behind.
TEST_F(MainMenuTest, CloudChangesDuringAFadeRebuildTheMenuOnceItEndsAndLeaveNoMenuBehind) {
    std::vector<gx::GxScene*> built;
    game()->setSceneBuilder(kScreenMainMenu, [&built](int) {
        gx::GxScene* scene = MainMenu::scene();
        scene->retain();
        built.push_back(scene);
        return scene;
    });
    launch(game()->buildScene(kScreenMainMenu));
    settle();
    std::set<gx::GxScene*> shown{running()};
    size_t builtBeforeLastChange = 0;
    for (int change = 0; change < 40; ++change) {
        builtBeforeLastChange = built.size();
        game()->syncWithCloud();
        for (int i = 0; i < 3; ++i) {
            frames(1);
            shown.insert(running());
        }
    }
    for (int i = 0; i < 150; ++i) {
        frames(1);
        shown.insert(running());
    }
    EXPECT_GT(built.size(), builtBeforeLastChange);
    EXPECT_LT(built.size(), 10u);
    for (size_t i = 0; i < built.size(); ++i) EXPECT_EQ(shown.count(built[i]), 1u) << "menu " << i;
    ASSERT_EQ(running(), built.back());
    std::vector<unsigned> held;
    for (gx::GxScene* scene : built) held.push_back(scene->referenceCount);
    std::vector<unsigned> expected(built.size(), 1u);
    expected.back() = 3u;  // and the director's running scene and scene stack
    EXPECT_EQ(held, expected) << "held by anyone but the test";
    for (gx::GxScene* scene : built) scene->release();
}

}  // namespace
