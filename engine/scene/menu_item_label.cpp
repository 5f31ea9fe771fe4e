// The label item's zoom while pressed and its dimmed look while disabled.
#include "engine/scene/menu_item_label.h"

#include "engine/base/log.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/rgba_protocol.h"

namespace gx {

namespace {
constexpr float kZoomSeconds = 0.1f;
constexpr float kZoomFactor = 1.2f;
constexpr GLubyte kEnabledOpacity = 255;
// 127 is about half of 255, the dimmed look a disabled item takes.
constexpr GLubyte kDisabledOpacity = 127;
}  // namespace

GxMenuItemLabel::GxMenuItemLabel() = default;

GxMenuItemLabel::~GxMenuItemLabel() = default;

// initWithLabel always returns true, so the item is returned without a check.
GxMenuItemLabel* GxMenuItemLabel::create(GxNode* label, GxObject* target, SEL_MenuHandler selector) {
    auto* item = new GxMenuItemLabel();
    item->initWithLabel(label, target, selector);
    item->autorelease();
    return item;
}

GxMenuItemLabel* GxMenuItemLabel::create(GxNode* label) {
    return create(label, nullptr, nullptr);
}

bool GxMenuItemLabel::initWithLabel(GxNode* newLabel, GxObject* newTarget, SEL_MenuHandler newSelector) {
    initMenuItem(newTarget, newSelector);
    normalScale = 1.0f;
    colorBackup = gxColor3B{255, 255, 255};
    setDisabledColor(gxColor3B{126, 126, 126});
    setLabel(newLabel);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

const gxColor3B& GxMenuItemLabel::getDisabledColor() {
    return disabledColor;
}

void GxMenuItemLabel::setDisabledColor(const gxColor3B& color) {
    disabledColor = color;
}

GxNode* GxMenuItemLabel::getLabel() {
    return label;
}

void GxMenuItemLabel::setLabel(GxNode* node) {
    // Removing the old label with cleanup would release the very node being set again.
    if (node == label) return;
    // A node already under another parent is refused, and the item's current label stays.
    if (node && node->getParent()) {
        GxLog("GxMenuItemLabel::setLabel: the label already has a parent, refused");
        return;
    }
    if (node) {
        // The new label is added before the old one leaves. With anchor (0, 0) it sits at the
        // item's origin and fills a box the item copies from it. A null node just removes the old
        // label and keeps the old size.
        addChild(node);
        node->setAnchorPoint(GxPoint(0.0f, 0.0f));
        setContentSize(node->getContentSize());
    }
    if (label) removeChild(label, true);
    label = node;
}

void GxMenuItemLabel::activate() {
    // A disabled item neither zooms back nor calls back. Stopping all actions ends any zoom, so a
    // running one cannot override setScale.
    if (!enabledFlag) return;
    stopAllActions();
    setScale(normalScale);
    GxMenuItem::activate();
}

void GxMenuItemLabel::selected() {
    if (!enabledFlag) return;
    GxMenuItem::selected();
    if (GxAction* zoom = getActionByTag(kGxZoomActionTag)) {
        // Pressed again while still zooming back: the scale now is not the resting one.
        stopAction(zoom);
    } else {
        // The scale is recorded only when no zoom runs. An item at scale 1 pressed again while
        // zooming back at 1.1 keeps normalScale 1 and zooms to 1.2, not 1.32.
        normalScale = getScale();
    }
    GxAction* zoomIn = GxScaleTo::create(kZoomSeconds, normalScale * kZoomFactor);
    zoomIn->setTag(kGxZoomActionTag);
    runAction(zoomIn);
}

void GxMenuItemLabel::unselected() {
    if (!enabledFlag) return;
    GxMenuItem::unselected();
    // Any zoom-in still running is stopped first so the two scale actions do not fight.
    stopActionByTag(kGxZoomActionTag);
    GxAction* zoomOut = GxScaleTo::create(kZoomSeconds, normalScale);
    zoomOut->setTag(kGxZoomActionTag);
    runAction(zoomOut);
}

void GxMenuItemLabel::setEnabled(bool enabled) {
    // The opacity changes only when the state really changes: to 127 when disabled and 255 when
    // enabled.
    if (enabledFlag != enabled) {
        // Only labels that carry an opacity can show the disabled look.
        if (GxRGBAProtocol* rgbaLabel = dynamic_cast<GxRGBAProtocol*>(label)) {
            rgbaLabel->setOpacity(enabled ? kEnabledOpacity : kDisabledOpacity);
        }
    }
    GxMenuItem::setEnabled(enabled);
}

}  // namespace gx
