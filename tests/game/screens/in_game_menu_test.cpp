// The in-game HUD over a fixture level: hearts, the medal bar and medal (also with no points in
// the level), the touch controls driving the ball, and pause and resume from the HUD.
#include "game/screens/in_game_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/scheduler.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/menu_item_toggle.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/render/draw_node.h"
#include "engine/scene/scene.h"
#include "game/core/game.h"
#include "game/core/localization.h"
#include "game/level/generic_level.h"
#include "game/level/level_scene.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/level/level_fixture.h"

namespace {

// Fixture that builds a single flat level with its in-game HUD. Each test reaches the level, the
// HUD and the recorded effects through the members below, after calling enter().
class InGameMenuTest : public kxtest::LevelFixture {
protected:
    // Registers every sprite frame the HUD uses before anything is built: the heart, bar and medal
    // frames, plus a normal (_0001) and a pressed (_0003) frame for each button.
    void SetUp() override {
        LevelFixture::SetUp();
        std::vector<std::string> frames = {"heart_0001", "heart_0002", "bar",       "grink",
                                           "medal_0001", "medal_0002", "medal_0003"};
        for (const char* button :
             {"pause", "resume", "reset", "soundOff", "soundOn", "exit", "mover", "jumper"}) {
            frames.push_back(std::string(button) + "_0001");
            frames.push_back(std::string(button) + "_0003");
        }
        addFrames(frames);
    }
    void TearDown() override {
        // The scene exists only after enter(), and a test may already have released it and set it
        // to null. It is exited and released before the current host and the shared Game are
        // cleared.
        if (scene_) {
            scene_->onExit();
            scene_->cleanup();
            scene_->release();
        }
        LevelHost::setCurrent(nullptr);
        Game::purgeSharedGame();
        LevelFixture::TearDown();
    }
    // A fixture level in a scene with its HUD, entered, with touch input (no controller).
    void enter(const std::string& extra = "") {
        // Writes level 1 into the fixture's directory. Extra XML can be passed in to add objects
        // to the flat level.
        writeLevel(1, kxtest::flatLevelXml(extra));
        // The touch host reports no controller, so the HUD is built with its touch controls.
        LevelHost::setCurrent(&touchHost_);
        touchHost_.levelDirectory = dir_.path();
        LevelRecipe recipe;
        LevelRecipe::parse("b ground1", &recipe, nullptr);
        level_ = new GenericLevel(1, recipe);
        // Set by hand because the level is built directly from the recipe here, not loaded through
        // a level scene.
        level_->loaded = true;
        hud_ = new InGameMenu(level_);
        scene_ = gx::GxScene::create();
        // Retained so the scene outlives its autorelease. TearDown, or a test that clears scene_,
        // gives the reference back.
        scene_->retain();
        scene_->addChild(level_);
        scene_->addChild(hud_);
        // Both enter calls run, as they would on a real transition, so the level and the HUD start
        // their scheduled updates.
        scene_->onEnter();
        scene_->onEnterTransitionDidFinish();
        Game* game = Game::sharedGame();
        // Points the shared Game at this level so calls that go through the Game reach it.
        game->level = &level_->link();
        game->currentScreen = kScreenLevel;
    }
    void frames(int n) {
        // Each frame advances the scheduler by a fixed 1/60 s, so 60 frames are one second. The
        // timings traced in the tests below rely on this.
        for (int i = 0; i < n; ++i) gx::GxDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    }
    float ballX() const { return level_->player->body->GetPosition().x; }
    // Returns the HUD layer's newest child. A banner or pop-up is read this way right after it is
    // shown.
    gx::GxNode* lastHudChild() const {
        gx::GxArray* children = hud_->hudLayer->getChildren();
        return static_cast<gx::GxNode*>(children->objectAtIndex(children->count() - 1));
    }
    int effectsNamed(const std::string& name) const {
        return static_cast<int>(std::count(touchHost_.effects.begin(), touchHost_.effects.end(), name));
    }

