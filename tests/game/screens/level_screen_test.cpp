// The game's own levels on the screen, drawn from the generated bundle: a level's frame leaves
// no pixel of the screen undrawn, tiled backdrops join without seams, and every level, a boss's
// too, shows its pause button once the title has faded. Pictures land in the artefacts
// (screens/level_frames/, screens/pause_button/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/array.h"
#include "engine/scene/director.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/render/sprite_frame.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/scene.h"
#include "game/level/level.h"
#include "game/levels/level_classes.h"
#include "game/screens/background.h"
#include "game/screens/in_game_menu.h"
#include "tests/game/screens/menu_fixture.h"

namespace {

class LevelScreenTest : public kxtest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        registerLevelClasses();
    }
    // Level `number` from its start, on the screen, run for `s` seconds.
    InGameMenu* play(int number, float s) {
        game()->playingLevel = number;
        show(game()->createLevelScene(number));
        seconds(s);
        EXPECT_EQ(game()->currentScreen, kScreenLevel);
        return dynamic_cast<InGameMenu*>(running()->getChildByTag(10));
    }
    // The frame drawn over a clear screen of one colour.
    std::vector<uint8_t> drawOver(float r, float g, float b) {
        glContext->clear(r, g, b, 1);
        running()->visit();
        return glContext->readPixels();
    }
};

// Drawn once over magenta and once over green, a level's frame must come out the same: a pixel
// that shows the clear colour is a hole in the backdrop (volumes 1-4) or the cave's rock
// (volume 5). The HUD is hidden; the backdrop is panned to the start, middle and end.
TEST_F(LevelScreenTest, EveryVolumesLevelFrameLeavesNoPixelUndrawn) {
    for (int number : {1, 16, 31, 46, 61}) {
        SCOPED_TRACE("level " + std::to_string(number));
        InGameMenu* hud = play(number, 0.5f);
        ASSERT_NE(hud, nullptr);
        hud->setVisible(false);
        gx::GxArray* children = running()->getChildren();
        Level* level = nullptr;
        for (unsigned i = 0; i < children->count() && !level; ++i)
            level = dynamic_cast<Level*>(static_cast<gx::GxNode*>(children->objectAtIndex(i)));
        ASSERT_NE(level, nullptr);
        auto* backdrop = dynamic_cast<Background*>(level->background);
        EXPECT_EQ(backdrop != nullptr, number < 61);
        for (float progress : {0.0f, 0.5f, 1.0f}) {
            if (backdrop) {
                level->cameraProgress = progress;
                backdrop->update(0);
            }
            const std::vector<uint8_t> a = drawOver(1, 0, 1), b = drawOver(0, 1, 0);
            ASSERT_EQ(a.size(), b.size());
            size_t holes = 0;
            for (size_t p = 0; p < a.size(); p += 4)
                if (std::abs(a[p] - b[p]) > 8 || std::abs(a[p + 1] - b[p + 1]) > 8) ++holes;
            EXPECT_EQ(holes, 0u) << "pixels left undrawn at progress " << progress;
            char name[64];
            std::snprintf(name, sizeof name, "level_frames/level_%02d_%03d", number,
                          static_cast<int>(progress * 100));
            screenshot(name);
            if (!backdrop) break;
        }
    }
}

