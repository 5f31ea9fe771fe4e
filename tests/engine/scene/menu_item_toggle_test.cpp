// The toggle: cycling through its sub-items, the one shown as its child, and passing the
// enabled and pressed states on.
#include "engine/scene/menu_item_toggle.h"

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "tests/engine/scene/menu_fixture.h"

namespace gx {
namespace {

using kxtest::BoxItem;
using kxtest::Log;
using kxtest::TapTarget;

// Fixture for the toggle tests: `log` collects the lines the `BoxItem` sub-items record, and
// `target` collects the item passed to each callback.
class MenuItemToggleTest : public ::testing::Test {
protected:
    // Purging the pool manager after each test drains the autoreleased toggles and sub-items, so
    // none of them outlive the test that made them.
    void TearDown() override { GxPoolManager::purgePoolManager(); }

    // The one child, which must carry the toggle's tag and be the sub-item at the index.
    static void expectShowing(GxMenuItemToggle* toggle, uint32_t index) {
        EXPECT_EQ(toggle->getSelectedIndex(), index);
        ASSERT_EQ(toggle->getChildrenCount(), 1u);
        auto* shown = static_cast<GxNode*>(toggle->getChildren()->objectAtIndex(0));
        // Compares pointers: the child on show must be the very sub-item object stored at that
        // index, not a copy.
        EXPECT_EQ(shown, toggle->getSubItems()->objectAtIndex(index));
        EXPECT_EQ(shown->getTag(), kGxCurrentItemTag);
        // The toggle's content size follows the shown sub-item, and that item is centred in it: a
        // 40 x 20 sub-item gives a 40 x 20 toggle and a child placed at (20, 10).
        const GxSize size = shown->getContentSize();
        EXPECT_TRUE(toggle->getContentSize().equals(size));
        EXPECT_TRUE(shown->getPosition().equals(GxPoint(size.width / 2, size.height / 2)));
    }

    Log log;
    TapTarget target;
};

// The index moves on before the callback runs, so the callback sees 1, 2, 0 and not 0, 1, 2.
// Activating while on the last of the three sub-items (index 2) wraps back to index 0.
TEST_F(MenuItemToggleTest, EachActivationShowsTheNextSubItemBeforeTheCallback) {
    GxMenuItemToggle* toggle = GxMenuItemToggle::createWithTarget(
        &target, TapTarget::selector(), BoxItem::make("x", &log, 40, 20), BoxItem::make("y", &log, 30, 10),
        BoxItem::make("z", &log, 50, 30), nullptr);
    expectShowing(toggle, 0);
    // A toggle from `createWithTarget` does not cascade opacity, while one from `create()` does.
    EXPECT_FALSE(toggle->isCascadeOpacityEnabled());

    std::vector<uint32_t> seen;
    // Records the index at the moment of each tap, which is what shows the index changed before
    // the callback.
    target.onTap = [&](GxObject*) { seen.push_back(toggle->getSelectedIndex()); };
    for (uint32_t expected : {1u, 2u, 0u}) {
        toggle->activate();
        expectShowing(toggle, expected);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 0}));
    EXPECT_EQ(target.items.size(), 3u);
}

TEST_F(MenuItemToggleTest, EnabledAndPressedStatesReachTheSubItems) {
    GxMenuItemToggle* toggle =
        GxMenuItemToggle::createWithTarget(&target, TapTarget::selector(), BoxItem::make("x", &log, 40, 20),
                                           BoxItem::make("y", &log, 40, 20), nullptr);
    GxArray* items = toggle->getSubItems();
    auto subItem = [items](uint32_t i) { return static_cast<GxMenuItem*>(items->objectAtIndex(i)); };

    toggle->selected();
    toggle->unselected();
    // Only sub-item "x", the one on show, logs the press and release; "y" stays silent.
    EXPECT_EQ(log, (Log{"x.selected", "x.unselected"}));  // only the one on show

    // Disabling the toggle reaches every sub-item, not just the one on show.
    toggle->setEnabled(false);
    EXPECT_FALSE(subItem(0)->isEnabled());
    EXPECT_FALSE(subItem(1)->isEnabled());
    // A disabled toggle neither cycles nor calls its target.
    toggle->activate();
    expectShowing(toggle, 0);
    EXPECT_TRUE(target.items.empty());

    toggle->setEnabled(true);
    EXPECT_TRUE(subItem(0)->isEnabled());
    EXPECT_TRUE(subItem(1)->isEnabled());
}

// An empty toggle from `create()` starts at `kGxInvalidIndex` with no child, and pressing or
// activating it leaves it that way.
TEST_F(MenuItemToggleTest, StartsEmptyAndRefusesAnIndexPastItsSubItems) {
    GxMenuItemToggle* toggle = GxMenuItemToggle::create();
    EXPECT_EQ(toggle->getSelectedIndex(), kGxInvalidIndex);
    EXPECT_EQ(toggle->getChildrenCount(), 0u);
    EXPECT_TRUE(toggle->isCascadeOpacityEnabled());
    toggle->activate();  // nothing to cycle through
    toggle->selected();
    EXPECT_EQ(toggle->getSelectedIndex(), kGxInvalidIndex);

    toggle->addSubItem(BoxItem::make("x", &log, 40, 20));
    toggle->addSubItem(BoxItem::make("y", &log, 30, 10));
    toggle->setSelectedIndex(1);
    expectShowing(toggle, 1);
    // With two sub-items, index 2 is out of range, so the call is refused and index 1 stays shown.
    toggle->setSelectedIndex(2);
    expectShowing(toggle, 1);

    GxArray* replacement = GxArray::create();
    replacement->addObject(BoxItem::make("z", &log, 10, 10));
    // The toggle keeps the given array itself, not a copy, as the pointer check after this shows.
    toggle->setSubItems(replacement);
    EXPECT_EQ(toggle->getSubItems(), replacement);
    toggle->setSelectedIndex(0);
    expectShowing(toggle, 0);
}

}  // namespace
}  // namespace gx
