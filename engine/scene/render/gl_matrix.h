// The classic GL matrix stacks (model-view, projection, texture) that OpenGL ES 2.0 lacks.
// The director sets the projection, every node visit pushes, multiplies and pops the
// model-view matrix, and the shader programs read the tops to fill their matrix uniforms.
// Process-wide and single-threaded; built lazily with one identity matrix on each stack and
// model-view current, torn down by mxGLFreeAll (through the GL state cache's invalidation).
#pragma once

#include "engine/scene/render/mat4.h"

namespace gx {

// The same numbers as the GL matrix-mode enums.
constexpr unsigned int MX_GL_MODELVIEW = 0x1700;
constexpr unsigned int MX_GL_PROJECTION = 0x1701;
constexpr unsigned int MX_GL_TEXTURE = 0x1702;

// Makes the stack of that mode current; other values are ignored.
void mxGLMatrixMode(unsigned int mode);
// Pushes a copy of the current top.
void mxGLPushMatrix();
// Drops the current top; the last matrix of a stack is never popped.
void mxGLPopMatrix();
void mxGLLoadIdentity();
// current top = current top x m
void mxGLMultMatrix(const mxMat4* m);
// current top = current top x translation(x, y, z)
void mxGLTranslatef(float x, float y, float z);
// Copies the top of the mode's stack (current or not) into out; other modes leave out alone.
void mxGLGetMatrix(unsigned int mode, mxMat4* out);
// Releases the three stacks; the next call starts afresh.
void mxGLFreeAll();

}  // namespace gx
