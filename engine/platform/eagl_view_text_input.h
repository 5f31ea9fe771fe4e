// The GL surface view's keyboard side: it takes typed text from SDL's text input (committed
// text, the IME's composing text, Backspace and Return while text input is on) to the engine's
// text-input dispatcher, turns keyboard show and hide steps into keyboard information in
// design points, and keeps the caret rectangle and the view's rest frame for moving the
// view out of the keyboard's way. Text input stays off until an edit field asks for it.
// Main thread only.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "engine/base/geometry.h"

namespace gx {

class GxEGLViewProtocol;

enum class GxKeyboardEvent { WillShow, DidShow, WillHide, DidHide };

// One keyboard step as the platform reports it: frames in the view's own points (origin
// top left), the animation duration in seconds.
struct GxKeyboardNotification {
    GxKeyboardEvent kind = GxKeyboardEvent::WillShow;
    GxRect begin;
    GxRect end;
    double duration = 0.0;
};

class EAGLViewTextInput {
public:
    // Point size of the platform's small system font; the caret sits that far above the keyboard.
    static constexpr float kSmallSystemFontSize = 12.0f;

    EAGLViewTextInput() = default;

    // The view's frame in screen points at initialisation: the rest position for keyboard
    // moves. Also becomes the current frame.
    void initWithFrame(const GxRect& frame, float contentScaleFactor);
    const GxRect& frame() const { return frame_; }
    const GxRect& originalRect() const { return originalRect_; }
    void setContentScaleFactor(float scale) { contentScaleFactor_ = scale; }
    // 1 portrait, 2 upside down, 3 landscape right, 4 landscape left, anything else none.
    // SDL reports keyboard frames in the window's own coordinates, so the default is 1.
    void setInterfaceOrientation(int orientation) { orientation_ = orientation; }
    // The GL view object whose viewport and scales turn pixels into design points; the
    // shared one when none is set.
    void setGLView(const GxEGLViewProtocol* glView) { glView_ = glView; }

    bool canBecomeFirstResponder();
    // Turns SDL text input on; the IME keyboard state of the GL view object sends these.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return !isUseUITextField_; }

    bool hasText() const { return false; }
    // UTF-8 text; drops any composing text first.
    void insertText(const std::string& text);
    void deleteBackward();
    // Keeps the composing text without dispatching it; empty text clears it.
    void setMarkedText(const std::string& text);
    // Commits the composing text, if any, as inserted text.
    void unmarkText();
    const std::optional<std::string>& markedText() const { return markedText_; }
    const GxRect& caretRect() const { return caretRect_; }

    // One keyboard step: the frames go to the text-input dispatcher in design points.
    void onKeyboardNotification(const GxKeyboardNotification& notification);
    bool isKeyboardShown() const { return isKeyboardShown_; }
    const std::optional<GxKeyboardNotification>& keyboardShowNotification() const {
        return keyboardShowNotification_;
    }
    // Sends the last will-show step again so that a newly focused field learns the keyboard.
    void doAnimationWhenAnotherEditBeClicked();
    // Moves the frame from its rest position by `distance` design points away from the
    // keyboard; a distance of 0 or less returns it to rest. The window system animates
    // nothing here, so the duration has no effect.
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);

    // Text events: SDL_TEXTINPUT, SDL_TEXTEDITING, and Backspace and Return (typed as "\n")
    // while text input is on.
    // Returns true when the event was one of them.
    bool handleEvent(const SDL_Event& event);

private:
    const GxEGLViewProtocol* glView() const;

    bool isUseUITextField_ = true;
    std::optional<std::string> markedText_;
    GxRect caretRect_;
    GxRect originalRect_;
    GxRect frame_;
    float contentScaleFactor_ = 1.0f;
    int orientation_ = 1;
    const GxEGLViewProtocol* glView_ = nullptr;
    std::optional<GxKeyboardNotification> keyboardShowNotification_;
    bool isKeyboardShown_ = false;
};

}  // namespace gx
