// The interface a grid effect plugs into: a node carrying an active grid calls beforeDraw
// ahead of its drawing and afterDraw behind it. The engine ships no effect, so the hooks do
// nothing here.
#pragma once

#include "engine/base/object.h"

namespace gx {

class GxNode;

class GxGridBase : public GxObject {
public:
    GxGridBase();
    ~GxGridBase() override;

    bool isActive() const { return active; }
    void setActive(bool value) { active = value; }

    virtual void beforeDraw();
    virtual void afterDraw(GxNode* target);
    // Draws the grid.
    virtual void blit();

protected:
    bool active = false;
};

}  // namespace gx
