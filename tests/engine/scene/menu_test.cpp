// Menus driven by real touches through the GL view and the director's touch dispatcher:
// what they claim and swallow, how they follow the finger across items, and callbacks that
// tear the menu down.
#include "engine/scene/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/input/targeted_touch_handler.h"
#include "engine/base/input/touch.h"
#include "engine/base/set.h"
#include "engine/scene/menu_item_toggle.h"
#include "tests/engine/scene/menu_fixture.h"

namespace gx {
namespace {

using kxtest::BoxItem;
using kxtest::Log;
using kxtest::TapTarget;

// A layer that takes every single touch offered to it, behind the menu, and one that takes
// the sets left over; both log what reaches them.
class BehindLayer : public GxLayer {
public:
    static BehindLayer* make(Log* log, bool targeted) {
        auto* layer = new BehindLayer();
        layer->init();
        layer->autorelease();
        layer->log = log;
        if (targeted) layer->setTouchMode(kGxTouchesOneByOne);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(GxTouch* touch, GxEvent*) override {
        log->push_back("behind.began" + std::to_string(touch->getId()));
        return true;
    }
    void touchesBegan(GxSet* touches, GxEvent*) override {
        log->push_back("standard.began" + std::to_string(touches->count()));
    }

    Log* log = nullptr;
};

// The window is 320 x 240 points, so a menu's origin sits at (160, 120).
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        touches.attach(320, 240);
        root = GxNode::create();
        root->retain();
        root->onEnter();
    }
    void TearDown() override {
        root->onExit();
        root->release();
        GxDirector::sharedDirector()->getTouchDispatcher()->removeAllDelegates();
        GxPoolManager::purgePoolManager();
    }

    // A 40 x 20 item centred at (x, y) of the menu.
    BoxItem* box(const std::string& name, float x, float y) {
        BoxItem* item = BoxItem::make(name, &log, 40, 20, &target, TapTarget::selector());
        item->setPosition(x, y);
        return item;
    }
    // Lets the frame's pool go, so the scene graph holds the only references.
    static void drainPool() { GxPoolManager::sharedPoolManager()->pop(); }

    kxtest::TouchDriver touches;
    GxNode* root = nullptr;
    Log log;
    TapTarget target;
};

TEST_F(MenuTest, FillsTheWindowAndRegistersAheadOfLayers) {
    BoxItem* a = box("a", 0, 0);
    BoxItem* b = box("b", 0, 50);
    a->setTag(7);
    GxMenu* menu = GxMenu::create(a, b, nullptr);
    ASSERT_NE(menu, nullptr);

    EXPECT_TRUE(menu->getContentSize().equals(GxSize(320, 240)));
    EXPECT_TRUE(menu->getPosition().equals(GxPoint(160, 120)));
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(menu->getAnchorPoint().equals(GxPoint(0.5f, 0.5f)));
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->isCascadeColorEnabled());
    EXPECT_TRUE(menu->isCascadeOpacityEnabled());
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(a->getZOrder(), 0);
    EXPECT_EQ(b->getZOrder(), 1);
    EXPECT_EQ(a->getTag(), 7);  // items keep their own tags

    root->addChild(menu);
    GxTouchDispatcher* dispatcher = GxDirector::sharedDirector()->getTouchDispatcher();
    auto* handler = static_cast<GxTargetedTouchHandler*>(
        dispatcher->findHandler(dispatcher->getTargetedHandlers(), menu));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -128);
    EXPECT_TRUE(handler->isSwallowsTouches());
    EXPECT_EQ(dispatcher->findHandler(dispatcher->getStandardHandlers(), menu), nullptr);

    GxMenu* empty = GxMenu::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_TRUE(empty->isEnabled());

    // Something in the array that is not a node is left out.
    GxArray* mixed = GxArray::create();
    mixed->addObject(box("c", 0, 0));
    mixed->addObject(GxArray::create());
    GxMenu* partial = GxMenu::createWithArray(mixed);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->getChildrenCount(), 1u);
}

TEST_F(MenuTest, PressFollowsTheFingerAndOnlyAReleaseOverAnItemActivates) {
    BoxItem* a = box("a", 0, 0);   // GL 140..180 x 110..130
    BoxItem* b = box("b", 0, 50);  // GL 140..180 x 160..180
    root->addChild(GxMenu::create(a, b, nullptr));

    touches.began(1, 160, 120);
    touches.moved(1, 160, 145);  // between the two: nothing selected
    touches.moved(1, 160, 170);
    touches.moved(1, 165, 172);  // still on b: no change
    EXPECT_TRUE(b->isSelected());
    touches.ended(1, 165, 172);
    EXPECT_EQ(log, (Log{"a.selected", "a.unselected", "b.selected", "b.unselected", "b.activate"}));
    EXPECT_EQ(target.items, (std::vector<GxObject*>{b}));
    EXPECT_FALSE(b->isSelected());

    // Lifted away from every item: the item is let go without activating.
    log.clear();
    touches.began(2, 150, 115);
    touches.moved(2, 10, 10);
    touches.ended(2, 10, 10);
    EXPECT_EQ(log, (Log{"a.selected", "a.unselected"}));
    EXPECT_EQ(target.items.size(), 1u);
}

