/*
 * Keeps the single GL view object in a function-local optional: sharedOpenGLView builds it on
 * first call and purgeSharedOpenGLView destroys it, so the next call builds a new one. The
 * constructor takes the shared surface's pixel size as both frame and design size, when a surface
 * exists. The other methods forward to that surface (swapping, text input, layout, hiding the
 * window) and fall back to SDL's own text input when there is no surface.
 */
#include "engine/platform/egl_view.h"

#include <optional>

#include "engine/platform/director_caller.h"
#include "engine/platform/eagl_view.h"

namespace gx {

// The holder is the class's friend, so std::optional can call the private constructor and
// destructor through emplace and reset.
struct GxEGLViewHolder {
    GxEGLView view;
};

namespace {

std::optional<GxEGLViewHolder>& sharedHolder() {
    static std::optional<GxEGLViewHolder> holder;
    return holder;
}

}  // namespace

GxEGLView* GxEGLView::sharedOpenGLView() {
    if (!sharedHolder()) sharedHolder().emplace();
    return &sharedHolder()->view;
}

void GxEGLView::purgeSharedOpenGLView() {
    sharedHolder().reset();
}

GxEGLView::GxEGLView() {
    if (EAGLView* surface = EAGLView::sharedEGLView()) {
        frameSize_ =
            GxSize(static_cast<float>(surface->getWidth()), static_cast<float>(surface->getHeight()));
        designResolutionSize_ = frameSize_;
    }
}

GxEGLView::~GxEGLView() = default;

void GxEGLView::end() {
    GxDirectorCaller::destroy();
    if (EAGLView* surface = EAGLView::sharedEGLView()) SDL_HideWindow(surface->window());
}

bool GxEGLView::isOpenGLReady() {
    return EAGLView::sharedEGLView() != nullptr;
}

void GxEGLView::swapBuffers() {
    if (EAGLView* surface = EAGLView::sharedEGLView()) surface->swapBuffers();
}

void GxEGLView::setIMEKeyboardState(bool open) {
    if (EAGLView* surface = EAGLView::sharedEGLView()) {
        if (open)
            surface->textInput().becomeFirstResponder();
        else
            surface->textInput().resignFirstResponder();
        return;
    }
    if (open)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Both view scales take the same factor. The surface is then asked to lay out again, so sizes
// built from the old scale can be remade.
bool GxEGLView::setContentScaleFactor(float contentScaleFactor) {
    scaleX_ = contentScaleFactor;
    scaleY_ = contentScaleFactor;
    if (EAGLView* surface = EAGLView::sharedEGLView()) surface->setNeedsLayout();
    return true;
}

}  // namespace gx
