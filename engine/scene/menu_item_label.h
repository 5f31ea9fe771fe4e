// A menu item that shows any node, usually a text label, as its button: it zooms the item
// to 1.2 times its scale while pressed and dims the label to half opacity while disabled.
#pragma once

#include "engine/scene/menu_item.h"
#include "engine/scene/types.h"

namespace gx {

// Tag of the zoom action a label item runs on itself while pressed and released.
constexpr int kGxZoomActionTag = 0x47585002;

class GxMenuItemLabel : public GxMenuItem {
public:
    GxMenuItemLabel();
    ~GxMenuItemLabel() override;

    static GxMenuItemLabel* create(GxNode* label, GxObject* target, SEL_MenuHandler selector);
    static GxMenuItemLabel* create(GxNode* label);

    bool initWithLabel(GxNode* label, GxObject* target, SEL_MenuHandler selector);

    virtual const gxColor3B& getDisabledColor();
    virtual void setDisabledColor(const gxColor3B& color);
    virtual GxNode* getLabel();
    // The item takes the label's size; the previous label leaves with cleanup.
    virtual void setLabel(GxNode* label);

    // Puts the scale back before the callback runs, so the callback sees the resting item.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    gxColor3B disabledColor{126, 126, 126};
    GxNode* label = nullptr;
    gxColor3B colorBackup{255, 255, 255};
    float normalScale = 1.0f;
};

}  // namespace gx
