// The benchmarks draw in pixels: a viewport over the whole surface, an orthographic projection
// of it and an identity model-view.
#pragma once

#include <GLES2/gl2.h>

#include "engine/scene/render/gl_matrix.h"

namespace kxbench {

inline void setPixelProjection(int width, int height) {
    glViewport(0, 0, width, height);
    gx::mxGLMatrixMode(gx::MX_GL_PROJECTION);
    gx::mxGLLoadIdentity();
    gx::mxMat4 ortho;
    gx::mxGLMultMatrix(gx::mxMat4OrthographicProjection(&ortho, 0, static_cast<float>(width), 0,
                                                        static_cast<float>(height), -1024, 1024));
    gx::mxGLMatrixMode(gx::MX_GL_MODELVIEW);
    gx::mxGLLoadIdentity();
}

}  // namespace kxbench
