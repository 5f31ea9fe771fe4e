/*
 * Checks the view that lists a GameKitHelper's achievements or leaderboard, first as drawn into a
 * 512 x 384 GL surface and then as opened and closed through the helper on the shared director.
 * GameCenterOverlayTest sizes the surface, and OverlayOnScreenTest also installs a view of that
 * size on the director so that touches reach the scene. The helper needs two scheduler ticks after
 * authenticateLocalPlayer before reports count: one for the sign-in and one for the achievement
 * load. Each overlay is built from the helper's state at the moment create is called.
 */
#include "game/services/game_center_overlay.h"

#include <gtest/gtest.h>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/scene.h"
#include "game/core/game_tables.h"
#include "game/core/localization.h"
#include "game/services/game_kit_helper.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"
#include "tests/game/services/artefact.h"
#include "tests/support/temp_dir.h"

namespace {

class GameCenterOverlayTest : public kxtest::PixelGlTest {
protected:
    // The overlay below is created with these same two sizes, so it covers the whole framebuffer
    // the pixel checks read.
    int width() const override { return 512; }
    int height() const override { return 384; }
};

TEST_F(GameCenterOverlayTest, ListsTheAchievementsOverADimmedScreen) {
    kxtest::TempDir temp;
    ServiceSettings settings;
    settings.player = "Ada";
    GameKitHelper helper(settings, temp.path() + "/");
    helper.authenticateLocalPlayer();
    // Each tick advances the shared scheduler by a 60th of a second, and the helper's completions
    // are delivered there.
    auto tick = [] { gx::GxDirector::sharedDirector()->getScheduler()->update(1.0f / 60); };
    tick();
    tick();
    helper.reportAchievement(kAchievementIds[0], 100, false);
    // The prefixed copy of the first id is reported so that the row count can show it adds no row:
    // 80 rows, not 81.
    helper.reportAchievement(std::string("grp.") + kAchievementIds[0], 100, false);
    // The second achievement stands at 25 %, so row 1 ends in "  25%"; any id with no report shows
    // "  0%", as row 79 does.
    helper.reportAchievement(kAchievementIds[1], 25, false);
    helper.submitScore(150, "Krullex4Free_TimeAttack");

    auto* achievements =
        GameCenterOverlay::create(GameCenterOverlay::kAchievements, helper,
                                  gx::GxSize(static_cast<float>(width()), static_cast<float>(height())));
    ASSERT_NE(achievements, nullptr);
    // All 80 in order, by their localised names (no "grp." copies), with the player's progress.
    const std::vector<std::string>& rows = achievements->rows();
    ASSERT_EQ(rows.size(), 80u);
    EXPECT_EQ(rows[0], std::string(localize("ACH_0001", nullptr)) + "  100%");
    EXPECT_EQ(rows[1], std::string(localize("ACH_0002", nullptr)) + "  25%");
    EXPECT_EQ(rows[79], std::string(localize("ACH_0080", nullptr)) + "  0%");
    // A leaderboard row holds the board name and a colon, then the player's name and the best
    // score submitted.
    auto* board = GameCenterOverlay::create(GameCenterOverlay::kLeaderboard, helper, gx::GxSize(100, 100));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->rows().front(), "Krullex4Free_TimeAttack:  Ada  150");

    // The clear colour is about (51, 102, 204) in bytes, and 16 % of it is about (8, 16, 33),
    // which is what the corner check expects within 3.
    gl().clear(0.2f, 0.4f, 0.8f, 1);
    achievements->visit();
    kxtest::writeFramebufferPng(gl(), "game_center_achievements");
    // The scene behind is dimmed to about 16 % of itself...
    kxtest::Rgba corner = gl().pixel(width() - 2, 1);
    // Alpha is zeroed on both sides, so only the three colour channels are compared.
    corner.a = 0;
    EXPECT_TRUE(kxtest::nearColor(corner, kxtest::Rgba{8, 16, 32, 0}, 3)) << corner;
    // ...and the panel is drawn in a light colour behind the list.
    std::vector<uint8_t> pixels = gl().readPixels();
    int bright = 0;
    // A pixel counts as bright only if both its red and its blue are above 200; the dimmed
    // background's blue is about 33, so only the panel can pass.
    for (size_t i = 0; i < pixels.size(); i += 4) bright += pixels[i] > 200 && pixels[i + 2] > 200 ? 1 : 0;
    EXPECT_GT(bright, 50);
}

}  // namespace

namespace {

class OverlaySurfaceView : public gx::GxEGLViewProtocol {
public:
    OverlaySurfaceView() { setFrameSize(512, 384); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

class OverlayOnScreenTest : public GameCenterOverlayTest {
protected:
    void SetUp() override {
        GameCenterOverlayTest::SetUp();
        gx::GxDirector::sharedDirector()->setOpenGLView(&view_);
    }
    // The director is ended and its main loop run once before the base fixture tears down GL.
    void TearDown() override {
        gx::GxDirector::sharedDirector()->end();
        gx::GxDirector::sharedDirector()->mainLoop();
        GameCenterOverlayTest::TearDown();
    }
    OverlaySurfaceView view_;
};

TEST_F(OverlayOnScreenTest, ATapClosesTheViewAndTellsTheGameOnce) {
    kxtest::TempDir temp;
    ServiceSettings settings;
    GameKitHelper helper(settings, temp.path() + "/");
    int dismissed = 0;
    // The third hook runs on each dismissal; the counter shows how many times the game was told.
    helper.setGameHooks({nullptr, nullptr, [&] { ++dismissed; }});

    // Without a scene there is nothing to show it over: it closes at once.
    helper.showLeaderboard();
    EXPECT_FALSE(GameCenterOverlay::isShown());
    EXPECT_EQ(dismissed, 1);

    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    director->runWithScene(gx::GxScene::create());
    director->drawScene();
    helper.showAchievements();
    helper.showLeaderboard();  // one view at a time
    ASSERT_TRUE(GameCenterOverlay::isShown());
    // One frame is drawn with the view in place before the touch is sent.
    director->drawScene();
    int id[1] = {1};
    float x[1] = {100}, y[1] = {100};
    // A touch that only begins leaves the view open; its end closes it, and the count goes from 1
    // to 2.
    view_.handleTouchesBegin(1, id, x, y);
    EXPECT_TRUE(GameCenterOverlay::isShown());
    view_.handleTouchesEnd(1, id, x, y);
    EXPECT_FALSE(GameCenterOverlay::isShown());
    EXPECT_EQ(dismissed, 2);
    director->drawScene();
    // With no view shown, closing is a no-op and the hook is not called again, so the count stays
    // at 2.
    GameCenterOverlay::closeShown();
    EXPECT_EQ(dismissed, 2);
}

}  // namespace
