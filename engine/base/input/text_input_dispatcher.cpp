// Text-input routing.
#include "engine/base/input/text_input_dispatcher.h"

#include <algorithm>

namespace gx {

TextInputDispatcher* TextInputDispatcher::sharedDispatcher() {
    // Built once even when first asked from two threads; destroyed at process exit.
    static TextInputDispatcher instance;
    return &instance;
}

// Null and already attached receivers are ignored, so each receiver appears at most once and gets
// each keyboard step once.
void TextInputDispatcher::addDelegate(TextInputDelegate* delegate) {
    if (delegate == nullptr) return;
    if (std::find(delegateList.begin(), delegateList.end(), delegate) != delegateList.end()) return;
    delegateList.push_back(delegate);
}

void TextInputDispatcher::removeDelegate(TextInputDelegate* delegate) {
    if (delegate == nullptr) return;
    // With duplicates refused, this removes at most one entry; detaching a receiver that is not
    // attached does nothing.
    delegateList.remove(delegate);
    // Clearing the focus here keeps text dispatch from reaching a detached receiver.
    if (focusedDelegate == delegate) focusedDelegate = nullptr;
}

bool TextInputDispatcher::setFocusedDelegate(TextInputDelegate* delegate) {
    // Refuses an unattached receiver and leaves the current focus unchanged; null always succeeds
    // and clears it.
    if (delegate != nullptr &&
        std::find(delegateList.begin(), delegateList.end(), delegate) == delegateList.end()) {
        return false;
    }
    focusedDelegate = delegate;
    return true;
}

void TextInputDispatcher::dispatchInsertText(const char* text, int length) {
    // An empty or negative length never reaches the receiver, so insertText implementations can
    // assume at least one byte.
    if (text == nullptr || length <= 0) return;
    if (focusedDelegate != nullptr) focusedDelegate->insertText(text, length);
}

void TextInputDispatcher::dispatchDeleteBackward() {
    if (focusedDelegate != nullptr) focusedDelegate->deleteBackward();
}

template <class Step>
void TextInputDispatcher::forEachDelegate(Step step) {
    // Walks a copy, since a receiver may detach itself or others from its callback; one that
    // was detached meanwhile is skipped.
    const std::list<TextInputDelegate*> receivers = delegateList;
    // A receiver attached during the walk is not in the copy, so it first hears the next keyboard
    // step.
    for (TextInputDelegate* delegate : receivers) {
        if (delegate == nullptr) continue;
        // Each check searches the live list, so a dispatch with n receivers costs about n squared
        // comparisons.
        if (std::find(delegateList.begin(), delegateList.end(), delegate) == delegateList.end()) continue;
        step(delegate);
    }
}

void TextInputDispatcher::dispatchKeyboardWillShow(TextInputKeyboardInfo& info) {
    forEachDelegate([&info](TextInputDelegate* d) { d->keyboardWillShow(info); });
}

void TextInputDispatcher::dispatchKeyboardDidShow(TextInputKeyboardInfo& info) {
    forEachDelegate([&info](TextInputDelegate* d) { d->keyboardDidShow(info); });
}

void TextInputDispatcher::dispatchKeyboardWillHide(TextInputKeyboardInfo& info) {
    forEachDelegate([&info](TextInputDelegate* d) { d->keyboardWillHide(info); });
}

void TextInputDispatcher::dispatchKeyboardDidHide(TextInputKeyboardInfo& info) {
    forEachDelegate([&info](TextInputDelegate* d) { d->keyboardDidHide(info); });
}

}  // namespace gx