TEST_F(MenuTest, ClaimsAndSwallowsOnlyTouchesThatBeginOnAnItem) {
    root->addChild(BehindLayer::make(&log, false));
    root->addChild(BehindLayer::make(&log, true));
    BoxItem* a = box("a", 0, 0);
    BoxItem* b = box("b", 0, 50);
    root->addChild(GxMenu::create(a, b, nullptr));

    touches.began(1, 160, 120);
    // A second finger while the first is tracked is not the menu's, even on an item.
    touches.began(2, 160, 170);
    touches.ended(2, 160, 170);
    touches.ended(1, 160, 120);
    // Off every item the menu refuses and the layers behind get the touch.
    touches.tap(3, 10, 10);
    EXPECT_EQ(log, (Log{"a.selected", "behind.began1", "a.unselected", "a.activate", "behind.began0"}));
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(target.items, (std::vector<GxObject*>{a}));
}

TEST_F(MenuTest, RefusesTouchesWhenItOrTheItemIsOffOrHidden) {
    struct Case {
        const char* name;
        std::function<void(GxNode* parent, GxMenu* menu, GxMenuItem* item)> apply;
    };
    const Case cases[] = {
        {"menu disabled", [](GxNode*, GxMenu* menu, GxMenuItem*) { menu->setEnabled(false); }},
        {"menu hidden", [](GxNode*, GxMenu* menu, GxMenuItem*) { menu->setVisible(false); }},
        {"parent hidden", [](GxNode* parent, GxMenu*, GxMenuItem*) { parent->setVisible(false); }},
        {"item disabled", [](GxNode*, GxMenu*, GxMenuItem* item) { item->setEnabled(false); }},
        {"item hidden", [](GxNode*, GxMenu*, GxMenuItem* item) { item->setVisible(false); }},
        // Drawn fainter than a player sees: a fade not yet begun, or all but over.
        {"item faded out", [](GxNode*, GxMenu*, GxMenuItem* item) { item->setOpacity(0); }},
        {"item all but faded", [](GxNode*, GxMenu*, GxMenuItem* item) { item->setOpacity(20); }},
        {"menu faded out", [](GxNode*, GxMenu* menu, GxMenuItem*) { menu->setOpacity(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        GxNode* parent = GxNode::create();
        root->addChild(parent);
        parent->addChild(BehindLayer::make(&log, true));
        BoxItem* item = box("a", 0, 0);
        GxMenu* menu = GxMenu::create(item, nullptr);
        parent->addChild(menu);
        c.apply(parent, menu, item);

        touches.tap(1, 160, 120);
        EXPECT_EQ(log, (Log{"behind.began0"}));
        EXPECT_TRUE(target.items.empty());
        parent->removeFromParent();
    }
}

// A control fading in acts once it is seen, however faint its full look: what counts is the
// opacity it is drawn with, its menu's fade included.
TEST_F(MenuTest, AFadingItemTakesTouchesOnceSeen) {
    BoxItem* item = box("a", 0, 0);
    GxMenu* menu = GxMenu::create(item, nullptr);
    root->addChild(menu);
    struct Case {
        GLubyte menuOpacity, itemOpacity;
        bool seen;
    };
    for (const Case& c : {Case{255, 40, true}, Case{255, 25, false}, Case{128, 102, true},
                          Case{64, 102, false}, Case{255, 255, true}}) {
        SCOPED_TRACE(std::to_string(c.menuOpacity) + " " + std::to_string(c.itemOpacity));
        item->setOpacity(c.itemOpacity);
        menu->setOpacity(c.menuOpacity);
        target.items.clear();
        touches.tap(1, 160, 120);
        EXPECT_EQ(target.items.size(), c.seen ? 1u : 0u);
        EXPECT_EQ(gxIsSeen(item), c.seen);
    }
}

TEST_F(MenuTest, EarlierItemWinsWhereItemsOverlap) {
    BoxItem* a = box("a", 0, 0);
    BoxItem* b = box("b", 10, 0);
    GxMenu* menu = GxMenu::create(a, b, nullptr);
    root->addChild(menu);
    touches.tap(1, 170, 120);
    EXPECT_EQ(target.items, (std::vector<GxObject*>{a}));

    // A lower z-order puts an item first even before a frame has sorted the children.
    BoxItem* c = box("c", 0, 0);
    menu->addChild(c, -1);
    touches.tap(1, 170, 120);
    EXPECT_EQ(target.items, (std::vector<GxObject*>{a, c}));
    EXPECT_EQ(menu->itemForTouch(nullptr), nullptr);
}

TEST_F(MenuTest, HitTestFollowsTheItemAndMenuTransforms) {
    BoxItem* a = box("a", 0, 0);
    GxMenu* menu = GxMenu::create(a, nullptr);
    root->addChild(menu);

    touches.tap(1, 195, 120);  // outside the 40-point box
    a->setScale(2);            // now 80 points wide around the same centre
    touches.tap(1, 195, 120);
    menu->setPosition(0, 0);  // the item now lies around the window's corner
    touches.tap(1, 195, 120);
    touches.tap(1, 30, 5);
    EXPECT_EQ(log,
              (Log{"a.selected", "a.unselected", "a.activate", "a.selected", "a.unselected", "a.activate"}));
}

TEST_F(MenuTest, CancelAndLeavingTheScreenLetTheItemGoWithoutActivating) {
    BoxItem* a = box("a", 0, 0);
    BoxItem* b = box("b", 0, 50);
    GxMenu* menu = GxMenu::create(a, b, nullptr);
    root->addChild(menu);

    touches.began(1, 160, 120);
    touches.cancelled(1, 160, 120);
    // Back to waiting: the next touch is claimed.
    touches.began(2, 160, 170);
    menu->retain();
    menu->removeFromParent();  // leaves the screen while tracking
    touches.ended(2, 160, 170);
    EXPECT_EQ(log, (Log{"a.selected", "a.unselected", "b.selected", "b.unselected"}));
    EXPECT_FALSE(b->isSelected());

    log.clear();
    root->addChild(menu);
    menu->release();
    touches.tap(3, 160, 170);
    EXPECT_EQ(log, (Log{"b.selected", "b.unselected", "b.activate"}));
    EXPECT_EQ(target.items, (std::vector<GxObject*>{b}));
}

TEST_F(MenuTest, CallbackMayRemoveTheItemOrTheMenu) {
    struct Case {
        const char* name;
        bool removeMenu;
    };
    for (const Case c : {Case{"item", false}, Case{"menu", true}}) {
        SCOPED_TRACE(c.name);
        target.items.clear();
        BoxItem* a = box("a", 0, 0);
        GxMenu* menu = GxMenu::create(a, nullptr);
        root->addChild(menu);
        bool stillSelectable = false;
        target.onTap = [&](GxObject* item) {
            auto* tapped = static_cast<GxMenuItem*>(item);
            if (c.removeMenu) {
                menu->removeFromParent();
            } else {
                tapped->removeFromParent();
            }
            // Still alive until activate returns.
            tapped->selected();
            stillSelectable = tapped->isSelected();
        };
        drainPool();
        touches.tap(1, 160, 120);
        EXPECT_TRUE(stillSelectable);
        target.onTap = nullptr;
        // Nothing is left to take the next touch.
        touches.tap(2, 160, 120);
        EXPECT_EQ(target.items.size(), 1u);
        if (!c.removeMenu) menu->removeFromParent();
    }
}

TEST_F(MenuTest, RemovingTheTrackedItemDropsItFromTheTouch) {
    const std::function<void(GxMenu*, GxMenuItem*)> removals[] = {
        [](GxMenu* menu, GxMenuItem* item) { menu->removeChild(item, true); },
        [](GxMenu*, GxMenuItem* item) { item->removeFromParent(); },
        [](GxMenu* menu, GxMenuItem*) { menu->removeAllChildren(); },
    };
    for (const auto& remove : removals) {
        log.clear();
        BoxItem* a = box("a", 0, 0);
        GxMenu* menu = GxMenu::create(a, nullptr);
        root->addChild(menu);
        drainPool();

        touches.began(1, 160, 120);
        remove(menu, a);  // frees the item
        touches.moved(1, 161, 120);
        touches.ended(1, 161, 120);
        EXPECT_EQ(log, (Log{"a.selected"}));
        EXPECT_TRUE(target.items.empty());
        menu->removeFromParent();
    }
}

TEST_F(MenuTest, TappingAToggleCyclesItsSubItems) {
    std::vector<uint32_t> indexes;
    GxMenuItemToggle* toggle = GxMenuItemToggle::createWithTarget(
        &target, TapTarget::selector(), BoxItem::make("x", &log, 40, 20), BoxItem::make("y", &log, 40, 20),
        BoxItem::make("z", &log, 40, 20), nullptr);
    target.onTap = [&](GxObject* item) {
        indexes.push_back(static_cast<GxMenuItemToggle*>(item)->getSelectedIndex());
    };
    root->addChild(GxMenu::create(toggle, nullptr));
    for (int i = 0; i < 3; ++i) touches.tap(1, 165, 125);
    EXPECT_EQ(indexes, (std::vector<uint32_t>{1, 2, 0}));
    // Each press and release reaches the sub-item on show at that moment.
    EXPECT_EQ(
        log, (Log{"x.selected", "x.unselected", "y.selected", "y.unselected", "z.selected", "z.unselected"}));
}

}  // namespace
}  // namespace gx
