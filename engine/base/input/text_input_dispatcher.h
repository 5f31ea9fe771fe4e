// Hands typed text and keyboard show/hide information from the GL surface view to text-input
// receivers: text to the focused receiver, keyboard steps to every attached one. Receivers
// are not owned and must detach before they are destroyed.
#pragma once

#include <list>

#include "engine/base/input/text_input_delegate.h"

namespace gx {

class TextInputDispatcher {
public:
    static TextInputDispatcher* sharedDispatcher();

    void addDelegate(TextInputDelegate* delegate);
    // Also drops the focus when the delegate held it.
    void removeDelegate(TextInputDelegate* delegate);
    // The focused receiver must be attached; null clears the focus.
    bool setFocusedDelegate(TextInputDelegate* delegate);
    TextInputDelegate* getFocusedDelegate() const { return focusedDelegate; }

    // Ignored for null text or a length that is not positive.
    void dispatchInsertText(const char* text, int length);
    void dispatchDeleteBackward();
    void dispatchKeyboardWillShow(TextInputKeyboardInfo& info);
    void dispatchKeyboardDidShow(TextInputKeyboardInfo& info);
    void dispatchKeyboardWillHide(TextInputKeyboardInfo& info);
    void dispatchKeyboardDidHide(TextInputKeyboardInfo& info);

private:
    TextInputDispatcher() = default;

    template <class Step>
    void forEachDelegate(Step step);

    std::list<TextInputDelegate*> delegateList;
    TextInputDelegate* focusedDelegate = nullptr;
};

}  // namespace gx
