// The offscreen context and the GL call counter that the rendering tests stand on.
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_context.h"

namespace {

// A 40 x 30 surface: width and height differ, so a mix-up of rows and columns in readback would
// show.
class GlSupportTest : public kxtest::GlTest {
protected:
    int width() const override { return 40; }
    int height() const override { return 30; }
};

TEST_F(GlSupportTest, ClearsAndScissorsIntoTheFramebufferAndReadsBack) {
    EXPECT_EQ(gl().width(), 40);
    EXPECT_EQ(gl().height(), 30);
    // The whole surface is cleared blue, then a red clear is scissored to the 10 x 5 box at the
    // origin. So (9, 4) must read red and (10, 4), just past the box edge, blue.
    gl().clear(0.0f, 0.0f, 1.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 5);  // bottom-left corner only
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    EXPECT_EQ(gl().pixel(0, 0), (kxtest::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(gl().pixel(9, 4), (kxtest::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(gl().pixel(10, 4), (kxtest::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(gl().pixel(39, 29), (kxtest::Rgba{0, 0, 255, 255}));

    // readPixels returns tightly packed RGBA rows from the bottom up. The top-right pixel (39, 29)
    // therefore starts at byte (29 * 40 + 39) * 4 = 4796, and its blue byte is 4798.
    std::vector<uint8_t> all = gl().readPixels();
    ASSERT_EQ(all.size(), 40u * 30u * 4u);
    EXPECT_EQ(all[0], 255);                       // bottom row first
    EXPECT_EQ(all[(29 * 40 + 39) * 4 + 2], 255);  // top-right is blue
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlSupportTest, HasDepthAndStencil) {
    GLint depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_GE(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);
}

TEST_F(GlSupportTest, CounterRecordsCoreCallsWithArgumentsInOrder) {
    glClearColor(0, 0, 0, 0);  // before the counter: not recorded
    // Only GL calls made while the counter exists are logged, in call order, each as the string
    // glCall builds from the name and arguments.
    kxtest::GlCallCounter calls;
    EXPECT_EQ(calls.total(), 0);
    glActiveTexture(GL_TEXTURE0 + 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glClearColor(0.5f, 0, 0, 1);
    EXPECT_EQ(calls.log(), (std::vector<std::string>{kxtest::glCall("glActiveTexture", GL_TEXTURE0 + 3),
                                                     kxtest::glCall("glBindTexture", GL_TEXTURE_2D, 0),
                                                     kxtest::glCall("glClearColor", 0.5f, 0, 0, 1)}));
    // Pins the exact text glCall produces: a float 0.5 prints as 0.5, and the arguments are joined
    // by a comma and a space.
    EXPECT_EQ(calls.log()[2], "glClearColor(0.5, 0, 0, 1)");
    EXPECT_EQ(calls.count("glBindTexture"), 1);
    EXPECT_EQ(calls.count("glBind"), 0);  // names match whole
    // reset empties the log and zeroes the total but keeps recording, so the next call counts as
    // 1.
    calls.reset();
    EXPECT_EQ(calls.total(), 0);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(calls.total(), 1);
}

TEST_F(GlSupportTest, CounterSeesExtensionFunctionsLoadedThroughEgl) {
    // These pointers come from EGL rather than from the linked GLES symbols, and the counter must
    // still see calls made through them.
    auto gen = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
    auto bind = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
    ASSERT_NE(gen, nullptr);
    ASSERT_NE(bind, nullptr);
    kxtest::GlCallCounter calls;
    GLuint vao = 0;
    gen(1, &vao);
    bind(vao);
    bind(0);
    // A nonzero name shows the generate call really ran rather than only being logged.
    EXPECT_NE(vao, 0u);
    EXPECT_EQ(calls.count("glBindVertexArrayOES"), 2);
    EXPECT_EQ(calls.log().back(), kxtest::glCall("glBindVertexArrayOES", 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
