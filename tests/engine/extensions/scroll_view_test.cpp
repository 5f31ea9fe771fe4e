// The scroll view driven as the game drives it: touches through a GL view and the director's
// touch dispatcher, frames through the director's main loop on a test clock, and drawing
// into an offscreen framebuffer whose pixels show what the scissor let through.
#include "engine/extensions/scroll_view.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/input/targeted_touch_handler.h"
#include "engine/base/input/touch_dispatcher.h"
#include "engine/base/text_utils.h"
#include "engine/platform/device.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

constexpr int kWidth = 192;
constexpr int kHeight = 128;

int64_t g_clockMicros = 0;

// The screen: design points are framebuffer pixels.
class ScreenView : public GxEGLViewProtocol {
public:
    ScreenView() {
        setFrameSize(kWidth, kHeight);
        setDesignResolutionSize(kWidth, kHeight, kResolutionExactFit);
    }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

class RecordingDelegate : public GxScrollViewDelegate {
public:
    void scrollViewDidScroll(GxScrollView* view) override {
        ++scrolls;
        offsets.push_back(view->getContentOffset());
    }
    void scrollViewDidZoom(GxScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
    std::vector<GxPoint> offsets;
};

// A plain one-by-one layer that claims every touch, to see what the scroll view lets through.
class ClaimingLayer : public GxLayer {
public:
    bool touchBegan(GxTouch*, GxEvent*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class ScrollViewTest : public kxtest::PixelGlTest {
protected:
    int width() const override { return kWidth; }
    int height() const override { return kHeight; }

    void SetUp() override {
        PixelGlTest::SetUp();
        // A pad at one pixel per point: 132 dots per inch, so the drag threshold is 5.775 points.
        GxDevice::setProfile(GxDeviceProfile{});
        g_clockMicros = 1000000;
        gxSetTimeSource([] {
            return GxTimeValue{g_clockMicros / 1000000, static_cast<int32_t>(g_clockMicros % 1000000)};
        });
        director = GxDirector::sharedDirector();
        director->setOpenGLView(&view);
        director->setProjection(GxDirector::kProjection2D);
        scene = GxScene::create();
        director->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        director->end();
        director->mainLoop();
        gxSetTimeSource({});
        PixelGlTest::TearDown();
    }

    void frame(double seconds = 1.0 / 60) {
        g_clockMicros += static_cast<int64_t>(seconds * 1e6 + 0.5);
        director->mainLoop();
    }

    // Touch phases at GL points (origin bottom left), as the platform would report them.
    void touch(void (GxEGLViewProtocol::*phase)(int, int[], float[], float[]), int id, float x, float y) {
        int ids[] = {id};
        float xs[] = {x};
        float ys[] = {kHeight - y};
        (view.*phase)(1, ids, xs, ys);
    }
    void begin(int id, float x, float y) { touch(&GxEGLViewProtocol::handleTouchesBegin, id, x, y); }
    void move(int id, float x, float y) { touch(&GxEGLViewProtocol::handleTouchesMove, id, x, y); }
    void end(int id, float x, float y) { touch(&GxEGLViewProtocol::handleTouchesEnd, id, x, y); }

    // A view of 160 x 64 at (16, 16) on the running scene, over content of the given size.
    GxScrollView* makeView(int direction, const GxSize& content, const GxPoint& offset) {
        GxScrollView* v = GxScrollView::create(GxSize(160, 64), nullptr);
        EXPECT_NE(v, nullptr);
        v->setPosition(GxPoint(16, 16));
        v->setDirection(direction);
        v->setContentSize(content);
        v->setDelegate(&recorder);
        scene->addChild(v);
        v->setContentOffset(offset, false);
        recorder = RecordingDelegate();
        return v;
    }

    ScreenView view;
    GxDirector* director = nullptr;
    GxScene* scene = nullptr;
    RecordingDelegate recorder;
};

TEST_F(ScrollViewTest, EveryChildLandsInTheContainerAnchoredAtItsCorner) {
    GxScrollView* v = GxScrollView::create(GxSize(160, 64), nullptr);
    ASSERT_NE(v, nullptr);
    GxNode* container = v->getContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getParent(), v);
    EXPECT_FALSE(container->isIgnoreAnchorPointForPosition());
    EXPECT_FLOAT_EQ(container->getAnchorPoint().x, 0);
    EXPECT_EQ(v->getDirection(), GxScrollViewDirectionBoth);
    EXPECT_TRUE(v->isBounceable());
    EXPECT_FLOAT_EQ(v->getViewSize().width, 160);
    EXPECT_FLOAT_EQ(v->getZoomScale(), 1);

    GxNode* a = GxNode::create();
    GxNode* b = GxNode::create();
    GxNode* c = GxNode::create();
    for (GxNode* n : {a, b, c}) {
        n->setAnchorPoint(GxPoint(0.5f, 0.5f));
        n->setIgnoreAnchorPointForPosition(true);
    }
    v->addChild(a);
    v->addChild(b, 3);
    v->addChild(c, -2, 7);
    for (GxNode* n : {a, b, c}) {
        EXPECT_EQ(n->getParent(), container);
        EXPECT_FALSE(n->isIgnoreAnchorPointForPosition());
        EXPECT_FLOAT_EQ(n->getAnchorPoint().x, 0);
        EXPECT_FLOAT_EQ(n->getAnchorPoint().y, 0);
    }
    EXPECT_EQ(b->getZOrder(), 3);
    EXPECT_EQ(container->getChildByTag(7), c);
    EXPECT_EQ(v->getChildrenCount(), 1u);

    // The bounce limits exist only once the content size is set through the view.
    EXPECT_FLOAT_EQ(v->getMaxInset().x, 0);
    EXPECT_FLOAT_EQ(v->getMinInset().y, 0);
    v->setContentSize(GxSize(400, 100));
    EXPECT_FLOAT_EQ(v->getContentSize().width, 400);
    EXPECT_FLOAT_EQ(container->getContentSize().height, 100);
    EXPECT_FLOAT_EQ(v->getMaxInset().x, 32);
    EXPECT_FLOAT_EQ(v->getMaxInset().y, 12.8f);
    EXPECT_FLOAT_EQ(v->getMinInset().x, 160 - 400 - 32);
    EXPECT_FLOAT_EQ(v->getMinInset().y, 64 - 100 - 12.8f);

    // A new view size is not taken into the limits.
    v->setViewSize(GxSize(100, 50));
    EXPECT_FLOAT_EQ(v->getMaxInset().x, 32);
    EXPECT_FLOAT_EQ(v->minContainerOffset().x, 100 - 400);

    GxScrollView* plain = new GxScrollView();
    ASSERT_TRUE(plain->init());
    EXPECT_FLOAT_EQ(plain->getViewSize().width, 200);
    EXPECT_FLOAT_EQ(plain->getViewSize().height, 200);
    plain->release();
}

TEST_F(ScrollViewTest, RegistersAsATargetedHandlerThatLetsTouchesThrough) {
    GxScrollView* v = makeView(GxScrollViewDirectionHorizontal, GxSize(1000, 64), GxPoint(-300, 0));
    v->setTouchPriority(-5);
    v->setTouchEnabled(false);
    v->setTouchEnabled(true);
    auto* handler = static_cast<GxTargetedTouchHandler*>(director->getTouchDispatcher()->findHandler(
        director->getTouchDispatcher()->getTargetedHandlers(), v));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -5);
    EXPECT_FALSE(handler->isSwallowsTouches());

