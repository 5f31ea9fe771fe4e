/*
 * Creates the SDL OpenGL ES context for a window and the framebuffers the engine draws into.
 * Without multisampling or a drawing framebuffer, frames go straight to the window's default
 * framebuffer. With multisampling they go to a multisampled framebuffer that resolveMultisampling
 * copies into the window. When usesDrawingFramebuffer asks for it and the copy shader links, they
 * go to a framebuffer with a texture as colour, which present copies to the window. Storage is
 * sized only in resizeFromLayer, so that must run after create and after every size change before
 * frames are resolved or presented. The drawing framebuffer's depth-stencil storage is attached
 * only while clipping asks for it.
 */
#include "engine/platform/es2_renderer.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/log.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/texture2d.h"

namespace gx {

namespace {

// Enums shared by OpenGL ES 3.0 and the APPLE multisample extension (same values).
constexpr GLenum kMaxSamples = 0x8D57;
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
constexpr GLenum kRGB8 = 0x8051;
constexpr GLenum kRGBA8 = 0x8058;

using StorageMultisampleFn = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
using BlitFramebufferFn = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                                   GLenum);
using ResolveFn = void (*)();

// The multisample entry points of the current context: OpenGL ES 3's core functions
// (Mesa gives an ES 3 context to an ES 2 request), else the APPLE extension.
struct Multisample {
    // One storage function serves both colour and depth; the ES 3 path resolves with blit and the
    // extension path with resolve, so exactly one of those two is filled.
    StorageMultisampleFn storage = nullptr;
    BlitFramebufferFn blit = nullptr;
    ResolveFn resolve = nullptr;
    // Usable only with storage plus one way of resolving into the window.
    bool available() const { return storage && (blit || resolve); }
};

// Matches whole names only. "GL_EXT_foo" does not match inside "GL_EXT_foobar", because the next
// character must be a space or the end. Nor does it match inside "XGL_EXT_foo", because the
// previous character must be a space or the list's start. With no current context the list is null
// and the answer is false.
bool hasExtension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}

// For a version string like "OpenGL ES 3.2 ..." the scan reads 3 and the core ES 3 functions are
// tried first. Without a version of at least 3, or when a core function is missing, the APPLE
// extension is tried. A result with nothing usable comes back all null, so available() is false.
Multisample findMultisample() {
    Multisample m;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    if (version && std::sscanf(version, "OpenGL ES %d", &major) == 1 && major >= 3) {
        m.storage =
            reinterpret_cast<StorageMultisampleFn>(eglGetProcAddress("glRenderbufferStorageMultisample"));
        m.blit = reinterpret_cast<BlitFramebufferFn>(eglGetProcAddress("glBlitFramebuffer"));
        if (m.available()) return m;
    }
    // Cleared so a half-found core pair can never mix with the extension's pointers.
    m = Multisample();
    if (hasExtension("GL_APPLE_framebuffer_multisample")) {
        m.storage = reinterpret_cast<StorageMultisampleFn>(
            eglGetProcAddress("glRenderbufferStorageMultisampleAPPLE"));
        m.resolve = reinterpret_cast<ResolveFn>(eglGetProcAddress("glResolveMultisampleFramebufferAPPLE"));
    }
    return m.available() ? m : Multisample();
}

// Looked up once, with the first context: entry points through EGL hold for every context
// of the process, and this one makes contexts of one kind only.
const Multisample& lookupMultisample() {
    // Initialised on the first call only, so that call must come with a context current; init
    // calls it only after making its new context current.
    static const Multisample multisample = findMultisample();
    return multisample;
}

// The renderer whose drawing framebuffer clipping nodes attach stencil storage to.
GxES2Renderer* s_drawingRenderer = nullptr;

// Installed as the state cache's stencil switch; with no drawing renderer it reports that no
// stencil is available.
bool switchStencil(bool attach) {
    return s_drawingRenderer != nullptr && s_drawingRenderer->attachStencil(attach);
}

