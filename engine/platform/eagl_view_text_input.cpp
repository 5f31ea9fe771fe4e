// Keyboard and typed text of the GL surface view, passed to the text-input dispatcher.
#include "engine/platform/eagl_view_text_input.h"

#include <algorithm>

#include "engine/base/input/text_input_dispatcher.h"
#include "engine/platform/egl_view.h"

namespace gx {

namespace {

// Sends the UTF-8 bytes with their byte count, not a character count.
void dispatchInsert(const std::string& text) {
    TextInputDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
}

}  // namespace

// Rest frame and current frame start equal; later keyboard moves always start again from the rest
// frame.
void EAGLViewTextInput::initWithFrame(const GxRect& frame, float contentScaleFactor) {
    originalRect_ = frame;
    frame_ = frame;
    contentScaleFactor_ = contentScaleFactor;
}

// With no view set, each call looks the shared GL view up again.
const GxEGLViewProtocol* EAGLViewTextInput::glView() const {
    return glView_ ? glView_ : GxEGLView::sharedOpenGLView();
}

// Drops any composing text as a side effect, even when the answer is false.
bool EAGLViewTextInput::canBecomeFirstResponder() {
    markedText_.reset();
    return !isUseUITextField_;
}

// The flag is cleared before the check, so the check passes here and only its clearing of
// composing text has an effect.
bool EAGLViewTextInput::becomeFirstResponder() {
    isUseUITextField_ = false;
    if (!canBecomeFirstResponder()) return false;
    SDL_StartTextInput();
    return true;
}

// Composing text is kept; `isFirstResponder` turns false.
bool EAGLViewTextInput::resignFirstResponder() {
    isUseUITextField_ = true;
    SDL_StopTextInput();
    return true;
}

void EAGLViewTextInput::insertText(const std::string& text) {
    markedText_.reset();
    dispatchInsert(text);
}

void EAGLViewTextInput::deleteBackward() {
    markedText_.reset();
    TextInputDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

// Empty text clears rather than stores, so `markedText()` holds a value only for a non-empty
// composition.
void EAGLViewTextInput::setMarkedText(const std::string& text) {
    if (text.empty())
        markedText_.reset();
    else
        markedText_ = text;
}

void EAGLViewTextInput::unmarkText() {
    if (!markedText_) return;
    // Cleared before dispatching: a receiver may set new composing text from its handler.
    const std::string text = std::move(*markedText_);
    markedText_.reset();
    dispatchInsert(text);
}

// Frames go through four steps: flip and rotate into a bottom-left frame, multiply by the content
// scale into pixels, grow by any negative viewport offset, then divide by the GL view's scales
// into design points. For example, in portrait with a view 480 high, a keyboard at y 264 and 216
// high becomes y 0; content scale 2 gives height 432, and scale Y 2 brings it back to 216.
void EAGLViewTextInput::onKeyboardNotification(const GxKeyboardNotification& notification) {
    GxRect begin = notification.begin;
    GxRect end = notification.end;
    const float width = frame_.size.width;
    const float height = frame_.size.height;
    float referenceHeight = height;

    // Into a frame with the origin at the bottom left, turned to the interface orientation.
    auto rotate = [&](GxRect& r) {
        const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
        switch (orientation_) {
            case 1:
                r = GxRect(x, height - y - h, w, h);
                break;
            case 2:
                r = GxRect(width - (x + w), y, w, h);
                break;
            case 3:
                r = GxRect(y, x, h, w);
                break;
            case 4:
                r = GxRect(y, width - x - w, h, w);
                break;
            default:
                break;
        }
    };
    rotate(begin);
    rotate(end);
    // Landscape swaps the axes, so the caret is measured against the view's width.
    if (orientation_ == 3 || orientation_ == 4) referenceHeight = width;

    auto scale = [](GxRect& r, float sx, float sy) {
        r = GxRect(r.origin.x * sx, r.origin.y * sy, r.size.width * sx, r.size.height * sy);
    };
    scale(begin, contentScaleFactor_, contentScaleFactor_);
    scale(end, contentScaleFactor_, contentScaleFactor_);

    const GxEGLViewProtocol* view = glView();
    // A design area overhanging the screen: the keyboard covers the overhang as well.
    const float offset = view->getViewPortRect().origin.y;
    // With an offset of -20, begin moves down by 20 and both heights grow by 20.
    if (offset < 0.0f) {
        begin.origin.y += offset;
        begin.size.height -= offset;
        end.size.height -= offset;
    }
    // A scale of zero is treated as 1, so there is no division by zero.
    const float scaleX = view->getScaleX() != 0.0f ? 1.0f / view->getScaleX() : 1.0f;
    const float scaleY = view->getScaleY() != 0.0f ? 1.0f / view->getScaleY() : 1.0f;
    scale(begin, scaleX, scaleY);
    scale(end, scaleX, scaleY);

    TextInputKeyboardInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = static_cast<float>(notification.duration);
    TextInputDispatcher* dispatcher = TextInputDispatcher::sharedDispatcher();
    switch (notification.kind) {
        case GxKeyboardEvent::WillShow:
            // Stored so `doAnimationWhenAnotherEditBeClicked` can replay it.
            keyboardShowNotification_ = notification;
            dispatcher->dispatchKeyboardWillShow(info);
            break;
        case GxKeyboardEvent::DidShow:
            dispatcher->dispatchKeyboardDidShow(info);
            // The caret sits a small-font height above the keyboard's top edge and has zero
            // height. For example, with end y 0 and height 216 against 480, y is 480 - (216 + 12)
            // = 252.
            caretRect_ = GxRect(end.origin.x,
                                referenceHeight - (end.origin.y + end.size.height + kSmallSystemFontSize),
                                end.size.width, 0.0f);
            isKeyboardShown_ = true;
            break;
        case GxKeyboardEvent::WillHide:
            dispatcher->dispatchKeyboardWillHide(info);
            break;
        case GxKeyboardEvent::DidHide:
            // Cleared before the did-hide dispatch, so receivers already see no caret.
            caretRect_ = GxRect();
            dispatcher->dispatchKeyboardDidHide(info);
            isKeyboardShown_ = false;
            break;
    }
}

void EAGLViewTextInput::doAnimationWhenAnotherEditBeClicked() {
    // Does nothing until a will-show step has been seen.
    if (!keyboardShowNotification_) return;
    // A copy: dispatching stores the notification again.
    const GxKeyboardNotification again = *keyboardShowNotification_;
    onKeyboardNotification(again);
}

void EAGLViewTextInput::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) {
    (void)duration;
    // A negative distance is clamped to 0, which leaves the frame at rest. For example, 50 with
    // scale Y 2 and content scale 2 gives 50.
    float d = std::max(distance, 0.0f) * glView()->getScaleY();
    if (contentScaleFactor_ != 0.0f) d /= contentScaleFactor_;
    // Starting from the rest frame each time keeps repeated calls from adding up.
    frame_ = originalRect_;
    switch (orientation_) {
        case 1:
            frame_.origin.y -= d;
            break;
        case 2:
            frame_.origin.y += d;
            break;
        case 3:
            frame_.origin.x += d;
            break;
        case 4:
            frame_.origin.x -= d;
            break;
        default:
            break;
    }
}

bool EAGLViewTextInput::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_TEXTINPUT:
            insertText(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            setMarkedText(event.edit.text);
            return true;
        case SDL_KEYDOWN:
            // Key presses count only while text input is on; other keys return false so the caller
            // can still handle them.
            if (!SDL_IsTextInputActive()) return false;
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                deleteBackward();
                return true;
            }
            // The return key arrives as a typed line break, as a platform keyboard sends it.
            if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                insertText("\n");
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace gx
