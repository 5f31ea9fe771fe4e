// The controller's focus ring drawn on the real screens and read back: it follows the focused
// button's own outline a few points clear of it, never touches what the button shows and stays
// on the screen. Drawn into the tests' surface and through a window's drawing framebuffer, which
// has stencil storage only while something asks for it. Each case is written as
// screens/focus_<name>.png (screens/window/focus_<name>.png) among the artefacts.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "game/core/focus_tags.h"
#include "game/core/localization.h"
#include "game/screens/alert_layer.h"
#include "game/screens/credits.h"
#include "game/screens/options.h"
#include "game/screens/progress.h"
#include "game/screens/select_level.h"
#include "tests/game/screens/menu_fixture.h"

namespace {

class FocusRingTest : public kxtest::MenuTest, public ::testing::WithParamInterface<bool> {
protected:
    bool drawsThroughWindow() const override { return GetParam(); }
    // Pixels that differ between two frames, as a mask.
    static std::vector<bool> differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        std::vector<bool> mask(a.size() / 4, false);
        for (size_t i = 0; i < mask.size(); ++i)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a[4 * i + c] - b[4 * i + c]) > 24) mask[i] = true;
        return mask;
    }
    // Hides everything but the item and the nodes it stands in (whose own drawing stays),
    // and shows it all again when the returned function is called.
    static std::function<void()> isolate(gx::GxNode* root, gx::GxNode* item) {
        std::vector<gx::GxNode*> hidden;
        std::function<bool(gx::GxNode*)> holds = [&](gx::GxNode* node) {
            for (gx::GxNode* n = item; n; n = n->getParent())
                if (n == node) return true;
            return false;
        };
        std::function<void(gx::GxNode*)> walk = [&](gx::GxNode* node) {
            if (node == item) return;
            if (!holds(node)) {
                if (node->isVisible()) hidden.push_back(node);
                node->setVisible(false);
                return;
            }
            if (gx::GxArray* children = node->getChildren())
                for (unsigned i = 0; i < children->count(); ++i)
                    walk(static_cast<gx::GxNode*>(children->objectAtIndex(i)));
        };
        walk(root);
        return [hidden] {
            for (gx::GxNode* node : hidden) node->setVisible(true);
        };
    }
    // The distance in pixels from every pixel to the nearest marked one (chessboard metric),
    // up to `limit`.
    static std::vector<int> distances(const std::vector<bool>& mask, int limit) {
        std::vector<int> d(mask.size(), limit);
        for (int y = 0; y < kPixelsHigh; ++y)
            for (int x = 0; x < kPixelsWide; ++x) {
                if (!mask[static_cast<size_t>(y) * kPixelsWide + x]) continue;
                for (int dy = -limit; dy <= limit; ++dy)
                    for (int dx = -limit; dx <= limit; ++dx) {
                        const int px = x + dx, py = y + dy;
                        if (px < 0 || py < 0 || px >= kPixelsWide || py >= kPixelsHigh) continue;
                        int& v = d[static_cast<size_t>(py) * kPixelsWide + px];
                        v = std::min(v, std::max(std::abs(dx), std::abs(dy)));
                    }
            }
        return d;
    }
};

TEST_P(FocusRingTest, TheRingFollowsTheButtonClearOfItAndOnTheScreen) {
    controller->connected = true;
    struct Case {
        const char* name;
        std::function<gx::GxScene*()> build;
        int alertKind;  // 0: none
        int tag;
        float settle;
        int language = 0;
    };
    const Case cases[] = {
        {"alert_confirm", [] { return Progress::scene(); }, kAlertCloudSyncQuestion, kFocusAlertGreen, 1.0f},
        {"alert_no", [] { return Progress::scene(); }, kAlertCloudSyncQuestion, kFocusAlertGrey, 1.0f},
        {"credits_return", [] { return Credits::scene(); }, 0, kFocusCreditsReturn,
         1.0f},  // before the column rises
        {"level_button", [] { return SelectLevel::scene(1); }, 0, kFocusLevelButtons + 6, 2.5f},
        {"options_entry", [] { return Options::scene(); }, 0, kFocusOptionsProgress, 1.0f},
        {"options_switch", [] { return Options::scene(); }, 0, kFocusOptionsMusic, 1.0f},
        {"options_language_zh", [] { return Options::scene(); }, 0, kFocusOptionsLanguage, 1.0f, 1},
        {"options_language_ar", [] { return Options::scene(); }, 0, kFocusOptionsLanguage, 1.0f, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game()->currentLanguage = c.language;
        resetLocalization();
        show(c.build());
        seconds(c.settle);
        if (c.alertKind) {
            game()->showAlert(c.alertKind, 0);
            seconds(0.5f);
        }
        game()->clearFocus();
        auto* item = dynamic_cast<gx::GxMenuItem*>(game()->focusItem(c.tag));
        ASSERT_NE(item, nullptr);
        // Everything else holds still (the credits stop rising) while frames are compared.
        gx::GxDirector::sharedDirector()->getScheduler()->setTimeScale(0);
        // What the item shows, alone over the cleared screen: over black and over white, so that
        // its dark parts (an outline, a shadow) count as well as its light ones.
        const std::function<void()> restore = isolate(running(), item);
        std::vector<bool> button(static_cast<size_t>(kPixelsWide) * kPixelsHigh, false);
        for (const GLfloat clear : {0.0f, 1.0f}) {
            glClearColor(clear, clear, clear, 1.0f);
            const std::vector<uint8_t> alone = drawFrame();
            item->setVisible(false);
            const std::vector<uint8_t> without = drawFrame();
            item->setVisible(true);
            const std::vector<bool> shown = differing(alone, without);
            for (size_t i = 0; i < button.size(); ++i) button[i] = button[i] || shown[i];
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        restore();
        const std::vector<uint8_t> plain = drawFrame();
        ASSERT_TRUE(game()->setFocus(c.tag));
        screenshot(std::string(GetParam() ? "window/" : "") + "focus_" + c.name);
        const std::vector<uint8_t> focused = drawFrame();
        gx::GxDirector::sharedDirector()->getScheduler()->setTimeScale(1);

        const std::vector<bool> ring = differing(focused, plain);
        const std::vector<int> fromButton = distances(button, 16);
        int ringPixels = 0, touching = 0, far = 0, atEdge = 0;
        for (int y = 0; y < kPixelsHigh; ++y)
            for (int x = 0; x < kPixelsWide; ++x) {
                const size_t i = static_cast<size_t>(y) * kPixelsWide + x;
                if (!ring[i]) continue;
                ++ringPixels;
                if (fromButton[i] <= 1) ++touching;  // on or next to what the button shows
                if (fromButton[i] >= 9) ++far;       // more than 16 points out: not its shape
                if (x == 0 || y == 0 || x == kPixelsWide - 1 || y == kPixelsHigh - 1) ++atEdge;
            }
        EXPECT_GT(ringPixels, 40);
        EXPECT_EQ(touching, 0);
        EXPECT_EQ(far, 0);
        EXPECT_EQ(atEdge, 0);
        game()->clearFocus();
        if (c.alertKind) game()->closeAlert(c.alertKind);
        frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, FocusRingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "window" : "offscreen";
                         });

}  // namespace
