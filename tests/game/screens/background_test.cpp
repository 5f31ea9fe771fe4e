// The level backdrop: which pictures a volume has, where they hang, and how far they pan.
#include "game/screens/background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "game/level/generic_level.h"
#include "tests/game/level/level_fixture.h"

namespace {

class BackgroundTest : public kxtest::LevelFixture {
protected:
    Level* build(int number) {
        std::string xml = kxtest::flatLevelXml(kxtest::boxEntry("winTeleport", 900, 380, 30, 60));
        writeLevel(number, xml);
        LevelHost::setCurrent(&host_);
        LevelRecipe recipe;
        LevelRecipe::parse("b ground1", &recipe, nullptr);
        auto* level = new GenericLevel(number, recipe);
        level->retain();
        levels_.push_back(level);
        return level;
    }
    void TearDown() override {
        for (Level* l : levels_) l->release();
        LevelFixture::TearDown();
    }
    std::vector<Level*> levels_;
};

TEST_F(BackgroundTest, PicturesHangAndPanByTheCameraProgress) {
    addFrames({"back1", "back2"});
    Level* level = build(1);
    auto* back = new Background(level);
    EXPECT_EQ(level->background, back);
    ASSERT_NE(back->back1, nullptr);
    ASSERT_NE(back->back2, nullptr);
    EXPECT_FLOAT_EQ(back->back1->getScale(), 1.1577f);
    EXPECT_FLOAT_EQ(back->back1->getPosition().y, 768);
    EXPECT_FLOAT_EQ(back->back2->getPosition().y, 0);
    level->cameraProgress = 0.5f;
    back->update(1.0f / 60);
    const float w1 = back->back1->boundingBox().size.width;
    const float w2 = back->back2->boundingBox().size.width;
    EXPECT_FLOAT_EQ(back->back1->getPosition().x, -0.5f * (w1 - 1024));
    EXPECT_FLOAT_EQ(back->back2->getPosition().x, -0.5f * (w2 - 1024));
}

TEST_F(BackgroundTest, Volume4HasOnlyTheRearPictureCentredAndLevel50StaysPut) {
    addFrames({"back1", "back2"});
    Level* level46 = build(46);
    auto* back = new Background(level46);
    EXPECT_EQ(back->back2, nullptr);
    EXPECT_FLOAT_EQ(back->back1->getAnchorPoint().y, 0.5f);
    EXPECT_FLOAT_EQ(back->back1->getPosition().y, 768 / 2.0f);

    Level* level50 = build(50);
    auto* still = new Background(level50);
    EXPECT_FLOAT_EQ(still->back1->getPosition().x, 1024 / 2.0f);
    EXPECT_FLOAT_EQ(still->back1->getAnchorPoint().x, 0.5f);
}

// The backdrop drawn on the level's full-size surface.
class BackgroundDrawTest : public BackgroundTest {
protected:
    int width() const override { return 1024; }
    int height() const override { return 768; }

    // A 256 x 256 frame named `name`: `skyRows` rows of a vertical gradient (or nothing) above
    // hills of stripes above `groundRows` rows of one colour.
    gx::GxSpriteFrame* addPicture(const char* name, int skyRows, bool emptySky, int groundRows) {
        const int n = 256;
        std::vector<unsigned char> rgba(static_cast<size_t>(n) * n * 4);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                unsigned char* p = &rgba[(static_cast<size_t>(y) * n + x) * 4];
                const bool sky = y < skyRows + (x / 8) % 5;
                if (y >= n - groundRows - (x / 8) % 3) {
                    p[0] = 70, p[1] = 60, p[2] = 50, p[3] = 255;
                } else if (sky && emptySky) {
                    p[0] = p[1] = p[2] = p[3] = 0;
                } else if (sky) {
                    p[0] = static_cast<unsigned char>(40 + y / 2),
                    p[1] = static_cast<unsigned char>(90 + y / 3);
                    p[2] = static_cast<unsigned char>(230 - y / 2), p[3] = 255;
                } else {
                    p[0] = static_cast<unsigned char>(x % 16 < 8 ? 30 : 200), p[1] = 120;
                    p[2] = static_cast<unsigned char>(y * 3 % 256), p[3] = 255;
                }
            }
        }
        auto* texture = new gx::GxTexture2D();
        texture->initWithData(rgba.data(), gx::kGxTexturePixelFormat_RGBA8888, n, n, gx::GxSize(n, n));
        texture->autorelease();
        gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(
            texture, gx::GxRect(0, 0, n, n), false, gx::GxPoint(0, 0), gx::GxSize(n, n));
        gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, name);
        return frame;
    }

    std::vector<uint8_t> draw(gx::GxNode* node) {
        gl().clear(0, 0, 0, 1);
        node->visit();
        return gl().readPixels();
    }
};

