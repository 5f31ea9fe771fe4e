// The interface a grid effect plugs into. A node carrying an active grid calls beforeDraw
// ahead of its drawing, which sends everything drawn into the grid's texture under a 2D pixel
// projection, and afterDraw behind it, which puts the screen and the director's projection
// back and has the effect draw the texture with blit. The engine ships no effect: blit draws
// nothing here, and a grid that was given no texture leaves the drawing alone.
#pragma once

#include "engine/base/object.h"

namespace gx {

class GxGrabber;
class GxNode;
class GxTexture2D;

class GxGridBase : public GxObject {
public:
    GxGridBase();
    ~GxGridBase() override;

    // Renders into the texture (retained) from now on; false, with nothing kept, when GL
    // cannot draw into it.
    bool initWithTexture(GxTexture2D* texture);

    bool isActive() const { return active; }
    void setActive(bool value) { active = value; }
    GxTexture2D* getTexture() const { return texture; }
    GxGrabber* getGrabber() const { return grabber; }

    virtual void beforeDraw();
    virtual void afterDraw(GxNode* target);
    // Draws the grid with the grabbed texture bound.
    virtual void blit();
    // Viewport and projection in pixels over the whole window; identity model-view.
    void set2DProjection();

protected:
    bool active = false;
    GxTexture2D* texture = nullptr;
    GxGrabber* grabber = nullptr;
    int directorProjection = 0;
};

}  // namespace gx
