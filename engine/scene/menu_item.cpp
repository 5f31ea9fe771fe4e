// Selection, activation and the focus frame shared by every kind of menu item.
#include "engine/scene/menu_item.h"

#include <GLES2/gl2.h>

#include "engine/scene/render/draw_primitives.h"

namespace gx {

GxMenuItem::GxMenuItem() = default;

GxMenuItem::~GxMenuItem() {
    unregisterScriptTapHandler();
}

void GxMenuItem::initMenuItem(GxObject* newTarget, SEL_MenuHandler newSelector) {
    setAnchorPoint(GxPoint(0.5f, 0.5f));
    target = newTarget;
    selector = newSelector;
    enabledFlag = true;
    selectedFlag = false;
}

void GxMenuItem::activate() {
    // The callback often tears the screen down; the item must outlive its own call.
    retain();
    // No script engine is ever installed, so there is no script tap event to send.
    if (enabledFlag && target && selector) (target->*selector)(this);
    release();
}

void GxMenuItem::selected() {
    selectedFlag = true;
}

void GxMenuItem::unselected() {
    selectedFlag = false;
}

void GxMenuItem::registerScriptTapHandler(int handler) {
    unregisterScriptTapHandler();
    scriptTapHandler = handler;
}

void GxMenuItem::unregisterScriptTapHandler() {
    // With no script engine there is nothing to ask to forget the handler.
    scriptTapHandler = 0;
}

bool GxMenuItem::isEnabled() {
    return enabledFlag;
}

void GxMenuItem::setEnabled(bool enabled) {
    enabledFlag = enabled;
}

bool GxMenuItem::isSelected() {
    return selectedFlag;
}

void GxMenuItem::setTarget(GxObject* newTarget, SEL_MenuHandler newSelector) {
    target = newTarget;
    selector = newSelector;
}

GxRect GxMenuItem::rect() {
    return GxRect(position.x - contentSize.width * anchorPoint.x,
                  position.y - contentSize.height * anchorPoint.y, contentSize.width, contentSize.height);
}

void GxMenuItem::draw() {
    if (!focusShown) return;
    // The frame fades with the menu, which carries the opacity the game animates.
    float k = 1.0f;
    if (GxRGBAProtocol* rgbaParent = dynamic_cast<GxRGBAProtocol*>(parent)) {
        k = rgbaParent->getOpacity() / 255.0f;
    }
    const GxPoint lower(-5.0f, -5.0f);
    const GxPoint upper(contentSize.width + 5.0f, contentSize.height + 5.0f);
    const float grey = 0.5f * k;
    gxDrawSolidRect(lower, upper, gxColor4F{grey, grey, grey, grey});
    glLineWidth(5.0f);
    const GLubyte v = static_cast<GLubyte>(static_cast<int>(k * 255.0f));
    gxDrawColor4B(v, v, v, v);
    gxDrawRect(lower, upper);
    glLineWidth(1.0f);
}

}  // namespace gx
