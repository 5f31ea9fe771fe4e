#include "engine/scene/render/gpu_info.h"

#include <GLES2/gl2.h>

namespace gx {

namespace {

// The maximum multisample count of the platform's multisampled framebuffers.
constexpr GLenum kMaxSamples = 0x8D57;

// GL may hand back null for a string it cannot name; that reads as "".
const char* glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

int glInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Not every implementation knows this limit; asking for it then leaves an error behind,
// which must not be reported against whoever checks the GL error next.
int glMaxSamples() {
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint value = 0;
    glGetIntegerv(kMaxSamples, &value);
    return glGetError() == GL_NO_ERROR ? value : 0;
}

}  // namespace

GxGPUInfo gxReadGPUInfo() {
    GxGPUInfo gpu;
    gpu.vendor = glText(GL_VENDOR);
    gpu.renderer = glText(GL_RENDERER);
    gpu.version = glText(GL_VERSION);
    gpu.extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    gpu.maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    gpu.maxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    gpu.maxSamples = glMaxSamples();
    return gpu;
}

}  // namespace gx
