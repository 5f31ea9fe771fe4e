/*
 * Tests GxGrabber, which redirects drawing into a texture through a framebuffer of its own. grab
 * attaches the texture without changing the current binding. Each beforeRender and afterRender
 * pair then binds the grabber's framebuffer and clears the texture, and on the way out restores
 * the screen framebuffer and the caller's clear colour. The fixture reads texels back through a
 * temporary framebuffer, so results are checked in the texture itself.
 */
#include "engine/scene/grabber.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/layer_color.h"
#include "engine/scene/render/texture2d.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

class GrabberTest : public kxtest::PixelGlTest {
protected:
    // The window is made 64 x 64 points to match the texture, so layer positions line up with
    // texel positions.
    void SetUp() override {
        PixelGlTest::SetUp();
        GxDirector::sharedDirector()->setWinSizeInPoints(GxSize(64, 64));
    }

    // A 64 x 64 RGBA texture with no initial data, autoreleased rather than released by the test.
    static GxTexture2D* blankTexture() {
        auto* tex = new GxTexture2D();
        tex->initWithData(nullptr, kGxTexturePixelFormat_RGBA8888, 64, 64, GxSize(64, 64));
        tex->autorelease();
        return tex;
    }

    // The texture's texels, read through a framebuffer of its own; bottom row first.
    static Rgba texel(GxTexture2D* tex, int x, int y) {
        // The previous binding is saved and restored so the read does not disturb the binding the
        // tests check.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex->getName(), 0);
        Rgba c;
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        glDeleteFramebuffers(1, &fbo);
        return c;
    }

    static GLint boundFramebuffer() {
        GLint fbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        return fbo;
    }

    static std::vector<GLfloat> clearColour() {
        std::vector<GLfloat> c(4);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
        return c;
    }
};

TEST_F(GrabberTest, DrawingBetweenBeforeAndAfterRenderLandsInTheTexture) {
    GxTexture2D* tex = blankTexture();
    auto* grabber = new GxGrabber();
    ASSERT_TRUE(grabber->grab(tex));
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(gl().framebuffer()));  // grab leaves the binding alone

    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GxLayerColor* layer = GxLayerColor::create(gxColor4B{255, 0, 0, 255});
    layer->setContentSize(GxSize(16, 16));
    layer->setPosition(8, 8);

    // The second pass draws elsewhere: the first square must be gone, cleared by the grab.
    const int at[] = {8, 32};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        layer->setPosition(static_cast<float>(at[pass]), static_cast<float>(at[pass]));
        grabber->beforeRender(tex);
        EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(grabber->getFramebuffer()));
        layer->visit();
        grabber->afterRender(tex);
        EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(gl().framebuffer()));
        // The 0.25, 0.5, 0.75 clear colour set before the passes survives afterRender.
        EXPECT_EQ(clearColour(), (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 1.0f}));

        EXPECT_EQ(texel(tex, at[pass] + 8, at[pass] + 8), (Rgba{255, 0, 0, 255}));
        // The other pass's square position reads fully transparent, so beforeRender cleared the
        // texture to zero rather than to the clear colour set above.
        EXPECT_EQ(texel(tex, at[1 - pass] + 8, at[1 - pass] + 8), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(gl().pixel(at[pass] + 8, at[pass] + 8), (Rgba{0, 0, 0, 0}));  // nothing reached the screen
    }
    grabber->release();
}

TEST_F(GrabberTest, GrabWithoutATextureFails) {
    auto* grabber = new GxGrabber();
    EXPECT_FALSE(grabber->grab(nullptr));
    grabber->release();
}

}  // namespace
}  // namespace gx
