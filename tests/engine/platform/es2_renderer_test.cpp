/*
 * Opens an EAGLView with its ES2 renderer on SDL's offscreen video driver and checks the
 * renderer's framebuffer setup: which framebuffer it leaves bound, what storage its renderbuffers
 * get, and what reaches the window after swapBuffers. Each fixture case goes through open(), which
 * passes the multisampling flag, the requested sample count and the depth format to
 * EAGLView::create. drawSlantedEdge uses a shader program of its own, so the pixels that windowRed
 * reads back depend only on how the renderer resolves or copies its frame.
 */
#include "engine/platform/es2_renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/platform/eagl_view.h"

using namespace gx;

namespace {

// Width and height of the window, the viewport and the readback; windowRed's index i is row i /
// kSize from the bottom and column i % kSize.
constexpr int kSize = 64;
// Queried with glGetIntegerv as the driver's highest sample count, which the clamp test compares
// against samplesToUse.
constexpr GLenum kMaxSamples = 0x8D57;
// Queried for the sample count of whichever framebuffer is bound; it is above 1 only for a
// multisampled one.
constexpr GLenum kSamples = 0x80A9;

// A white triangle below a slightly slanted line across a black frame, drawn with a
// program of its own so that nothing of the engine's drawing is involved.
void drawSlantedEdge() {
    // Positions pass straight through as clip coordinates, so the triangle below is given directly
    // in -1..1.
    const char* vs = "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fs = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
    auto compile = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    // Link and compile status are not queried; glGetError after swapBuffers is the only error
    // check.
    GLuint program = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(program, v);
    glAttachShader(program, f);
    // Binding p to location 0 before linking lets the draw feed attribute 0 without looking the
    // location up.
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    // Corners (-1,-1), (1,-1) and (1,0.7): the hypotenuse rises 0.85 per unit of x, so it crosses
    // pixel rows at fractional positions and its pixels are only partly covered.
    const GLfloat triangle[] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 0.7f};
    // With no array buffer bound, the attribute pointer is a client address into triangle, read at
    // glDrawArrays.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, triangle);
    glEnableVertexAttribArray(0);
    glViewport(0, 0, kSize, kSize);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Everything outside the triangle is opaque black, so any red value strictly between 0 and 255
    // comes from edge coverage.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(0);
    glUseProgram(0);
    glDeleteProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
}

// Red channel of the window's own framebuffer, bottom row first.
std::vector<unsigned char> windowRed() {
    // Binding 0 reads the window's own framebuffer, where swapBuffers put the frame.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<unsigned char> rgba(kSize * kSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<unsigned char> red(kSize * kSize);
    // Every fourth byte of RGBA is red.
    for (int i = 0; i < kSize * kSize; ++i) red[i] = rgba[i * 4];
    return red;
}

GLint boundFramebuffer() {
    GLint name = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return name;
}

GLint renderbufferParameter(GLuint renderbuffer, GLenum parameter) {
    GLint value = -1;
    // Leaves this renderbuffer bound as a side effect.
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, parameter, &value);
    return value;
}

class ES2RendererTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    // EAGLView::create runs before reset deletes the previous view, so the looping test resets the
    // view itself before opening the next one.
    void open(bool multiSampling, unsigned samples, GLenum depthFormat = GL_DEPTH24_STENCIL8_OES) {
        view.reset(EAGLView::create("renderer", kSize, kSize, kEAGLColorFormatRGBA8, depthFormat, false,
                                    nullptr, multiSampling, samples));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->renderer(), nullptr);
    }
    std::unique_ptr<EAGLView> view;
};

}  // namespace

// An unknown name and null both fall back to the same storage as the RGBA8 name.
TEST(EAGLViewFormats, PixelFormatNamesMapToGLStorage) {
    EXPECT_EQ(EAGLView::convertPixelFormat("EAGLColorFormat565"), 0x8D62u);
    EXPECT_EQ(EAGLView::convertPixelFormat("EAGLColorFormatRGBA8"), 0x8058u);
    EXPECT_EQ(EAGLView::convertPixelFormat("anything else"), 0x8058u);
    EXPECT_EQ(EAGLView::convertPixelFormat(nullptr), 0x8058u);
}