// The sky and ground rows of the rear picture become coloured geometry and the empty rows of the
// front one are left out; the picture on the screen stays the one the whole textures make.
TEST_F(BackgroundDrawTest, TrimmedPicturesDrawAsTheWholeTextures) {
    gx::GxDirector::sharedDirector()->setGLDefaultValues();
    gx::GxSpriteFrame* rear = addPicture("back1", 120, false, 40);
    gx::GxSpriteFrame* front = addPicture("back2", 90, true, 0);
    Level* level = build(1);
    auto* back = new Background(level);
    back->retain();
    ASSERT_NE(back->back1, nullptr);
    ASSERT_NE(back->back2, nullptr);
    EXPECT_FLOAT_EQ(back->back1->getTextureRect().size.height, 256 - 119 - 39);
    EXPECT_FLOAT_EQ(back->back2->getTextureRect().size.height, 256 - 90);
    EXPECT_FLOAT_EQ(back->back1->getContentSize().height, 256);
    const std::vector<uint8_t> trimmed = draw(back);

    // The same pictures as plain sprites where the backdrop hangs them. Below the rear picture
    // its ground runs on to the bottom of the screen, which the whole textures do not show: only
    // the rows from its bottom up are compared.
    gx::GxNode* whole = gx::GxNode::create();
    whole->retain();
    const size_t firstRow = static_cast<size_t>(std::max(0.0f, back->back1->boundingBox().getMinY()) + 1);
    for (auto [frame, placed] : {std::pair{rear, back->back1}, std::pair{front, back->back2}}) {
        gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrame(frame);
        sprite->setScale(placed->getScale());
        sprite->setAnchorPoint(placed->getAnchorPoint());
        sprite->setPosition(placed->getPosition());
        whole->addChild(sprite);
    }
    const std::vector<uint8_t> reference = draw(whole);
    ASSERT_EQ(trimmed.size(), reference.size());
    // Inside the pictures only the rounding of a colour between two texel rows may differ; along
    // each of the three cuts (the rear picture's sky and ground bands, the front one's empty rows)
    // the rasteriser may cover one row of pixels differently.
    int worstInside = 0;
    std::set<size_t> rowsDiffering;
    for (size_t i = 0; i < trimmed.size(); ++i) {
        const int d = std::abs(trimmed[i] - reference[i]);
        if (d > 2 && i / 4 / 1024 >= firstRow) rowsDiffering.insert(i / 4 / 1024);
    }
    // A cut is one row wide: no two differing rows touch.
    for (size_t row : rowsDiffering)
        EXPECT_FALSE(rowsDiffering.count(row + 1)) << "rows " << row << " and " << row + 1;
    for (size_t i = 0; i < trimmed.size(); ++i)
        if (i / 4 / 1024 >= firstRow && !rowsDiffering.count(i / 4 / 1024))
            worstInside = std::max(worstInside, std::abs(trimmed[i] - reference[i]));
    EXPECT_LE(rowsDiffering.size(), 3u);
    EXPECT_LE(worstInside, 2);
    whole->release();
    back->release();
}

}  // namespace
