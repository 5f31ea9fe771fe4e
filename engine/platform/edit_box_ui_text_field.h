// The text field of an edit box as the engine draws it on this platform: a TrueType label
// and a caret at the end of the text, placed over the GL surface by the design-resolution
// conversion of the field's frame (view points, origin top left). While it has the focus it
// is the text-input dispatcher's focused receiver and SDL text input is on; typed text,
// Backspace and Return arrive through the GL surface view's keyboard side
// (eagl_view_text_input.h). The text is single-line: pasted line breaks become spaces.
// At most one field has the focus; taking it from another field ends that one's editing.
// Main thread only.
#pragma once

#include <string>

#include "engine/base/input/text_input_delegate.h"
#include "engine/platform/edit_box_text_field.h"

namespace gx {

class GxEGLViewProtocol;
class GxLabelTTF;

class CustomUITextField : public EditBoxTextField, public TextInputDelegate {
public:
    // Width of the caret in view points.
    static constexpr float kCaretWidth = 2.0f;

    CustomUITextField();
    ~CustomUITextField() override;

    // Autoreleased; null when the label cannot be made.
    static CustomUITextField* create(const GxRect& frame);
    bool initWithFrame(const GxRect& frame);

    // The focused field, or null.
    static CustomUITextField* getFirstResponder();
    // A tap while the keyboard is shown: the first field in the view that has the focus
    // gives it up.
    static void handleTouchesAfterKeyboardShow();

    const GxRect& getFrame() const override { return frame_; }
    void setFrame(const GxRect& frame) override { frame_ = frame; }
    std::string getText() const override;
    int getTextLength() const override { return static_cast<int>(text_.size()); }
    void setText(const std::string& text) override;
    void setTextColor(const gxColor3B& color) override;
    const gxColor3B& getTextColor() const { return textColor_; }
    void setFontSize(float size) override { fontSize_ = size; }
    float getFontSize() const { return fontSize_; }

    void setDelegate(EditBoxTextFieldDelegate* delegate) override { delegate_ = delegate; }
    EditBoxTextFieldDelegate* getDelegate() const override { return delegate_; }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    void addToView() override;
    void removeFromSuperview() override;
    bool isInView() const override { return inView_; }

    // The bounds inset on every side by 5 points scaled to the design resolution.
    GxRect textRectForBounds(const GxRect& bounds) const override;
    GxRect editingRectForBounds(const GxRect& bounds) const override { return textRectForBounds(bounds); }

    void draw() override;

    // The GL view object whose scales and viewport place the field; the shared one when
    // none is set.
    void setGLView(const GxEGLViewProtocol* glView) { glView_ = glView; }
    // Pixels per view point; 0 (the default) takes the shared surface's.
    void setContentScaleFactor(float scale) { contentScaleFactor_ = scale; }
    // A rectangle in view points (origin top left) in design points (origin bottom left).
    GxRect viewToDesign(const GxRect& rect) const;

    // Typed text from the text-input dispatcher (UTF-8). A lone line break is the return key.
    void insertText(const char* text, int length) override;
    void deleteBackward() override;

private:
    const GxEGLViewProtocol* glView() const;
    float contentScaleFactor() const;
    // Replaces `range` by `replacement` when the delegate agrees, then reports the change.
    void edit(const EditBoxTextRange& range, const std::u16string& replacement);
    // Makes the label fit the current font size in design points; false when it cannot.
    bool prepareLabel();
    void dropFocus();

    GxRect frame_;
    std::u16string text_;
    gxColor3B textColor_{0, 0, 0};
    float fontSize_ = 17.0f;
    EditBoxTextFieldDelegate* delegate_ = nullptr;
    const GxEGLViewProtocol* glView_ = nullptr;
    float contentScaleFactor_ = 0.0f;
    bool inView_ = false;
    bool resigning_ = false;
    GxLabelTTF* label_ = nullptr;
    float labelFontSize_ = 0.0f;
    bool labelStale_ = true;
};

}  // namespace gx
