/*
 * Checks launchSettingsForFrame against a table of frame sizes. Each case gives the expected
 * resource search paths, the content scale (which the game scale must match), the design height
 * for a fixed design width of 1024, the menu scale, the frame rate, the notch flag and the
 * resolution policy. The cases cover exact 4:3, a pixel either side of it, wide phone shapes with
 * and without a notch, and shapes outside the supported range.
 */
#include "game/core/app_delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FrameCase {
    float width, height;
    std::vector<std::string> paths;
    float contentScale;
    float designHeight;
    float menuScale;
    int fps;
    bool notch;
    // Defaults to no-border, so only the cases that expect show-all name a policy.
    int policy = gx::kResolutionNoBorder;
};

TEST(LaunchSettingsTest, GraphicsSetDesignResolutionScalesAndFrameRateFollowTheFrame) {
    const std::vector<std::string> medium = {"GraphicsCommon", "GraphicsMedium", "FontsMedium"};
    const std::vector<std::string> large = {"GraphicsCommon", "GraphicsLarge", "FontsLarge"};
    const FrameCase cases[] = {
        {1024, 768, medium, 1.0f, 768.0f, 1.0f, 60, false},  // the window's own size
        // A pixel taller than 4:3: the Large set, and the 4:3 design area between thin bars.
        {1024, 769, large, 2.0f, 768.0f, 2.0f, 60, false, gx::kResolutionShowAll},
        {2048, 1536, large, 2.0f, 768.0f, 2.0f, 60, false},
        {1334, 750, medium, 1.0f, 575.71214f, 1.334f, 60, false},
        {960, 640, medium, 1.0f, 682.6667f, 1.125f, 30, false},  // only this width runs at 30
        {2436, 1125, large, 2.0f, 472.9064f, 3.2480f, 60, true},
        {1792, 828, large, 2.0f, 473.1428f, 3.2464f, 60, true},
        {2688, 1242, large, 2.0f, 473.1428f, 3.2464f, 60, true},
        {2436, 1124, large, 2.0f, 472.6154f, 3.2500f, 60, false, gx::kResolutionShowAll},
        // Beyond 4:3 and 19.5:9 the design area keeps the nearest shape and is shown whole.
        {2340, 1080, large, 2.0f, 472.6154f, 3.2500f, 60, false},
        {2560, 1080, large, 2.0f, 472.6154f, 3.2500f, 60, false, gx::kResolutionShowAll},
        {1023, 768, medium, 1.0f, 768.0f, 1.0f, 60, false, gx::kResolutionShowAll},
        {1000, 1000, large, 2.0f, 768.0f, 2.0f, 60, false, gx::kResolutionShowAll},
        {600, 1000, large, 2.0f, 768.0f, 2.0f, 60, false, gx::kResolutionShowAll},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const LaunchSettings s = launchSettingsForFrame(gx::GxSize(c.width, c.height));
        EXPECT_EQ(s.searchPaths, c.paths);
        EXPECT_FLOAT_EQ(s.contentScale, c.contentScale);
        EXPECT_FLOAT_EQ(s.gameScale, c.contentScale);
        EXPECT_FLOAT_EQ(s.designSize.width, 1024.0f);
        // The tolerance is needed because these values are ratios. For 1334 x 750 the design
        // height is 1024 * 750 / 1334 = 575.712. The menu scale is the content scale times 768
        // over that height, 1.334. For 2436 x 1125 it is 2 * 768 / 472.906 = 3.248.
        EXPECT_NEAR(s.designSize.height, c.designHeight, 1e-3);
        EXPECT_NEAR(s.menuScale, c.menuScale, 1e-3);
        EXPECT_EQ(s.framesPerSecond, c.fps);
        EXPECT_EQ(s.hasNotch, c.notch);
        EXPECT_EQ(s.policy, c.policy);
    }
}

}  // namespace
