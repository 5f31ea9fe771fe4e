// Receivers of typed text and of the keyboard's show and hide steps.
#pragma once

#include "engine/base/geometry.h"

namespace gx {

struct TextInputKeyboardInfo {
    GxRect begin;  // design points
    GxRect end;
    float duration = 0.0f;  // seconds of the keyboard animation
};

class TextInputDelegate {
public:
    virtual ~TextInputDelegate() = default;

    virtual void insertText(const char* text, int length) {
        (void)text;
        (void)length;
    }
    virtual void deleteBackward() {}
    virtual void keyboardWillShow(TextInputKeyboardInfo& info) { (void)info; }
    virtual void keyboardDidShow(TextInputKeyboardInfo& info) { (void)info; }
    virtual void keyboardWillHide(TextInputKeyboardInfo& info) { (void)info; }
    virtual void keyboardDidHide(TextInputKeyboardInfo& info) { (void)info; }
};

}  // namespace gx
