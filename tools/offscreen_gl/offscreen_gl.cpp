/*
 * Creates an EGL context on Mesa's surfaceless platform that draws into its own framebuffer object
 * and reads pixels back from it. The constructor gets the process-wide display, binds GLES, picks
 * a config, and makes a context current with no surface. It then builds the colour texture, the
 * depth-stencil renderbuffer and the framebuffer. A failed step records its reason and leaves ok()
 * false. The destructor makes the context current again so it can delete the GL objects before
 * destroying the context.
 */
#include "tools/offscreen_gl/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>

namespace kxgl {

namespace {

// One display for the whole process: Mesa leaks a little on every eglTerminate and
// re-initialisation, so the display is initialised once and never terminated.
EGLDisplay surfacelessDisplay(std::string& error) {
    // Being static, the first successful display is reused by every later call; a failure leaves
    // it at EGL_NO_DISPLAY, so the next call tries again.
    static EGLDisplay display = EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY) return display;
    // Querying with EGL_NO_DISPLAY returns the client extensions, which is where platform
    // extensions are listed.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform";
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "eglGetPlatformDisplayEXT is missing";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (candidate == EGL_NO_DISPLAY) {
        error = "no surfaceless EGL display";
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(candidate, &major, &minor)) {
        error = "eglInitialize failed";
        return EGL_NO_DISPLAY;
    }
    display = candidate;
    return display;
}

}  // namespace

bool OffscreenGl::fail(const std::string& why) {
    char code[32];
    // Appends the pending EGL error, as four hex digits, to the reason.
    std::snprintf(code, sizeof code, " (EGL error 0x%04x)", static_cast<unsigned>(eglGetError()));
    error_ = why + code;
    ok_ = false;
    return false;
}

OffscreenGl::OffscreenGl(int width, int height) : width_(width), height_(height) {
    std::string why;
    EGLDisplay display = surfacelessDisplay(why);
    if (display == EGL_NO_DISPLAY) {
        fail(why);
        return;
    }
    display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        fail("eglBindAPI(GLES) failed");
        return;
    }
    // A surface type of 0 asks for no window, pbuffer or pixmap support, since drawing only goes
    // to the framebuffer object.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &configCount) || configCount < 1) {
        fail("no GLES2 EGL config");
        return;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        fail("eglCreateContext failed");
        return;
    }
    context_ = context;
    // With no surface bound, the context can draw only into framebuffer objects, which are built
    // next.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        fail("eglMakeCurrent without surface failed");
        return;
    }

    GLuint texture = 0, renderbuffer = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The colour texture gets storage but no data; nearest filtering makes it complete without
    // mipmaps.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // One packed renderbuffer holds both depth and stencil, and it is attached at both attachment
    // points below.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    // These are stored before the completeness check so the destructor deletes them even when the
    // framebuffer is incomplete.
    colorTexture_ = texture;
    depthStencil_ = renderbuffer;
    fbo_ = fbo;
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // This path sets error_ directly, with no EGL code, and ok_ stays false from its initialiser.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "framebuffer incomplete: 0x%04x", status);
        error_ = buf;
        return;
    }
    glViewport(0, 0, width, height);
    ok_ = true;
}

OffscreenGl::~OffscreenGl() {
    // A display is stored only after surfacelessDisplay succeeded; the shared display itself is
    // never terminated here.
    if (!display_) return;
    auto display = static_cast<EGLDisplay>(display_);
    if (context_) {
        auto context = static_cast<EGLContext>(context_);
        // GL object names belong to this context, so it must be current for the deletes to reach
        // them.
        if (eglGetCurrentContext() != context)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        GLuint fbo = fbo_, texture = colorTexture_, renderbuffer = depthStencil_;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (texture) glDeleteTextures(1, &texture);
        if (renderbuffer) glDeleteRenderbuffers(1, &renderbuffer);
        // The context is released before it is destroyed, which leaves no context current on this
        // thread.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
    }
}

void OffscreenGl::makeCurrent() {
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   static_cast<EGLContext>(context_));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void OffscreenGl::clear(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

std::vector<uint8_t> OffscreenGl::readPixels() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
    // Pack alignment 1 keeps each row at exactly width * 4 bytes with no padding, matching the
    // buffer size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<uint8_t> OffscreenGl::readTopDown() const {
    return readFramebufferTopDown(width_, height_);
}

std::vector<uint8_t> readFramebufferTopDown(int width, int height) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    // Output row y takes GL row height - 1 - y: for height 3, output row 0 is GL row 2, the top of
    // the image.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&out[static_cast<size_t>(y) * stride],
                    &rows[static_cast<size_t>(height - 1 - y) * stride], stride);
    }
    return out;
}

}  // namespace kxgl
