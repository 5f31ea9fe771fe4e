// A button inside a GxMenu: the menu marks it selected while a finger rests on it and
// activates it when the finger is lifted over it; activation calls a member function of a
// target object with the item. The concrete kinds (label, sprite, toggle) draw through their
// children; the item itself only draws the focus ring that marks the controller's choice.
#pragma once

#include "engine/base/geometry.h"
#include "engine/scene/node_rgba.h"

namespace gx {

// Callback of a menu item: a member operation of the target that takes the item.
typedef void (GxObject::*SEL_MenuHandler)(GxObject*);

template <class T>
inline SEL_MenuHandler gxMenuSelector(void (T::*method)(GxObject*)) {
    return static_cast<SEL_MenuHandler>(method);
}

class GxMenuItem : public GxNodeRGBA {
public:
    GxMenuItem();
    ~GxMenuItem() override;

    // Calls the callback when the item is enabled. The item is held for the call, so the
    // callback may remove the item or its whole menu.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void registerScriptTapHandler(int handler);
    virtual void unregisterScriptTapHandler();
    virtual bool isEnabled();
    virtual void setEnabled(bool enabled);
    virtual bool isSelected();

    // The focus ring only; images and labels are children and draw themselves. The ring
    // follows the outline of what the item shows (its image, its text, its back), a few
    // points clear of it, so it never touches the letters and fits a round button.
    void draw() override;

    void setTarget(GxObject* target, SEL_MenuHandler selector);
    // The item's box in its parent's space.
    GxRect rect();

    void showFocus() { focusShown = true; }
    void hideFocus() { focusShown = false; }
    bool hasFocus() const { return focusShown; }

protected:
    // The set-up every kind of item starts with.
    void initMenuItem(GxObject* target, SEL_MenuHandler selector);

    bool selectedFlag = false;
    bool enabledFlag = false;
    // Not retained: the target usually owns the menu the item sits in.
    GxObject* target = nullptr;
    SEL_MenuHandler selector = nullptr;
    int scriptTapHandler = 0;
    bool focusShown = false;
};

}  // namespace gx