// Copies the drawing texture to the window, texel for pixel: a rectangle the software
// rasteriser fills by copying rows.
GLuint makePresentProgram() {
    static const char* const vertex =
        "attribute vec4 a_position;\n"
        "attribute vec2 a_texCoord;\n"
        "varying mediump vec2 v_texCoord;\n"
        "void main() { gl_Position = a_position; v_texCoord = a_texCoord; }\n";
    static const char* const fragment =
        "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
        "uniform highp sampler2D u_frame;\n"
        "#else\n"
        "uniform mediump sampler2D u_frame;\n"
        "#endif\n"
        "varying mediump vec2 v_texCoord;\n"
        "void main() { gl_FragColor = texture2D(u_frame, v_texCoord); }\n";
    // A shader that fails to compile makes the link below fail, and the link status is what gets
    // checked.
    auto compile = [](GLenum kind, const char* source) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations must be bound before linking to take effect, so the program uses the
    // engine's position and texture-coordinate slots that present feeds.
    glBindAttribLocation(program, kGxVertexAttrib_Position, "a_position");
    glBindAttribLocation(program, kGxVertexAttrib_TexCoords, "a_texCoord");
    glLinkProgram(program);
    // Deleting after the link is allowed: the program keeps what it linked, and the shaders go
    // once the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GxLog("cannot link the program that shows the frame");
        // Zero tells init not to build the drawing framebuffer.
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Reads and clears one pending error flag, printing to standard output rather than the engine log.
void printGLError(const char* where, int line) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) std::printf("OpenGL error 0x%04X in %s %d\n", error, where, line);
}

}  // namespace

// Ownership passes to the caller (no autorelease); on a failed init the half-made renderer is
// deleted and null returned.
GxES2Renderer* GxES2Renderer::create(SDL_Window* window, GLenum depthFormat, GLenum pixelFormat,
                                     SDL_GLContext sharegroup, bool multiSampling, unsigned numberOfSamples) {
    auto* renderer = new GxES2Renderer();
    if (!renderer->init(window, depthFormat, pixelFormat, sharegroup, multiSampling, numberOfSamples)) {
        delete renderer;
        return nullptr;
    }
    return renderer;
}

bool GxES2Renderer::init(SDL_Window* window, GLenum depthFormat, GLenum pixelFormat, SDL_GLContext sharegroup,
                         bool multiSampling, unsigned numberOfSamples) {
    // Making the sharegroup context current on the window lets SDL create the new context sharing
    // its objects. The attribute is reset right after, so later contexts share nothing unless
    // asked. If the sharegroup cannot be made current, the context is made unshared.
    if (sharegroup && SDL_GL_MakeCurrent(window, sharegroup) == 0)
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    context_ = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // Either a failed creation or a failed switch to the new context ends the init; the destructor
    // then deletes whatever context was made.
    if (!context_ || SDL_GL_MakeCurrent(window, context_) != 0) {
        GxLog("cannot create an OpenGL ES 2.0 context: %s", SDL_GetError());
        return false;
    }
    depthFormat_ = depthFormat;
    pixelFormat_ = pixelFormat;
    multiSampling_ = multiSampling;

    // The window's surface is the default framebuffer and its colour storage: there is no
    // framebuffer object of our own to make for it.
    defaultFramebuffer_ = 0;
    colorRenderbuffer_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);

    if (multiSampling_) {
        if (!lookupMultisample().available()) {
            GxLog("multisampling is not available on this driver; drawing without it");
            multiSampling_ = false;
        } else {
            GLint maxSamples = 0;
            glGetIntegerv(kMaxSamples, &maxSamples);
            // The request is capped at 1024 before the cast, so a huge unsigned value cannot turn
            // negative as an int; then the driver's maximum wins. Asking for 8 where the driver
            // allows 4 gives 4; a negative maximum gives 0.
            samplesToUse_ =
                std::min(std::max(maxSamples, 0), static_cast<int>(std::min(numberOfSamples, 1024u)));
            glGenFramebuffers(1, &msaaFramebuffer_);
            glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
        }
    }
    // If the copy program fails to link, drawingFramebuffer_ stays 0, so present returns at once
    // and attachStencil only reports the bound framebuffer's stencil bits.
    if (usesDrawingFramebuffer(depthFormat_, multiSampling_)) {
        presentProgram_ = makePresentProgram();
        if (presentProgram_) {
            glGenFramebuffers(1, &drawingFramebuffer_);
            glGenRenderbuffers(1, &depthBuffer_);
            glBindFramebuffer(GL_FRAMEBUFFER, drawingFramebuffer_);
            // This renderer becomes the one clipping attaches stencil storage through; the
            // destructor unregisters it.
            s_drawingRenderer = this;
            gxGLSetStencilSwitch(&switchStencil);
        }
    }
    // Only reports a pending error: once the context exists, init succeeds whatever the driver
    // said.
    printGLError(
        "-[GxES2Renderer "
        "initWithDepthFormat:withPixelFormat:withSharegroup:withMultiSampling:withNumberOfSamples:]",
        90);
    return true;
}

