// Clipping nodes on a real GL surface with a stencil buffer: content inside and outside the
// stencil, inverted clipping, nesting, the GL state left behind and the stencil's lifecycle.
#include "engine/scene/clipping_node.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/render/draw_node.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kClear{0, 0, 0, 0};

// Sets a 64 x 64 point window so that a node point lands on one pixel of the surface, which every
// pixel probe below relies on.
class ClippingNodeTest : public kxtest::PixelGlTest {
protected:
    void SetUp() override {
        PixelGlTest::SetUp();
        GxDirector::sharedDirector()->setWinSizeInPoints(GxSize(64, 64));
    }

    // An opaque rectangle; as a stencil its colour never shows.
    static GxLayerColor* rect(float x, float y, float w, float h, gxColor4B color = {255, 0, 0, 255}) {
        // The default colour is opaque red, so as content it would be visible; content size is set
        // before position, and the position is the layer's origin corner.
        GxLayerColor* layer = GxLayerColor::create(color);
        layer->setContentSize(GxSize(w, h));
        layer->setPosition(x, y);
        return layer;
    }
    static GxLayerColor* fullWindow(gxColor4B color) { return rect(0, 0, 64, 64, color); }

    // Approximates a circle with 48 vertices at angles i * 2π / 48; for example, i = 12 gives a =
    // π/2 and the point (cx, cy + radius). The border width is 0, so only the fill is drawn.
    static GxDrawNode* disc(float cx, float cy, float radius) {
        std::vector<GxPoint> points;
        for (int i = 0; i < 48; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / 48.0f;
            points.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
        }
        GxDrawNode* node = GxDrawNode::create();
        node->drawPolygon(points.data(), static_cast<unsigned>(points.size()), gxColor4F{1, 0, 0, 1}, 0,
                          gxColor4F{});
        return node;
    }
};

