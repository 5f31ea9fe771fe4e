#include <gtest/gtest.h>

#include "game/core/controller_bridge.h"
#include "game/core/video_player.h"
#include "tests/game/core/screen_fixture.h"

namespace kxtest {
namespace {

using Log = std::vector<std::string>;

// The tests switch isController through connected. keptAwake counts calls to disableIdleTimer: the
// pause test expects 0 after a press ignored in a running level and 3 after three presses on the
// pause menu.
class Controller : public ControllerBridge {
public:
    bool isController() override { return connected; }
    void disableIdleTimer() override { ++keptAwake; }
    bool connected = true;
    int keptAwake = 0;
};

// Counts stopVideo calls, so the skip rule can be checked by number alone.
class FocusRecordingVideo : public VideoPlayer {
public:
    void stopVideo() override { ++stops; }
    int stops = 0;
};

class FocusTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The raw pointer is kept after the unique_ptr hands ownership to the Game, so the tests
        // can still flip connected and read keptAwake. It is valid only while the Game holds this
        // bridge.
        controller = new Controller();
        game()->setControllerBridge(std::unique_ptr<ControllerBridge>(controller));
        // The menu sits under the scene, so searches that start at the scene reach the items below
        // it, down to the nested node found at the end of the first test.
        menu = gx::GxNode::create();
        scene->addChild(menu);
    }
    // Items go under menu unless a parent is given; the alert test passes the alert node. An
    // activated item records its tag in activations.
    TestItem* item(int tag, gx::GxNode* parent = nullptr) {
        TestItem* it = TestItem::create(tag, &activations);
        (parent ? parent : menu)->addChild(it);
        return it;
    }
    // All three must agree: the Game's focusTag, an item found under that tag, and that item's own
    // hasFocus. The tag alone would miss a node that was never marked.
    bool focused(int tag) {
        gx::GxMenuItem* it = game()->focusItem(tag);
        return game()->focusTag == tag && it && it->hasFocus();
    }
    // Only the button-down (true) is sent; no release follows.
    void press(int button) { game()->onControllerButton(button, true); }

    Controller* controller = nullptr;
    gx::GxNode* menu = nullptr;
    std::vector<int> activations;
};

TEST_F(FocusTest, FocusMovesOnlyToEnabledItemsAndSearchesDepthFirst) {
    game()->currentScreen = kScreenMainMenu;
    item(1102);
    item(1202);
    // Focus moves skip disabled items, so Down from 1102 has nowhere to go.
    item(1203)->setEnabled(false);
    ASSERT_TRUE(game()->setFocus(1202));
    EXPECT_TRUE(focused(1202));
    press(ControllerBridge::kUp);
    EXPECT_TRUE(focused(1102));
    EXPECT_FALSE(game()->focusItem(1202)->hasFocus());
    press(ControllerBridge::kDown);  // 1203 is disabled: the focus stays
    EXPECT_TRUE(focused(1102));
    // An unknown tag makes setFocus return false and leaves the current focus as it was.
    EXPECT_FALSE(game()->setFocus(4444));
    EXPECT_TRUE(focused(1102));

    // kActivate and kButtonA both activate the focused item, so each appends 1102 once.
    press(ControllerBridge::kActivate);
    press(ControllerBridge::kButtonA);
    EXPECT_EQ(activations, (std::vector<int>{1102, 1102}));
    game()->clearFocus();
    EXPECT_EQ(game()->focusTag, 0);
    EXPECT_FALSE(game()->focusItem(1102)->hasFocus());

    gx::GxNode* deep = gx::GxNode::create();
    menu->addChild(deep);
    gx::GxNode* deeper = gx::GxNode::create();
    // The third argument is the node's tag. findNodeByTag finds it two levels below menu and
    // returns nullptr for a tag that no node has.
    deep->addChild(deeper, 0, 77);
    EXPECT_EQ(Game::findNodeByTag(77, scene), deeper);
    EXPECT_EQ(Game::findNodeByTag(78, scene), nullptr);
}

TEST_F(FocusTest, DefaultFocusNeedsAControllerAndFollowsTheScreenComeFrom) {
    gx::GxNode* root = gx::GxNode::create();
    for (int tag : {1201, 1202, 1302, 8203, 3005, 3777}) root->addChild(TestItem::create(tag));
    // Without a connected controller, setDefaultFocus sets nothing and focusTag stays 0.
    controller->connected = false;
    game()->setDefaultFocus(kScreenMainMenu, root);
    EXPECT_EQ(game()->focusTag, 0);

    controller->connected = true;
    // The screen being left decides which item gets the focus: 1201 when coming from ball skins,
    // 1302 when coming from options.
    game()->currentScreen = kScreenBallSkins;
    game()->setDefaultFocus(kScreenMainMenu, root);
    EXPECT_EQ(game()->focusTag, 1201);
    EXPECT_TRUE(static_cast<gx::GxMenuItem*>(root->getChildByTag(1201))->hasFocus());

    game()->currentScreen = kScreenOptions;
    game()->setDefaultFocus(kScreenMainMenu, root);
    EXPECT_EQ(game()->focusTag, 1302);

    game()->currentScreen = kScreenMainMenu;
    // With chrtNum 3, ball skins' default becomes 8203.
    game()->chrtNum = 3;
    game()->setDefaultFocus(kScreenBallSkins, root);
    EXPECT_EQ(game()->focusTag, 8203);
    game()->currentScreen = kScreenBallSkins;
    game()->setDefaultFocus(kScreenBallSkins, root);  // same screen: kept
    EXPECT_EQ(game()->focusTag, 8203);
    game()->setDefaultFocus(kScreenAlert, root);
    // The alert's tag is set even though root has no child 9202.
    EXPECT_EQ(game()->focusTag, 9202);
    game()->setDefaultFocus(kScreenBallSkins, root);  // back from an alert: the screen's default
    EXPECT_EQ(game()->focusTag, 8203);

    game()->currentScreen = kScreenLevel;
    game()->playingLevel = 21;
    root->removeChildByTag(3777);
    game()->setDefaultFocus(kScreenLevelSelect, root);
    // With playingLevel 21 and 3777 removed, the level select default comes out as 3005.
    EXPECT_EQ(game()->focusTag, 3005);
}

