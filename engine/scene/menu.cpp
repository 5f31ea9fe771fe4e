// Touch tracking of the menu: claim on an item, follow the finger across items, activate on
// release over an item.
#include "engine/scene/menu.h"

#include "engine/base/input/touch.h"
#include "engine/base/input/touch_dispatcher.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/menu_item.h"

namespace gx {

GxMenu::GxMenu() = default;

GxMenu::~GxMenu() = default;

GxMenu* GxMenu::create() {
    // An empty menu: initWithArray places no items when given null.
    return createWithArray(nullptr);
}

GxMenu* GxMenu::create(GxMenuItem* item, ...) {
    va_list args;
    va_start(args, item);
    GxMenu* menu = createWithItems(item, args);
    va_end(args);
    return menu;
}

// The argument list must end with a null item. A null first item yields a menu built from no array
// at all.
GxMenu* GxMenu::createWithItems(GxMenuItem* item, va_list args) {
    GxArray* items = nullptr;
    if (item) {
        items = GxArray::create();
        for (GxMenuItem* next = item; next; next = va_arg(args, GxMenuItem*)) items->addObject(next);
    }
    return createWithArray(items);
}

GxMenu* GxMenu::createWithArray(GxArray* items) {
    auto* menu = new GxMenu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool GxMenu::init() {
    return initWithArray(nullptr);
}

bool GxMenu::initWithArray(GxArray* items) {
    // Only GxLayer::init runs, not GxLayerRGBA::init, so colour and opacity keep their member
    // defaults of opaque white.
    if (!GxLayer::init()) return false;
    // One touch at a time, at priority -128, ahead of ordinary layers.
    setTouchPriority(kGxMenuHandlerPriority);
    setTouchMode(kGxTouchesOneByOne);
    setTouchEnabled(true);
    enabled = true;

    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(GxPoint(0.5f, 0.5f));
    const GxSize size = GxDirector::sharedDirector()->getWinSize();
    setContentSize(size);
    // Centred on the window: a 480 by 320 window gives position (240, 160).
    setPosition(GxPoint(size.width / 2, size.height / 2));

    if (items) {
        // Elements that are not nodes are skipped but still use up their index. With element 1
        // rejected, the others keep z-orders 0 and 2.
        for (uint32_t i = 0; i < items->count(); ++i) {
            auto* item = dynamic_cast<GxNode*>(items->objectAtIndex(i));
            if (!item) {
                GxLog("GxMenu::initWithArray: element %u is not a node, skipped", i);
                continue;
            }
            addChild(item, static_cast<int>(i));
        }
    }
    selectedItem = nullptr;
    state = kGxMenuStateWaiting;
    // Cascading is on, so opacity and colour set on the menu are passed down to its items, which
    // is how a fading menu fades them.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool GxMenu::isEnabled() {
    return enabled;
}

void GxMenu::setEnabled(bool value) {
    enabled = value;
}

void GxMenu::removeChild(GxNode* child, bool cleanup) {
    // selectedItem is not retained, so it is cleared before the child can be released.
    if (child && child == selectedItem) selectedItem = nullptr;
    GxNode::removeChild(child, cleanup);
}

void GxMenu::removeAllChildrenWithCleanup(bool cleanup) {
    // The selected item is one of the children; it must not be reached after they go.
    selectedItem = nullptr;
    GxNode::removeAllChildrenWithCleanup(cleanup);
}

void GxMenu::onExit() {
    // Leaving mid-touch: without this reset the state would stay tracking, and touchBegan would
    // refuse every later touch.
    if (state == kGxMenuStateTrackingTouch) {
        if (selectedItem) selectedItem->unselected();
        selectedItem = nullptr;
        state = kGxMenuStateWaiting;
    }
    GxLayerRGBA::onExit();
}

void GxMenu::registerWithTouchDispatcher() {
    if (GxTouchDispatcher* dispatcher = GxDirector::sharedDirector()->getTouchDispatcher()) {
        // The last argument swallows claimed touches, so handlers below this priority never see
        // them.
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

bool GxMenu::touchBegan(GxTouch* touch, GxEvent*) {
    // A touch is claimed only by a waiting menu that is visible and enabled, with every ancestor
    // visible too. Returning false lets the dispatcher offer the touch to others.
    if (state != kGxMenuStateWaiting || !visible || !enabled) return false;
    for (GxNode* ancestor = parent; ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) return false;
    }
    selectedItem = itemForTouch(touch);
    if (!selectedItem) return false;
    state = kGxMenuStateTrackingTouch;
    selectedItem->selected();
    return true;
}

void GxMenu::touchMoved(GxTouch* touch, GxEvent*) {
    GxMenuItem* current = itemForTouch(touch);
    // Nothing changes while the finger stays on the same item or off all items. Moving off every
    // item leaves selectedItem null, so the release activates nothing.
    if (current == selectedItem) return;
    if (selectedItem) selectedItem->unselected();
    selectedItem = current;
    if (selectedItem) selectedItem->selected();
}

void GxMenu::touchEnded(GxTouch*, GxEvent*) {
    if (selectedItem) {
        // The item is unselected before activation so the callback sees it at rest.
        selectedItem->unselected();
        selectedItem->activate();
    }
    state = kGxMenuStateWaiting;
}

void GxMenu::touchCancelled(GxTouch*, GxEvent*) {
    // A cancelled touch never activates the item.
    if (selectedItem) selectedItem->unselected();
    state = kGxMenuStateWaiting;
}

GxMenuItem* GxMenu::itemForTouch(GxTouch* touch) {
    if (!touch || !children) return nullptr;
    const GxPoint location = touch->getLocation();
    // The order a frame would draw in, even before the first frame sorts the children.
    sortAllChildren();
    gxArray* data = children->data;
    for (uint32_t i = 0; i < data->num; ++i) {
        auto* item = dynamic_cast<GxMenuItem*>(data->arr[i]);
        // What is not seen is not there to touch: a control still faded out, or fading with its
        // menu, lets the touch through.
        if (!item || !item->isEnabled() || !gxIsSeen(item)) continue;
        // Testing in the item's own space makes its scale and rotation count: a 100 by 40 item is
        // hit at local (50, 20) and missed at (50, 45).
        const GxPoint local = item->convertToNodeSpace(location);
        const GxSize& size = item->getContentSize();
        if (GxRect(0.0f, 0.0f, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

}  // namespace gx