    class TouchHost : public ReplayHost {
    public:
        bool controllerConnected() override { return false; }
    } touchHost_;
    gx::GxScene* scene_ = nullptr;
    Level* level_ = nullptr;
    InGameMenu* hud_ = nullptr;
};

// Tags 0 to 2 are the three hearts.
TEST_F(InGameMenuTest, HeartsGoAsHealthFalls) {
    enter();
    for (int tag : {0, 1, 2}) EXPECT_NE(hud_->hudLayer->getChildByTag(tag), nullptr);
    struct Case {
        float health;
        std::vector<int> left;
    };
    // At 20 health tag 2 is gone, at 10 tags 1 and 2 are gone, and at 0 none are left. Each heart
    // stands for 10 health, and the highest tag goes first.
    for (const Case& c : {Case{20, {0, 1}}, Case{10, {0}}, Case{0, {}}}) {
        level_->player->health = c.health;
        hud_->updateHealthBar(false);
        std::vector<int> left;
        for (int tag : {0, 1, 2}) {
            if (hud_->hudLayer->getChildByTag(tag)) left.push_back(tag);
        }
        EXPECT_EQ(left, c.left) << c.health;
    }
}

TEST_F(InGameMenuTest, TheMedalBarFollowsThePointsAndStaysEmptyWithoutAny) {
    enter();
    // The fixture level has no points, so the percentage must not come from a division by zero (no
    // NaN).
    ASSERT_EQ(level_->maxScore, 0);
    ASSERT_NE(hud_->medalBar, nullptr);
    EXPECT_EQ(hud_->medalBar->getPercentage(), 0.0f);
    EXPECT_FALSE(std::isnan(hud_->scorePercentage()));
    hud_->updateMedalBar(false, 0);
    EXPECT_EQ(hud_->medalBar->getPercentage(), 0.0f);
    EXPECT_EQ(hud_->currentMedal(), 0);

    level_->maxScore = 300;
    struct Case {
        int points;
        int medal;
    };
    // Out of 300 points: 99 (33%) earns medal 1 but 98 earns none, 198 earns medal 2 and 300 earns
    // medal 3.
    for (const Case& c : {Case{300, 3}, Case{198, 2}, Case{99, 1}, Case{98, 0}}) {
        level_->session().levelScore = c.points;
        EXPECT_EQ(hud_->currentMedal(), c.medal) << c.points;
    }
    // 150 of 300 fills the bar to 50%.
    level_->session().levelScore = 150;
    hud_->updateMedalBar(false, 0);
    EXPECT_FLOAT_EQ(hud_->medalBar->getPercentage(), 50.0f);
    EXPECT_NE(hud_->hudLayer->getChildByTag(501), nullptr);
}

TEST_F(InGameMenuTest, TheTouchControlsDriveTheBallAndPauseStopsIt) {
    enter();
    // Lets the ball come to rest on the ground first.
    frames(30);
    const float rest = ballX();
    // Presses and holds the right control. Over the next 30 frames the ball must move more than
    // 0.2 units.
    hud_->rightButton->selected();
    frames(30);
    const float moved = ballX();
    EXPECT_GT(moved, rest + 0.2f);
    EXPECT_TRUE(level_->rightPressed());

    hud_->onPause();
    EXPECT_TRUE(gx::GxDirector::sharedDirector()->isPaused());
    EXPECT_TRUE(hud_->isPauseMenuVisible());
    EXPECT_FALSE(hud_->hudLayer->isVisible());
    // While the director is paused, scheduler updates must leave the ball exactly where it is.
    const float paused = ballX();
    frames(30);
    EXPECT_EQ(ballX(), paused);

    hud_->onResume();
    EXPECT_FALSE(gx::GxDirector::sharedDirector()->isPaused());
    EXPECT_FALSE(hud_->isPauseMenuVisible());
    frames(30);
    EXPECT_GT(ballX(), paused + 0.2f);

    // A lost or won level is not paused.
    level_->state = kLevelLost;
    // Once the level is lost, onPause does nothing.
    hud_->onPause();
    EXPECT_FALSE(gx::GxDirector::sharedDirector()->isPaused());
}

// The pause panel stays as it is: Resume is there for a keyboard or controller too, and no
// item moves under the player when the input changes.
TEST_F(InGameMenuTest, AControllerHidesTheTouchControlsAndLeavesThePanelAsItIs) {
    enter();
    // Runs hidden, then shown again, so the controls come back as well as go away.
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden);
        hud_->setTouchControlsHidden(hidden);
        for (gx::GxMenuItem* control :
             {static_cast<gx::GxMenuItem*>(hud_->leftButton), static_cast<gx::GxMenuItem*>(hud_->jumpButton),
              static_cast<gx::GxMenuItem*>(hud_->pauseButton)}) {
            EXPECT_EQ(control->isVisible(), !hidden);
            EXPECT_EQ(control->isEnabled(), !hidden);
        }
        EXPECT_TRUE(hud_->resumeButton->isVisible());
        EXPECT_TRUE(hud_->resumeButton->isEnabled());
        // The four panel buttons sit 100 units apart, centred on 512 (x = 362, 462, 562, 662),
        // whichever input is in use.
        EXPECT_EQ(hud_->exitButton->getPosition().x, 1024 / 2 - 150);
        EXPECT_EQ(hud_->resetButton->getPosition().x, 1024 / 2 - 50);
        EXPECT_EQ(hud_->soundToggle->getPosition().x, 1024 / 2 + 50);
        EXPECT_EQ(hud_->resumeButton->getPosition().x, 1024 / 2 + 150);
    }
}

