#include "engine/platform/edit_box_ui_text_field.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/egl_view_protocol.h"
#include "tests/engine/scene/labels/label_gl_fixture.h"

namespace gx {
namespace {

// Design resolution equal to the framebuffer: one view point is one pixel, y flipped.
class PixelView : public GxEGLViewProtocol {
public:
    PixelView(float w, float h) {
        viewPortRect_ = GxRect(0, 0, w, h);
        designResolutionSize_ = GxSize(w, h);
    }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

class TextFieldDrawTest : public kxtest::LabelGlTest {
protected:
    int width() const override { return 160; }
    int height() const override { return 64; }

    void SetUp() override {
        LabelGlTest::SetUp();
        // Frame (8, 8, 112, 48) in view points: design rows 8 to 56, columns 8 to 120.
        field = CustomUITextField::create(GxRect(8, 8, 112, 48));
        ASSERT_NE(field, nullptr);
        field->setGLView(&view);
        field->setContentScaleFactor(1.0f);
        field->setTextColor(gxColor3B{255, 255, 255});
        field->setFontSize(32.0f);
    }

    // Lit pixels inside and outside the field's frame.
    void countLit(int& inside, int& outside) {
        inside = outside = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                const kxtest::Rgba p = gl().pixel(x, y);
                if (p.r < 128) continue;
                (x >= 8 && x < 120 && y >= 8 && y < 56 ? inside : outside) += 1;
            }
    }

    void redraw() {
        gl().clear(0, 0, 0, 0);
        field->draw();
    }

    PixelView view{160, 64};
    CustomUITextField* field = nullptr;
};

TEST_F(TextFieldDrawTest, TheOpenFieldShowsItsTextInsideItsFrame) {
    field->setText("HW");
    redraw();
    int inside = 0, outside = 0;
    countLit(inside, outside);
    EXPECT_EQ(inside, 0) << "a field outside the view draws nothing";

    field->addToView();
    redraw();
    countLit(inside, outside);
    EXPECT_GT(inside, 80);
    EXPECT_EQ(outside, 0);
    // The text starts 5 points in from the frame's left edge and is centred in its height.
    for (int y = 0; y < height(); ++y) EXPECT_LT(gl().pixel(12, y).r, 128) << y;
    EXPECT_GE(gl().pixel(14, 32).r + gl().pixel(15, 32).r + gl().pixel(16, 32).r, 128) << "the H's left stem";

    // Far more text than fits: it stays inside the frame.
    field->setText(std::string(40, 'W'));
    redraw();
    countLit(inside, outside);
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
}

TEST_F(TextFieldDrawTest, TheCaretShowsOnlyWhileTheFieldHasTheFocus) {
    field->addToView();
    redraw();
    int inside = 0, outside = 0;
    countLit(inside, outside);
    EXPECT_EQ(inside + outside, 0) << "an empty field without the focus shows nothing";

    ASSERT_TRUE(field->becomeFirstResponder());
    redraw();
    countLit(inside, outside);
    EXPECT_EQ(outside, 0);
    // Two columns at the text's start, a line's height tall around the middle.
    EXPECT_EQ(gl().pixel(13, 32), (kxtest::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(gl().pixel(14, 32), (kxtest::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(gl().pixel(16, 32).r, 0);
    EXPECT_GE(inside, 2 * 30);

    // Typed text pushes the caret to its end.
    field->insertText("I", 1);
    redraw();
    EXPECT_EQ(gl().pixel(13, 32).r, 0) << "no caret left of the text";

    ASSERT_TRUE(field->resignFirstResponder());
    field->setText("");
    redraw();
    countLit(inside, outside);
    EXPECT_EQ(inside, 0);
}

}  // namespace
}  // namespace gx
