// The single-line text field an edit box edits through, and the delegate that hears it. The
// edit box's logic (edit_box_impl_ios.h) sees only this interface; the field drawn by the
// engine itself (edit_box_ui_text_field.h) stands behind it. Text crosses the interface as
// UTF-8; lengths and ranges count UTF-16 units, as the platform's strings do, so a character
// outside the Basic Multilingual Plane counts two.
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/scene/types.h"

namespace gx {

class EditBoxTextField;

// A run of the field's text in UTF-16 units.
struct EditBoxTextRange {
    int location = 0;
    int length = 0;
};

// UTF-16 units of UTF-8 text: one per character, two for characters above U+FFFF.
int gxUtf16LengthOfUtf8(const std::string& utf8);

class EditBoxTextFieldDelegate {
public:
    virtual ~EditBoxTextFieldDelegate() = default;

    // Asked before the field takes the keyboard focus; false keeps it from editing.
    virtual bool textFieldShouldBeginEditing(EditBoxTextField* field) = 0;
    // Asked before the field gives the focus up; false keeps it editing.
    virtual bool textFieldShouldEndEditing(EditBoxTextField* field) = 0;
    // The return key; the field inserts nothing for it whatever the answer.
    virtual bool textFieldShouldReturn(EditBoxTextField* field) = 0;
    // Asked before the user's edit replaces `range` by `replacement` (UTF-8); false refuses it whole.
    virtual bool textFieldShouldChangeCharacters(EditBoxTextField* field, const EditBoxTextRange& range,
                                                 const std::string& replacement) = 0;
    // After every change the user made (never after setText).
    virtual void textFieldEditingChanged(EditBoxTextField* field) = 0;
};

class EditBoxTextField : public GxObject {
public:
    // Frame in the GL surface view's points, origin at the top left.
    virtual const GxRect& getFrame() const = 0;
    virtual void setFrame(const GxRect& frame) = 0;

    virtual std::string getText() const = 0;
    // In UTF-16 units.
    virtual int getTextLength() const = 0;
    // Replaces the text without asking the delegate or reporting a change.
    virtual void setText(const std::string& text) = 0;
    virtual void setTextColor(const gxColor3B& color) = 0;
    // In the view's points.
    virtual void setFontSize(float size) = 0;

    // Not retained; null detaches.
    virtual void setDelegate(EditBoxTextFieldDelegate* delegate) = 0;
    virtual EditBoxTextFieldDelegate* getDelegate() const = 0;

    // Only a field placed in the view can take the focus; typed text then reaches it.
    virtual bool becomeFirstResponder() = 0;
    virtual bool resignFirstResponder() = 0;
    virtual bool isFirstResponder() const = 0;

    // Places the field in (or takes it out of) the GL surface view.
    virtual void addToView() = 0;
    virtual void removeFromSuperview() = 0;
    virtual bool isInView() const = 0;

    // Where the text sits inside `bounds` (the field's own rectangle, view points).
    virtual GxRect textRectForBounds(const GxRect& bounds) const = 0;
    virtual GxRect editingRectForBounds(const GxRect& bounds) const = 0;

    // Draws the field while it is in the view.
    virtual void draw() = 0;
};

}  // namespace gx
