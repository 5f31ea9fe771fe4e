// The engine-drawn text field of an edit box.
#include "engine/platform/edit_box_ui_text_field.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/input/text_input_dispatcher.h"
#include "engine/base/log.h"
#include "engine/base/text_utils.h"
#include "engine/platform/eagl_view.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/render/draw_primitives.h"
#include "engine/scene/render/gl_matrix.h"

namespace gx {

namespace {

// The one focused field. becomeFirstResponder sets it and dropFocus clears it, and
// isFirstResponder compares against it, so at most one field is focused at a time.
CustomUITextField* s_firstResponder = nullptr;
// Fields placed in the GL surface view, in the order they were placed.
std::vector<CustomUITextField*>& subviews() {
    // Built on first use, so the list exists before any field can be added to it.
    static std::vector<CustomUITextField*> views;
    return views;
}

// An empty name asks the text renderer for the system font.
constexpr const char* kSystemFont = "";

// The converted array is owned by the unique_ptr and released with it. On failure `out` is left as
// it was, which lets setText and insertText keep the previous text.
bool toUtf16(const std::string& utf8, std::u16string& out) {
    int length = 0;
    std::unique_ptr<GxUtf16[]> units(gxUtf8ToUtf16(utf8.c_str(), &length));
    if (!units) return false;
    out.assign(units.get(), units.get() + length);
    return true;
}

// A high surrogate followed by a low one becomes one code point. For example, D83D DE00 gives
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes. Any other unit, a lone surrogate included,
// is encoded alone in up to three bytes.
std::string toUtf8(const std::u16string& text) {
    std::string out;
    // Every unit gives at least one byte, so the unit count is a lower bound on the output length.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Only a text that is nothing but one line break counts as the return key; breaks inside longer
// typed text go through joinLines instead.
bool isLineBreak(const std::string& text) {
    return text == "\n" || text == "\r" || text == "\r\n";
}

// A single-line field keeps pasted lines on one line.
std::string joinLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF collapses to one space, as does a lone CR or LF: "a\r\nb" becomes "a b", and
        // "a\n\nb" becomes "a  b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i] == '\r' || text[i] == '\n' ? ' ' : text[i]);
    }
    return out;
}

// Keeps the field's drawing inside its text rectangle (framebuffer pixels), within any
// scissor box already in force, and puts the previous state back when it goes.
class ScissorScope {
public:
    // Intersects the asked box with the one in force. With a previous box (0,0,100,100) and an
    // asked box (80,80,50,50), right and top clamp to 100, giving (80,80,20,20). With no overlap
    // the size clamps to 0, so nothing is drawn. The previous box is read even when the test is
    // off, so the destructor can put it back.
    ScissorScope(GLint x, GLint y, GLint w, GLint h) {
        wasEnabled_ = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        glGetIntegerv(GL_SCISSOR_BOX, previous_);
        if (wasEnabled_) {
            const GLint right = std::min(x + w, previous_[0] + previous_[2]);
            const GLint top = std::min(y + h, previous_[1] + previous_[3]);
            x = std::max(x, previous_[0]);
            y = std::max(y, previous_[1]);
            w = std::max(right - x, 0);
            h = std::max(top - y, 0);
        } else {
            glEnable(GL_SCISSOR_TEST);
        }
        // A negative width or height is an error for glScissor; the unintersected branch can
        // receive one, so both are clamped here too.
        glScissor(x, y, std::max(w, 0), std::max(h, 0));
    }
    // The test is switched off again only if this scope switched it on.
    ~ScissorScope() {
        glScissor(previous_[0], previous_[1], previous_[2], previous_[3]);
        if (!wasEnabled_) glDisable(GL_SCISSOR_TEST);
    }
    // Not copyable, so the saved state is restored exactly once.
    ScissorScope(const ScissorScope&) = delete;
    ScissorScope& operator=(const ScissorScope&) = delete;

private:
    bool wasEnabled_ = false;
    GLint previous_[4] = {0, 0, 0, 0};
};

}  // namespace

CustomUITextField::CustomUITextField() = default;

// Clearing the delegate first means dropFocus and the removal below cannot call into it.
CustomUITextField::~CustomUITextField() {
    // A field on its way out reports nothing more to its delegate.
    delegate_ = nullptr;
    if (s_firstResponder == this) dropFocus();
    auto& views = subviews();
    // Removed from the shared list, so the list never holds a pointer to a destroyed field.
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    // The label is owned by this field: prepareLabel made it with new, and this is its matching
    // release.
    if (label_) label_->release();
}

