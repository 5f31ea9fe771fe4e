// A layer of menu items that follows one finger at a time: it claims a touch that begins on
// an enabled item the player can see (visible, and not faded out), shows that item pressed
// while the finger stays on it and activates it when the finger is lifted over it. It
// registers ahead of ordinary layers (priority -128) and swallows the touches it claims.
#pragma once

#include <cstdarg>

#include "engine/base/array.h"
#include "engine/scene/layer_rgba.h"

namespace gx {

class GxMenuItem;

constexpr int kGxMenuHandlerPriority = -128;

enum {
    kGxMenuStateWaiting = 0,
    kGxMenuStateTrackingTouch = 1,
};

class GxMenu : public GxLayerRGBA {
public:
    GxMenu();
    ~GxMenu() override;

    static GxMenu* create();
    // The items up to a null, in order.
    static GxMenu* create(GxMenuItem* item, ...);
    static GxMenu* createWithItems(GxMenuItem* item, va_list args);
    static GxMenu* createWithArray(GxArray* items);

    bool init() override;
    // Window-sized and centred on the window; the items keep their own tags and get
    // z-orders 0, 1, 2, ... in array order.
    bool initWithArray(GxArray* items);

    virtual bool isEnabled();
    virtual void setEnabled(bool enabled);

    using GxNode::removeChild;
    void removeChild(GxNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(GxTouch* touch, GxEvent* event) override;
    void touchMoved(GxTouch* touch, GxEvent* event) override;
    void touchEnded(GxTouch* touch, GxEvent* event) override;
    void touchCancelled(GxTouch* touch, GxEvent* event) override;

    // The first enabled item seen under the touch, lowest z-order first; null when none.
    GxMenuItem* itemForTouch(GxTouch* touch);

protected:
    bool enabled = false;
    int state = kGxMenuStateWaiting;
    // Not retained: it is one of the menu's children.
    GxMenuItem* selectedItem = nullptr;
};

}  // namespace gx