// The panel's sound button shows the state of the music, off as well as on.
TEST_F(InGameMenuTest, ThePanelsSoundButtonIsThereWithTheMusicOffOrOn) {
    for (float volume : {0.0f, 1.0f}) {
        SCOPED_TRACE(volume);
        // The music volume is set before enter(), so the toggle is built reading the current
        // volume.
        gxaudio::AudioEngine::sharedEngine()->setBackgroundMusicVolume(volume);
        enter();
        // Index 0 is the off item and index 1 the on item. The displayed child must be that same
        // sub-item.
        EXPECT_EQ(hud_->soundToggle->getSelectedIndex(), volume > 0 ? 1u : 0u);
        auto* shown = hud_->soundToggle->getChildByTag(gx::kGxCurrentItemTag);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown, hud_->soundToggle->getSubItems()->objectAtIndex(volume > 0 ? 1 : 0));
        // The scene is torn down on each pass so the next enter() builds a new one. Clearing
        // scene_ stops TearDown from releasing it again.
        scene_->onExit();
        scene_->cleanup();
        scene_->release();
        scene_ = nullptr;
    }
}

// Passes when both coordinates are within 0.01. On failure it reports the actual position.
testing::AssertionResult at(gx::GxNode* node, float x, float y) {
    const gx::GxPoint p = node->getPosition();
    if (std::fabs(p.x - x) < 0.01f && std::fabs(p.y - y) < 0.01f) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at (" << p.x << ", " << p.y << "), not (" << x << ", " << y << ")";
}

// The orange-red shape behind a banner or pop-up: its colour and its right-most x (the shape's
// soft edge reaches up to a unit past its outline).
float shapeRightEdge(gx::GxNode* shapeNode) {
    auto* shape = dynamic_cast<gx::GxDrawNode*>(shapeNode);
    EXPECT_NE(shape, nullptr);
    // An empty or wrong node gives -1, so the caller's width comparison fails.
    if (!shape || shape->getBufferCount() == 0) return -1;
    float right = -1e9f;
    for (uint32_t i = 0; i < shape->getBufferCount(); ++i) {
        const gx::gxV2F_C4B_T2F& v = shape->getBuffer()[i];
        // Every vertex must carry the colour (250, 79, 0). The result is the largest vertex x.
        EXPECT_EQ(int(v.colors.r), 250);
        EXPECT_EQ(int(v.colors.g), 79);
        EXPECT_EQ(int(v.colors.b), 0);
        right = std::max(right, v.vertices.x);
    }
    return right;
}

