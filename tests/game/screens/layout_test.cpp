// Every screen, dialog and the achievements view laid out in each of the 16 languages: every
// text stays on the screen (a dialog's inside its box, the view's inside its panel) and no two
// texts overlap. A picture of each lands in the artefacts (screens/languages/<code>/). Then the
// window changes size: the screens and the level's HUD are laid out again for the new size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "game/core/app_delegate.h"
#include "game/core/localization.h"
#include "game/level/level.h"
#include "game/screens/alert_layer.h"
#include "game/screens/credits.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/main_menu.h"
#include "game/screens/options.h"
#include "game/screens/progress.h"
#include "game/screens/screen_kit.h"
#include "game/screens/select_level.h"
#include "game/screens/shirts.h"
#include "game/services/game_center_overlay.h"
#include "game/services/game_kit_helper.h"
#include "tests/game/screens/menu_fixture.h"
#include "tests/game/screens/placement.h"

namespace {

using kxtest::collectTexts;
using kxtest::expectLaidOut;
using kxtest::onScreen;
using kxtest::Placed;
using kxtest::worldRect;

class LanguageLayoutTest : public kxtest::MenuTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        game()->currentLanguage = GetParam();
        resetLocalization();
        code_ = std::string(localizationFileName(GetParam())).substr(10);
    }
    std::string shot(const std::string& name) { return screenshot("languages/" + code_ + "/" + name); }
    gx::GxRect screenArea() {
        const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
        return gx::GxRect(0, 0, size.width, size.height);
    }
    std::string code_;
};

TEST_P(LanguageLayoutTest, EveryScreensTextsStayOnTheScreenApart) {
    struct Screen {
        const char* name;
        std::function<gx::GxScene*()> build;
        float settle;
    };
    const Screen screens[] = {
        {"main_menu", [] { return MainMenu::scene(); }, 2.2f},
        {"level_selection", [] { return SelectLevel::scene(1); }, 1.5f},
        {"options", [] { return Options::scene(); }, 0.3f},
        {"progress", [] { return Progress::scene(); }, 0.3f},
        // Before the column starts to rise; it scrolls through the screen's height later.
        {"credits", [] { return Credits::scene(); }, 0.3f},
        {"ball_skins", [] { return Shirts::scene(); }, 0.3f},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        show(s.build());
        seconds(s.settle);
        shot(s.name);
        std::vector<Placed> texts;
        collectTexts(running(), &texts);
        expectLaidOut(onScreen(texts, screenArea()), screenArea(), std::string(s.name) == "credits");
    }
    // A caption and its value stand apart, with a visible gap.
    show(Options::scene());
    seconds(0.3f);
    std::vector<Placed> texts;
    collectTexts(running(), &texts);
    const std::string caption = std::string(localize("MUSIC", nullptr)) + " ";
    auto found = std::find_if(texts.begin(), texts.end(), [&](const Placed& t) { return t.text == caption; });
    ASSERT_NE(found, texts.end());
    const gx::GxRect captionRect = found->rect;
    for (const Placed& t : texts) {
        if (t.text != localize("ON", nullptr) && t.text != localize("OFF", nullptr)) continue;
        if (std::abs((t.rect.origin.y + t.rect.size.height / 2) -
                     (captionRect.origin.y + captionRect.size.height / 2)) > 5)
            continue;
        const float gap = game()->isArabic()
                              ? captionRect.origin.x - (t.rect.origin.x + t.rect.size.width)
                              : t.rect.origin.x - (captionRect.origin.x + captionRect.size.width);
        EXPECT_GE(gap, -1.0f) << t.text;  // the caption's box ends where its value starts
    }
    // The caption's box ends in its space, whichever font draws it: the gap is a space wide.
    gx::GxNode* bare = screens::rowText("MUSIC", false);
    ASSERT_NE(bare, nullptr);
    EXPECT_GE(captionRect.size.width - bare->getContentSize().width * bare->getScaleX(), 8.0f);
}