TEST_F(ClippingNodeTest, ChildrenShowOnlyInsideTheStencilPlacedInTheNodesSpace) {
    // The stencil covers (0, 0) to (20, 20) in the clipping node's own space. With the node at (8,
    // 8) that is pixels 8 to 27, which the probes check at both edges and one pixel beyond (7 and
    // 28).
    GxClippingNode* clip = GxClippingNode::create(rect(0, 0, 20, 20));
    ASSERT_NE(clip, nullptr);
    // A new clipping node starts with threshold 1 and is not inverted.
    EXPECT_EQ(clip->getAlphaThreshold(), 1.0f);
    EXPECT_FALSE(clip->isInverted());
    clip->setPosition(8, 8);
    GxLayerColor* content = fullWindow({0, 255, 0, 255});
    // Moving the content by -8 undoes the node's offset, so the green layer fills the whole window
    // and only the stencil decides what shows.
    content->setPosition(-8, -8);
    clip->addChild(content);
    clip->visit();

    struct Probe {
        int x, y;
        Rgba expected;
    };
    const Probe probes[] = {{8, 8, kGreen},   {27, 27, kGreen}, {17, 17, kGreen}, {7, 17, kClear},
                            {28, 17, kClear}, {17, 7, kClear},  {17, 28, kClear}, {50, 50, kClear}};
    for (const Probe& p : probes) EXPECT_EQ(gl().pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(ClippingNodeTest, InvertedClippingShowsChildrenEverywhereButInsideTheStencil) {
    GxClippingNode* clip = GxClippingNode::create(disc(32, 32, 12));
    clip->setInverted(true);
    clip->addChild(fullWindow({0, 255, 0, 255}));
    clip->visit();
    // The centre and (38, 36), about 7.2 from it, are both inside the radius of 12, so inverted
    // clipping leaves them cleared; (22, 22) is about 14.1 away and shows.
    EXPECT_EQ(gl().pixel(32, 32), kClear);
    EXPECT_EQ(gl().pixel(38, 36), kClear);
    // Inside the bounding square of the disc but outside the disc itself.
    EXPECT_EQ(gl().pixel(22, 22), kGreen);
    // The window corners lie far outside the disc and show the content.
    EXPECT_EQ(gl().pixel(2, 60), kGreen);
    EXPECT_EQ(gl().pixel(60, 2), kGreen);
}

TEST_F(ClippingNodeTest, InvisibleOrMissingStencilCoversNothing) {
    struct Case {
        bool haveStencil;
        bool inverted;
        Rgba expected;
    };
    // A hidden stencil behaves like no stencil at all: plain clipping then shows nothing, and
    // inverted clipping shows everything.
    const Case cases[] = {
        {true, false, kClear}, {true, true, kGreen}, {false, false, kClear}, {false, true, kGreen}};
    for (const Case& c : cases) {
        // Every case draws onto the same surface, so it is cleared before each one.
        gl().clear(0, 0, 0, 0);
        GxNode* stencil = nullptr;
        if (c.haveStencil) {
            stencil = rect(0, 0, 64, 64);
            stencil->setVisible(false);
        }
        // create accepts a null stencil, and the node is still usable.
        GxClippingNode* clip = GxClippingNode::create(stencil);
        clip->setInverted(c.inverted);
        clip->addChild(fullWindow({0, 255, 0, 255}));
        clip->visit();
        EXPECT_EQ(gl().pixel(32, 32), c.expected) << c.haveStencil << c.inverted;
    }
}

TEST_F(ClippingNodeTest, NestedContentShowsOnlyWhereBothStencilsDrew) {
    // The outer stencil covers x 0 to 40; the blue layer at z -1 is drawn before the inner node.
    GxClippingNode* outer = GxClippingNode::create(rect(0, 0, 40, 64));
    outer->addChild(fullWindow({0, 0, 255, 255}), -1);
    // The inner stencil covers x 20 to 64 in the outer node's space, because the inner node stays
    // at the default position.
    GxClippingNode* inner = GxClippingNode::create(rect(20, 0, 44, 64));
    inner->addChild(fullWindow({0, 255, 0, 255}));
    outer->addChild(inner);
    // Green shows only where x is in 20 to 40. Blue shows where only the outer stencil drew.
    // Beyond 40 the outer level clips even the inner node's content.
    outer->visit();
    EXPECT_EQ(gl().pixel(10, 32), kBlue);   // outer only
    EXPECT_EQ(gl().pixel(30, 32), kGreen);  // both
    EXPECT_EQ(gl().pixel(50, 32), kClear);  // inner only

    // The inner level cleared only its own bit: outer content drawn after it is still clipped.
    gl().clear(0, 0, 0, 0);
    // White at z 5 is drawn after the inner node has finished: it covers the green at x 30 and
    // still stops at the outer edge, 40.
    outer->addChild(fullWindow({255, 255, 255, 255}), 5);
    outer->visit();
    const Rgba white{255, 255, 255, 255};
    EXPECT_EQ(gl().pixel(10, 32), white);
    EXPECT_EQ(gl().pixel(30, 32), white);
    EXPECT_EQ(gl().pixel(50, 32), kClear);
}

TEST_F(ClippingNodeTest, ContentBeyondEveryStencilBitIsClippedByTheEnclosingLevels) {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    // The expected outcome counts levels, so the test needs exactly eight stencil bits on the
    // surface.
    ASSERT_EQ(bits, 8);
    // Eight levels, each narrower from the left, and a ninth that would cut to x >= 40.
    GxNode* root = GxNode::create();
    GxNode* parent = root;
    for (int level = 0; level < 9; ++level) {
        // Levels 0 to 7 start at x = level, each one point narrower; the ninth starts at 40 and
        // exceeds the eight bits.
        const float left = level < 8 ? static_cast<float>(level) : 40.0f;
        GxClippingNode* clip = GxClippingNode::create(rect(left, 0, 64 - left, 64));
        parent->addChild(clip);
        parent = clip;
    }
    parent->addChild(fullWindow({0, 255, 0, 255}));
    root->visit();
    // x 6 is left of level 7's edge at 7, so it is clipped. x 20 is left of the ninth level's edge
    // at 40 but still green, so the ninth level adds no clipping of its own.
    EXPECT_EQ(gl().pixel(6, 32), kClear);
    EXPECT_EQ(gl().pixel(7, 32), kGreen);
    EXPECT_EQ(gl().pixel(20, 32), kGreen);
}

TEST_F(ClippingNodeTest, LeavesTheStencilStateAsItFoundIt) {
    GxClippingNode* clip = GxClippingNode::create(rect(0, 0, 10, 10));
    clip->addChild(fullWindow({0, 255, 0, 255}));
    // Sequential visits must each hand their level back, or the bits would run out.
    for (int i = 0; i < 12; ++i) clip->visit();
    // After the visits the stencil test is off again, the stencil write mask is all ones and depth
    // writes are back on.
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLint writeMask = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    EXPECT_EQ(writeMask & 0xff, 0xff);
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
    // Repeated visits still clip: inside the 10 x 10 stencil is green and outside is cleared.
    EXPECT_EQ(gl().pixel(5, 5), kGreen);
    EXPECT_EQ(gl().pixel(15, 5), kClear);

    // With the stencil test already enabled and the function set to GL_ALWAYS, a visit must give
    // back both that enable state and that function.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    clip->visit();
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    GLint func = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    EXPECT_EQ(func, GL_ALWAYS);
    // Turns the test off again, so the state left for later tests matches what they start with.
    glDisable(GL_STENCIL_TEST);
}

// Counts its scheduled updates.
class TickingNode : public GxLayerColor {
public:
    void update(float) override { ++updates; }
    int updates = 0;
};

TEST_F(ClippingNodeTest, StencilRunsItsUpdatesWhileTheClippingNodeRuns) {
    auto* stencil = new TickingNode();
    ASSERT_TRUE(stencil->initWithColor(gxColor4B{255, 0, 0, 255}));
    // The clipping node keeps its own reference, so after release it is the stencil's only owner.
    GxClippingNode* clip = GxClippingNode::create(stencil);
    stencil->release();
    GxScheduler* scheduler = GxDirector::sharedDirector()->getScheduler();
    // The update is scheduled while the stencil is not running, so the scheduler does not call it
    // and the count stays 0.
    stencil->scheduleUpdate();
    scheduler->update(0.1f);
    EXPECT_EQ(stencil->updates, 0);
    // Entering the clipping node passes onEnter to the stencil, and updates begin; exiting stops
    // them again, so the count stays at 1.
    clip->onEnter();
    EXPECT_TRUE(stencil->isRunning());
    scheduler->update(0.1f);
    EXPECT_EQ(stencil->updates, 1);
    clip->onExit();
    EXPECT_FALSE(stencil->isRunning());
    scheduler->update(0.1f);
    EXPECT_EQ(stencil->updates, 1);
    // Takes the registration off the shared director's scheduler before the stencil goes with the
    // clipping node.
    stencil->unscheduleUpdate();
}

// Draws a window-sized quad of a 2 x 1 texture whose left texel is mostly transparent and
// whose right texel is mostly opaque, with whatever program it has been given.
class TwoTexelNode : public GxNode {
public:
    TwoTexelNode() {
        setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
        // The left texel has alpha 51 (0.2 of 255) and the right has alpha 230 (about 0.90); the
        // thresholds in the alpha test are chosen around these values.
        const GLubyte texels[] = {255, 0, 0, 51, 255, 0, 0, 230};
        glGenTextures(1, &texture);
        gxGLBindTexture2D(texture);
        // Nearest filtering with edge clamping makes each half of the quad show one texel exactly,
        // with no blending between them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }
    ~TwoTexelNode() override { gxGLDeleteTexture(texture); }

    void draw() override {
        // The quad spans the 64 x 64 window, and the white vertex colours leave the texel colours
        // as they are.
        static const GLfloat positions[] = {0, 0, 64, 0, 0, 64, 64, 64};
        static const GLfloat texCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
        static const GLubyte colors[] = {255, 255, 255, 255, 255, 255, 255, 255,
                                         255, 255, 255, 255, 255, 255, 255, 255};
        shaderProgram->use();
        shaderProgram->setUniformsForBuiltins();
        gxGLBindTexture2D(texture);
        // With no VAO and no array buffer bound, the attribute pointers below are read as client
        // memory.
        gxGLBindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        gxGLEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
        glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
        glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    GLuint texture = 0;
};

// The threshold is fixed at 1 by init; a subclass lowers it to use the alpha test.
class ThresholdClippingNode : public GxClippingNode {
public:
    // The subclass writes the member directly, because the class offers no setter.
    void setThreshold(float value) { alphaThreshold = value; }
};

TEST_F(ClippingNodeTest, AlphaThresholdKeepsOnlyStencilPixelsAboveIt) {
    struct Case {
        float threshold;
        Rgba left;
        Rgba right;
    };
    // At threshold 1 the alpha test is not used, so the whole quad is stencil. At 0.5 only the
    // right texel (0.90) passes. At 0.95 neither passes, so nothing shows.
    const Case cases[] = {{1.0f, kGreen, kGreen}, {0.5f, kClear, kGreen}, {0.95f, kClear, kClear}};
    for (const Case& c : cases) {
        gl().clear(0, 0, 0, 0);
        auto* stencil = new TwoTexelNode();
        auto* child = new TwoTexelNode();
        // The child gets its own child, so the program has to reach two levels below the stencil.
        child->addChild(GxNode::create());
        auto* clip = new ThresholdClippingNode();
        // The subclass has no create, so init is called directly on the new object.
        ASSERT_TRUE(clip->init(stencil));
        clip->setThreshold(c.threshold);
        clip->addChild(fullWindow({0, 255, 0, 255}));
        // The child joins the stencil only after init and the threshold are set, so the check
        // below shows that the program reaches it at visit time.
        stencil->addChild(child);
        clip->visit();
        EXPECT_EQ(gl().pixel(10, 32), c.left) << c.threshold;
        EXPECT_EQ(gl().pixel(54, 32), c.right) << c.threshold;
        if (c.threshold < 1.0f) {
            // The alpha-test program reaches the stencil and everything below it.
            GxGLProgram* alphaTest =
                GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColorAlphaTest);
            EXPECT_EQ(stencil->getShaderProgram(), alphaTest);
            EXPECT_EQ(static_cast<GxNode*>(child->getChildren()->objectAtIndex(0))->getShaderProgram(),
                      alphaTest);
        }
        // The clipping node is released first, since it also holds a reference to the stencil.
        clip->release();
        child->release();
        stencil->release();
    }
}

TEST_F(ClippingNodeTest, WithoutStencilBitsChildrenAreDrawnUnclipped) {
    // A framebuffer with colour only, current when the first clipping node reads the bits.
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texture gets storage with no data; glClear below gives it defined contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    // The 10 x 10 stencil would clip here, but with no stencil bits the child is drawn across the
    // whole window.
    GxClippingNode* clip = GxClippingNode::create(rect(0, 0, 10, 10));
    clip->addChild(fullWindow({0, 255, 0, 255}));
    clip->visit();
    Rgba far;
    // Reads from the colour-only framebuffer, which is still bound.
    glReadPixels(50, 50, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &far);
    EXPECT_EQ(far, kGreen);

    // Rebinds the fixture's framebuffer before the temporary one is deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, gl().framebuffer());
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

// Records which test clipped it when it was drawn.
class ClipProbe : public GxLayerColor {
public:
    void draw() override {
        // Captures which clipping mechanism is enabled at the moment the content is drawn, then
        // draws as a normal layer.
        scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        stenciled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
        GxLayerColor::draw();
    }
    bool scissored = false;
    bool stenciled = false;
};

// A draw node's one axis-aligned rectangle, seen unturned, clips by the scissor: the same
// pixels as the stencil gives for the same rectangle drawn with a fifth point on an edge (which
// keeps it on the stencil's path).
TEST_F(ClippingNodeTest, OneUnturnedRectangleClipsByTheScissorToTheStencilsPixels) {
    struct Case {
        const char* name;
        GxRect rect;
        GxPoint position;
        float scale;
        float rotation;
        bool scissor;
    };
    const Case cases[] = {
        {"whole points", GxRect(8, 8, 20, 20), GxPoint(0, 0), 1, 0, true},
        {"fractional", GxRect(3.3f, 7.7f, 20.4f, 13.1f), GxPoint(0.25f, 0.6f), 1, 0, true},
        {"scaled and moved", GxRect(2.2f, 1.4f, 10.3f, 8.6f), GxPoint(5.55f, 9.2f), 1.7f, 0, true},
        {"partly off the window", GxRect(-10.2f, 40.3f, 30.1f, 60.4f), GxPoint(0, 0), 1, 0, true},
        {"turned", GxRect(10.2f, 10.3f, 20.1f, 20.4f), GxPoint(32, 0), 1, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GxRect& r = c.rect;
        std::vector<uint8_t> pixels[2];
        // Pass 0 uses the plain four corners, which can take the scissor. Pass 1 draws the same
        // rectangle with an extra midpoint on the bottom edge, inserted after the origin, which
        // keeps it on the stencil's path.
        for (int fivePoints = 0; fivePoints < 2; ++fivePoints) {
            std::vector<GxPoint> points = {r.origin, GxPoint(r.getMaxX(), r.getMinY()),
                                           GxPoint(r.getMaxX(), r.getMaxY()),
                                           GxPoint(r.getMinX(), r.getMaxY())};
            if (fivePoints)
                points.insert(points.begin() + 1, GxPoint(r.origin.x + r.size.width / 2, r.getMinY()));
            GxDrawNode* shape = GxDrawNode::create();
            shape->drawPolygon(points.data(), static_cast<unsigned>(points.size()), gxColor4F{1, 0, 0, 1}, 0,
                               gxColor4F{});
            // The stencil is a plain node whose only child is the draw node.
            GxNode* stencil = GxNode::create();
            stencil->addChild(shape);
            GxClippingNode* clip = GxClippingNode::create(stencil);
            clip->setPosition(c.position);
            clip->setScale(c.scale);
            clip->setRotation(c.rotation);
            auto* probe = new ClipProbe();
            // A 200 x 200 layer at (-50, -50) covers the window in every case, so clipping alone
            // decides which pixels turn green.
            probe->initWithColor({0, 255, 0, 255}, 200, 200);
            probe->setPosition(-50, -50);
            probe->autorelease();
            clip->addChild(probe);
            gl().clear(0, 0, 0, 0);
            clip->visit();
            pixels[fivePoints] = gl().readPixels();
            // An unturned four-point rectangle uses only the scissor. A five-point shape or a
            // turned rectangle uses only the stencil.
            EXPECT_EQ(probe->scissored, c.scissor && !fivePoints);
            EXPECT_EQ(probe->stenciled, !c.scissor || fivePoints);
            // Whichever path was taken, the scissor test is off once the visit ends.
            EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        }
        // Comparing the full read-back of both passes shows that the scissor rounds to exactly the
        // pixels the stencil keeps.
        EXPECT_TRUE(pixels[0] == pixels[1]) << "the scissor clips other pixels than the stencil";
        // A cleared surface is all zero bytes, so any 255 byte means something was drawn.
        EXPECT_NE(std::count(pixels[0].begin(), pixels[0].end(), 255), 0) << "nothing drawn";
    }
}

}  // namespace
}  // namespace gx