// A failed init deletes the field directly rather than through release; a caller that keeps a
// created field must retain it.
CustomUITextField* CustomUITextField::create(const GxRect& frame) {
    auto* field = new CustomUITextField();
    if (!field->initWithFrame(frame)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

// Fails only when the label cannot be made at the current font size (17 by default).
bool CustomUITextField::initWithFrame(const GxRect& frame) {
    frame_ = frame;
    return prepareLabel();
}

CustomUITextField* CustomUITextField::getFirstResponder() {
    return s_firstResponder;
}

// Stops at the first focused field, as there is at most one. Its delegate may refuse, and then it
// stays focused.
void CustomUITextField::handleTouchesAfterKeyboardShow() {
    for (CustomUITextField* field : subviews()) {
        if (field->isFirstResponder()) {
            field->resignFirstResponder();
            return;
        }
    }
}

std::string CustomUITextField::getText() const {
    return toUtf8(text_);
}

// No delegate call and no change report. labelStale_ makes the next draw update the label from the
// new text.
void CustomUITextField::setText(const std::string& text) {
    std::u16string units;
    if (!toUtf16(joinLines(text), units)) {
        GxLog("text field: text is not UTF-8, kept the previous text");
        return;
    }
    text_ = std::move(units);
    labelStale_ = true;
}

void CustomUITextField::setTextColor(const gxColor3B& color) {
    textColor_ = color;
    labelStale_ = true;
}

bool CustomUITextField::isFirstResponder() const {
    return s_firstResponder == this;
}

// Already focused returns true at once. A field not in the view can never take the focus.
bool CustomUITextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!inView_) return false;
    // If the focused field is still asking its delegate whether to end editing, and that delegate
    // opened this field, it is dropped directly instead of being asked again. Otherwise it is
    // asked to resign, and a refusal leaves the focus with it and returns false.
    if (CustomUITextField* current = s_firstResponder) {
        // Opened from the other field's end of editing (the next box on return): that one is
        // already going.
        if (current->resigning_)
            current->dropFocus();
        else if (!current->resignFirstResponder())
            return false;
    }
    // The delegate may let go of this field or close it while it is asked.
    retain();
    bool ok = !delegate_ || delegate_->textFieldShouldBeginEditing(this);
    // Checked again after the delegate's answer, because the delegate may have taken this field
    // out of the view or focused another field while it was asked.
    ok = ok && inView_ && !s_firstResponder;
    if (ok) {
        // The dispatcher routes typed text to this field, and the keyboard state is switched on
        // for it.
        s_firstResponder = this;
        TextInputDispatcher* dispatcher = TextInputDispatcher::sharedDispatcher();
        dispatcher->addDelegate(this);
        dispatcher->setFocusedDelegate(this);
        GxEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    }
    // This release may destroy the field; only the local result is read after it.
    release();
    return ok;
}

// An unfocused field resigns trivially. resigning_ makes re-entrant calls return true and lets
// becomeFirstResponder on another field drop this one without asking twice.
bool CustomUITextField::resignFirstResponder() {
    // Asked again while the delegate ends the editing (it may close the field): already going.
    if (!isFirstResponder() || resigning_) return true;
    retain();
    resigning_ = true;
    const bool ok = !delegate_ || delegate_->textFieldShouldEndEditing(this);
    resigning_ = false;
    // The delegate may already have moved the focus to another field, which dropped this one.
    // Dropping again would then clear the other field's focus, hence the second check.
    if (ok && s_firstResponder == this) dropFocus();
    release();
    return ok;
}

// Asks nothing of the delegate. Callers call it only while this field holds the focus, because it
// clears the focus whoever has it.
void CustomUITextField::dropFocus() {
    s_firstResponder = nullptr;
    TextInputDispatcher::sharedDispatcher()->removeDelegate(this);
    GxEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
}

// A second add is ignored, so each field appears once, kept in the order placed.
void CustomUITextField::addToView() {
    if (inView_) return;
    subviews().push_back(this);
    inView_ = true;
}

