// The label item: its label child, the zoom while pressed (run by the real action manager)
// and the dimmed label while disabled.
#include "engine/scene/menu_item_label.h"

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/scene/actions/action_manager.h"
#include "engine/scene/director.h"
#include "tests/engine/scene/menu_fixture.h"

namespace gx {
namespace {

using kxtest::TapTarget;

// root is retained so it outlives the pool drains the tests make, and it is entered so the items
// added to it are in the running state.
class MenuItemLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = GxNode::create();
        root->retain();
        root->onEnter();
    }
    void TearDown() override {
        root->onExit();
        root->release();
        GxPoolManager::purgePoolManager();
    }

    // An RGBA node, so the item has an opacity to dim when disabled; its size becomes the item's
    // size.
    static GxNodeRGBA* label(float width, float height) {
        GxNodeRGBA* node = GxNodeRGBA::create();
        node->setContentSize(GxSize(width, height));
        return node;
    }
    // Runs the actions for the given time; an action's first step only starts its clock.
    static void advance(float seconds) {
        GxActionManager* manager = GxDirector::sharedDirector()->getActionManager();
        manager->update(0);
        manager->update(seconds);
    }

    GxNode* root = nullptr;
    TapTarget target;
};

TEST_F(MenuItemLabelTest, TheLabelIsAChildThatGivesTheItemItsSize) {
    GxNodeRGBA* first = label(60, 16);
    GxMenuItemLabel* item = GxMenuItemLabel::create(first, &target, TapTarget::selector());
    EXPECT_EQ(item->getLabel(), first);
    EXPECT_EQ(first->getParent(), item);
    EXPECT_TRUE(first->getAnchorPoint().equals(GxPoint(0, 0)));
    EXPECT_TRUE(item->getContentSize().equals(GxSize(60, 16)));
    EXPECT_TRUE(item->getAnchorPoint().equals(GxPoint(0.5f, 0.5f)));
    EXPECT_EQ(item->getDisabledColor(), (gxColor3B{126, 126, 126}));
    EXPECT_TRUE(item->isCascadeColorEnabled());
    EXPECT_TRUE(item->isCascadeOpacityEnabled());
    EXPECT_TRUE(item->isEnabled());

    GxNodeRGBA* second = label(30, 10);
    // Replacing detaches the old label, leaves one child and takes the new label's size.
    item->setLabel(second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(item->getChildrenCount(), 1u);
    EXPECT_TRUE(item->getContentSize().equals(GxSize(30, 10)));

    // Setting the current label again, or one that belongs elsewhere, changes nothing. The
    // pool is drained first so the item holds the only reference to its label.
    item->retain();
    GxNode* elsewhere = GxNode::create();
    elsewhere->retain();
    GxNodeRGBA* foreign = label(5, 5);
    elsewhere->addChild(foreign);
    GxPoolManager::sharedPoolManager()->pop();
    item->setLabel(second);
    // foreign already has a parent, so it is neither taken nor detached from elsewhere.
    item->setLabel(foreign);
    EXPECT_EQ(item->getLabel(), second);
    EXPECT_EQ(second->getParent(), item);
    EXPECT_EQ(foreign->getParent(), elsewhere);
    EXPECT_TRUE(item->getContentSize().equals(GxSize(30, 10)));

    // Null clears the label and leaves the item with no children.
    item->setLabel(nullptr);
    EXPECT_EQ(item->getLabel(), nullptr);
    EXPECT_EQ(item->getChildrenCount(), 0u);
    elsewhere->release();
    item->release();
}

TEST_F(MenuItemLabelTest, PressZoomsAndReleaseRestoresTheRememberedScaleBeforeTheCallback) {
    GxMenuItemLabel* item = GxMenuItemLabel::create(label(60, 16), &target, TapTarget::selector());
    root->addChild(item);
    item->setScale(2);

    // The zoom aims at 1.2 times the remembered scale of 2, that is 2.4, and moves at a steady
    // rate: 2.2 after 0.05 s, 2.4 after 0.1 s.
    item->selected();
    EXPECT_TRUE(item->isSelected());
    ASSERT_NE(item->getActionByTag(kGxZoomActionTag), nullptr);
    advance(0.05f);
    EXPECT_NEAR(item->getScale(), 2.2f, 1e-4);
    advance(0.05f);
    EXPECT_NEAR(item->getScale(), 2.4f, 1e-4);

    // Releasing zooms back toward the remembered 2 at the same rate, so 0.05 s takes 2.4 down to
    // 2.2.
    item->unselected();
    EXPECT_FALSE(item->isSelected());
    advance(0.05f);
    EXPECT_NEAR(item->getScale(), 2.2f, 1e-4);
    // Pressed again half-way back: the zoom aims at 1.2 times the first remembered scale.
    item->selected();
    // From 2.2 it stops at 2.4 after 0.1 s, not at 1.2 x 2.2 = 2.64, so the remembered scale is
    // still 2.
    advance(0.1f);
    EXPECT_NEAR(item->getScale(), 2.4f, 1e-4);

    float scaleInCallback = 0;
    target.onTap = [&](GxObject* tapped) { scaleInCallback = static_cast<GxNode*>(tapped)->getScale(); };
    item->unselected();
    // activate stops the zoom and sets the scale back to 2 before calling the target. The callback
    // therefore reads 2.0, and no action is left to change the scale later.
    item->activate();
    EXPECT_EQ(scaleInCallback, 2.0f);
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    advance(0.1f);
    EXPECT_EQ(item->getScale(), 2.0f);
}

TEST_F(MenuItemLabelTest, DisabledItemDimsItsLabelAndIgnoresPressesAndActivation) {
    GxNodeRGBA* text = label(60, 16);
    GxMenuItemLabel* item = GxMenuItemLabel::create(text, &target, TapTarget::selector());
    root->addChild(item);

    // Disabling sets the label's opacity to 127 and makes selected, unselected and activate do
    // nothing: no zoom, no selection and no callback.
    item->setEnabled(false);
    EXPECT_EQ(text->getOpacity(), 127);
    item->selected();
    item->unselected();
    item->activate();
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    EXPECT_TRUE(target.items.empty());

    // Only a change of state touches the opacity.
    text->setOpacity(50);
    // The item is already disabled, so this call leaves the opacity of 50 alone; enabling it
    // restores 255.
    item->setEnabled(false);
    EXPECT_EQ(text->getOpacity(), 50);
    item->setEnabled(true);
    EXPECT_EQ(text->getOpacity(), 255);
    item->activate();
    EXPECT_EQ(target.items.size(), 1u);
}

TEST_F(MenuItemLabelTest, LabelWithoutOpacityOrNoLabelStillSwitchesTheState) {
    // A plain node has no opacity to set, and null means no label; the state must switch either
    // way.
    for (GxNode* plain : {GxNode::create(), static_cast<GxNode*>(nullptr)}) {
        GxMenuItemLabel* item = GxMenuItemLabel::create(plain);
        item->setEnabled(false);
        EXPECT_FALSE(item->isEnabled());
        item->setEnabled(true);
        EXPECT_TRUE(item->isEnabled());
    }
}

}  // namespace
}  // namespace gx