// The binding in force is saved and restored around the query, so callers keep their framebuffer.
// Five red bits gives RGB565; otherwise any alpha bits give RGBA8 and none give RGB8.
GLenum GxES2Renderer::multisampleColorFormat() const {
    // A multisampled image resolves only into storage of the same format, and the window
    // surface may differ from the asked-for one (no alpha in the visual, no 16-bit
    // configuration): the multisampled storage takes the surface's format.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    GLint redBits = 0, alphaBits = 0;
    glGetIntegerv(GL_RED_BITS, &redBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (redBits == 5) return GL_RGB565;
    return alphaBits > 0 ? kRGBA8 : kRGB8;
}

// Reads the drawable size in pixels, then remakes every piece of storage at that size. Each
// framebuffer it builds is checked for completeness, and false comes back at the first that is
// incomplete.
bool GxES2Renderer::resizeFromLayer(SDL_Window* window) {
    // The window surface reallocates its own storage when the window's size changes.
    glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer_);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    backingWidth_ = width;
    backingHeight_ = height;
    GxLogDebug("surface size: %dx%d", backingWidth_, backingHeight_);

    const Multisample& multisample = lookupMultisample();
    if (multiSampling_) {
        // The old colour storage is deleted before a new one is made, so repeated resizes do not
        // pile up renderbuffers.
        if (msaaColorbuffer_) {
            glDeleteRenderbuffers(1, &msaaColorbuffer_);
            msaaColorbuffer_ = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
        glGenRenderbuffers(1, &msaaColorbuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColorbuffer_);
        // The format follows the window surface so the resolve into it can succeed.
        multisample.storage(GL_RENDERBUFFER, samplesToUse_, multisampleColorFormat(), backingWidth_,
                            backingHeight_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColorbuffer_);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            GxLog("Failed to make complete framebuffer object 0x%X", status);
            return false;
        }
    }
    printGLError("-[GxES2Renderer resizeFromLayer:]", 140);

    // The colour texture is remade at the new size with nearest filtering and edge clamping, so
    // present copies texel for pixel without blending neighbours.
    if (drawingFramebuffer_) {
        glBindFramebuffer(GL_FRAMEBUFFER, drawingFramebuffer_);
        if (drawingTexture_) gxGLDeleteTexture(drawingTexture_);
        glGenTextures(1, &drawingTexture_);
        gxGLBindTexture2D(drawingTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // No pixel data: the texture is only allocated, to be drawn into.
        gxTexImageRGBA8888(0, backingWidth_, backingHeight_, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, drawingTexture_, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat_, backingWidth_, backingHeight_);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer_);
        // Complete with the depth and stencil storage too, as clipping draws it.
        const bool wasAttached = stencilAttached_;
        attachStencil(true);
        const GLenum withStencil = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        attachStencil(wasAttached);
        if (withStencil != GL_FRAMEBUFFER_COMPLETE) {
            GxLog("Failed to make complete framebuffer object 0x%X", withStencil);
            return false;
        }
    }

    // Without multisampling the window surface carries its own depth and stencil, chosen
    // with its configuration; only the multisampled framebuffer needs a depth renderbuffer.
    if (depthFormat_ && multiSampling_) {
        if (!depthBuffer_) glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        multisample.storage(GL_RENDERBUFFER, samplesToUse_, depthFormat_, backingWidth_, backingHeight_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        // A combined depth-stencil format also serves as the stencil attachment.
        if (depthFormat_ == GL_DEPTH24_STENCIL8_OES)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer_);
    }
    printGLError("-[GxES2Renderer resizeFromLayer:]", 166);

    // Checks whichever framebuffer the steps above left bound.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        GxLog("Failed to make complete framebuffer object 0x%X", status);
        return false;
    }
    return true;
}

GxSize GxES2Renderer::backingSize() const {
    return GxSize(static_cast<float>(backingWidth_), static_cast<float>(backingHeight_));
}

