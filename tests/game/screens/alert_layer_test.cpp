// The alert dialogs opened through Game and answered by touch: every kind opens and closes
// through its own buttons with what each button does, the layout rules, the rating stars, the
// age picker (tap, hold, swipe, controller), the stored age, the controller focus handed back,
// the news dialog's social buttons on the level selection and the quit question.
#include "game/screens/alert_layer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/render/sprite.h"
#include "game/core/localization.h"
#include "game/screens/main_menu.h"
#include "game/screens/progress.h"
#include "game/screens/select_level.h"
#include "tests/game/screens/menu_fixture.h"

namespace {

class AlertLayerTest : public kxtest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        game()->currentScreen = kScreenOptions;
        launch(Progress::scene());
        seconds(0.2f);
    }
    AlertLayer* open(int kind, int parameter = 0) {
        game()->showAlert(kind, parameter);
        seconds(0.2f);
        return dynamic_cast<AlertLayer*>(game()->alertOfKind(kind));
    }
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(outside.begin(), outside.end(), entry));
    }
    gx::GxNode* button(AlertLayer* alert, int tag) { return Game::findNodeByTag(tag, alert->content); }
};

TEST_F(AlertLayerTest, EveryKindOpensAndClosesThroughItsButtons) {
    struct Case {
        int kind;
        int parameter;
        int button;           // tag of the button that closes it
        const char* outside;  // what it opens outside the game, or null
    };
    const Case cases[] = {
        {kAlertResetProgress, 0, 9202, nullptr},
        {kAlertResetProgress, 0, 9201, nullptr},
        {kAlertCloudProgressOffer, 0, 9202, nullptr},
        {kAlertCloudSyncQuestion, 0, 9201, nullptr},
        {kAlertRating, 0, 9102, nullptr},
        {kAlertLockedSkin, 5, 9202, nullptr},
        {kAlertNewSkin, 5, 9202, nullptr},
        {kAlertNews, 0, 9102, nullptr},
        {kAlertMerchandise, 0, 9202, "store"},
        {kAlertMerchandise, 0, 9102, nullptr},
        {kAlertAgeQuestion, 0, 9202, nullptr},
    };
    // Nothing below a dialog reacts while it is open: the screen's return button stays put.
    open(kAlertResetProgress);
    tapNode(find(6501));
    seconds(1);
    EXPECT_NE(screen<Progress>(), nullptr);
    ASSERT_TRUE(game()->hasAlert(kAlertResetProgress));
    game()->closeAlert(kAlertResetProgress);
    frames(1);

    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " closed by " + std::to_string(c.button));
        outside.clear();
        AlertLayer* alert = open(c.kind, c.parameter);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getZOrder(), 10000);
        EXPECT_EQ(alert->getTag(), game()->alertTagBase + c.kind);
        // The age picker's button shows once an age is touched.
        if (c.kind == kAlertAgeQuestion) {
            EXPECT_FALSE(button(alert, 9202)->isVisible());
            tap(512, 400);
        }
        tapNode(button(alert, c.button));
        seconds(0.2f);
        EXPECT_FALSE(game()->hasAlert(c.kind));
        if (c.outside) {
            EXPECT_EQ(count(c.outside), 1);
        }
    }
}

TEST_F(AlertLayerTest, ResettingProgressSwitchesTheCloudOffAndRebuildsTheScreen) {
    cloud->available = true;
    game()->setCloudEnabled(true);
    game()->currentLevel = 31;
    game()->levelMedals[4] = 3;
    game()->saveProgress();
    AlertLayer* alert = open(kAlertResetProgress);
    tapNode(button(alert, 9202));  // "NO" keeps everything
    EXPECT_EQ(game()->currentLevel, 31);
    alert = open(kAlertResetProgress);
    Progress* before = screen<Progress>();
    tapNode(button(alert, 9201));
    EXPECT_EQ(game()->currentLevel, 1);
    EXPECT_EQ(game()->levelMedals[4], 0);
    EXPECT_FALSE(game()->cloudEnabled);
    seconds(1);
    ASSERT_NE(screen<Progress>(), nullptr);
    EXPECT_NE(screen<Progress>(), before);
}

