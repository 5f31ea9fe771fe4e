// What every menu item shares: its set-up, the callback on activation, its box in the
// parent, and the focus frame drawn for real and read back.
#include "engine/scene/menu_item.h"

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "tests/engine/scene/menu_fixture.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"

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

class MenuItemFocusDrawTest : public kxtest::PixelGlTest {};

// A 20 x 20 item whose lower-left corner is at (20, 20): the frame spans (15, 15) to (45, 45),
// filled half grey and outlined 5 pixels wide, both scaled by the parent's opacity. Blending is
// off, so the colours land as they are.
TEST_F(MenuItemFocusDrawTest, FocusFrameFadesWithTheParentsOpacity) {
    struct Case {
        GLubyte parentOpacity;
        bool rgbaParent;
        Rgba fill;
        Rgba outline;
    };
    const Case cases[] = {
        {255, true, {128, 128, 128, 128}, {255, 255, 255, 255}},
        {102, true, {51, 51, 51, 51}, {102, 102, 102, 102}},
        // A parent without an opacity counts as opaque.
        {0, false, {128, 128, 128, 128}, {255, 255, 255, 255}},
    };
    Log log;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.parentOpacity));
        gl().clear(0, 0, 0, 0);
        GxNode* parent = c.rgbaParent ? GxNodeRGBA::create() : GxNode::create();
        if (c.rgbaParent) static_cast<GxNodeRGBA*>(parent)->setOpacity(c.parentOpacity);
        BoxItem* item = BoxItem::make("a", &log, 20, 20);
        item->setPosition(30, 30);
        parent->addChild(item);

        parent->visit();
        EXPECT_EQ(gl().pixel(30, 30), (Rgba{0, 0, 0, 0}));  // nothing without focus

        item->showFocus();
        parent->visit();
        EXPECT_TRUE(kxtest::nearColor(gl().pixel(30, 30), c.fill)) << gl().pixel(30, 30);
        EXPECT_TRUE(kxtest::nearColor(gl().pixel(16, 30), c.outline)) << gl().pixel(16, 30);
        EXPECT_TRUE(kxtest::nearColor(gl().pixel(30, 44), c.outline)) << gl().pixel(30, 44);
        EXPECT_EQ(gl().pixel(10, 30), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(gl().pixel(50, 30), (Rgba{0, 0, 0, 0}));
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 1.0f);
    }
}

}  // namespace
}  // namespace gx
