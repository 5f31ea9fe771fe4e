// What every menu item shares: its set-up, the callback on activation, its box in the
// parent, and the focus ring drawn for real and read back.
#include "engine/scene/menu_item.h"

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/scene/node_rgba.h"
#include "engine/scene/render/sprite.h"
#include "tests/engine/scene/menu_fixture.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"

namespace gx {
namespace {

using kxtest::BoxItem;
using kxtest::Log;
using kxtest::Rgba;
using kxtest::TapTarget;

class MenuItemTest : public ::testing::Test {
protected:
    void TearDown() override { GxPoolManager::purgePoolManager(); }

    Log log;
    TapTarget target;
};

TEST_F(MenuItemTest, StartsEnabledCentredAndCallsItsTargetOnlyWhenEnabled) {
    BoxItem* item = BoxItem::make("a", &log, 10, 10, &target, TapTarget::selector());
    EXPECT_TRUE(item->getAnchorPoint().equals(GxPoint(0.5f, 0.5f)));
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isSelected());
    EXPECT_FALSE(item->hasFocus());

    item->activate();
    EXPECT_EQ(target.items, (std::vector<GxObject*>{item}));
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(target.items.size(), 1u);

    // A missing target or selector calls nothing.
    item->setEnabled(true);
    item->setTarget(&target, nullptr);
    item->activate();
    item->setTarget(nullptr, TapTarget::selector());
    item->activate();
    EXPECT_EQ(target.items.size(), 1u);
    TapTarget other;
    item->setTarget(&other, TapTarget::selector());
    item->activate();
    EXPECT_EQ(other.items, (std::vector<GxObject*>{item}));
}

TEST_F(MenuItemTest, ActivationKeepsTheItemAliveWhenTheCallbackDropsTheLastReference) {
    GxNode* parent = GxNode::create();
    parent->retain();
    BoxItem* item = BoxItem::make("a", &log, 10, 10, &target, TapTarget::selector());
    parent->addChild(item);
    GxPoolManager::sharedPoolManager()->pop();  // the parent holds the only reference now
    bool alive = false;
    target.onTap = [&](GxObject* tapped) {
        static_cast<GxMenuItem*>(tapped)->removeFromParent();
        alive = static_cast<GxMenuItem*>(tapped)->isEnabled();
    };
    item->activate();
    EXPECT_TRUE(alive);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->release();
}

TEST_F(MenuItemTest, RectIsTheContentBoxAroundTheAnchorInTheParent) {
    BoxItem* item = BoxItem::make("a", &log, 40, 20);
    item->setPosition(100, 50);
    GxRect box = item->rect();
    EXPECT_TRUE(box.equals(GxRect(80, 40, 40, 20)));
    item->setAnchorPoint(GxPoint(0, 1));
    box = item->rect();
    EXPECT_TRUE(box.equals(GxRect(100, 30, 40, 20)));
}

TEST_F(MenuItemTest, SelectionAndFocusAreFlags) {
    BoxItem* item = BoxItem::make("a", &log, 10, 10);
    item->selected();
    EXPECT_TRUE(item->isSelected());
    item->unselected();
    EXPECT_FALSE(item->isSelected());
    item->showFocus();
    EXPECT_TRUE(item->hasFocus());
    item->hideFocus();
    EXPECT_FALSE(item->hasFocus());
}

class MenuItemFocusDrawTest : public kxtest::SpriteGlTest {};

// A 20 x 20 item centred at (30, 30) that shows a white disc of radius 10. The ring follows the
// disc 6 points clear of it: a dark edge, a yellow band from 8 to 13 points out and a dark edge
// again, all scaled by the parent's opacity; the corners of the item's box, outside the disc,
// stay clear, and what the item shows is not drawn over.
TEST_F(MenuItemFocusDrawTest, TheFocusRingFollowsWhatTheItemShowsAndFadesWithItsParent) {
    struct Case {
        GLubyte parentOpacity;
        bool rgbaParent;
        float k;
    };
    const Case cases[] = {{255, true, 1.0f}, {102, true, 0.4f}, {0, false, 1.0f}};
    Log log;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.parentOpacity));
        gl().clear(0, 0, 0, 0);
        GxNode* parent = c.rgbaParent ? GxNodeRGBA::create() : GxNode::create();
        if (c.rgbaParent) {
            static_cast<GxNodeRGBA*>(parent)->setCascadeOpacityEnabled(true);
            static_cast<GxNodeRGBA*>(parent)->setOpacity(c.parentOpacity);
        }
        BoxItem* item = BoxItem::make("a", &log, 20, 20);
        item->setPosition(30, 30);
        GxSprite* disc = GxSprite::createWithTexture(texture(20, 20, [](int x, int y) {
            const float dx = x + 0.5f - 10, dy = y + 0.5f - 10;
            return dx * dx + dy * dy <= 100 ? kxtest::Rgba{255, 255, 255, 255} : kxtest::Rgba{0, 0, 0, 0};
        }));
        disc->setPosition(GxPoint(10, 10));
        item->addChild(disc);
        parent->addChild(item);
        const auto scaled = [&](int r, int g, int b) {
            return kxtest::Rgba{static_cast<uint8_t>(r * c.k), static_cast<uint8_t>(g * c.k),
                                static_cast<uint8_t>(b * c.k), static_cast<uint8_t>(255 * c.k)};
        };

        parent->visit();
        const kxtest::Rgba none{0, 0, 0, 0};
        EXPECT_EQ(gl().pixel(50, 30), none);  // nothing without focus
        const kxtest::Rgba centre = gl().pixel(30, 30);

        item->showFocus();
        for (int pass = 0; pass < 2; ++pass) {  // the ring's stencil bits are left clear
            gl().clear(0, 0, 0, 0);
            parent->visit();
            EXPECT_EQ(gl().pixel(30, 30), centre);
            for (const auto& [x, y] : {std::pair{50, 30}, {30, 50}, {9, 30}, {44, 44}, {15, 15}})
                EXPECT_TRUE(kxtest::nearColor(gl().pixel(x, y), scaled(255, 220, 60), 12))
                    << x << "," << y << " " << gl().pixel(x, y);
            EXPECT_TRUE(kxtest::nearColor(gl().pixel(47, 30), scaled(60, 30, 20), 12)) << gl().pixel(47, 30);
            for (const auto& [x, y] : {std::pair{39, 39}, {21, 21}, {43, 30}, {58, 30}})
                EXPECT_EQ(gl().pixel(x, y), none) << x << "," << y;
            EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        }
    }
}

}  // namespace
}  // namespace gx