    auto* behind = new ClaimingLayer();
    behind->init();
    behind->autorelease();
    behind->setTouchMode(kGxTouchesOneByOne);
    behind->setTouchEnabled(true);
    scene->addChild(behind);

    begin(1, 100, 40);
    EXPECT_TRUE(v->isDragging());
    EXPECT_EQ(behind->began, 1);
    end(1, 100, 40);
    EXPECT_FALSE(v->isDragging());

    // Outside the view: not claimed.
    begin(2, 100, 100);
    EXPECT_FALSE(v->isDragging());
    move(2, 50, 100);
    end(2, 50, 100);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -300);
    EXPECT_EQ(behind->began, 2);

    // Invisible: not claimed either.
    v->setVisible(false);
    begin(3, 100, 40);
    EXPECT_FALSE(v->isDragging());
    end(3, 100, 40);
    v->setVisible(true);

    // Switching touches off forgets the drag under way.
    begin(4, 100, 40);
    move(4, 90, 40);
    EXPECT_TRUE(v->isTouchMoved());
    v->setTouchEnabled(false);
    EXPECT_FALSE(v->isDragging());
    EXPECT_FALSE(v->isTouchMoved());
    end(4, 90, 40);
}

TEST_F(ScrollViewTest, DragStartsPastTheThresholdWithoutAJump) {
    GxScrollView* v = makeView(GxScrollViewDirectionHorizontal, GxSize(1000, 64), GxPoint(-300, 0));

    begin(1, 150, 40);
    EXPECT_TRUE(v->isDragging());
    EXPECT_FALSE(v->isTouchMoved());
    // 5 points is below 7/160 inch at 132 dots per inch: nothing happens.
    move(1, 145, 40);
    EXPECT_FALSE(v->isTouchMoved());
    EXPECT_EQ(recorder.scrolls, 0);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -300);
    // 7 points from where the finger came down: the drag starts, by nothing yet.
    move(1, 143, 40);
    EXPECT_TRUE(v->isTouchMoved());
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -300);
    EXPECT_EQ(recorder.scrolls, 1);
    // From then on the content follows the finger, horizontally only.
    move(1, 123, 55);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -320);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 0);
    move(1, 100, 30);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -343);
    EXPECT_FLOAT_EQ(v->getScrollDistance().x, -23);
    EXPECT_FLOAT_EQ(v->getScrollDistance().y, 0);
    EXPECT_EQ(recorder.scrolls, 3);
    // A second finger is refused once the first one has moved.
    begin(2, 60, 40);
    move(2, 80, 50);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -343);
    end(2, 80, 50);
    end(1, 100, 30);
    EXPECT_FALSE(v->isDragging());
}