// A tile laid beside itself at its step shows no seam: across the joint its picture changes no
// more sharply than it does between two of its own columns or rows. The cave of volume 5 lays its
// bricks a point short of a whole tile apart, the level selection's cave page its stones edge to
// edge.
TEST_F(LevelScreenTest, TiledPicturesJoinWithoutSeams) {
    struct Tile {
        const char* sheet;
        const char* frame;
        int overlap;  // pixels of one tile under the next
    };
    for (const Tile& t : {Tile{"Volume_05", "back5", 1}, Tile{"Select", "menuBack5", 0}}) {
        SCOPED_TRACE(t.frame);
        gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
        cache->addSpriteFramesWithFile((std::string(t.sheet) + ".plist").c_str());
        gx::GxSpriteFrame* frame = cache->spriteFrameByName(t.frame);
        ASSERT_NE(frame, nullptr);
        ASSERT_FALSE(frame->isRotated());
        const gx::GxRect r = frame->getRectInPixels();
        const int x0 = static_cast<int>(r.origin.x + 0.5f), y0 = static_cast<int>(r.origin.y + 0.5f);
        const int w = static_cast<int>(r.size.width + 0.5f), h = static_cast<int>(r.size.height + 0.5f);
        std::vector<unsigned char> px;
        ASSERT_TRUE(frame->getTexture()->readPixels(x0, y0, w, h, &px));
        auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
        // The cave's mortar is only some 25 levels darker than its bricks: at a higher threshold
        // no edge counts, seam or not.
        auto differ = [](const unsigned char* a, const unsigned char* b) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[c] - b[c]));
            return d > 16;
        };
        // The column (row) a joint puts beside the tile's last shown one is its first.
        const int lastX = w - 1 - t.overlap, lastY = h - 1 - t.overlap;
        // Pixels that change sharply across a joint, and across the tile's own column (row)
        // joints: the seam may be no sharper than a typical one of those, give or take a few.
        auto across = [&](bool columns, int i, int j) {
            int n = 0;
            for (int k = 0; k < (columns ? h : w); ++k)
                n += columns ? differ(at(i, k), at(j, k)) : differ(at(k, i), at(k, j));
            return n;
        };
        auto typical = [&](bool columns) {
            std::vector<int> counts;
            for (int i = 0; i + 1 < (columns ? w : h); ++i) counts.push_back(across(columns, i, i + 1));
            std::nth_element(counts.begin(), counts.begin() + counts.size() / 2, counts.end());
            return counts[counts.size() / 2];
        };
        EXPECT_LE(across(true, lastX, 0), typical(true) + 8) << "the joint between tiles side by side";
        EXPECT_LE(across(false, lastY, 0), typical(false) + 8)
            << "the joint between tiles one above the other";
    }
}

TEST_F(LevelScreenTest, EveryLevelShowsItsPauseButtonOnceTheTitleHasFaded) {
    for (int number : {1, 15, 30, 45, 60, 75}) {
        SCOPED_TRACE("level " + std::to_string(number));
        // The entry played on to its end at once: left alone for 4 s the ball of a boss level
        // can be lost already, and a lost level shows no pause button.
        InGameMenu* hud = play(number, 0.5f);
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->pauseButton, nullptr);
        hud->playEntry(4.0f);
        frames(1);
        ASSERT_EQ(hud->level->state, kLevelPlaying);
        // Where the button stands, the screen with it differs from the screen without it.
        const gx::GxSize size = hud->pauseButton->getContentSize();
        const gx::GxPoint low = hud->pauseButton->convertToWorldSpace(gx::GxPoint(0, 0));
        const gx::GxPoint high = hud->pauseButton->convertToWorldSpace(gx::GxPoint(size.width, size.height));
        const float scale = view.getScaleX();
        const std::vector<uint8_t> with = drawOver(0, 0, 0);
        hud->pauseButton->setVisible(false);
        const std::vector<uint8_t> without = drawOver(0, 0, 0);
        hud->pauseButton->setVisible(true);
        int inside = 0, changed = 0;
        for (int y = static_cast<int>(std::min(low.y, high.y) * scale);
             y < static_cast<int>(std::max(low.y, high.y) * scale); ++y) {
            for (int x = static_cast<int>(std::min(low.x, high.x) * scale);
                 x < static_cast<int>(std::max(low.x, high.x) * scale); ++x) {
                if (x < 0 || y < 0 || x >= kPixelsWide || y >= kPixelsHigh) continue;
                const size_t p = (static_cast<size_t>(y) * kPixelsWide + x) * 4;
                ++inside;
                int d = 0;
                for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(with[p + c] - without[p + c]));
                if (d > 8) ++changed;
            }
        }
        // The rectangle is the button's touch area, enlarged fourfold each way: its picture
        // fills about a sixteenth of it, some thousand pixels of the half-size screen.
        ASSERT_GT(inside, 100);
        EXPECT_GT(changed, 300) << "the pause button is not to be seen";
        char name[48];
        std::snprintf(name, sizeof name, "pause_button/level_%02d", number);
        screenshot(name);
    }
}

}  // namespace
