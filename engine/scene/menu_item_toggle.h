// A menu item that cycles through sub-items, one shown at a time: each activation moves to
// the next sub-item before the callback runs, so the callback reads the new index. The game
// uses it for on/off settings.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "engine/base/array.h"
#include "engine/scene/menu_item.h"

namespace gx {

// Tag of the sub-item the toggle currently shows among its children.
constexpr int kGxCurrentItemTag = 0x47585001;

class GxMenuItemToggle : public GxMenuItem {
public:
    GxMenuItemToggle();
    ~GxMenuItemToggle() override;

    // The sub-items up to a null.
    static GxMenuItemToggle* createWithTarget(GxObject* target, SEL_MenuHandler selector, GxMenuItem* item,
                                              ...);
    // No target and no sub-item yet.
    static GxMenuItemToggle* create();

    bool initWithTarget(GxObject* target, SEL_MenuHandler selector, GxMenuItem* item, va_list args);
    bool initWithItem(GxMenuItem* item);

    void addSubItem(GxMenuItem* item);

    virtual uint32_t getSelectedIndex();
    // Shows the sub-item at index; an index past the sub-items is refused.
    virtual void setSelectedIndex(uint32_t index);
    virtual GxArray* getSubItems();
    virtual void setSubItems(GxArray* items);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    // The sub-item on show, null when there is none.
    GxMenuItem* currentItem();

    uint32_t selectedIndex = kGxInvalidIndex;
    GxArray* subItems = nullptr;
};

}  // namespace gx
