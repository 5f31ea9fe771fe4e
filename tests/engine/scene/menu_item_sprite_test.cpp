// The sprite item: which image shows in each state, replacing images safely, and the pressed
// image actually drawn while a finger rests on the item.
#include "engine/scene/menu_item_sprite.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/base/autorelease_pool.h"
#include "engine/scene/menu.h"
#include "engine/scene/render/sprite.h"
#include "tests/engine/scene/menu_fixture.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;
using kxtest::TapTarget;

// A plain sized node. These tests check only visibility and parentage, so nothing needs to be
// drawn.
GxNode* image(float width, float height) {
    GxNode* node = GxNode::create();
    node->setContentSize(GxSize(width, height));
    return node;
}

class MenuItemSpriteTest : public ::testing::Test {
protected:
    // Frees the autoreleased items and images each test makes.
    void TearDown() override { GxPoolManager::purgePoolManager(); }
};

// Visibility of the normal, selected and disabled images; -1 where the image is missing.
using Shown = std::array<int, 3>;

TEST_F(MenuItemSpriteTest, EachStateShowsItsImageOrFallsBackToTheNormalOne) {
    struct Case {
        bool withSelected;
        bool withDisabled;
        Shown pressed;
        Shown disabled;
    };
    // Each row gives the images present and the expected visibility when pressed and when
    // disabled. A missing image falls back to the normal one; in the second row, for example,
    // pressing shows normal as {1, -1, 0}.
    const Case cases[] = {
        {true, true, {0, 1, 0}, {0, 0, 1}},
        {false, true, {1, -1, 0}, {0, -1, 1}},
        {true, false, {0, 1, -1}, {1, 0, -1}},
        {false, false, {1, -1, -1}, {1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "selected image " << c.withSelected << ", disabled image " << c.withDisabled);
        GxNode* normal = image(40, 20);
        GxNode* selected = c.withSelected ? image(40, 20) : nullptr;
        GxNode* disabled = c.withDisabled ? image(40, 20) : nullptr;
        GxMenuItemSprite* item = GxMenuItemSprite::create(normal, selected, disabled, nullptr, nullptr);
        auto shown = [&]() {
            return Shown{normal->isVisible() ? 1 : 0, selected ? (selected->isVisible() ? 1 : 0) : -1,
                         disabled ? (disabled->isVisible() ? 1 : 0) : -1};
        };
        // At rest only the normal image shows, whichever others exist.
        const Shown resting{1, c.withSelected ? 0 : -1, c.withDisabled ? 0 : -1};

        EXPECT_EQ(shown(), resting);
        item->selected();
        EXPECT_TRUE(item->isSelected());
        EXPECT_EQ(shown(), c.pressed);
        item->unselected();
        EXPECT_EQ(shown(), resting);
        item->setEnabled(false);
        EXPECT_EQ(shown(), c.disabled);
        item->setEnabled(true);
        EXPECT_EQ(shown(), resting);
    }
}

TEST_F(MenuItemSpriteTest, ImagesAreTaggedChildrenAndReplacingOneRemovesTheOld) {
    GxNode* normal = image(40, 20);
    GxNode* selected = image(40, 20);
    GxMenuItemSprite* item = GxMenuItemSprite::create(normal, selected, nullptr, nullptr);
    EXPECT_TRUE(item->getContentSize().equals(GxSize(40, 20)));
    EXPECT_TRUE(item->isCascadeColorEnabled());
    EXPECT_TRUE(item->isCascadeOpacityEnabled());
    EXPECT_EQ(item->getChildByTag(kGxNormalImageTag), normal);
    EXPECT_EQ(item->getChildByTag(kGxSelectedImageTag), selected);
    EXPECT_TRUE(normal->getAnchorPoint().equals(GxPoint(0, 0)));

    GxNode* bigger = image(60, 30);
    // The old normal image is detached, and the item takes the new one's size, 60 x 30.
    item->setNormalImage(bigger);
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(item->getNormalImage(), bigger);
    EXPECT_TRUE(item->getContentSize().equals(GxSize(60, 30)));

    GxNode* disabled = image(60, 30);
    item->setEnabled(false);
    // The item is already disabled, so the new disabled image shows at once and the normal one is
    // hidden. Three children remain: bigger, selected and disabled.
    item->setDisabledImage(disabled);
    EXPECT_EQ(item->getChildByTag(kGxDisabledImageTag), disabled);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(bigger->isVisible());
    EXPECT_EQ(item->getChildrenCount(), 3u);
}

TEST_F(MenuItemSpriteTest, SettingAnImageTheItemAlreadyHoldsChangesNothing) {
    GxNode* normal = image(40, 20);
    GxNode* selected = image(40, 20);
    GxNode* disabled = image(40, 20);
    GxMenuItemSprite* item = GxMenuItemSprite::create(normal, selected, disabled, nullptr, nullptr);
    item->retain();
    GxNode* elsewhere = GxNode::create();
    elsewhere->retain();
    GxNode* foreign = image(10, 10);
    elsewhere->addChild(foreign);
    // The item now holds the only reference to each of its images.
    GxPoolManager::sharedPoolManager()->pop();

    // Each image is offered to every slot, its own and the others, along with a node that has a
    // parent elsewhere. None of these calls changes which image fills a slot.
    for (GxNode* again : {normal, selected, disabled, foreign}) {
        item->setNormalImage(again);
        item->setSelectedImage(again);
        item->setDisabledImage(again);
    }
    // Null for the normal image is ignored as well.
    item->setNormalImage(nullptr);
    EXPECT_EQ(item->getNormalImage(), normal);
    EXPECT_EQ(item->getSelectedImage(), selected);
    EXPECT_EQ(item->getDisabledImage(), disabled);
    EXPECT_EQ(item->getChildrenCount(), 3u);
    EXPECT_EQ(foreign->getParent(), elsewhere);
    EXPECT_TRUE(item->getContentSize().equals(GxSize(40, 20)));
    item->selected();  // the images are still there to show and hide
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    elsewhere->release();
    item->release();
}

class MenuItemSpriteDrawTest : public kxtest::SpriteGlTest {
protected:
    // The menu registers with the shared dispatcher, so its handler must be removed before the
    // next test.
    void TearDown() override {
        GxDirector::sharedDirector()->getTouchDispatcher()->removeAllDelegates();
        SpriteGlTest::TearDown();
    }
    GxSprite* square(Rgba color) {
        // A 16 x 16 texture of one colour, so the pixel at the item's centre tells which image was
        // drawn.
        return GxSprite::createWithTexture(texture(16, 16, [color](int, int) { return color; }));
    }
};

// The 64 x 64 window: the menu's origin is its centre, where the 16 x 16 item sits.
TEST_F(MenuItemSpriteDrawTest, PressedImageIsDrawnWhileTheFingerRestsOnTheItem) {
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    // TouchDriver flips y, so the points below are GL points of the 64 x 64 window.
    kxtest::TouchDriver touches;
    touches.attach(64, 64);
    GxMenuItemSprite* item =
        GxMenuItemSprite::create(square(red), square(green), square(blue), nullptr, nullptr);
    GxMenu* menu = GxMenu::create(item, nullptr);
    // Retained so the pool cannot free the menu during the test; onEnter registers it for touches.
    menu->retain();
    menu->onEnter();
    // Clears the buffer, draws the menu and reads the centre pixel, where the item is.
    auto drawn = [&]() {
        gl().clear(0, 0, 0, 0);
        menu->visit();
        return gl().pixel(32, 32);
    };

    EXPECT_EQ(drawn(), red);
    // A touch down on the item selects it, and the selected image, green, is drawn.
    touches.began(1, 32, 32);
    EXPECT_EQ(drawn(), green);
    // The item spans 24 to 40 on each axis, so (5, 5) is off it and unselects it; (30, 30) is back
    // on it and selects it again.
    touches.moved(1, 5, 5);
    EXPECT_EQ(drawn(), red);
    touches.moved(1, 30, 30);
    EXPECT_EQ(drawn(), green);
    // Lifting the finger on the item unselects it; with no target, the activation calls nothing.
    touches.ended(1, 30, 30);
    EXPECT_EQ(drawn(), red);
    item->setEnabled(false);
    EXPECT_EQ(drawn(), blue);
    // (20, 32) lies left of the item's 24 to 40 span and stays clear.
    EXPECT_EQ(gl().pixel(20, 32), (Rgba{0, 0, 0, 0}));
    menu->onExit();
    menu->release();
}

}  // namespace
}  // namespace gx
