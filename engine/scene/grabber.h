// Switches GL drawing into a texture and back: the framebuffer object behind the grid hooks.
// While a grab is on, everything drawn lands in the texture; afterwards the framebuffer and
// clear colour that were current before are current again.
#pragma once

#include <GLES2/gl2.h>

#include "engine/base/object.h"

namespace gx {

class GxTexture2D;

class GxGrabber : public GxObject {
public:
    // Needs a current GL context: it makes the framebuffer object.
    GxGrabber();
    ~GxGrabber() override;

    // Makes the texture the colour target of the framebuffer; false (logged) when GL cannot
    // draw into it.
    bool grab(GxTexture2D* texture);
    // Binds the framebuffer and clears it to transparent black, saving what it replaces.
    void beforeRender(GxTexture2D* texture);
    // Binds the saved framebuffer again and restores the saved clear colour.
    void afterRender(GxTexture2D* texture);

    GLuint getFramebuffer() const { return fbo; }

private:
    GLuint fbo = 0;
    GLint oldFBO = 0;
    GLfloat oldClearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace gx
