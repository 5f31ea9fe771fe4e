#include "fuzz/fuzz_support.h"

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
#include "tools/offscreen_gl/offscreen_gl.h"

// Mesa's shader compiler lives in dlopen'd libraries with dynamic TLS; the sanitizer's
// interception of __tls_get_addr misreads such blocks on today's glibc and can crash the leak
// checker, so it is off (the leak checker still finds dynamic TLS through each thread's DTV).
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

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

std::string dataDir() {
    return scratch() + "/data/krullex4";
}
std::string cacheDir() {
    return scratch() + "/cache/krullex4";
}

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
    static kxgl::OffscreenGl gl(16, 16);
    if (!gl.ok()) {
        std::fprintf(stderr, "no offscreen GL context: %s\n", gl.error().c_str());
        std::abort();
    }
}

void releaseEngineState() {
    gx::FNTConfigRemoveCache();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    gx::GxTextureCache::purgeSharedTextureCache();
    gx::GxPoolManager::purgePoolManager();
    gx::GxFileUtils::purgeFileUtils();
}

}  // namespace kxfuzz
