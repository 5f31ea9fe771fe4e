// Pictures a person should look at: written as PNG files under artefacts/services/ in the
// test's working directory (the build directory).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/gl_context.h"
#include "tools/image_writer.h"

namespace kxtest {

// The framebuffer, top row first, as a PNG artefact; returns its path.
inline std::string writeFramebufferPng(const GlContext& gl, const std::string& name) {
    std::vector<uint8_t> glRows = gl.readPixels();
    kxtools::Pixels rows(glRows.size());
    const size_t stride = static_cast<size_t>(gl.width()) * 4;
    for (int y = 0; y < gl.height(); ++y) {
        std::copy_n(glRows.begin() + static_cast<std::ptrdiff_t>(stride * (gl.height() - 1 - y)), stride,
                    rows.begin() + static_cast<std::ptrdiff_t>(stride * y));
    }
    std::filesystem::create_directories("artefacts/services");
    std::string path = "artefacts/services/" + name + ".png";
    std::ofstream(path, std::ios::binary) << kxtools::pngFile(gl.width(), gl.height(), rows, false);
    return path;
}

}  // namespace kxtest
