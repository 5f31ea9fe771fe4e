#include "engine/base/input/touch.h"

#include <gtest/gtest.h>

#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"

namespace gx {
namespace {

void expectPoint(const GxPoint& actual, float x, float y) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}

TEST(TouchTest, FirstPositionBecomesTheStartAndLaterOnesShiftThePrevious) {
    auto* touch = new GxTouch();
    expectPoint(touch->getViewPoint(), 0.0f, 0.0f);

    touch->setTouchInfo(3, 10.0f, 20.0f);
    EXPECT_EQ(touch->getId(), 3);
    expectPoint(touch->getStartViewPoint(), 10.0f, 20.0f);
    expectPoint(touch->getPreviousViewPoint(), 0.0f, 0.0f);  // right after the begin

    touch->setTouchInfo(3, 15.0f, 18.0f);
    touch->setTouchInfo(3, 16.0f, 30.0f);
    expectPoint(touch->getViewPoint(), 16.0f, 30.0f);
    expectPoint(touch->getPreviousViewPoint(), 15.0f, 18.0f);
    expectPoint(touch->getStartViewPoint(), 10.0f, 20.0f);
    touch->release();
}

class FixedView : public GxEGLViewProtocol {
public:
    FixedView() { setFrameSize(1024, 768); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Conversions go through the director's projection: with the 2D projection over a 1024 x 768
// design area a view point (x, y) is the GL point (x, 768 - y).
TEST(TouchTest, LocationsAreInGlCoordinatesOfTheDesignArea) {
    FixedView view;  // outlives the director's purge below
    GxDirector* director = GxDirector::sharedDirector();
    // The foundation cannot call the director: the director installs the conversion.
    EXPECT_NE(GxTouch::getConvertToGL(), nullptr);
    director->setOpenGLView(&view);
    view.setDesignResolutionSize(1024, 768, kResolutionNoBorder);
    director->setProjection(GxDirector::kProjection2D);

    auto* touch = new GxTouch();
    touch->setTouchInfo(0, 100.0f, 100.0f);
    expectPoint(touch->getLocation(), 100.0f, 668.0f);
    // Right after the begin the previous point is still (0, 0), the top left corner.
    expectPoint(touch->getDelta(), 100.0f, -100.0f);

    touch->setTouchInfo(0, 110.0f, 90.0f);
    expectPoint(touch->getDelta(), 10.0f, 10.0f);
    expectPoint(touch->getStartLocation(), 100.0f, 668.0f);
    touch->release();

    director->end();
    director->mainLoop();
}

}  // namespace
}  // namespace gx
