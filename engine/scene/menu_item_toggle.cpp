// Cycling of the toggle through its sub-items.
#include "engine/scene/menu_item_toggle.h"

#include "engine/base/log.h"

namespace gx {

GxMenuItemToggle::GxMenuItemToggle() = default;

GxMenuItemToggle::~GxMenuItemToggle() {
    // Balances the hold taken when the array was stored through setSubItems.
    if (subItems) subItems->release();
}

GxMenuItemToggle* GxMenuItemToggle::createWithTarget(GxObject* target, SEL_MenuHandler selector,
                                                     GxMenuItem* item, ...) {
    // The argument list must end with a null item, since initWithTarget reads items until it meets
    // one; the init result goes unchecked.
    va_list args;
    va_start(args, item);
    auto* toggle = new GxMenuItemToggle();
    toggle->initWithTarget(target, selector, item, args);
    va_end(args);
    toggle->autorelease();
    return toggle;
}

GxMenuItemToggle* GxMenuItemToggle::create() {
    auto* toggle = new GxMenuItemToggle();
    // Nothing is shown at first: addSubItem only appends, so a caller must call setSelectedIndex
    // afterwards to put a sub-item on show.
    toggle->initWithItem(nullptr);
    toggle->autorelease();
    return toggle;
}

bool GxMenuItemToggle::initWithTarget(GxObject* newTarget, SEL_MenuHandler newSelector, GxMenuItem* item,
                                      va_list args) {
    initMenuItem(newTarget, newSelector);
    setSubItems(GxArray::create());
    // The loop starts at item itself, so a null first item adds nothing and reads no further
    // arguments.
    for (GxMenuItem* next = item; next; next = va_arg(args, GxMenuItem*)) subItems->addObject(next);
    // Forcing the invalid index keeps setSelectedIndex(0) from returning early on an equal index,
    // so sub-item 0 is actually attached.
    selectedIndex = kGxInvalidIndex;
    setSelectedIndex(0);
    return true;
}

bool GxMenuItemToggle::initWithItem(GxMenuItem* item) {
    initMenuItem(nullptr, nullptr);
    setSubItems(GxArray::create());
    if (item) subItems->addObject(item);
    selectedIndex = kGxInvalidIndex;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void GxMenuItemToggle::addSubItem(GxMenuItem* item) {
    if (!item) return;
    if (!subItems) setSubItems(GxArray::create());
    subItems->addObject(item);
}

uint32_t GxMenuItemToggle::getSelectedIndex() {
    return selectedIndex;
}

void GxMenuItemToggle::setSelectedIndex(uint32_t index) {
    // Also returns when the array is missing or empty, leaving the index untouched.
    if (index == selectedIndex || !subItems || subItems->count() == 0) return;
    if (index >= subItems->count()) {
        GxLog("GxMenuItemToggle::setSelectedIndex: index %u past the %u sub-items, refused", index,
              subItems->count());
        return;
    }
    selectedIndex = index;
    // The sub-items stay in the array; only the one on show is a child.
    if (GxNode* shown = getChildByTag(kGxCurrentItemTag)) shown->removeFromParentAndCleanup(false);
    auto* item = static_cast<GxMenuItem*>(subItems->objectAtIndex(index));
    // The fixed tag is how the next call finds the shown sub-item; addChild refuses a sub-item
    // that already has another parent.
    addChild(item, 0, kGxCurrentItemTag);
    const GxSize& size = item->getContentSize();
    setContentSize(size);
    // The toggle takes the sub-item's size and the sub-item sits at half that size, e.g. an 80x40
    // sub-item goes to (40,20).
    item->setPosition(GxPoint(size.width / 2, size.height / 2));
}

GxArray* GxMenuItemToggle::getSubItems() {
    return subItems;
}

void GxMenuItemToggle::setSubItems(GxArray* items) {
    gxRetainAssign(subItems, items);
}

GxMenuItem* GxMenuItemToggle::currentItem() {
    // Null while the index is still invalid, e.g. on a toggle without sub-items.
    if (!subItems || selectedIndex >= subItems->count()) return nullptr;
    return static_cast<GxMenuItem*>(subItems->objectAtIndex(selectedIndex));
}

void GxMenuItemToggle::activate() {
    if (enabledFlag && subItems && subItems->count() > 0) {
        // Wraps past the end: with two sub-items, index 1 becomes (1 + 1) % 2 = 0. A disabled
        // toggle does not advance, but the base activate still runs.
        setSelectedIndex((selectedIndex + 1) % subItems->count());
    }
    GxMenuItem::activate();
}

void GxMenuItemToggle::selected() {
    GxMenuItem::selected();
    // Forwards the press so the shown sub-item can switch its own images.
    if (GxMenuItem* item = currentItem()) item->selected();
}

void GxMenuItemToggle::unselected() {
    GxMenuItem::unselected();
    if (GxMenuItem* item = currentItem()) item->unselected();
}

void GxMenuItemToggle::setEnabled(bool enabled) {
    if (enabledFlag == enabled) return;
    GxMenuItem::setEnabled(enabled);
    if (!subItems) return;
    // Every sub-item, shown or not, takes the new state, so a later switch shows one that already
    // matches.
    for (uint32_t i = 0; i < subItems->count(); ++i) {
        static_cast<GxMenuItem*>(subItems->objectAtIndex(i))->setEnabled(enabled);
    }
}

}  // namespace gx
