// The OpenGL ES extension entry points the engine uses beyond core ES 2.0: vertex array
// objects and buffer mapping (OES). libGLESv2 does not export them, so they are looked up
// through eglGetProcAddress on first use. Core ES 2.0 functions are called directly.
// When the driver lacks an extension the calls do nothing (the lookup failure is logged
// once) and has*() reports false, so callers can keep to plain vertex arrays.
#pragma once

#include <GLES2/gl2.h>

namespace gx::gl {

bool hasVertexArrayObjects();
void GenVertexArraysOES(GLsizei n, GLuint* arrays);
void BindVertexArrayOES(GLuint array);
void DeleteVertexArraysOES(GLsizei n, const GLuint* arrays);

bool hasMapBuffer();
// Null when mapping is unavailable.
void* MapBufferOES(GLenum target, GLenum access);
GLboolean UnmapBufferOES(GLenum target);

}  // namespace gx::gl
