/*
 * Tests a GxEGLViewProtocol through a minimal subclass whose platform hooks do nothing. The first
 * tests call setFrameSize and setDesignResolutionSize on a 2436 x 1125 frame, then read back the
 * scales, viewport rectangle, visible area and the director's window size. The touch tests feed
 * platform ids through handleTouchesBegin, Move, End and Cancel into a recording delegate. They
 * check the slot ids, design-point positions and reference counts the delegate receives. The GL
 * tests run on a real context and check the pixel viewport and scissor boxes the view sets, and
 * what a director frame paints in the bars outside the design area.
 */
#include "engine/scene/egl_view_protocol.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/input/egl_touch_delegate.h"
#include "engine/base/input/touch.h"
#include "engine/base/set.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "tests/support/gl_context.h"

using namespace gx;

namespace {

// Fills the abstract platform hooks with no-ops and reports GL as ready, so the protocol's own
// geometry and touch logic run without a window.
class ProtocolView : public GxEGLViewProtocol {
public:
    // The frame size is the pixel surface that every later design-resolution call is fitted into.
    ProtocolView(float width, float height) { setFrameSize(width, height); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// One delegate callback: its phase name and, index for index, each touch's slot id and view point.
struct Phase {
    std::string kind;
    std::vector<int> ids;
    std::vector<GxPoint> points;
};

// Records each phase with the touches' slot ids and view points, in slot order.
class RecordingDelegate : public EGLTouchDelegate {
public:
    void touchesBegan(GxSet* set, GxEvent*) override { add("began", set); }
    void touchesMoved(GxSet* set, GxEvent*) override { add("moved", set); }
    void touchesEnded(GxSet* set, GxEvent*) override { add("ended", set); }
    void touchesCancelled(GxSet* set, GxEvent*) override { add("cancelled", set); }

    std::vector<Phase> phases;
    std::vector<GxTouch*> lastTouches;

private:
    void add(const char* kind, GxSet* set) {
        Phase phase{kind, {}, {}};
        std::vector<GxTouch*> touches;
        for (GxObject* object : *set) touches.push_back(static_cast<GxTouch*>(object));
        // Sorted by slot id so tests can compare ids as a fixed list, whatever order the set
        // yields them in.
        std::sort(touches.begin(), touches.end(),
                  [](GxTouch* a, GxTouch* b) { return a->getId() < b->getId(); });
        for (GxTouch* t : touches) {
            phase.ids.push_back(t->getId());
            phase.points.push_back(t->getViewPoint());
        }
        // Kept so a test can inspect a touch's previous and start points after the callback
        // returns.
        lastTouches = touches;
        phases.push_back(phase);
    }
};

// Sends all the given platform ids in one call, each at the same (x, y) frame position; move and
// end below do the same for their phases.
void begin(GxEGLViewProtocol& view, std::vector<int> ids, float x = 0, float y = 0) {
    std::vector<float> xs(ids.size(), x), ys(ids.size(), y);
    view.handleTouchesBegin(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}
void move(GxEGLViewProtocol& view, std::vector<int> ids, float x = 0, float y = 0) {
    std::vector<float> xs(ids.size(), x), ys(ids.size(), y);
    view.handleTouchesMove(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}
void end(GxEGLViewProtocol& view, std::vector<int> ids, float x = 0, float y = 0) {
    std::vector<float> xs(ids.size(), x), ys(ids.size(), y);
    view.handleTouchesEnd(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

}  // namespace

TEST(EGLViewProtocol, ResolutionPoliciesOnAWideFrame) {
    // Each row applies one policy to 1024 x 768 on a 2436 x 1125 frame, where 2436 / 1024 =
    // 2.37890625 and 1125 / 768 = 1.46484375. Policy 0 scales each axis by its own ratio. Policy 1
    // takes the larger ratio, so 768 x 2.3789 = 1827 overhangs from (1125 - 1827) / 2 = -351, and
    // 1125 / 2.3789 = 472.906 design points stay visible from y = 147.547. Policy 2 takes the
    // smaller ratio: 1024 x 1.4648 = 1500 wide, centred at (2436 - 1500) / 2 = 468.
    const struct {
        int policy;
        float scaleX, scaleY;
        GxSize design;
        GxRect viewPort;
        GxSize visibleSize;
        GxPoint visibleOrigin;
    } cases[] = {
        {0, 2.37890625f, 1.46484375f, {1024, 768}, {0, 0, 2436, 1125}, {1024, 768}, {0, 0}},
        {1, 2.37890625f, 2.37890625f, {1024, 768}, {0, -351, 2436, 1827}, {1024, 472.906f}, {0, 147.547f}},
        {2, 1.46484375f, 1.46484375f, {1024, 768}, {468, 0, 1500, 1125}, {1024, 768}, {0, 0}},
        {3, 1.46484375f, 1.46484375f, {1663, 768}, {-0.0176f, 0, 2436.035f, 1125}, {1663, 768}, {0, 0}},
        {4, 2.37890625f, 2.37890625f, {1024, 473}, {0, -0.111f, 2436, 1125.223f}, {1024, 473}, {0, 0}},
    };
    // Policies 3 and 4 keep one ratio and widen the other design extent to fill the frame. 2436 /
    // 1.4648 = 1662.98 becomes 1663, whose 2436.035-pixel viewport starts at -0.0176. 1125 /
    // 2.3789 = 472.9 becomes 473, giving a viewport 1125.223 pixels tall.
    for (const auto& c : cases) {
        // A fresh view per row, so no row sees another row's view state; the director, however, is
        // shared.
        ProtocolView view(2436, 1125);
        view.setDesignResolutionSize(1024, 768, c.policy);
        SCOPED_TRACE(testing::Message() << "policy " << c.policy);
        EXPECT_EQ(view.getResolutionPolicy(), c.policy);
        EXPECT_FLOAT_EQ(view.getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view.getScaleY(), c.scaleY);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, c.design.width);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, c.design.height);
        EXPECT_NEAR(view.getViewPortRect().origin.x, c.viewPort.origin.x, 1e-3f);
        EXPECT_NEAR(view.getViewPortRect().origin.y, c.viewPort.origin.y, 1e-3f);
        EXPECT_NEAR(view.getViewPortRect().size.width, c.viewPort.size.width, 1e-3f);
        EXPECT_NEAR(view.getViewPortRect().size.height, c.viewPort.size.height, 1e-3f);
        EXPECT_NEAR(view.getVisibleSize().width, c.visibleSize.width, 1e-3f);
        EXPECT_NEAR(view.getVisibleSize().height, c.visibleSize.height, 1e-3f);
        EXPECT_NEAR(view.getVisibleOrigin().x, c.visibleOrigin.x, 1e-3f);
        EXPECT_NEAR(view.getVisibleOrigin().y, c.visibleOrigin.y, 1e-3f);
        // The director lays out in the design size.
        EXPECT_FLOAT_EQ(GxDirector::sharedDirector()->getWinSize().width, c.design.width);
        EXPECT_FLOAT_EQ(GxDirector::sharedDirector()->getWinSize().height, c.design.height);
    }
}

// A zero width or height is rejected outright. The policy stays unknown, the scale stays 1, the
// design size stays the frame size from the constructor, the viewport stays empty, and the
// director is not resized.
TEST(EGLViewProtocol, ZeroDesignExtentChangesNothing) {
    ProtocolView view(2436, 1125);
    // A marker size, so an untouched window size can be told apart from one the view set.
    GxDirector::sharedDirector()->setWinSizeInPoints(GxSize(5, 5));
    for (auto size : {GxSize(0, 768), GxSize(1024, 0)}) {
        view.setDesignResolutionSize(size.width, size.height, kResolutionNoBorder);
        EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnKnown);
        EXPECT_FLOAT_EQ(view.getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, 2436.0f);
        EXPECT_FLOAT_EQ(view.getViewPortRect().size.width, 0.0f);
        EXPECT_FLOAT_EQ(GxDirector::sharedDirector()->getWinSize().width, 5.0f);
    }
}

// After a ShowAll fit, a new frame size replaces the design size but keeps the scale, viewport and
// policy computed for the 2436 x 1125 frame.
TEST(EGLViewProtocol, FrameSizeResetsTheDesignSizeOnly) {
    ProtocolView view(2436, 1125);
    view.setDesignResolutionSize(1024, 768, kResolutionShowAll);
    view.setFrameSize(800, 600);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, 800.0f);
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.46484375f);
    EXPECT_FLOAT_EQ(view.getViewPortRect().origin.x, 468.0f);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionShowAll);
}

