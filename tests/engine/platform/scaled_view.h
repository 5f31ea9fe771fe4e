// A GL view object with chosen scales, viewport and design size, as a design resolution would
// leave them, with nothing behind it; and a rectangle check for what is computed from it.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/geometry.h"
#include "engine/scene/egl_view_protocol.h"

namespace kxtest {

class ScaledView : public gx::GxEGLViewProtocol {
public:
    ScaledView(float scale, const gx::GxRect& viewport, const gx::GxSize& design = gx::GxSize()) {
        scaleX_ = scale;
        scaleY_ = scale;
        viewPortRect_ = viewport;
        designResolutionSize_ = design;
    }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

inline void expectRect(const gx::GxRect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

}  // namespace kxtest