TEST_F(InGameMenuTest, ABannerSlidesInFromTheRightAndHoldsTheLevelsExit) {
    enter();
    hud_->showBanner("MEDAL_IMPROVED");
    gx::GxNode* banner = lastHudChild();
    // Retained so the pointer stays valid after the banner removes itself from its parent.
    banner->retain();
    EXPECT_EQ(hud_->popupDelay(), 3.0f);
    // Starts just past the right edge, at x = 1024 and y = 668, holding the level's exit for 3 s.
    EXPECT_TRUE(at(banner, 1024, 668));
    ASSERT_EQ(banner->getChildrenCount(), 2u);
    auto* label =
        dynamic_cast<gx::GxLabelTTF*>(static_cast<gx::GxNode*>(banner->getChildren()->objectAtIndex(1)));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->getString()), localize("MEDAL_IMPROVED", ""));
    // The shape is the label's width plus 65. The label sits 20 in from the shape's right end.
    const float width = label->getContentSize().width + 65;
    EXPECT_GT(width, 65.0f);
    EXPECT_NEAR(shapeRightEdge(static_cast<gx::GxNode*>(banner->getChildren()->objectAtIndex(0))), width,
                1.0f);
    EXPECT_TRUE(at(label, width - 20, 1));

    // After 20 frames (0.33 s) the banner rests at 1024 - width.
    frames(20);  // in after 0.25 s, where it stays for 2 s
    EXPECT_NEAR(banner->getPosition().x, 1024 - width, 0.01f);
    // After 130 frames in all (2.17 s) it is still in place.
    frames(110);
    EXPECT_NEAR(banner->getPosition().x, 1024 - width, 0.01f);
    // After 160 frames (2.67 s) it has removed itself.
    frames(30);  // out again and gone
    EXPECT_EQ(banner->getParent(), nullptr);
    banner->release();
    EXPECT_LT(hud_->popupDelay(), 0.4f);

    // The new-ball banner does not hold the exit; a later banner never shortens the hold.
    hud_->showBanner("NEW_BALL_LABEL");
    EXPECT_LT(hud_->popupDelay(), 0.4f);
    hud_->showBanner("TIME_IMPROVED");
    // Two banners in a row still hold for 3 s, not 6. Pop-ups, by contrast, add up.
    hud_->showBanner("TIME_IMPROVED");
    EXPECT_EQ(hud_->popupDelay(), 3.0f);
}

TEST_F(InGameMenuTest, AchievementPopUpsQueueOneBehindTheOther) {
    addFrames({"ach_0005", "ach_0006"});
    enter();
    hud_->showAchievementPopup(5);
    gx::GxNode* first = lastHudChild();
    hud_->showAchievementPopup(6);
    gx::GxNode* second = lastHudChild();
    // Two pop-ups hold the exit for 3 s each, 6 s in all.
    EXPECT_EQ(hud_->popupDelay(), 6.0f);
    for (gx::GxNode* popup : {first, second}) {
        popup->retain();
        ASSERT_EQ(popup->getChildrenCount(), 3u);  // shape, text, picture
        auto* label =
            dynamic_cast<gx::GxLabelTTF*>(static_cast<gx::GxNode*>(popup->getChildren()->objectAtIndex(1)));
        ASSERT_NE(label, nullptr);
        const float width = label->getContentSize().width + 150;
        EXPECT_NEAR(shapeRightEdge(static_cast<gx::GxNode*>(popup->getChildren()->objectAtIndex(0))), width,
                    1.0f);
        // The picture sits 75 in from the shape's right end. Each pop-up starts a full width off
        // the left edge.
        EXPECT_TRUE(at(static_cast<gx::GxNode*>(popup->getChildren()->objectAtIndex(2)), width - 75, 0));
        EXPECT_TRUE(at(popup, -width, 668));  // off the left edge
    }
    EXPECT_EQ(std::string(dynamic_cast<gx::GxLabelTTF*>(
                              static_cast<gx::GxNode*>(first->getChildren()->objectAtIndex(1)))
                              ->getString()),
              localize("ACH_0005", ""));

    // The first pop-up is in place by 0.33 s, and its sound plays only then.
    frames(20);  // the first is in, with its sound; the second waits its turn
    EXPECT_TRUE(at(first, 0, 668));
    EXPECT_LT(second->getPosition().x, 0.0f);
    EXPECT_EQ(effectsNamed("get_achievement"), 1);
    // At 170 frames (2.83 s) the first is gone and the second has neither moved nor played its
    // sound.
    frames(150);  // 2.8 s: the first is out and gone, the second still waits
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_LT(second->getPosition().x, 0.0f);
    EXPECT_EQ(effectsNamed("get_achievement"), 1);
    frames(30);  // 3.3 s
    EXPECT_TRUE(at(second, 0, 668));
    EXPECT_EQ(effectsNamed("get_achievement"), 2);
    // 360 frames (6 s) in all: both pop-ups are gone and the hold is back to 0.
    frames(160);  // 6 s after the pop-ups came: both gone, the exit no longer held
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(hud_->popupDelay(), 0.0f);
    first->release();
    second->release();
}

}  // namespace