// Retained because the delegate, asked to end editing, may release the field.
void CustomUITextField::removeFromSuperview() {
    if (!inView_) return;
    retain();
    // A field that leaves the view cannot keep the focus, whatever its delegate says.
    if (isFirstResponder() && !resignFirstResponder() && s_firstResponder == this) dropFocus();
    auto& views = subviews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    inView_ = false;
    release();
}

const GxEGLViewProtocol* CustomUITextField::glView() const {
    return glView_ ? glView_ : GxEGLView::sharedOpenGLView();
}

// Pixels per point: the surface's pixel width over the window's width in points. For example, 2560
// pixels over 1280 points gives 2. This is 1 when there is no surface or the window width is 0.
float CustomUITextField::contentScaleFactor() const {
    if (contentScaleFactor_ > 0.0f) return contentScaleFactor_;
    EAGLView* surface = EAGLView::sharedEGLView();
    if (!surface) return 1.0f;
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(surface->window(), &pointsW, &pointsH);
    const float scale =
        pointsW > 0 ? static_cast<float>(surface->getWidth()) / static_cast<float>(pointsW) : 0.0f;
    return scale > 0.0f ? scale : 1.0f;
}

// The inset is scaleX * 5 / contentScale. With scaleX 0.5 and content scale 2 it is 1.25, so
// bounds (10,10,200,40) become (11.25,11.25,197.5,37.5).
GxRect CustomUITextField::textRectForBounds(const GxRect& bounds) const {
    const float e = glView()->getScaleX() * 5.0f / contentScaleFactor();
    return GxRect(bounds.origin.x + e, bounds.origin.y + e, bounds.size.width - 2.0f * e,
                  bounds.size.height - 2.0f * e);
}

// Points become pixels, then the viewport origin is removed and the view scale divided out; y is
// flipped against the design height. With scale 2, view scales 1, viewport origin 0 and design
// height 600, (10,20,100,30) becomes x 20, top 40, 200 by 60, y = 600 - 40 - 60 = 500. Zero view
// scales count as 1.
GxRect CustomUITextField::viewToDesign(const GxRect& rect) const {
    const GxEGLViewProtocol* view = glView();
    const float scale = contentScaleFactor();
    const float scaleX = view->getScaleX() != 0.0f ? view->getScaleX() : 1.0f;
    const float scaleY = view->getScaleY() != 0.0f ? view->getScaleY() : 1.0f;
    const GxRect& viewport = view->getViewPortRect();
    const float x = (rect.origin.x * scale - viewport.origin.x) / scaleX;
    const float top = (rect.origin.y * scale - viewport.origin.y) / scaleY;
    const float width = rect.size.width * scale / scaleX;
    const float height = rect.size.height * scale / scaleY;
    return GxRect(x, view->getDesignResolutionSize().height - top - height, width, height);
}

// Font size in design units: fontSize * contentScale / scaleY. For example, 17 * 2 / 1 = 34.
bool CustomUITextField::prepareLabel() {
    const GxEGLViewProtocol* view = glView();
    const float scaleY = view->getScaleY() != 0.0f ? view->getScaleY() : 1.0f;
    const float size = fontSize_ * contentScaleFactor() / scaleY;
    // Drawn every frame: the text is converted only when the label has to change.
    if (label_ && size == labelFontSize_) {
        if (labelStale_) {
            if (label_->getFontFillColor() != textColor_) label_->setFontFillColor(textColor_, true);
            const std::string text = getText();
            if (text != label_->getString()) label_->setString(text.c_str());
        }
        labelStale_ = false;
        return true;
    }
    // The label's font size is fixed at creation: a new size needs a new label.
    GxLabelTTF* label = new GxLabelTTF();
    label->setFontFillColor(textColor_, false);
    if (!label->initWithString(getText().c_str(), kSystemFont, size, GxSize(0, 0), kGxTextAlignmentLeft)) {
        GxLog("text field: cannot make the label of size %g", static_cast<double>(size));
        label->release();
        return false;
    }
    if (label_) label_->release();
    label_ = label;
    labelFontSize_ = size;
    labelStale_ = false;
    return true;
}