TEST_F(AlertLayerTest, ATitleWithoutAMessageStandsLowerAndWideMessagesWrap) {
    AlertLayer* age = open(kAlertAgeQuestion);
    gx::GxLabelTTF* title = nullptr;
    for (unsigned i = 0; i < age->content->getChildren()->count(); ++i)
        if (auto* label = dynamic_cast<gx::GxLabelTTF*>(
                static_cast<gx::GxNode*>(age->content->getChildren()->objectAtIndex(i))))
            if (std::string(label->getString()) == localize("SELECT_AGE_TITLE", nullptr)) title = label;
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->getPositionY(), -55);
    game()->closeAlert(kAlertAgeQuestion);
    frames(1);

    // The message is wrapped between 0.4 W and 0.8 W.
    for (int kind : {kAlertResetProgress, kAlertNews}) {
        AlertLayer* alert = open(kind);
        float width = 0;
        for (unsigned i = 0; i < alert->content->getChildren()->count(); ++i)
            if (auto* label = dynamic_cast<gx::GxLabelTTF*>(
                    static_cast<gx::GxNode*>(alert->content->getChildren()->objectAtIndex(i))))
                width = std::max(width, label->getDimensions().width);
        EXPECT_GE(width, 0.4f * 1024 - 0.01f);
        EXPECT_LE(width, 0.8f * 1024 + 0.01f);
        game()->closeAlert(kind);
        frames(1);
    }
    EXPECT_EQ(AlertLayer::messageText(kAlertMerchandise, 0), " ");
    EXPECT_NE(AlertLayer::messageText(kAlertLockedSkin, 3).find(localize("ACH_0015", nullptr)),
              std::string::npos);
    EXPECT_NE(AlertLayer::messageText(kAlertNewSkin, 2).find(localize("BALL_02", nullptr)),
              std::string::npos);
}

TEST_F(AlertLayerTest, TheRatingStarsFollowTheFingerAndFeedbackNeedsAStar) {
    AlertLayer* alert = open(kAlertRating);
    gx::GxNode* send = button(alert, 9202);
    // Drawn from the start, as unable to act until a star is chosen.
    EXPECT_TRUE(send->isVisible());
    EXPECT_FALSE(static_cast<gx::GxMenuItem*>(send)->isEnabled());
    // Between the left edges of the third and the fourth star.
    gx::GxNode* third = button(alert, 9402);
    gx::GxNode* fourth = button(alert, 9403);
    const gx::GxPoint a = third->convertToWorldSpace(gx::GxPoint(0, 0));
    const gx::GxPoint b = fourth->convertToWorldSpace(gx::GxPoint(0, 0));
    const gx::GxPoint at((a.x + b.x) / 2, a.y + 20);
    touchDown(at.x, at.y);
    frames(1);
    EXPECT_EQ(alert->rating, 3);
    EXPECT_TRUE(send->isVisible());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<gx::GxMenuItem*>(button(alert, 9400 + i))->isSelected(), i < 3) << i;
    // Left of every star: none, and feedback does nothing.
    touchMove(100, at.y);
    frames(1);
    touchUp(100, at.y);
    frames(1);
    EXPECT_EQ(alert->rating, 0);
    EXPECT_FALSE(static_cast<gx::GxMenuItem*>(send)->isEnabled()) << "drawn as able to act with no star";
    tapNode(send);  // below the stars: no rating, and the button drawn disabled does nothing
    EXPECT_EQ(alert->rating, 0);
    EXPECT_TRUE(game()->hasAlert(kAlertRating));
    EXPECT_EQ(count("support"), 0);

    // Two stars: feedback by mail, the gold ball and the rated key.
    alert->changeRating(-5);
    alert->changeRating(1);
    EXPECT_EQ(alert->rating, 2);
    tapNode(send);
    EXPECT_FALSE(game()->hasAlert(kAlertRating));
    EXPECT_EQ(count("support"), 1);
    EXPECT_TRUE(defaults()->getBoolForKey("kx4gold", false));
    EXPECT_TRUE(game()->isRated());
}

TEST_F(AlertLayerTest, TheAgePickerStepsByTapHoldSwipeAndController) {
    defaults()->setIntegerForKey("Krullex4_player_age", 97);
    AlertLayer* alert = open(kAlertAgeQuestion);
    EXPECT_EQ(alert->age, 97);
    touchDown(512 + 51, 400);
    frames(1);
    EXPECT_EQ(alert->age, 98);
    seconds(1);  // held: one more every frame, up to 100
    EXPECT_EQ(alert->age, 100);
    EXPECT_FALSE(alert->ageMore->isVisible());
    touchUp(512 + 51, 400);
    frames(1);

    // A swipe of more than 10 points to the left steps down once.
    touchDown(512, 400);
    frames(1);
    touchMove(506, 400);
    frames(1);
    touchMove(500, 400);
    frames(1);
    touchUp(500, 400);
    frames(1);
    EXPECT_EQ(alert->age, 99);
    alert->changeAge(-1);
    frames(1);
    EXPECT_EQ(alert->age, 98);
    EXPECT_TRUE(alert->ageMore->isVisible());
}

