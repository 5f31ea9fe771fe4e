// The platform half of a single-line edit box: it owns the text field the user types into,
// places it over the GL surface view while the keyboard is open, passes the field's editing
// steps on to the engine-side edit box (EditBoxHost) and its listener, and holds the text to
// the box's maximum length, counted in UTF-16 units.
// The field's text reaches the box on every change, so the box and its listener always see
// what the field shows. Main thread only.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/platform/edit_box_text_field.h"

namespace gx {

class EditBoxHost;

class EditBoxImplIOS : public GxObject, public EditBoxTextFieldDelegate {
public:
    EditBoxImplIOS();
    ~EditBoxImplIOS() override;

    // Autoreleased; null when the text field cannot be made.
    static EditBoxImplIOS* create(const GxRect& frame, EditBoxHost* host);
    // `frame` in the GL surface view's points (origin top left); the host is not retained.
    bool initWithFrame(const GxRect& frame, EditBoxHost* host);

    void setPosition(const GxPoint& position);
    void setContentSize(const GxSize& size);
    // Draws the field while the keyboard is open: nothing else draws it on this platform.
    void visit();

    // Places the field in the view and gives it the focus: text input starts.
    void openKeyboard();
    // Takes the focus away (ending the editing) and the field out of the view.
    void closeKeyboard();

    // Moves the GL surface view out of the keyboard's way (see eagl_view_text_input.h).
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    // Lets a newly focused field hear the shown keyboard once more.
    void animationSelector(float dt);

    bool textFieldShouldBeginEditing(EditBoxTextField* field) override;
    bool textFieldShouldEndEditing(EditBoxTextField* field) override;
    bool textFieldShouldReturn(EditBoxTextField* field) override;
    bool textFieldShouldChangeCharacters(EditBoxTextField* field, const EditBoxTextRange& range,
                                         const std::string& replacement) override;
    void textFieldEditingChanged(EditBoxTextField* field) override;

    EditBoxTextField* getTextField() const { return textField_; }
    // Retained.
    void setTextField(EditBoxTextField* field);
    bool isEditState() const { return editState_; }
    EditBoxHost* getEditBox() const { return editBox_; }
    void setEditBox(EditBoxHost* host) { editBox_ = host; }

private:
    EditBoxTextField* textField_ = nullptr;
    EditBoxHost* editBox_ = nullptr;
    bool editState_ = false;
    // True while the return key is ending the editing.
    bool returning_ = false;
};

}  // namespace gx