// Empty and null names are ignored and the previous name is kept; a longer name is cut to its
// first 50 characters.
TEST(EGLViewProtocol, ViewNameKeepsUpToFiftyCharacters) {
    ProtocolView view(10, 10);
    view.setViewName("first");
    view.setViewName("");
    view.setViewName(nullptr);
    EXPECT_STREQ(view.getViewName(), "first");
    const std::string longName(80, 'n');
    view.setViewName(longName.c_str());
    EXPECT_EQ(std::string(view.getViewName()), std::string(50, 'n'));
}

// With NoBorder the viewport starts at y = -351 with scale 2.37890625. A frame point therefore
// maps to x / 2.3789 and (y + 351) / 2.3789 design points, so y grows downward with frame y.
TEST(EGLViewProtocol, TouchesArriveInDesignPointsYDownward) {
    ProtocolView view(2436, 1125);
    view.setDesignResolutionSize(1024, 768, kResolutionNoBorder);
    RecordingDelegate delegate;
    view.setTouchDelegate(&delegate);
    begin(view, {77}, 0, 0);
    ASSERT_EQ(delegate.phases.size(), 1u);
    EXPECT_NEAR(delegate.phases[0].points[0].x, 0.0f, 1e-3f);
    // (0 + 351) / 2.3789 = 147.547, the top edge of the visible area.
    EXPECT_NEAR(delegate.phases[0].points[0].y, 147.547f, 1e-3f);

    move(view, {77}, 2436, 1125);
    ASSERT_EQ(delegate.phases.size(), 2u);
    GxTouch* touch = delegate.lastTouches[0];
    EXPECT_NEAR(touch->getViewPoint().x, 1024.0f, 1e-3f);
    // (1125 + 351) / 2.3789 = 620.453, and 2436 / 2.3789 = 1024.
    EXPECT_NEAR(touch->getViewPoint().y, 620.453f, 1e-3f);
    // The move keeps the begin point as both the previous point and the start point.
    EXPECT_NEAR(touch->getPreviousViewPoint().y, 147.547f, 1e-3f);
    EXPECT_NEAR(touch->getStartViewPoint().y, 147.547f, 1e-3f);
    end(view, {77}, 2436, 1125);
}

