/*
 * Tests how GxGridBase wraps a node's drawing. Visiting a node with an active grid draws it into
 * the grid's texture under a pixel orthographic projection and viewport. The grid then restores
 * the screen framebuffer and the director's matrices and calls blit to put the texture back on
 * screen. MirrorGrid's blit records the state it is called in and draws the texture mirrored, so
 * red found at the mirrored spot proves the drawing went through the texture. ProbeLayer records
 * the state its draw runs under and can remove a grid mid-draw.
 */
#include "engine/scene/grid_base.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/camera.h"
#include "engine/scene/director.h"
#include "engine/scene/grabber.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/texture2d.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

// Copies the current matrix of the given mode as 16 floats, in mxMat4 element order.
std::vector<float> matrixOf(unsigned int mode) {
    mxMat4 m;
    mxGLGetMatrix(mode, &m);
    return std::vector<float>(m.mat, m.mat + 16);
}

void expectMatrixNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "element " << i;
}

// A grid effect for the tests: blit draws the grabbed texture mirrored left to right over the
// window, and records the state it was called in.
class MirrorGrid : public GxGridBase {
public:
    // Makes a texture of the given pixel size with no data, hands it to the grid and drops the
    // local reference. The grid is set active so visit uses it.
    static MirrorGrid* make(int pixelsWide, int pixelsHigh) {
        auto* tex = new GxTexture2D();
        tex->initWithData(nullptr, kGxTexturePixelFormat_RGBA8888, static_cast<unsigned>(pixelsWide),
                          static_cast<unsigned>(pixelsHigh),
                          GxSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)));
        auto* grid = new MirrorGrid();
        EXPECT_TRUE(grid->initWithTexture(tex));
        tex->release();
        grid->setActive(true);
        grid->autorelease();
        return grid;
    }

    void blit() override {
        ++blits;
        projection = matrixOf(MX_GL_PROJECTION);
        modelview = matrixOf(MX_GL_MODELVIEW);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);

        // Draws with whatever texture afterDraw bound.
        GxGLProgram* program = GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTexture);
        program->use();
        program->setUniformsForBuiltins();
        // GL_ONE, GL_ZERO copies texels over the screen, transparent ones included.
        gxGLBlendFunc(GL_ONE, GL_ZERO);
        const GxSize win = GxDirector::sharedDirector()->getWinSize();
        const GLfloat positions[] = {0, 0, win.width, 0, 0, win.height, win.width, win.height};
        // The texture's s coordinate runs from 1 to 0 left to right across the window, mirroring
        // the image; t is unchanged.
        const GLfloat texCoords[] = {1, 0, 0, 0, 1, 1, 0, 1};
        gxGLEnableVertexAttribs(kGxVertexAttribFlag_Position | kGxVertexAttribFlag_TexCoords);
        glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    int blits = 0;
    std::vector<float> projection;
    std::vector<float> modelview;
    // -1 marks values blit has not written yet.
    GLint framebuffer = -1;
    GLint boundTexture = -1;
};

// A red square that records the projection and viewport it is drawn under and can drop the
// grid of the node it is told about while it draws.
class ProbeLayer : public GxLayerColor {
public:
    static ProbeLayer* make(float x, float y) {
        auto* layer = new ProbeLayer();
        layer->initWithColor(gxColor4B{255, 0, 0, 255}, 16, 16);
        layer->setPosition(x, y);
        layer->autorelease();
        return layer;
    }

    // State is recorded before the grid may be dropped, so it reflects the projection set up for
    // the grab.
    void draw() override {
        projection = matrixOf(MX_GL_PROJECTION);
        glGetIntegerv(GL_VIEWPORT, viewport);
        // Removing the grid here covers a grid taken off its node between the start and end of its
        // grab.
        if (dropGridOf) dropGridOf->setGrid(nullptr);
        GxLayerColor::draw();
    }

    std::vector<float> projection;
    GLint viewport[4] = {-1, -1, -1, -1};
    GxNode* dropGridOf = nullptr;
};

class GridBaseTest : public kxtest::PixelGlTest {
protected:
    // Every test starts on a 64 x 64 point window in 2D projection, matching the 64 x 64 grid
    // textures.
    void SetUp() override {
        PixelGlTest::SetUp();
        director = GxDirector::sharedDirector();
        director->setWinSizeInPoints(GxSize(64, 64));
        director->setProjection(GxDirector::kProjection2D);
    }
    void TearDown() override {
        // Resets the content scale, which the content-scale test sets to 2, because the director
        // is shared between tests.
        director->setContentScaleFactor(1);
        PixelGlTest::TearDown();
    }

    static GLint boundFramebuffer() {
        GLint fbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        return fbo;
    }

    GxDirector* director = nullptr;
};