// Nothing is drawn while out of the view or while no label can be made.
void CustomUITextField::draw() {
    if (!inView_ || !prepareLabel()) return;
    const GxRect area = viewToDesign(editingRectForBounds(frame_));
    const float middle = area.origin.y + area.size.height * 0.5f;
    // An empty text is never drawn, so it is given no width, and the caret sits at the left edge.
    const float textWidth = text_.empty() ? 0.0f : label_->getContentSize().width;
    const float caretWidth = viewToDesign(GxRect(0, 0, kCaretWidth, 0)).size.width;
    // Text longer than the field slides left so that its end, where the caret is, stays seen.
    const float overflow = std::max(textWidth + caretWidth - area.size.width, 0.0f);
    const float left = area.origin.x - overflow;

    const GxEGLViewProtocol* view = glView();
    const GxRect& viewport = view->getViewPortRect();
    // Design units back to framebuffer pixels: times the view scale, plus the viewport origin. The
    // origin is floored and the size ceiled, so partly covered edge pixels stay inside the clip.
    ScissorScope clip(static_cast<GLint>(std::floor(area.origin.x * view->getScaleX() + viewport.origin.x)),
                      static_cast<GLint>(std::floor(area.origin.y * view->getScaleY() + viewport.origin.y)),
                      static_cast<GLint>(std::ceil(area.size.width * view->getScaleX())),
                      static_cast<GLint>(std::ceil(area.size.height * view->getScaleY())));
    // The frame is placed in design points of the whole view, whatever node asks to draw it.
    mxGLPushMatrix();
    mxGLLoadIdentity();
    if (!text_.empty()) {
        label_->setAnchorPoint(GxPoint(0.0f, 0.5f));
        label_->setPosition(GxPoint(left, middle));
        label_->visit();
    }
    if (isFirstResponder()) {
        // The caret is 1.2 times the label's font size, centred on the text's middle line.
        const float caretHeight = labelFontSize_ * 1.2f;
        gxColor4F color;
        color.r = textColor_.r / 255.0f;
        color.g = textColor_.g / 255.0f;
        color.b = textColor_.b / 255.0f;
        color.a = 1.0f;
        gxDrawSolidRect(GxPoint(left + textWidth, middle - caretHeight * 0.5f),
                        GxPoint(left + textWidth + caretWidth, middle + caretHeight * 0.5f), color);
    }
    // Puts back the transform of whatever node asked for the drawing.
    mxGLPopMatrix();
}

// Empty or null input is ignored. A lone line break goes to the delegate as the return key, and
// its answer is ignored.
void CustomUITextField::insertText(const char* text, int length) {
    if (!text || length <= 0) return;
    const std::string typed(text, static_cast<size_t>(length));
    if (isLineBreak(typed)) {
        if (delegate_) delegate_->textFieldShouldReturn(this);
        return;
    }
    std::u16string units;
    if (!toUtf16(joinLines(typed), units)) {
        GxLog("text field: typed text is not UTF-8, ignored");
        return;
    }
    // The caret is always at the end, so typed text is appended there.
    edit(EditBoxTextRange{getTextLength(), 0}, units);
}

// For "a" followed by U+1F600, the units are 0061 D83D DE00. n is 3, the last two form a pair, and
// the range {1,2} removes the whole character.
void CustomUITextField::deleteBackward() {
    if (text_.empty()) return;
    const size_t n = text_.size();
    // A surrogate pair is one character: it goes whole.
    const bool pair = n >= 2 && text_[n - 1] >= 0xDC00 && text_[n - 1] < 0xE000 && text_[n - 2] >= 0xD800 &&
                      text_[n - 2] < 0xDC00;
    const int units = pair ? 2 : 1;
    edit(EditBoxTextRange{static_cast<int>(n) - units, units}, std::u16string());
}

// An empty replacement of an empty range is no edit and asks nothing. Retained so the delegate may
// release the field while asked. The delegate receives the replacement as UTF-8.
void CustomUITextField::edit(const EditBoxTextRange& range, const std::u16string& replacement) {
    if (range.length == 0 && replacement.empty()) return;
    retain();
    const bool agreed =
        !delegate_ || delegate_->textFieldShouldChangeCharacters(this, range, toUtf8(replacement));
    // The delegate may have replaced the text while it was asked; the range then means nothing.
    if (agreed && static_cast<size_t>(range.location + range.length) <= text_.size()) {
        text_.replace(static_cast<size_t>(range.location), static_cast<size_t>(range.length), replacement);
        labelStale_ = true;
        // Reported only after the text and label state are updated, so the delegate reads the new
        // text.
        if (delegate_) delegate_->textFieldEditingChanged(this);
    }
    release();
}

}  // namespace gx
