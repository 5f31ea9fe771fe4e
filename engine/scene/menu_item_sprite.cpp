// Which of the sprite item's images shows in each state.
#include "engine/scene/menu_item_sprite.h"

#include "engine/base/log.h"

namespace gx {

GxMenuItemSprite::GxMenuItemSprite() = default;

GxMenuItemSprite::~GxMenuItemSprite() = default;

// Builds the item, runs the full init and returns it autoreleased; the init result goes unchecked
// because initWithNormalSprite always returns true.
GxMenuItemSprite* GxMenuItemSprite::create(GxNode* normal, GxNode* selected, GxNode* disabled,
                                           GxObject* target, SEL_MenuHandler selector) {
    auto* item = new GxMenuItemSprite();
    item->initWithNormalSprite(normal, selected, disabled, target, selector);
    item->autorelease();
    return item;
}

GxMenuItemSprite* GxMenuItemSprite::create(GxNode* normal, GxNode* selected, GxObject* target,
                                           SEL_MenuHandler selector) {
    // Passes a null disabled image, so a disabled item keeps its normal image on show (see
    // updateImagesVisibility).
    return create(normal, selected, nullptr, target, selector);
}

bool GxMenuItemSprite::initWithNormalSprite(GxNode* normal, GxNode* selected, GxNode* disabled,
                                            GxObject* newTarget, SEL_MenuHandler newSelector) {
    initMenuItem(newTarget, newSelector);
    // Each setter reruns updateImagesVisibility, so the visibility left after the third call
    // accounts for all three images.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    // setNormalImage has already sized the item when it took a node; a null normal image leaves
    // the content size unchanged.
    if (normalImage) setContentSize(normalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The new node is attached before the old one is removed, and removeChild with cleanup true also
// stops the old node's actions and schedules. Example: setSelectedImage(normalImage) finds the
// parent is this item, logs nothing and returns false, so the node stays in its single slot.
bool GxMenuItemSprite::replaceImage(GxNode*& slot, GxNode* image, int imageTag, const char* what) {
    // Covers a null image into an empty slot too; false spares the caller the resize and
    // visibility pass.
    if (image == slot) return false;
    if (image && image->getParent()) {
        // One of this item's other images: storing it twice would let the removal of one
        // kind free the node the other kind still points to.
        if (image->getParent() != this) {
            GxLog("GxMenuItemSprite: the %s image already has a parent, refused", what);
        }
        return false;
    }
    if (image) {
        addChild(image, 0, imageTag);
        // A (0,0) anchor puts the image's lower-left corner on the item's origin, so it covers the
        // item's content rectangle.
        image->setAnchorPoint(GxPoint(0.0f, 0.0f));
    }
    if (slot) removeChild(slot, true);
    slot = image;
    return true;
}

GxNode* GxMenuItemSprite::getNormalImage() {
    return normalImage;
}

void GxMenuItemSprite::setNormalImage(GxNode* image) {
    if (!image && normalImage) {
        GxLog("GxMenuItemSprite::setNormalImage: a null image refused");
        return;
    }
    if (!replaceImage(normalImage, image, kGxNormalImageTag, "normal")) return;
    // normalImage cannot be null here: a null image either was refused above or met an empty slot,
    // where replaceImage returned false.
    setContentSize(normalImage->getContentSize());
    updateImagesVisibility();
}

GxNode* GxMenuItemSprite::getSelectedImage() {
    return selectedImage;
}

void GxMenuItemSprite::setSelectedImage(GxNode* image) {
    if (!replaceImage(selectedImage, image, kGxSelectedImageTag, "selected")) return;
    updateImagesVisibility();
}

GxNode* GxMenuItemSprite::getDisabledImage() {
    return disabledImage;
}

void GxMenuItemSprite::setDisabledImage(GxNode* image) {
    if (!replaceImage(disabledImage, image, kGxDisabledImageTag, "disabled")) return;
    updateImagesVisibility();
}

void GxMenuItemSprite::updateImagesVisibility() {
    // The normal image stays on show for a disabled item without a disabled image. The selected
    // image is always hidden here; only selected() shows it.
    const bool showDisabled = !enabledFlag && disabledImage;
    if (normalImage) normalImage->setVisible(!showDisabled);
    if (selectedImage) selectedImage->setVisible(false);
    if (disabledImage) disabledImage->setVisible(showDisabled);
}

void GxMenuItemSprite::selected() {
    GxMenuItem::selected();
    if (!normalImage) return;
    // The disabled image is hidden even when the item is disabled.
    if (disabledImage) disabledImage->setVisible(false);
    if (selectedImage) {
        normalImage->setVisible(false);
        selectedImage->setVisible(true);
    } else {
        normalImage->setVisible(true);
    }
}

void GxMenuItemSprite::unselected() {
    GxMenuItem::unselected();
    if (!normalImage) return;
    normalImage->setVisible(true);
    if (selectedImage) selectedImage->setVisible(false);
    if (disabledImage) disabledImage->setVisible(false);
}

void GxMenuItemSprite::setEnabled(bool enabled) {
    // Without this early return a repeated call would reset visibility and hide a pressed image.
    if (enabledFlag == enabled) return;
    GxMenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

}  // namespace gx