// Platform ids are mapped onto slot ids 0 to 4, and the delegate only ever sees slot ids.
TEST(EGLViewProtocol, AtMostFiveTouchesAndSlotsAreReusedLowestFirst) {
    ProtocolView view(100, 100);
    RecordingDelegate delegate;
    view.setTouchDelegate(&delegate);

    // Six fingers in one call: the first five take slots 0 to 4, and the sixth, id 15, gets none.
    begin(view, {10, 11, 12, 13, 14, 15});
    ASSERT_EQ(delegate.phases.size(), 1u);
    EXPECT_EQ(delegate.phases[0].ids, (std::vector<int>{0, 1, 2, 3, 4}));

    // The sixth finger is never reported: not when it moves, not when it ends.
    move(view, {15});
    EXPECT_EQ(delegate.phases.size(), 1u);
    // Ending an untracked id still dispatches an ended phase, with an empty set.
    end(view, {15});
    EXPECT_EQ(delegate.phases.back().kind, "ended");
    EXPECT_TRUE(delegate.phases.back().ids.empty());

    // A platform id that is still tracked does not begin again.
    const size_t before = delegate.phases.size();
    begin(view, {12});
    EXPECT_EQ(delegate.phases.size(), before);

    // Freed slots are taken lowest first.
    end(view, {10, 12});
    EXPECT_EQ(delegate.phases.back().ids, (std::vector<int>{0, 2}));
    // With slots 0 and 2 free, id 20 takes slot 0 and id 21 then takes slot 2.
    begin(view, {20});
    EXPECT_EQ(delegate.phases.back().ids, (std::vector<int>{0}));
    begin(view, {21});
    EXPECT_EQ(delegate.phases.back().ids, (std::vector<int>{2}));

    // Cancel, like end, takes all ids in one call. Ids 11, 13, 14, 20 and 21 hold every slot, so
    // the cancelled set has all five.
    view.handleTouchesCancel(5, std::vector<int>{11, 13, 14, 20, 21}.data(), std::vector<float>(5).data(),
                             std::vector<float>(5).data());
    EXPECT_EQ(delegate.phases.back().kind, "cancelled");
    EXPECT_EQ(delegate.phases.back().ids, (std::vector<int>{0, 1, 2, 3, 4}));
}

