// An offscreen OpenGL ES 2.0 context for the runner: EGL on Mesa's surfaceless platform with a
// framebuffer object of the design size, so a level can be drawn and read back headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OffscreenGl {
public:
    OffscreenGl(int width, int height);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void clear();
    // RGBA rows, top row first.
    std::vector<uint8_t> readTopDown() const;

private:
    int width_;
    int height_;
    std::string error_;
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0, texture_ = 0, depth_ = 0;
};
