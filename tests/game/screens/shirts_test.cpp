// The ball-skins screen driven by touches: locked balls dimmed and never chosen, what a locked
// ball says, a ball chosen as soon as it unlocks (ball 2 through the rating prompt), and a
// stored skin whose key was lost.
#include "game/screens/shirts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/render/sprite.h"
#include "game/screens/alert_layer.h"
#include "tests/game/screens/menu_fixture.h"

namespace {

class ShirtsTest : public kxtest::MenuTest {
protected:
    Shirts* openSkins() {
        show(Shirts::scene());
        return screen<Shirts>();
    }
    gx::GxNode* ball(int tag) { return find(tag); }
};

TEST_F(ShirtsTest, LockedBallsAreDimmedAndSayWhatUnlocksThem) {
    Shirts* shirts = openSkins();
    const gx::GxPoint ring = shirts->selectionRing->getPosition();
    struct Case {
        int tag;
        int kind;
        int parameter;
    };
    // Ball 2 is named Football: it says how it is earned like the others, and nothing is
    // given away.
    for (const Case& c : {Case{8105, kAlertLockedSkin, 6}, Case{8104, kAlertLockedSkin, 5},
                          Case{8203, kAlertLockedSkin, 3}, Case{8103, kAlertLockedSkin, 2}}) {
        SCOPED_TRACE(c.tag);
        auto* item = static_cast<gx::GxMenuItemSprite*>(ball(c.tag));
        EXPECT_EQ(item->getOpacity(), 125);
        tapNode(item);
        auto* alert = dynamic_cast<AlertLayer*>(game()->alertOfKind(c.kind));
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->parameter, c.parameter);
        EXPECT_EQ(AlertLayer::messageText(c.kind, c.parameter).find("unlocked"), std::string::npos);
        EXPECT_EQ(game()->chrtNum, 1);
        EXPECT_EQ(shirts->selectionRing->getPosition().x, ring.x);
        game()->closeAlert(c.kind);
        frames(1);
    }
    EXPECT_EQ(static_cast<gx::GxMenuItemSprite*>(ball(8102))->getOpacity(), 255);
    tapNode(find(8206));
    EXPECT_EQ(std::count(outside.begin(), outside.end(), "achievements"), 1);
}

TEST_F(ShirtsTest, BallTwoIsEarnedByTheRatingPromptAndChosenAsSoonAsItIs) {
    openSkins();
    tapNode(ball(8103));
    ASSERT_TRUE(game()->hasAlert(kAlertLockedSkin));
    seconds(0.2f);        // the dialog grows in
    tapNode(find(9202));  // OK: nothing is earned and nothing more is asked
    seconds(1.0f);
    EXPECT_FALSE(Shirts::isUnlocked(2));
    EXPECT_FALSE(game()->isAlertShown());

    game()->showAlert(kAlertRating, 0);
    auto* rating = dynamic_cast<AlertLayer*>(game()->alertOfKind(kAlertRating));
    ASSERT_NE(rating, nullptr);
    seconds(0.2f);
    rating->changeRating(5);
    rating->showButton();
    tapNode(find(9202));  // rated: the screen is rebuilt half a second later
    EXPECT_TRUE(Shirts::isUnlocked(2));
    seconds(1.2f);
    Shirts* shirts = screen<Shirts>();
    ASSERT_NE(shirts, nullptr);
    auto* gold = static_cast<gx::GxMenuItemSprite*>(ball(8103));
    EXPECT_EQ(gold->getOpacity(), 255);
    tapNode(gold);
    EXPECT_EQ(game()->chrtNum, 2);
    EXPECT_EQ(defaults()->getIntegerForKey("chrtNum", 0), 2);
    EXPECT_EQ(shirts->selectionRing->getPosition().x, gold->getPosition().x);
    // The chosen ball again changes nothing.
    tapNode(gold);
    EXPECT_EQ(game()->chrtNum, 2);
    EXPECT_FALSE(game()->isAlertShown());
}

TEST_F(ShirtsTest, AStoredSkinWhoseKeyWasLostFallsBackToTheFirstBall) {
    defaults()->setIntegerForKey("chrtNum", 6);
    game()->chrtNum = 6;
    Shirts* shirts = openSkins();
    EXPECT_EQ(game()->chrtNum, 1);
    EXPECT_EQ(defaults()->getIntegerForKey("chrtNum", 0), 6);
    EXPECT_EQ(shirts->selectionRing->getPosition().x, ball(8102)->getPosition().x);

    defaults()->setBoolForKey("kx4black", true);
    game()->chrtNum = 6;
    shirts = openSkins();
    EXPECT_EQ(game()->chrtNum, 6);
    EXPECT_EQ(shirts->selectionRing->getPosition().x, ball(8105)->getPosition().x);
}

// The chosen ball's mark and the focus ring stand on the same ball: each drawn alone over the
// screen, the mark is green and the ring yellow, so that neither is taken for the other.
TEST_F(ShirtsTest, TheChosenBallsMarkIsNotTheFocusRing) {
    controller->connected = true;
    Shirts* shirts = openSkins();
    seconds(1.0f);
    auto* chosen = dynamic_cast<gx::GxMenuItem*>(ball(8102));
    ASSERT_NE(chosen, nullptr);
    ASSERT_TRUE(chosen->hasFocus());
    // What each adds to the screen, in hue: green (green well above red) or yellow (red and
    // green both high, green not above red).
    auto added = [&](const std::vector<uint8_t>& with, const std::vector<uint8_t>& without) {
        int green = 0, yellow = 0;
        for (size_t i = 0; i < with.size(); i += 4) {
            if (std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) < 60) continue;
            const int r = with[i], g = with[i + 1], b = with[i + 2];
            if (g > r + 60 && g > b + 40) ++green;
            if (r > 180 && g > 150 && b < 120 && g <= r) ++yellow;
        }
        return std::make_pair(green, yellow);
    };
    chosen->hideFocus();
    const std::vector<uint8_t> mark = drawFrame();
    shirts->selectionRing->setVisible(false);
    const std::vector<uint8_t> neither = drawFrame();
    chosen->showFocus();
    const std::vector<uint8_t> ring = drawFrame();
    const auto [markGreen, markYellow] = added(mark, neither);
    const auto [ringGreen, ringYellow] = added(ring, neither);
    EXPECT_GT(markGreen, 50);
    EXPECT_LT(markYellow, markGreen / 10);
    EXPECT_GT(ringYellow, 50);
    EXPECT_LT(ringGreen, ringYellow / 10);
}

}  // namespace