TEST_F(GridBaseTest, NodeIsDrawnIntoTheTextureAndTheScreenComesBack) {
    for (int projection : {GxDirector::kProjection2D, GxDirector::kProjection3D}) {
        SCOPED_TRACE(projection == GxDirector::kProjection2D ? "2D" : "3D");
        // Cleared to transparent so the only red on screen comes from the blit.
        gl().clear(0, 0, 0, 0);
        director->setProjection(projection);
        // The director's matrices for this projection, which the blit must see again.
        const std::vector<float> directorProjection = matrixOf(MX_GL_PROJECTION);
        const std::vector<float> directorModelview = matrixOf(MX_GL_MODELVIEW);
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);

        ProbeLayer* layer = ProbeLayer::make(8, 8);
        MirrorGrid* grid = MirrorGrid::make(64, 64);
        layer->setGrid(grid);
        layer->visit();

        // Drawn under the grid's own pixel projection...
        mxMat4 ortho;
        mxMat4OrthographicProjection(&ortho, 0, 64, 0, 64, -1, 1);
        expectMatrixNear(layer->projection, std::vector<float>(ortho.mat, ortho.mat + 16));
        EXPECT_EQ(std::vector<GLint>(layer->viewport, layer->viewport + 4),
                  (std::vector<GLint>{0, 0, 64, 64}));
        // ...and blitted back on the screen under the director's, with the texture bound.
        ASSERT_EQ(grid->blits, 1);
        EXPECT_EQ(grid->framebuffer, static_cast<GLint>(gl().framebuffer()));
        EXPECT_EQ(grid->boundTexture, static_cast<GLint>(grid->getTexture()->getName()));
        expectMatrixNear(grid->projection, directorProjection);
        expectMatrixNear(grid->modelview, directorModelview);
        EXPECT_EQ(director->getProjection(), projection);

        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 1.0f}));
        EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(gl().framebuffer()));

        // The square reached the screen only through the texture: mirrored, never in place.
        EXPECT_EQ(gl().pixel(48, 16), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(gl().pixel(16, 16), (Rgba{0, 0, 0, 0}));
    }
}

TEST_F(GridBaseTest, PixelProjectionFollowsTheContentScale) {
    // At content scale 2, a 32 x 16 point window is 64 x 32 pixels, and the grid's projection and
    // viewport span those pixels.
    director->setContentScaleFactor(2);
    director->setWinSizeInPoints(GxSize(32, 16));
    ProbeLayer* layer = ProbeLayer::make(0, 0);
    MirrorGrid* grid = MirrorGrid::make(64, 32);
    layer->setGrid(grid);
    layer->visit();
    mxMat4 ortho;
    mxMat4OrthographicProjection(&ortho, 0, 64, 0, 32, -1, 1);
    expectMatrixNear(layer->projection, std::vector<float>(ortho.mat, ortho.mat + 16));
    EXPECT_EQ(std::vector<GLint>(layer->viewport, layer->viewport + 4), (std::vector<GLint>{0, 0, 64, 32}));
}

// Without a grid the node's transform turns it with its camera; with one the grid does it
// after the drawing, and on every frame, not only the frame after the camera moved.
TEST_F(GridBaseTest, CameraIsAppliedAboutTheAnchorOnEveryFrame) {
    ProbeLayer* layer = ProbeLayer::make(8, 8);
    layer->setAnchorPoint(GxPoint(0.5f, 0.5f));
    layer->getCamera()->setEyeXYZ(3, 4, 50);
    MirrorGrid* grid = MirrorGrid::make(64, 64);
    layer->setGrid(grid);

    // With a 16 x 16 size and anchor 0.5 this is (8, 8). The expected modelview translates to it,
    // looks from eye (3, 4, 50) at the origin, then translates back.
    const GxPoint a = layer->getAnchorPointInPoints();
    mxVec3 eye{3, 4, 50}, center{0, 0, 0}, up{0, 1, 0};
    mxMat4 expected, step;
    mxMat4Identity(&expected);
    mxMat4Multiply(&expected, &expected, mxMat4Translation(&step, a.x, a.y, 0));
    mxMat4Multiply(&expected, &expected, mxMat4LookAt(&step, &eye, &center, &up));
    mxMat4Multiply(&expected, &expected, mxMat4Translation(&step, -a.x, -a.y, 0));
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        layer->visit();
        expectMatrixNear(grid->modelview, std::vector<float>(expected.mat, expected.mat + 16));
    }
}

// The layer removes its own grid inside its draw; the test holds an extra reference so the grid
// can still be inspected afterwards.
TEST_F(GridBaseTest, GridDroppedWhileDrawingStillEndsItsGrab) {
    ProbeLayer* layer = ProbeLayer::make(8, 8);
    MirrorGrid* grid = MirrorGrid::make(64, 64);
    grid->retain();
    layer->setGrid(grid);
    layer->dropGridOf = layer;
    layer->visit();

    EXPECT_EQ(layer->getGrid(), nullptr);
    // The grab still finishes: one blit, the screen framebuffer bound, and the mirrored square
    // drawn.
    EXPECT_EQ(grid->blits, 1);
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(gl().framebuffer()));
    EXPECT_EQ(gl().pixel(48, 16), (Rgba{255, 0, 0, 255}));
    grid->release();
}

// A grid whose initWithTexture failed does not redirect, even when marked active, so the square
// lands in place on the screen.
TEST_F(GridBaseTest, GridWithoutATextureLeavesTheDrawingAlone) {
    auto* grid = new GxGridBase();
    EXPECT_FALSE(grid->initWithTexture(nullptr));
    grid->setActive(true);
    ProbeLayer* layer = ProbeLayer::make(8, 8);
    layer->setGrid(grid);
    // The test gives up its own reference once the layer has been given the grid.
    grid->release();
    layer->visit();
    EXPECT_EQ(gl().pixel(16, 16), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(gl().framebuffer()));
}

}  // namespace
}  // namespace gx