// A move of an id that never began dispatches nothing, while its end still dispatches an empty
// ended phase.
TEST(EGLViewProtocol, UnknownIdsMoveNothingButStillEnd) {
    ProtocolView view(100, 100);
    RecordingDelegate delegate;
    view.setTouchDelegate(&delegate);
    move(view, {99});
    EXPECT_TRUE(delegate.phases.empty());
    end(view, {99});
    ASSERT_EQ(delegate.phases.size(), 1u);
    EXPECT_EQ(delegate.phases[0].kind, "ended");
    EXPECT_TRUE(delegate.phases[0].ids.empty());
}

// During the ended callback the dispatched set is the touch's only owner, and the view has let go
// of it once dispatch returns.
TEST(EGLViewProtocol, EndedTouchLivesUntilItsDispatchEnds) {
    ProtocolView view(100, 100);
    struct Keeper : RecordingDelegate {
        void touchesEnded(GxSet* set, GxEvent* event) override {
            GxTouch* touch = static_cast<GxTouch*>(set->anyObject());
            // Only the set holds it now.
            refsDuringEnd = touch->referenceCount;
            // Retained so the touch outlives the set and its count can be read after dispatch.
            touch->retain();
            kept = touch;
            RecordingDelegate::touchesEnded(set, event);
        }
        unsigned refsDuringEnd = 0;
        GxTouch* kept = nullptr;
    } delegate;
    view.setTouchDelegate(&delegate);
    begin(view, {1}, 3, 4);
    end(view, {1}, 5, 6);
    ASSERT_NE(delegate.kept, nullptr);
    EXPECT_EQ(delegate.refsDuringEnd, 1u);
    // Only the delegate's retain is left, so the view holds no reference of its own after the end.
    EXPECT_EQ(delegate.kept->referenceCount, 1u);
    // The ended touch carries the end position; with no design resolution set, frame and view
    // points coincide here.
    EXPECT_FLOAT_EQ(delegate.kept->getViewPoint().x, 5.0f);
    delegate.kept->release();
}

namespace {

// A GL fixture with a 96 x 64 pixel surface, the same size as the frames the views below are
// given.
class EGLViewProtocolGlTest : public kxtest::GlTest {
protected:
    int width() const override { return 96; }
    int height() const override { return 64; }
};

}  // namespace

TEST_F(EGLViewProtocolGlTest, ViewportAndScissorAreSetInDesignPoints) {
    // A 96 x 64 frame showing a 48 x 48 design with bars: scale 4/3, origin (16, 0).
    ProtocolView view(96, 64);
    // The scale is min(96 / 48, 64 / 48) = 4/3, so the design fills 64 x 64 pixels centred at (96
    // - 64) / 2 = 16.
    view.setDesignResolutionSize(48, 48, kResolutionShowAll);
    ASSERT_FLOAT_EQ(view.getViewPortRect().origin.x, 16.0f);

    // Each design rect is paired with the GL box it must become: x = 16 + 4/3 * x, y = 4/3 * y,
    // and sizes times 4/3. For (3, 6, 12, 9) that gives (20, 8, 16, 12).
    const struct {
        GxRect points;
        GLint pixels[4];
    } cases[] = {
        {{0, 0, 48, 48}, {16, 0, 64, 64}},
        {{3, 6, 12, 9}, {20, 8, 16, 12}},
        {{1, 1, 1, 1}, {17, 1, 1, 1}},  // 1.33 truncates toward zero
    };
    for (const auto& c : cases) {
        const GxRect& r = c.points;
        // The viewport and the scissor box are each compared against the same expected pixels.
        view.setViewPortInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
        GLint box[4] = {};
        glGetIntegerv(GL_VIEWPORT, box);
        EXPECT_EQ(std::vector<GLint>(box, box + 4), std::vector<GLint>(c.pixels, c.pixels + 4));

        view.setScissorInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(std::vector<GLint>(box, box + 4), std::vector<GLint>(c.pixels, c.pixels + 4));
    }

    // The scissor box reads back in design points.
    view.setScissorInPoints(3, 6, 12, 9);
    const GxRect back = view.getScissorRect();
    EXPECT_FLOAT_EQ(back.origin.x, 3.0f);
    EXPECT_FLOAT_EQ(back.origin.y, 6.0f);
    EXPECT_FLOAT_EQ(back.size.width, 12.0f);
    EXPECT_FLOAT_EQ(back.size.height, 9.0f);

    // isScissorEnabled follows the GL scissor-test state as toggled directly below.
    EXPECT_FALSE(view.isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view.isScissorEnabled());
    glDisable(GL_SCISSOR_TEST);
}

