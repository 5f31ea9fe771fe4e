// A menu item drawn by up to three nodes, usually sprites: the normal image, the image shown
// while pressed and the image shown while disabled. A missing pressed or disabled image
// leaves the normal one on show.
#pragma once

#include "engine/scene/menu_item.h"

namespace gx {

// Tags of the three images among the item's children.
enum {
    kGxNormalImageTag = 1,
    kGxSelectedImageTag = 2,
    kGxDisabledImageTag = 3,
};

class GxMenuItemSprite : public GxMenuItem {
public:
    GxMenuItemSprite();
    ~GxMenuItemSprite() override;

    static GxMenuItemSprite* create(GxNode* normal, GxNode* selected, GxNode* disabled, GxObject* target,
                                    SEL_MenuHandler selector);
    static GxMenuItemSprite* create(GxNode* normal, GxNode* selected, GxObject* target,
                                    SEL_MenuHandler selector);

    bool initWithNormalSprite(GxNode* normal, GxNode* selected, GxNode* disabled, GxObject* target,
                              SEL_MenuHandler selector);

    // Setting an image that is already the item's (of that kind or another) changes nothing;
    // so does a node that belongs to some other parent, and a null normal image once the item
    // has one.
    virtual GxNode* getNormalImage();
    virtual void setNormalImage(GxNode* image);
    virtual GxNode* getSelectedImage();
    virtual void setSelectedImage(GxNode* image);
    virtual GxNode* getDisabledImage();
    virtual void setDisabledImage(GxNode* image);
    virtual void updateImagesVisibility();

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    GxNode* normalImage = nullptr;
    GxNode* selectedImage = nullptr;
    GxNode* disabledImage = nullptr;

private:
    // Puts image in the slot of one kind; false when it has to stay as it is.
    bool replaceImage(GxNode*& slot, GxNode* image, int tag, const char* what);
};

}  // namespace gx