TEST_F(ScrollViewTest, DirectionDecidesWhichPartOfADragCounts) {
    struct Case {
        int direction;
        GxPoint expected;
    };
    const Case cases[] = {
        {GxScrollViewDirectionHorizontal, {-320, -300}},
        {GxScrollViewDirectionVertical, {-300, -285}},
        {GxScrollViewDirectionBoth, {-320, -285}},
    };
    int id = 1;
    for (const Case& c : cases) {
        GxScrollView* v = makeView(c.direction, GxSize(1000, 1000), GxPoint(-300, -300));
        begin(id, 100, 40);
        move(id, 92, 48);  // past the threshold along either axis
        move(id, 72, 63);
        EXPECT_FLOAT_EQ(v->getContentOffset().x, c.expected.x) << c.direction;
        EXPECT_FLOAT_EQ(v->getContentOffset().y, c.expected.y) << c.direction;
        end(id, 72, 63);
        v->removeFromParentAndCleanup(true);
        ++id;
    }
}

// Past the left end, or further left than twice the design width, the content moves at 0.4
// of the finger's speed.
TEST_F(ScrollViewTest, DragMeetsResistancePastTheEnds) {
    struct Case {
        float startX;
        float fingerDx;
        float expectedX;
    };
    const Case cases[] = {
        {10, 100, 50},     // pulled past its left end
        {-400, 50, -380},  // beyond -2 x 192
        {-100, 50, -50},   // in between: full speed
    };
    int id = 1;
    for (const Case& c : cases) {
        GxScrollView* v = makeView(GxScrollViewDirectionHorizontal, GxSize(2000, 64), GxPoint(c.startX, 0));
        begin(id, 30, 40);
        move(id, 50, 40);
        ASSERT_TRUE(v->isTouchMoved()) << c.startX;
        ASSERT_FLOAT_EQ(v->getContentOffset().x, c.startX);
        move(id, 50 + c.fingerDx, 40);
        EXPECT_FLOAT_EQ(v->getContentOffset().x, c.expectedX) << c.startX;
        end(id, 50 + c.fingerDx, 40);
        v->removeFromParentAndCleanup(true);
        ++id;
    }
}

