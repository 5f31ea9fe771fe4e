// Lazy lookup of the OES entry points through EGL.
#include "engine/scene/render/gl_loader.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include "engine/base/log.h"

namespace gx::gl {

namespace {

// Casts the EGL result to the entry point's pointer type; a missing name yields null and is logged
// when its struct is built.
template <typename Fn>
Fn lookup(const char* name) {
    auto fn = reinterpret_cast<Fn>(eglGetProcAddress(name));
    if (!fn) GxLog("OpenGL ES entry point %s is not available", name);
    return fn;
}

// Each member initialiser looks up its own name, so building the struct looks up all three.
struct VertexArrayFunctions {
    PFNGLGENVERTEXARRAYSOESPROC gen = lookup<PFNGLGENVERTEXARRAYSOESPROC>("glGenVertexArraysOES");
    PFNGLBINDVERTEXARRAYOESPROC bind = lookup<PFNGLBINDVERTEXARRAYOESPROC>("glBindVertexArrayOES");
    PFNGLDELETEVERTEXARRAYSOESPROC del = lookup<PFNGLDELETEVERTEXARRAYSOESPROC>("glDeleteVertexArraysOES");
};

struct MapBufferFunctions {
    PFNGLMAPBUFFEROESPROC map = lookup<PFNGLMAPBUFFEROESPROC>("glMapBufferOES");
    PFNGLUNMAPBUFFEROESPROC unmap = lookup<PFNGLUNMAPBUFFEROESPROC>("glUnmapBufferOES");
};

// A function-local static, so the lookups run on the first call only and their results last for
// the process.
const VertexArrayFunctions& vertexArrays() {
    static const VertexArrayFunctions functions;
    return functions;
}

const MapBufferFunctions& mapBuffer() {
    static const MapBufferFunctions functions;
    return functions;
}

}  // namespace

// True only when all three were found; the wrappers below quietly do nothing for a missing entry
// point, so callers test this first.
bool hasVertexArrayObjects() {
    const auto& f = vertexArrays();
    return f.gen && f.bind && f.del;
}

void GenVertexArraysOES(GLsizei n, GLuint* arrays) {
    if (auto fn = vertexArrays().gen) fn(n, arrays);
}

void BindVertexArrayOES(GLuint array) {
    if (auto fn = vertexArrays().bind) fn(array);
}

void DeleteVertexArraysOES(GLsizei n, const GLuint* arrays) {
    if (auto fn = vertexArrays().del) fn(n, arrays);
}

bool hasMapBuffer() {
    const auto& f = mapBuffer();
    return f.map && f.unmap;
}

// Null without the entry point, the same value a failing map returns.
void* MapBufferOES(GLenum target, GLenum access) {
    auto fn = mapBuffer().map;
    return fn ? fn(target, access) : nullptr;
}

// GL_FALSE without the entry point.
GLboolean UnmapBufferOES(GLenum target) {
    auto fn = mapBuffer().unmap;
    return fn ? fn(target) : GL_FALSE;
}

}  // namespace gx::gl