TEST_F(FocusTest, ARunningLevelIgnoresTheControllerUntilItsPauseMenuShows) {
    FakeLevel* level = FakeLevel::create(4);
    scene->addChild(level);
    game()->level = level;
    game()->currentScreen = kScreenLevel;
    item(4102);
    item(4103);
    item(4104);
    // While the level runs with no pause menu, a press neither takes the focus nor keeps the
    // device awake.
    press(ControllerBridge::kUp);
    EXPECT_EQ(game()->focusTag, 0);
    EXPECT_EQ(controller->keptAwake, 0);

    // The pause takes the focus, on Resume: neither restarts nor leaves nor changes a setting.
    game()->pauseGame();
    EXPECT_TRUE(level->isPauseMenuVisible());
    // pauseGame both shows the level's pause menu and pauses the director.
    EXPECT_TRUE(director->isPaused());
    EXPECT_TRUE(focused(4104));
    // Two Left presses step from 4104 through 4103 to 4102.
    press(ControllerBridge::kLeft);
    press(ControllerBridge::kLeft);
    EXPECT_TRUE(focused(4102));
    // Only the item pressed leaves the pause (these stand-ins do nothing): the focus itself
    // never resumes the level behind a panel still shown.
    press(ControllerBridge::kActivate);
    EXPECT_TRUE(director->isPaused());
    EXPECT_TRUE(level->isPauseMenuVisible());
    EXPECT_EQ(activations, std::vector<int>{4102});
    EXPECT_EQ(controller->keptAwake, 3);

    // The next pause starts on Resume again, whatever was focused last.
    game()->resumeGame();
    game()->pauseGame();
    EXPECT_TRUE(focused(4104));
    EXPECT_FALSE(game()->focusItem(4102)->hasFocus());
    press(ControllerBridge::kActivate);
    EXPECT_EQ(activations, (std::vector<int>{4102, 4104}));

    // While a controller is connected, a controller change hides the touch controls. Once it is
    // gone they are shown again and the focus is cleared.
    game()->onControllersChanged();
    EXPECT_EQ(level->events.back(), "controls hidden");
    controller->connected = false;
    game()->onControllersChanged();
    EXPECT_EQ(level->events.back(), "controls shown");
    EXPECT_EQ(game()->focusTag, 0);
}

TEST_F(FocusTest, TheSecondActivatePressSkipsAVideoAndTheCountStartsOverForTheNext) {
    auto* video = new FocusRecordingVideo();
    game()->setVideoPlayer(std::unique_ptr<VideoPlayer>(video));
    game()->currentScreen = kScreenVideo;
    press(ControllerBridge::kActivate);  // no focus on the video screen: nothing to take
    EXPECT_EQ(game()->focusTag, 0);
    // The tag is set directly so this press is not stopped by the lack of focus. kButtonA counts
    // as the second press, and after a skip the count starts again at one.
    game()->focusTag = 1202;
    press(ControllerBridge::kActivate);
    EXPECT_EQ(video->stops, 0);
    press(ControllerBridge::kButtonA);
    EXPECT_EQ(video->stops, 1);
    press(ControllerBridge::kActivate);
    EXPECT_EQ(video->stops, 1);
    press(ControllerBridge::kActivate);
    EXPECT_EQ(video->stops, 2);
}

TEST_F(FocusTest, AlertsTakeTheFocusAndArrowsStepTheRating) {
    game()->currentScreen = kScreenLevelSelect;
    // The rating alert appears on the scene under tag 1006, and its items are then added below it.
    game()->showAlert(kAlertRating, 0);
    gx::GxNode* alert = scene->getChildByTag(1006);
    ASSERT_NE(alert, nullptr);
    item(9202, alert);
    item(9102, alert);
    press(ControllerBridge::kLeft);  // first press: reveal the button, focus it
    EXPECT_EQ(game()->focusTag, 9202);
    press(ControllerBridge::kLeft);
    press(ControllerBridge::kRight);
    press(ControllerBridge::kRight);
    // log is the fixture's record. After the first Left, Left and the two Rights step the rating
    // by -1, +1 and +1 while focusTag stays on 9202.
    EXPECT_EQ(log, (Log{"open 5 0", "button 5", "rating -1", "rating 1", "rating 1"}));
    EXPECT_EQ(game()->focusTag, 9202);
    press(ControllerBridge::kUp);
    EXPECT_EQ(game()->focusTag, 9102);

    // While an alert is about to open, buttons are ignored.
    game()->alertScheduled = true;
    press(ControllerBridge::kDown);
    EXPECT_EQ(game()->focusTag, 9102);
}

}  // namespace
}  // namespace kxtest
