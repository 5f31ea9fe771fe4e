// A GL test whose projection maps one unit to one pixel with (0, 0) at the bottom-left, with
// the drawing primitives, shader cache and autorelease pool torn down afterwards.
#pragma once

#include "engine/base/autorelease_pool.h"
#include "engine/scene/director.h"
#include "engine/scene/render/draw_primitives.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"
#include "tests/support/gl_context.h"

namespace kxtest {

class PixelGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        gx::gxGLInvalidateStateCache();
        gx::mxGLMatrixMode(gx::MX_GL_PROJECTION);
        gx::mxGLLoadIdentity();
        gx::mxMat4 ortho;
        gx::mxGLMultMatrix(gx::mxMat4OrthographicProjection(&ortho, 0, static_cast<float>(width()), 0,
                                                            static_cast<float>(height()), -1024, 1024));
        gx::mxGLMatrixMode(gx::MX_GL_MODELVIEW);
        gx::mxGLLoadIdentity();
        gl().clear(0, 0, 0, 0);
    }

    void TearDown() override {
        gx::gxDrawFree();
        gx::GxPoolManager::purgePoolManager();
        gx::GxShaderCache::purgeSharedShaderCache();
        gx::gxGLInvalidateStateCache();
        GlTest::TearDown();
    }
};

}  // namespace kxtest