// A saved age the picker could never have made is shown, and stepped, from the nearer end of
// the picker's range.
TEST_F(AlertLayerTest, ASavedAgeOutOfRangeStartsAtTheNearerEndOfThePicker) {
    struct Case {
        int saved;
        int shown;
        int step;
        int after;
    };
    for (const Case& c :
         {Case{INT_MAX, 100, 1, 100}, Case{101, 100, -1, 99}, Case{INT_MIN, 4, -1, 4}, Case{-3, 4, 1, 5}}) {
        SCOPED_TRACE(c.saved);
        defaults()->setIntegerForKey("Krullex4_player_age", c.saved);
        AlertLayer* alert = open(kAlertAgeQuestion);
        EXPECT_EQ(alert->age, c.shown);
        auto* number = dynamic_cast<gx::GxLabelTTF*>(alert->content->getChildByTag(9901));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(std::string(number->getString()), std::to_string(c.shown));
        alert->changeAge(c.step);
        frames(1);
        EXPECT_EQ(alert->age, c.after);
        game()->closeAlert(kAlertAgeQuestion);
        frames(1);
    }
}

TEST_F(AlertLayerTest, TheChosenAgeIsStoredAndADeferredCloudOfferFollows) {
    AlertLayer* alert = open(kAlertAgeQuestion);
    tap(512 - 51, 400);
    EXPECT_EQ(alert->age, 17);
    game()->showAlert(kAlertCloudProgressOffer, 0);  // deferred behind the open dialog
    EXPECT_TRUE(game()->deferredAlertPending);
    tapNode(button(alert, 9202));
    EXPECT_FALSE(game()->hasAlert(kAlertAgeQuestion));
    EXPECT_EQ(defaults()->getIntegerForKey("Krullex4_player_age", 0), 17);
    EXPECT_TRUE(defaults()->getBoolForKey("Krullex4_player_age_selected", false));
    seconds(0.2f);
    EXPECT_TRUE(game()->hasAlert(kAlertCloudProgressOffer));
    EXPECT_FALSE(game()->deferredAlertPending);
}

TEST_F(AlertLayerTest, ClosingHandsTheControllerFocusBack) {
    controller->connected = true;
    game()->setDefaultFocus(kScreenProgress, screen<Progress>());
    ASSERT_TRUE(game()->setFocus(6401));
    AlertLayer* alert = open(kAlertLockedSkin, 4);
    EXPECT_EQ(alert->savedFocus, 6401);
    EXPECT_EQ(game()->focusTag, 9202);
    game()->activateFocus();
    frames(1);
    EXPECT_FALSE(game()->isAlertShown());
    EXPECT_EQ(game()->focusTag, 6401);

    // A dialog opened from another dialog's focus gives back none.
    game()->focusTag = 9202;
    open(kAlertNews);
    game()->closeAlert(kAlertNews);
    EXPECT_EQ(game()->focusTag, 0);
}

// "No" stays; "Yes" asks the window to close, so the game ends through the path a closed
// window takes (the progress saved on the way).
TEST_F(AlertLayerTest, TheQuitQuestionStaysOnNoAndClosesTheWindowOnYes) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(AlertLayer::messageText(kAlertQuit, 0), localize("QUIT_GAME", nullptr));
    for (const int answer : {9202, 9201}) {
        SCOPED_TRACE(answer);
        AlertLayer* alert = open(kAlertQuit);
        ASSERT_NE(alert, nullptr);
        tapNode(button(alert, answer));
        seconds(0.2f);
        EXPECT_FALSE(game()->isAlertShown());
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), answer == 9201 ? 1 : 0);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(AlertLayerTest, TheNewsDialogOpensTheSocialPagesOnTheLevelSelection) {
    show(SelectLevel::scene(5));
    seconds(0.2f);
    AlertLayer* alert = open(kAlertNews);
    ASSERT_NE(alert, nullptr);
    tapNode(button(alert, 9201));
    tapNode(button(alert, 9202));
    EXPECT_EQ(count("page first"), 1);
    EXPECT_EQ(count("page second"), 1);
    EXPECT_TRUE(defaults()->getBoolForKey("kx4social", false));
    // The dialog stays, and the level selection is still the screen.
    EXPECT_TRUE(game()->hasAlert(kAlertNews));
    EXPECT_NE(screen<SelectLevel>(), nullptr);
    tapNode(button(alert, 9102));
    EXPECT_FALSE(game()->isAlertShown());
}

}  // namespace
