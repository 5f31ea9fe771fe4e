/*
 * Finds and loads the decoding module with dlopen and wraps the VideoSource it makes. open
 * resolves the module's entry point, makes a new source whose log lines go to GxLog, and keeps
 * that source only when it opens the file. Until a source is open, nextFrame gives false and
 * takeSound gives no samples.
 */
#include "game/services/video_decoder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <map>

#include "engine/base/log.h"

namespace {

constexpr const char* kModuleName = "libkx_video.so";

// Empty means the usual places; setModulePath sets it.
std::string gModulePath;

void logFromModule(const char* line) {
    gx::GxLog("%s", line);
}

std::string executableDirectory() {
    char path[PATH_MAX];
    // readlink writes no terminating NUL, so the string is built from the returned length. On
    // failure the directory is empty and the first place is the bare module name, which dlopen
    // looks up through the library search path.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    const std::string exe(path, static_cast<size_t>(length));
    // Keeps the trailing '/'. With no '/' at all, npos + 1 wraps to 0 and the result is empty.
    return exe.substr(0, exe.find_last_of('/') + 1);
}

// The module's entry point from the first place that has it; null with every place's reason in
// `error`. A place that failed is tried again next time (a test may put the module there).
KxMakeVideoSource loadModule(std::string* error) {
    // Entry points by path. A place found here is returned without another dlopen, and the handles
    // of loaded modules are never closed, so each cached pointer stays valid.
    static std::map<std::string, KxMakeVideoSource> loaded;
    std::vector<std::string> places;
    if (!gModulePath.empty()) {
        places.push_back(gModulePath);
    } else {
        places.push_back(executableDirectory() + kModuleName);
#ifdef KX_VIDEO_MODULE
        places.push_back(KX_VIDEO_MODULE);
#endif
    }
    std::string reasons;
    for (const std::string& place : places) {
        auto found = loaded.find(place);
        if (found != loaded.end()) return found->second;
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        // dlerror is read straight after the failed dlopen, before any other dl call can replace
        // its message.
        const char* why = module ? nullptr : ::dlerror();
        auto make =
            module ? reinterpret_cast<KxMakeVideoSource>(::dlsym(module, KX_VIDEO_SOURCE_ENTRY)) : nullptr;
        if (make) {
            loaded[place] = make;
            return make;
        }
        // The library loaded but lacks the entry point: it is closed again, and this becomes the
        // reason given.
        if (module) {
            why = "it has no " KX_VIDEO_SOURCE_ENTRY;
            ::dlclose(module);
        }
        // The reasons are joined with "; " in the order the places were tried; a null reason
        // becomes a message naming the place.
        reasons += (reasons.empty() ? "" : "; ") + std::string(why ? why : place + ": cannot be loaded");
    }
    *error = "videos cannot be decoded without the module " + std::string(kModuleName) + " (" + reasons + ")";
    return nullptr;
}

}  // namespace

VideoDecoder::~VideoDecoder() = default;

void VideoDecoder::setModulePath(const std::string& path) {
    gModulePath = path;
}

bool VideoDecoder::open(const std::string& path, std::string* error) {
    // Dropped first, so a failed open leaves no source from an earlier clip behind.
    source_.reset();
    const KxMakeVideoSource make = loadModule(error);
    if (!make) return false;
    std::unique_ptr<VideoSource> source(make(logFromModule));
    // The source is made fresh for each open and is discarded if it cannot read the file.
    if (!source || !source->open(path, error)) return false;
    source_ = std::move(source);
    return true;
}

bool VideoDecoder::nextFrame(Frame* frame) {
    return source_ && source_->nextFrame(frame);
}

std::vector<int16_t> VideoDecoder::takeSound() {
    return source_ ? source_->takeSound() : std::vector<int16_t>();
}