// The same slanted edge drawn with and without multisampling: only the multisampled frame
// has pixels of partial coverage after the resolve, and both agree away from the edge.
TEST_F(ES2RendererTest, MultisampledFrameResolvesIntoTheWindowWithBlendedEdges) {
    // Both passes request 4 samples; only the multisampling flag differs, so their frames can be
    // compared pixel by pixel.
    for (bool multiSampling : {false, true}) {
        SCOPED_TRACE(multiSampling ? "multisampled" : "single-sampled");
        open(multiSampling, 4);
        GxES2Renderer* renderer = view->renderer();
        ASSERT_EQ(renderer->multiSampling(), multiSampling);
        // Without multisampling the frame is drawn into the drawing framebuffer and shown by a copy.
        const GLuint drawnInto = multiSampling ? renderer->msaaFramebuffer() : renderer->drawingFramebuffer();
        ASSERT_NE(drawnInto, 0u);
        EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(drawnInto));
        if (multiSampling) {
            GLint samples = 0, depthBits = 0, stencilBits = 0;
            // These describe the bound multisampled framebuffer, not the window.
            glGetIntegerv(kSamples, &samples);
            glGetIntegerv(GL_DEPTH_BITS, &depthBits);
            glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
            EXPECT_GT(samples, 1);
            EXPECT_GE(depthBits, 24) << "the multisampled framebuffer has its own depth";
            EXPECT_EQ(stencilBits, 8);
        }

        drawSlantedEdge();
        view->swapBuffers();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(drawnInto))
            << "the next frame draws where this one did";

        const std::vector<unsigned char> red = windowRed();
        int partial = 0;
        // Single-sampled, each pixel is fully in or out; multisampled, the edge crosses all 64
        // columns, so more than 32 pixels blend.
        for (unsigned char r : red) partial += r != 0 && r != 255;
        if (multiSampling)
            EXPECT_GT(partial, kSize / 2) << "edge pixels blend coverage";
        else
            EXPECT_EQ(partial, 0);
        // Row 2, column 61 lies under the hypotenuse; row 61, column 2 below lies above it.
        EXPECT_EQ(red[2 * kSize + kSize - 3], 255) << "inside, bottom right";
        EXPECT_EQ(red[(kSize - 3) * kSize + 2], 0) << "outside, top left";
        view.reset();
    }
}

TEST_F(ES2RendererTest, SampleCountIsClampedToTheDriverMaximum) {
    // 1000 exceeds the driver maximum, so the renderer must clamp to the queried limit and still
    // give the colour buffer full-size storage.
    open(true, 1000);
    GLint maxSamples = 0;
    glGetIntegerv(kMaxSamples, &maxSamples);
    ASSERT_GT(maxSamples, 0);
    EXPECT_EQ(view->renderer()->samplesToUse(), maxSamples);
    EXPECT_EQ(renderbufferParameter(view->renderer()->msaaColorbuffer(), GL_RENDERBUFFER_WIDTH), kSize);
}

// A resize gives the multisampled colour buffer new storage and keeps the depth buffer's
// name with storage of the new size.
TEST_F(ES2RendererTest, ResizeReallocatesTheMultisampledBuffersAtTheBackingSize) {
    open(true, 4);
    GxES2Renderer* renderer = view->renderer();
    const GLuint depth = renderer->depthBuffer();
    ASSERT_NE(depth, 0u);
    EXPECT_EQ(renderer->backingWidth(), kSize);

    // The window's new size becomes the backing size only once resizeFromLayer reads it.
    SDL_SetWindowSize(view->window(), 100, 50);
    ASSERT_TRUE(renderer->resizeFromLayer(view->window()));
    EXPECT_EQ(renderer->backingSize().width, 100.0f);
    EXPECT_EQ(renderer->backingSize().height, 50.0f);
    EXPECT_EQ(renderer->depthBuffer(), depth);
    for (GLuint buffer : {renderer->msaaColorbuffer(), depth}) {
        EXPECT_EQ(renderbufferParameter(buffer, GL_RENDERBUFFER_WIDTH), 100);
        EXPECT_EQ(renderbufferParameter(buffer, GL_RENDERBUFFER_HEIGHT), 50);
    }
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ES2RendererTest, WithoutDepthFormatTheMultisampledFramebufferHasNoDepth) {
    // A depth format of 0 leaves the depth buffer name 0 and the bound framebuffer with no depth
    // bits.
    open(true, 4, 0);
    EXPECT_EQ(view->renderer()->depthBuffer(), 0u);
    GLint depthBits = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(depthBits, 0);
}

TEST_F(ES2RendererTest, DescriptionNamesTheBackingSize) {
    open(false, 0);
    const std::string text = view->renderer()->description();
    // rfind from position 0 returning 0 is a prefix test.
    EXPECT_EQ(text.rfind("<GxES2Renderer = ", 0), 0u) << text;
    EXPECT_NE(text.find("| size = 64x64>"), std::string::npos) << text;
}