// Copies the multisampled image into the window's framebuffer, leaving the window's framebuffer
// bound for both reading and drawing. Without multisampling it does nothing.
void GxES2Renderer::resolveMultisampling() {
    if (!multiSampling_) return;
    const Multisample& multisample = lookupMultisample();
    // Both resolves are clipped by the scissor box, which a frame may leave switched on.
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // The scissor test is switched off around the resolve and restored afterwards, so the whole
    // image is copied.
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(kReadFramebuffer, msaaFramebuffer_);
    glBindFramebuffer(kDrawFramebuffer, defaultFramebuffer_);
    if (multisample.blit)
        multisample.blit(0, 0, backingWidth_, backingHeight_, 0, 0, backingWidth_, backingHeight_,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    else if (multisample.resolve)
        multisample.resolve();
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
}

// Draws the drawing texture over the whole window as two triangles. Blending is ONE, ZERO, so the
// copy replaces what was there. The viewport and scissor state are restored afterwards; the
// window's framebuffer stays bound. It does not swap buffers, and it does nothing before
// resizeFromLayer has made the texture.
void GxES2Renderer::present() {
    if (!drawingFramebuffer_ || !drawingTexture_) return;
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissor) glDisable(GL_SCISSOR_TEST);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    glViewport(0, 0, backingWidth_, backingHeight_);
    gxGLUseProgram(presentProgram_);
    gxGLBindTexture2DN(0, drawingTexture_);
    gxGLBlendFunc(GL_ONE, GL_ZERO);
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_Position | kGxVertexAttribFlag_TexCoords);
    // With no array buffer bound, the pointers below are read from client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Top left, bottom left, top right, bottom right; the texture's first row is the bottom.
    static const GLfloat corners[] = {-1, 1, -1, -1, 1, 1, 1, -1};
    static const GLfloat texels[] = {0, 1, 0, 0, 1, 1, 1, 0};
    // Triangles 0-1-2 and 3-2-1 together cover the quad.
    static const GLubyte indices[] = {0, 1, 2, 3, 2, 1};
    glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texels);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

// When the drawing framebuffer is not the one bound, it only answers whether the bound framebuffer
// has stencil bits. Otherwise the depth renderbuffer is attached as both depth and stencil (or
// detached), but only when the state changes. The return is the state asked for, e.g.
// attach(false) returns false.
bool GxES2Renderer::attachStencil(bool attach) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (!drawingFramebuffer_ || static_cast<GLuint>(bound) != drawingFramebuffer_) {
        // Another framebuffer (a grabbed scene's) clips with what it has.
        GLint bits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        return bits > 0;
    }
    if (attach != stencilAttached_) {
        const GLuint storage = attach ? depthBuffer_ : 0;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, storage);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, storage);
        stencilAttached_ = attach;
    }
    return attach;
}

std::string GxES2Renderer::description() const {
    char text[96];
    std::snprintf(text, sizeof text, "<GxES2Renderer = %08X | size = %ix%i>",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)), backingWidth_,
                  backingHeight_);
    return text;
}

// GL names belong to their context, so they are deleted only when this renderer's context is
// current. Each name is zeroed afterwards, and the default framebuffer's name 0 is skipped by the
// helper. The stencil switch is unregistered first, so clipping never reaches a destroyed
// renderer.
GxES2Renderer::~GxES2Renderer() {
    GxLogDebug("deallocing %s", description().c_str());
    if (s_drawingRenderer == this) {
        s_drawingRenderer = nullptr;
        gxGLSetStencilSwitch(nullptr);
    }
    if (context_ && SDL_GL_GetCurrentContext() == context_) {
        auto deleteFramebuffer = [](GLuint& name) {
            if (name) glDeleteFramebuffers(1, &name);
            name = 0;
        };
        auto deleteRenderbuffer = [](GLuint& name) {
            if (name) glDeleteRenderbuffers(1, &name);
            name = 0;
        };
        deleteFramebuffer(defaultFramebuffer_);
        deleteRenderbuffer(colorRenderbuffer_);
        deleteRenderbuffer(depthBuffer_);
        deleteRenderbuffer(msaaColorbuffer_);
        deleteFramebuffer(msaaFramebuffer_);
        deleteFramebuffer(drawingFramebuffer_);
        if (drawingTexture_) gxGLDeleteTexture(drawingTexture_);
        if (presentProgram_) gxGLDeleteProgram(presentProgram_);
        // No context is left current before this one is deleted.
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    }
    if (context_) SDL_GL_DeleteContext(context_);
}

}  // namespace gx
