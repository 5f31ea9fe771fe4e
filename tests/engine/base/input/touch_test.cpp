#include "engine/base/input/touch.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace gx