// After the finger lifts, the content keeps going; each frame moves 0.95 times as far as the
// frame before, until a step is at most a point.
TEST_F(ScrollViewTest, CoastingSlowsByFivePercentAFrameUntilAPointAFrame) {
    GxScrollView* v = makeView(GxScrollViewDirectionHorizontal, GxSize(1000, 64), GxPoint(-200, 0));
    begin(1, 150, 40);
    move(1, 140, 40);
    move(1, 120, 40);
    move(1, 100, 40);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -240);
    end(1, 100, 40);

    // The same arithmetic the view does: position, then speed.
    std::vector<float> expected;
    float x = -240, speed = -20;
    do {
        x += speed;
        speed *= 0.95f;
        expected.push_back(x);
    } while (std::fabs(speed) > 1);
    ASSERT_EQ(expected.size(), 59u);

    std::vector<float> seen;
    for (int i = 0; i < 120; ++i) {
        frame();
        const float now = v->getContentOffset().x;
        if (now != (seen.empty() ? -240.0f : seen.back())) seen.push_back(now);
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], expected[i]) << i;
    EXPECT_NEAR((seen[2] - seen[1]) / (seen[1] - seen[0]), 0.95f, 1e-5);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 0);

    // Without bounce limits (no content size set through the view) the other axis sits on
    // its limit, and coasting stops after one step.
    GxScrollView* bare = GxScrollView::create(GxSize(160, 64), nullptr);
    bare->setPosition(GxPoint(16, 16));
    bare->setDirection(GxScrollViewDirectionHorizontal);
    bare->getContainer()->setContentSize(GxSize(1000, 64));
    scene->addChild(bare);
    bare->setContentOffset(GxPoint(-300, 0), false);
    v->removeFromParentAndCleanup(true);
    begin(2, 150, 40);
    move(2, 140, 40);
    move(2, 120, 40);
    end(2, 120, 40);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FLOAT_EQ(bare->getContentOffset().x, -340);
}

TEST_F(ScrollViewTest, ContentPulledPastItsEndSpringsBack) {
    GxScrollView* v = makeView(GxScrollViewDirectionHorizontal, GxSize(400, 64), GxPoint(0, 0));
    begin(1, 40, 40);
    move(1, 50, 40);
    move(1, 80, 40);  // from 0: full speed, to 30
    move(1, 90, 40);  // past the end: 0.4 of 10
    EXPECT_FLOAT_EQ(v->getContentOffset().x, 34);
    end(1, 90, 40);

    // One coasting step (to 38, beyond the 32-point bounce limit) ends the coast, and a
    // 0.2 s move takes the content back to its end.
    float furthest = 0;
    for (int i = 0; i < 4; ++i) {
        frame();
        furthest = std::max(furthest, v->getContentOffset().x);
    }
    EXPECT_FLOAT_EQ(furthest, 38);
    EXPECT_GT(v->getContentOffset().x, 0);
    EXPECT_LT(v->getContentOffset().x, 38);
    const int scrollsMidway = recorder.scrolls;
    for (int i = 0; i < 15; ++i) frame();
    EXPECT_FLOAT_EQ(v->getContentOffset().x, 0);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 0);
    // Every animated frame was reported; then the reports stop.
    EXPECT_GT(recorder.scrolls, scrollsMidway + 5);
    const int settled = recorder.scrolls;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(recorder.scrolls, settled);
}