TEST_P(LanguageLayoutTest, EveryDialogsTextsStayInsideItsBox) {
    show(Progress::scene());
    seconds(0.3f);
    struct Dialog {
        int kind;
        int parameter;
    };
    std::vector<Dialog> dialogs = {{kAlertResetProgress, 0},
                                   {kAlertCloudProgressOffer, 0},
                                   {kAlertCloudSyncQuestion, 0},
                                   {kAlertRating, 0},
                                   {kAlertNewSkin, 2},
                                   {kAlertNewSkin, 5},
                                   {kAlertNews, 0},
                                   {kAlertMerchandise, 0},
                                   {kAlertAgeQuestion, 0}};
    for (int ball = 3; ball <= 8; ++ball) dialogs.push_back({kAlertLockedSkin, ball});
    for (const Dialog& d : dialogs) {
        const std::string name = "alert_" + std::to_string(d.kind) + "_" + std::to_string(d.parameter);
        SCOPED_TRACE(name);
        game()->showAlert(d.kind, d.parameter);
        seconds(0.3f);
        auto* alert = dynamic_cast<AlertLayer*>(running()->getChildByTag(game()->alertTagBase + d.kind));
        ASSERT_NE(alert, nullptr);
        shot(name);
        const gx::GxRect box = worldRect(alert->box);
        expectLaidOut({{"box", box}}, screenArea());
        // Title and message inside the box; the buttons sit on its lower edge, on the screen.
        std::vector<Placed> all, buttons, texts;
        collectTexts(alert->content, &all);
        collectTexts(alert->menu, &buttons);
        for (const Placed& t : all)
            if (std::none_of(buttons.begin(), buttons.end(),
                             [&](const Placed& b) { return b.text == t.text; }))
                texts.push_back(t);
        EXPECT_FALSE(all.empty());
        expectLaidOut(texts, box);
        expectLaidOut(all, screenArea());
        game()->closeAlert(d.kind);
        frames(1);
    }
}

TEST_P(LanguageLayoutTest, TheAchievementsViewListsEveryAchievementInsideItsPanel) {
    show(SelectLevel::scene(1));
    seconds(1);
    kxtest::TempDir data;
    ServiceSettings settings;
    GameKitHelper helper(settings, data.path() + "/");
    helper.authenticateLocalPlayer();
    frames(2);
    helper.reportAchievement("Krullex4Free_Runningjumpstar", 100, false);
    helper.reportAchievement("Krullex4Free_Pitfall", 40, false);
    const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
    GameCenterOverlay* view = GameCenterOverlay::create(GameCenterOverlay::kAchievements, helper, size);
    ASSERT_NE(view, nullptr);
    running()->addChild(view, 100000);
    ASSERT_EQ(view->rows().size(), 80u);
    EXPECT_EQ(view->rows()[0].rfind(localize("ACH_0001", nullptr), 0), 0u);
    EXPECT_EQ(view->rows()[79].rfind(localize("ACH_0080", nullptr), 0), 0u);

    auto check = [&](const std::string& name) {
        shot(name);
        const gx::GxRect list = view->listArea();
        int shown = 0;
        for (gx::GxNode* row : view->rowNodes()) {
            if (!row->isVisible()) continue;
            ++shown;
            std::vector<Placed> texts;
            collectTexts(row, &texts);
            expectLaidOut(texts, list);
        }
        EXPECT_GE(shown, 5);
        std::vector<Placed> all;
        collectTexts(view, &all);
        expectLaidOut(all, screenArea());
    };
    check("achievements");
    view->scrollTo(view->maxScrollOffset());
    EXPECT_TRUE(view->rowNodes().back()->isVisible());
    EXPECT_FALSE(view->rowNodes().front()->isVisible());
    check("achievements_end");
    GameCenterOverlay::closeShown();
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageLayoutTest, ::testing::Range(0, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(localizationFileName(info.param)).substr(10);
                         });

