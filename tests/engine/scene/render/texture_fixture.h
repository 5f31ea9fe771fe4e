// A GL context with a pixel-for-unit projection, a private resource bundle, and helpers that
// draw a texture through the built-in texture program and read the result back. Used by the
// image, texture, PVR and texture-cache tests.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/base/configuration.h"
#include "engine/base/files/file_utils.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/gpu_info.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/texture2d.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"

namespace kxtest {

class TextureTest : public GlTest {
protected:
    void SetUp() override {
        // The GL driver reads XDG_CACHE_HOME too: point it at the temp dir only afterwards.
        GlTest::SetUp();
        ::setenv("KRULLEX4_RESOURCES", (temp.path() + "/bundle").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (temp.path() + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (temp.path() + "/cache").c_str(), 1);
        gx::gxGLInvalidateStateCache();
        gx::GxConfiguration::sharedConfiguration()->gatherGPUInfo(gx::gxReadGPUInfo());
        gx::mxGLMatrixMode(gx::MX_GL_PROJECTION);
        gx::mxGLLoadIdentity();
        gx::mxMat4 ortho;
        gx::mxGLMultMatrix(gx::mxMat4OrthographicProjection(&ortho, 0, static_cast<float>(width()), 0,
                                                            static_cast<float>(height()), -1, 1));
        gx::mxGLMatrixMode(gx::MX_GL_MODELVIEW);
        gx::mxGLLoadIdentity();
        gl().clear(0, 0, 0, 0);
    }

    void TearDown() override {
        gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA8888);
        gx::GxTexture2D::PVRImagesHavePremultipliedAlpha(false);
        gx::GxShaderCache::purgeSharedShaderCache();
        gx::GxConfiguration::purgeConfiguration();
        gx::GxFileUtils::purgeFileUtils();
        gx::GxPoolManager::purgePoolManager();
        gx::gxGLInvalidateStateCache();
        GlTest::TearDown();
    }

    // Writes a file into the bundle and returns its full path.
    std::string addResource(const std::string& relative, const std::string& bytes) const {
        return temp.write("bundle/" + relative, bytes);
    }

    // Draws the texture over the rectangle (x, y, w, h) in framebuffer pixels, texture top at
    // the rectangle's top, with blending off so the sampled texel lands as it is.
    void drawTexture(const gx::GxTexture2D* texture, float x, float y, float w, float h) {
        gx::GxGLProgram* program = texture->getShaderProgram();
        ASSERT_NE(program, nullptr);
        program->use();
        program->setUniformsForBuiltins();
        gx::gxGLBlendFunc(GL_ONE, GL_ZERO);
        gx::gxGLBindTexture2D(texture->getName());
        const GLfloat positions[] = {x, y, x + w, y, x, y + h, x + w, y + h};
        const GLfloat s = texture->getMaxS(), t = texture->getMaxT();
        const GLfloat texCoords[] = {0, t, s, t, 0, 0, s, 0};
        gx::gxGLEnableVertexAttribs(gx::kGxVertexAttribFlag_Position | gx::kGxVertexAttribFlag_TexCoords);
        glVertexAttribPointer(gx::kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(gx::kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Draws the texture one framebuffer pixel per texel at the bottom-left corner, so texel
    // (col, row), row 0 being the image's top, is read back with texel().
    void drawTexelsAtOrigin(const gx::GxTexture2D* texture) {
        drawTexture(texture, 0, 0, static_cast<float>(texture->getPixelsWide()),
                    static_cast<float>(texture->getPixelsHigh()));
        drawnHeight_ = static_cast<int>(texture->getPixelsHigh());
    }
    Rgba texel(int col, int row) { return gl().pixel(col, drawnHeight_ - 1 - row); }

    TempDir temp;

private:
    int drawnHeight_ = 0;
};

}  // namespace kxtest
