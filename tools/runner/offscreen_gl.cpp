/*
 * Makes an OpenGL ES 2 context on Mesa's surfaceless EGL platform, with no window, and draws into
 * a framebuffer object whose colour is a texture of the given size and whose depth and stencil
 * share one packed renderbuffer. The constructor stops at the first step that fails and leaves its
 * message in error_. The destructor releases resources only when a context was made. clear binds
 * the framebuffer before a frame is drawn, and readTopDown then reads the result back with its
 * rows reordered top first.
 */
#include "tools/runner/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

OffscreenGl::OffscreenGl(int width, int height) : width_(width), height_(height) {
    // A query on EGL_NO_DISPLAY returns the client extensions, so the surfaceless platform can be
    // checked before any display exists.
    const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!ext || !std::strstr(ext, "EGL_MESA_platform_surfaceless") || !getPlatformDisplay) {
        error_ = "EGL has no surfaceless platform";
        return;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) ||
        !eglBindAPI(EGL_OPENGL_ES_API)) {
        error_ = "no surfaceless EGL display";
        return;
    }
    display_ = display;
    // A surface type of 0 asks for no surface kind, since drawing goes only to the framebuffer
    // object.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        error_ = "no GLES2 EGL config";
        return;
    }
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    // The context is made current with no draw or read surface, which the surfaceless platform
    // allows.
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error_ = "no GLES2 context";
        return;
    }
    context_ = context;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // A null data pointer reserves the storage without filling it, so its contents are undefined
    // until the first clear.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // One packed depth-and-stencil buffer is attached as both the depth and the stencil attachment
    // below.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // On failure context_ is already set, so the destructor still deletes these objects.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "framebuffer incomplete";
        return;
    }
    glViewport(0, 0, width, height);
}

OffscreenGl::~OffscreenGl() {
    if (!context_) return;
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(1, &texture_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
}

void OffscreenGl::clear() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport is reset on each clear because drawing done in between may have changed it.
    glViewport(0, 0, width_, height_);
    glClearColor(0.1f, 0.12f, 0.16f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

std::vector<uint8_t> OffscreenGl::readTopDown() const {
    std::vector<uint8_t> rows(static_cast<size_t>(width_) * height_ * 4);
    // glReadPixels gives rows bottom first. With a height of 768, output row 0 is copied from read
    // row 767.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        std::memcpy(&out[static_cast<size_t>(y) * stride],
                    &rows[static_cast<size_t>(height_ - 1 - y) * stride], stride);
    }
    return out;
}