class ResizeTest : public kxtest::MenuTest {
protected:
    // What the window does on a resize to a frame of half these pixels: the GL view takes the
    // new frame and the application lays the game out for it.
    void resize(int width, int height) {
        view.reshape(static_cast<float>(width) / 2, static_cast<float>(height) / 2);
        app->applicationScreenSizeChanged(width / 2, height / 2);
        frames(2);
    }
    gx::GxSize winSize() { return gx::GxDirector::sharedDirector()->getWinSize(); }
    // The colour at a design point of the frame on screen.
    kxtest::Rgba pixelAt(const gx::GxPoint& design) {
        drawFrame();
        const float scale = view.getScaleX();
        return glContext->pixel(static_cast<int>(design.x * scale), static_cast<int>(design.y * scale));
    }
    static bool isHeartRed(const kxtest::Rgba& c) { return c.r > 200 && c.g < 140 && c.b < 170; }
    void SetUp() override {
        MenuTest::SetUp();
        app.emplace();
    }
    void TearDown() override {
        app.reset();
        MenuTest::TearDown();
    }
    std::optional<AppDelegate> app;
};

TEST_F(ResizeTest, MenusAreBuiltAgainForTheNewSizeAndBack) {
    show(Options::scene());
    seconds(0.3f);
    resize(800, 500);
    EXPECT_FLOAT_EQ(winSize().width, 1024);
    EXPECT_FLOAT_EQ(winSize().height, 640);
    EXPECT_FLOAT_EQ(game()->menuScale, 1.2f);
    ASSERT_NE(screen<Options>(), nullptr);
    screenshot("resize/options_800x500");
    std::vector<Placed> texts;
    collectTexts(running(), &texts);
    EXPECT_EQ(texts.size(), 10u);  // four captions, four values, PROGRESS, ABOUT
    expectLaidOut(texts, gx::GxRect(0, 0, 1024, 640));
    // The return button sits in the lower left corner of the new screen.
    gx::GxNode* ret = find(2701);
    ASSERT_NE(ret, nullptr);
    const gx::GxPoint at = ret->getParent()->convertToWorldSpace(ret->getPosition());
    EXPECT_NEAR(at.x, 60 * 640.0f / 768, 0.5f);
    EXPECT_NEAR(at.y, 60 * 640.0f / 768, 0.5f);

    resize(1024, 768);
    EXPECT_FLOAT_EQ(winSize().height, 768);
    EXPECT_FLOAT_EQ(game()->menuScale, 1.0f);
    texts.clear();
    collectTexts(running(), &texts);
    expectLaidOut(texts, gx::GxRect(0, 0, 1024, 768));
}

TEST_F(ResizeTest, TheLevelsHudIsLaidOutAgainAndThePauseTitleStaysOnScreen) {
    provideLevel(1);
    game()->playingLevel = 1;
    show(game()->createLevelScene(1));
    seconds(0.5f);
    ASSERT_EQ(game()->currentScreen, kScreenLevel);
    auto hud = [&] { return dynamic_cast<InGameMenu*>(running()->getChildByTag(10)); };
    const gx::GxPoint heartAt(40, 768 - 35);
    EXPECT_TRUE(isHeartRed(pixelAt(heartAt))) << pixelAt(heartAt);

    resize(800, 500);
    ASSERT_NE(hud(), nullptr);
    screenshot("resize/level_800x500");
    // The first heart, the medal bar and the pause button all stand on the 1024 x 640 screen.
    EXPECT_TRUE(isHeartRed(pixelAt(gx::GxPoint(40, 640 - 35)))) << pixelAt(gx::GxPoint(40, 640 - 35));
    ASSERT_NE(hud()->medalBar, nullptr);
    expectLaidOut({{"medal bar", worldRect(hud()->medalBar)}}, gx::GxRect(0, 0, 1024, 640));
    const gx::GxPoint pause =
        hud()->pauseButton->getParent()->convertToWorldSpace(hud()->pauseButton->getPosition());
    EXPECT_NEAR(pause.y, 640 - 37, 0.5f);
    // Paused, the panel's title is on the screen too, and resizing keeps the panel shown.
    game()->level->showPauseMenu(true);
    resize(800, 500 + 2);
    EXPECT_TRUE(hud()->isPauseMenuVisible());
    screenshot("resize/level_paused");
    std::vector<Placed> texts;
    collectTexts(hud(), &texts);
    ASSERT_EQ(texts.size(), 1u);
    expectLaidOut(texts, gx::GxRect(0, 0, winSize().width, winSize().height));

    game()->level->showPauseMenu(false);
    resize(1024, 768);
    EXPECT_TRUE(isHeartRed(pixelAt(heartAt))) << pixelAt(heartAt);
}

}  // namespace