// A whole director frame must clear the full surface, bars included, and leave the viewport on the
// design area.
TEST_F(EGLViewProtocolGlTest, DirectorFramesClearTheSurfaceAndSetTheViewport) {
    ProtocolView view(96, 64);
    GxDirector* director = GxDirector::sharedDirector();
    // Red first, so any pixel the frame left unwritten would show.
    gl().clear(1.0f, 0.0f, 0.0f, 1.0f);
    director->setOpenGLView(&view);
    // Applies the GL defaults, the default clear colour among them.
    view.setDesignResolutionSize(48, 48, kResolutionShowAll);
    director->runWithScene(GxScene::create());
    director->mainLoop();
    // The frame cleared the whole surface to the default clear colour, opaque black.
    EXPECT_EQ(gl().pixel(2, 2), (kxtest::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(gl().pixel(90, 60), (kxtest::Rgba{0, 0, 0, 255}));
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    // The design viewport from the 4/3 ShowAll fit.
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{16, 0, 64, 64}));

    // Ends the director and runs one more loop before the view on the stack is destroyed.
    director->end();
    director->mainLoop();
}

// Bars beside or above and below the design area take the border colour, the design area the
// clear colour; a frame the design area covers has no bars. Scissor and clear colour stay.
TEST_F(EGLViewProtocolGlTest, BarsOutsideTheDesignAreaTakeTheBorderColour) {
    // border is the colour set below, in bytes; black is the default clear colour.
    const kxtest::Rgba border{40, 30, 50, 255}, black{0, 0, 0, 255};
    // Each row is a design size and policy on the 96 x 64 frame, with sample pixels that must be
    // bars and pixels that must lie inside the design area. 48 x 48 ShowAll fills x 16 to 79. 96 x
    // 32 ShowAll has scale 1 and fills y 16 to 47. 48 x 48 NoBorder scales by 2 and overhangs.
    const struct {
        float designW, designH;
        int policy;
        std::vector<std::pair<int, int>> bars, inside;
    } cases[] = {
        {48, 48, kResolutionShowAll, {{2, 30}, {93, 30}}, {{16, 2}, {79, 62}}},  // pillarbox
        {96, 32, kResolutionShowAll, {{40, 2}, {40, 61}}, {{2, 16}, {93, 47}}},  // letterbox
        {48, 48, kResolutionNoBorder, {}, {{0, 0}, {95, 63}}},                   // overhang
        {96, 64, kResolutionShowAll, {}, {{0, 0}, {95, 63}}},                    // exact
    };
    TestView view(96, 64);
    GxDirector* director = GxDirector::sharedDirector();
    director->setOpenGLView(&view);
    view.setBorderColor(gxColor4F{40 / 255.0f, 30 / 255.0f, 50 / 255.0f, 1.0f});
    director->runWithScene(GxScene::create());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.designW) + " x " + std::to_string(c.designH));
        // Red before each frame, so a pixel still red was not painted by that frame.
        gl().clear(1.0f, 0.0f, 0.0f, 1.0f);
        view.setDesignResolutionSize(c.designW, c.designH, c.policy);
        director->mainLoop();
        for (const auto& [x, y] : c.bars) EXPECT_EQ(gl().pixel(x, y), border) << x << ", " << y;
        for (const auto& [x, y] : c.inside) EXPECT_EQ(gl().pixel(x, y), black) << x << ", " << y;
        // Painting the border leaves scissor testing off and the clear colour back at opaque
        // black.
        EXPECT_FALSE(view.isScissorEnabled());
        GLfloat clear[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0, 0, 0, 1}));
    }
    director->end();
    director->mainLoop();
}