TEST_F(ScrollViewTest, ViewThatDoesNotBounceKeepsItsContentWithinTheLimits) {
    struct Case {
        float contentWidth;
        GxPoint requested;
        float expectedX;
    };
    const Case cases[] = {
        {400, {20, 0}, 0},
        {400, {-500, 0}, -240},
        {400, {-100, 0}, -100},
        // Narrower than the view: always at view width minus content width.
        {100, {-30, 0}, 60},
        {100, {50, 0}, 60},
    };
    for (const Case& c : cases) {
        GxScrollView* v =
            makeView(GxScrollViewDirectionHorizontal, GxSize(c.contentWidth, 64), GxPoint(0, 0));
        v->setBounceable(false);
        v->setContentOffset(c.requested, false);
        EXPECT_FLOAT_EQ(v->getContentOffset().x, c.expectedX) << c.contentWidth << " " << c.requested.x;
        v->removeFromParentAndCleanup(true);
    }

    // A flick towards the far end: never shown beyond it, in any frame.
    GxScrollView* v = makeView(GxScrollViewDirectionHorizontal, GxSize(400, 64), GxPoint(-200, 0));
    v->setBounceable(false);
    begin(1, 150, 40);
    move(1, 140, 40);
    move(1, 110, 40);
    move(1, 80, 40);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -240);
    end(1, 80, 40);
    for (int i = 0; i < 20; ++i) {
        frame();
        EXPECT_GE(v->getContentOffset().x, -240) << i;
    }
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -240);
}

// Two fingers that come down on one spot give a pinch length of 0 to start from; the zoom
// waits until they part instead of dividing by it.
TEST_F(ScrollViewTest, PinchFromOneSpotStaysFiniteAndReportsTheZoom) {
    GxScrollView* v = makeView(GxScrollViewDirectionBoth, GxSize(1000, 1000), GxPoint(-300, -300));
    begin(1, 100, 40);
    begin(2, 100, 40);
    EXPECT_FALSE(v->isDragging());

    // Still together: nothing to measure, no zoom.
    move(1, 100, 40);
    move(2, 100, 40);
    EXPECT_EQ(recorder.zooms, 0);
    EXPECT_EQ(recorder.scrolls, 0);
    EXPECT_TRUE(std::isfinite(v->getZoomScale()));
    EXPECT_FLOAT_EQ(v->getZoomScale(), 1);

    // Apart: 30 points, the reference; then 60 points, a pinch to twice the size, which the
    // limits (1 to 1) hold at 1, and which is still reported.
    move(2, 130, 40);
    EXPECT_EQ(recorder.zooms, 0);
    move(2, 160, 40);
    EXPECT_EQ(recorder.zooms, 1);
    EXPECT_EQ(recorder.scrolls, 1);
    EXPECT_FLOAT_EQ(v->getZoomScale(), 1);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -300);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, -300);

    end(1, 100, 40);
    end(2, 160, 40);
    EXPECT_FALSE(v->isDragging());
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -300);
}

TEST_F(ScrollViewTest, AnimatedOffsetReportsEveryFrameUntilItArrives) {
    GxScrollView* v = makeView(GxScrollViewDirectionBoth, GxSize(1000, 1000), GxPoint(0, 0));
    v->setContentOffset(GxPoint(-50, -20), true);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, 0);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -50);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, -20);
    EXPECT_GE(recorder.scrolls, 10);
    ASSERT_FALSE(recorder.offsets.empty());
    EXPECT_FLOAT_EQ(recorder.offsets.back().x, -50);
    const int done = recorder.scrolls;
    frame();
    EXPECT_EQ(recorder.scrolls, done);
}

class ScrollViewDrawTest : public ScrollViewTest {
protected:
    static GxLayerColor* block(const gxColor4B& colour, float x, float y, float w, float h) {
        GxLayerColor* layer = GxLayerColor::create(colour);
        layer->setContentSize(GxSize(w, h));
        layer->setPosition(GxPoint(x, y));
        return layer;
    }
    const Rgba black{0, 0, 0, 255};
    const Rgba red{255, 0, 0, 255};
    const Rgba green{0, 255, 0, 255};
    const Rgba blue{0, 0, 255, 255};
};

