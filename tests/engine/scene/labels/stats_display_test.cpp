// The director's statistics labels, drawn for real from the built-in glyph image.
#include <gtest/gtest.h>

#include "engine/base/text_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/mat4.h"
#include "tests/engine/scene/labels/label_gl_fixture.h"

namespace {

using gx::GxDirector;
using kxtest::Rgba;

int64_t g_clockMicros = 0;

class StatsView : public gx::GxEGLViewProtocol {
public:
    StatsView() { setFrameSize(320, 320); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

class StatsDisplayTest : public kxtest::LabelGlTest {
protected:
    int width() const override { return 96; }
    int height() const override { return 96; }

    void SetUp() override {
        LabelGlTest::SetUp();
        g_clockMicros = 1000000;
        gx::gxSetTimeSource([] {
            return gx::GxTimeValue{g_clockMicros / 1000000, static_cast<int32_t>(g_clockMicros % 1000000)};
        });
        director = GxDirector::sharedDirector();
    }
    void TearDown() override {
        director->end();
        director->mainLoop();
        gx::gxSetTimeSource({});
        LabelGlTest::TearDown();
    }

    // One unit to one pixel of the 96 x 96 target again, after the view set its own.
    void pixelProjection() {
        gl().makeCurrent();
        gx::mxGLMatrixMode(gx::MX_GL_PROJECTION);
        gx::mxGLLoadIdentity();
        gx::mxMat4 ortho;
        gx::mxGLMultMatrix(gx::mxMat4OrthographicProjection(&ortho, 0, 96, 0, 96, -1024, 1024));
        gx::mxGLMatrixMode(gx::MX_GL_MODELVIEW);
        gx::mxGLLoadIdentity();
        gl().clear(0, 0, 0, 0);
    }

    // Whether the top bar of the seven-segment glyph in character cell `index` of the label
    // whose bottom is at `y` is lit ('0' has it, '4' has not).
    bool topBarLit(int index, int y) { return gl().pixel(index * 12 + 6, y + 31 - 7).a > 128; }
    // The left upper bar ('0' and '4' both have it).
    bool leftBarLit(int index, int y) { return gl().pixel(index * 12 + 3, y + 31 - 10).a > 128; }

    GxDirector* director = nullptr;
    StatsView view;
};

TEST_F(StatsDisplayTest, InstallingAViewMakesLabelsThatDrawAndRefreshTheirTexts) {
    director->setOpenGLView(&view);
    ASSERT_TRUE(director->hasStatsLabels());
    director->setDisplayStats(true);

    pixelProjection();
    director->showStats();
    // draws "000" at y 34, spf "0.000" at y 17, fps "00.0" at 0.
    EXPECT_TRUE(leftBarLit(2, 34));
    EXPECT_TRUE(topBarLit(2, 34));
    EXPECT_TRUE(topBarLit(0, 0));

    // More than half a second later the texts change: 42 draw calls show as "  42".
    director->calculateDeltaTime();
    g_clockMicros += 600000;
    director->calculateDeltaTime();
    gx::gxDrawCallCount = 42;
    pixelProjection();
    director->showStats();
    EXPECT_EQ(gx::gxDrawCallCount, 0u);
    EXPECT_TRUE(leftBarLit(2, 34));
    EXPECT_FALSE(topBarLit(2, 34));  // '4'
    EXPECT_TRUE(topBarLit(3, 34));   // '2'
    EXPECT_NEAR(director->getFrameRate(), 2.0f / 0.6f, 0.01f);
}

TEST_F(StatsDisplayTest, ChangingTheContentScaleRecreatesLabelsThatIgnoreIt) {
    director->setOpenGLView(&view);
    ASSERT_TRUE(director->hasStatsLabels());
    director->setContentScaleFactor(2);
    ASSERT_TRUE(director->hasStatsLabels());
    director->setDisplayStats(true);
    pixelProjection();
    director->showStats();
    // Cells stay 12 x 32 points at scale 2.
    EXPECT_TRUE(topBarLit(2, 34));
    EXPECT_TRUE(topBarLit(0, 0));
    director->setContentScaleFactor(1);
}

}  // namespace
