#include "fuzz/fuzz_support.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/autorelease_pool.h"
#include "engine/base/files/file_utils.h"
#include "engine/scene/labels/bm_font_configuration.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture_cache.h"

// Mesa's shader compiler lives in dlopen'd libraries with dynamic TLS; the sanitizer's
// interception of __tls_get_addr misreads such blocks on today's glibc and can crash the leak
// checker, so it is off (the leak checker still finds dynamic TLS through each thread's DTV).
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace kxfuzz {

namespace {

// The scratch root; a plain array, so that it outlives every static object until the exit
// handler that removes the directory has run.
char scratchRoot[64];

const std::string& scratch() {
    static const std::string dir = [] {
        std::snprintf(scratchRoot, sizeof scratchRoot, "/tmp/kx-fuzz-XXXXXX");
        if (!::mkdtemp(scratchRoot)) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::string root = scratchRoot;
        std::filesystem::create_directories(root + "/bundle");
        std::filesystem::create_directories(root + "/data/krullex4");
        std::filesystem::create_directories(root + "/cache/krullex4");
        ::setenv("KRULLEX4_RESOURCES", (root + "/bundle").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchRoot, ignored);
        });
        return root;
    }();
    return dir;
}

}  // namespace

const std::string& bundleDir() {
    static const std::string dir = scratch() + "/bundle";
    return dir;
}

std::string dataDir() { return scratch() + "/data/krullex4"; }
std::string cacheDir() { return scratch() + "/cache/krullex4"; }

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = bundleDir() + "/" + name;
    writeFile(path, data, size);
    return path;
}

std::string writeInput(const std::string& name, const std::string& bytes) {
    return writeInput(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void requireGl() {
    static bool made = false;
    if (made) return;
    auto fail = [](const char* why) {
        std::fprintf(stderr, "no offscreen GL context: %s (EGL error 0x%04x)\n", why, eglGetError());
        std::abort();
    };
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) fail("eglGetPlatformDisplayEXT is missing");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) fail("no surfaceless display");
    if (!eglBindAPI(EGL_OPENGL_ES_API)) fail("eglBindAPI");
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) fail("no GLES2 config");
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        fail("no context");
    GLuint texture = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glViewport(0, 0, 16, 16);
    made = true;
}

void releaseEngineState() {
    gx::FNTConfigRemoveCache();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    gx::GxTextureCache::purgeSharedTextureCache();
    gx::GxPoolManager::purgePoolManager();
    gx::GxFileUtils::purgeFileUtils();
}

}  // namespace kxfuzz