TEST_F(ScrollViewDrawTest, ContentOutsideTheViewIsCut) {
    GxScrollView* v = GxScrollView::create(GxSize(64, 48), nullptr);
    v->setPosition(GxPoint(16, 16));
    v->addChild(block({255, 0, 0, 255}, -40, -40, 300, 300));
    v->addChild(block({0, 255, 0, 255}, 10, 10, 20, 20), 1);
    scene->addChild(v);
    frame();
    // The window is [16, 80) x [16, 64).
    EXPECT_EQ(gl().pixel(16, 16), red);
    EXPECT_EQ(gl().pixel(79, 63), red);
    EXPECT_EQ(gl().pixel(15, 16), black);
    EXPECT_EQ(gl().pixel(16, 15), black);
    EXPECT_EQ(gl().pixel(80, 63), black);
    EXPECT_EQ(gl().pixel(79, 64), black);
    EXPECT_EQ(gl().pixel(150, 100), black);
    EXPECT_EQ(gl().pixel(26, 26), green);
    EXPECT_EQ(gl().pixel(45, 45), green);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    // Scrolled, the green square sits at [6, 26) x [56, 76) and shows only inside the window.
    v->setContentOffset(GxPoint(-20, 30), false);
    frame();
    EXPECT_EQ(gl().pixel(16, 56), green);
    EXPECT_EQ(gl().pixel(25, 63), green);
    EXPECT_EQ(gl().pixel(15, 60), black);
    EXPECT_EQ(gl().pixel(20, 64), black);
    EXPECT_EQ(gl().pixel(26, 60), red);
}

// An outer window [16, 80) x [16, 64); an inner one placed 48, 32 into the outer content,
// [64, 128) x [48, 96) on screen. The inner content shows only in [64, 80) x [48, 64), and
// what the outer view draws after the inner one is clipped by the outer window again.
TEST_F(ScrollViewDrawTest, NestedViewClipsToTheIntersection) {
    GxScrollView* outer = GxScrollView::create(GxSize(64, 48), nullptr);
    outer->setPosition(GxPoint(16, 16));
    outer->addChild(block({255, 0, 0, 255}, -40, -40, 300, 300), -1);
    GxScrollView* inner = GxScrollView::create(GxSize(64, 48), nullptr);
    inner->setPosition(GxPoint(48, 32));
    inner->addChild(block({0, 255, 0, 255}, -100, -100, 400, 400));
    outer->addChild(inner, 0);
    outer->addChild(block({0, 0, 255, 255}, 0, 0, 150, 8), 1);
    scene->addChild(outer);
    frame();

    EXPECT_EQ(gl().pixel(64, 48), green);
    EXPECT_EQ(gl().pixel(79, 63), green);
    EXPECT_EQ(gl().pixel(63, 50), red);
    EXPECT_EQ(gl().pixel(70, 47), red);
    EXPECT_EQ(gl().pixel(80, 50), black);  // inside the inner window only
    EXPECT_EQ(gl().pixel(70, 64), black);
    EXPECT_EQ(gl().pixel(100, 80), black);
    EXPECT_EQ(gl().pixel(30, 30), red);
    // Drawn after the inner view: back to the outer window, not unclipped.
    EXPECT_EQ(gl().pixel(16, 16), blue);
    EXPECT_EQ(gl().pixel(79, 23), blue);
    EXPECT_EQ(gl().pixel(80, 20), black);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// A nested window wholly outside its parent's shows nothing, even where its content strays
// into the parent's window.
TEST_F(ScrollViewDrawTest, NestedViewOutsideItsParentShowsNothing) {
    GxScrollView* outer = GxScrollView::create(GxSize(64, 48), nullptr);
    outer->setPosition(GxPoint(16, 16));
    outer->addChild(block({255, 0, 0, 255}, -40, -40, 300, 300), -1);
    GxScrollView* inner = GxScrollView::create(GxSize(40, 40), nullptr);
    inner->setPosition(GxPoint(100, 0));  // [116, 156) on screen
    inner->addChild(block({0, 255, 0, 255}, -150, -50, 400, 400));
    outer->addChild(inner, 0);
    outer->addChild(block({0, 0, 255, 255}, 0, 0, 150, 8), 1);
    scene->addChild(outer);
    frame();

    for (int x = 16; x < 80; x += 9) {
        EXPECT_EQ(gl().pixel(x, 40), red) << x;
        EXPECT_EQ(gl().pixel(x, 20), blue) << x;
    }
    EXPECT_EQ(gl().pixel(130, 30), black);
    EXPECT_EQ(gl().pixel(90, 20), black);
}

}  // namespace
}  // namespace gx
