// The one GL view object, bound to the platform surface (EAGLView): its frame and initial
// design size are the surface's size in pixels, and it presents frames through it.
#pragma once

#include "engine/scene/egl_view_protocol.h"

namespace gx {

class GxEGLView : public GxEGLViewProtocol {
public:
    // Built on first use from the shared surface (0 x 0 when there is none yet).
    static GxEGLView* sharedOpenGLView();
    // Destroys the view object; the next sharedOpenGLView builds a new one from the surface
    // then shared. Nothing may still point at the old one (the director lets go of it when
    // purged).
    static void purgeSharedOpenGLView();

    // Destroys the frame driver and hides the surface.
    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    virtual bool setContentScaleFactor(float contentScaleFactor);

private:
    GxEGLView();
    ~GxEGLView() override;
    friend struct GxEGLViewHolder;
};

}  // namespace gx
