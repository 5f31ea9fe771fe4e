// The edit box's platform half.
#include "engine/platform/edit_box_impl_ios.h"

#include "engine/base/scheduler.h"
#include "engine/platform/eagl_view.h"
#include "engine/platform/edit_box_host.h"
#include "engine/platform/edit_box_ui_text_field.h"
#include "engine/scene/director.h"

namespace gx {

EditBoxImplIOS::EditBoxImplIOS() = default;

EditBoxImplIOS::~EditBoxImplIOS() {
    if (!textField_) return;
    // The host is usually the one destroying this object: ending the editing now must not
    // call back into it.
    textField_->setDelegate(nullptr);
    textField_->resignFirstResponder();
    textField_->removeFromSuperview();
    setTextField(nullptr);
}

EditBoxImplIOS* EditBoxImplIOS::create(const GxRect& frame, EditBoxHost* host) {
    auto* impl = new EditBoxImplIOS();
    if (!impl->initWithFrame(frame, host)) {
        impl->release();
        return nullptr;
    }
    impl->autorelease();
    return impl;
}

bool EditBoxImplIOS::initWithFrame(const GxRect& frame, EditBoxHost* host) {
    editState_ = false;
    CustomUITextField* field = CustomUITextField::create(frame);
    if (!field) return false;
    setTextField(field);
    field->setTextColor(gxColor3B{255, 255, 255});
    field->setFontSize(frame.size.height * 2.0f / 3.0f);
    field->setDelegate(this);
    editBox_ = host;
    return true;
}

void EditBoxImplIOS::setTextField(EditBoxTextField* field) {
    gxRetainAssign(textField_, field);
}

void EditBoxImplIOS::setPosition(const GxPoint& position) {
    if (!textField_) return;
    GxRect frame = textField_->getFrame();
    frame.origin = position;
    textField_->setFrame(frame);
}

void EditBoxImplIOS::setContentSize(const GxSize& size) {
    if (!textField_) return;
    GxRect frame = textField_->getFrame();
    frame.size = size;
    textField_->setFrame(frame);
}

void EditBoxImplIOS::visit() {
    if (textField_) textField_->draw();
}

void EditBoxImplIOS::openKeyboard() {
    if (!textField_) return;
    textField_->addToView();
    textField_->becomeFirstResponder();
}

void EditBoxImplIOS::closeKeyboard() {
    if (!textField_) return;
    textField_->resignFirstResponder();
    textField_->removeFromSuperview();
}

void EditBoxImplIOS::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) {
    if (EAGLView* surface = EAGLView::sharedEGLView())
        surface->textInput().doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

void EditBoxImplIOS::animationSelector(float dt) {
    (void)dt;
    if (EAGLView* surface = EAGLView::sharedEGLView())
        surface->textInput().doAnimationWhenAnotherEditBeClicked();
}

bool EditBoxImplIOS::textFieldShouldBeginEditing(EditBoxTextField* field) {
    (void)field;
    editState_ = true;
    EAGLView* surface = EAGLView::sharedEGLView();
    if (surface && surface->textInput().isKeyboardShown()) {
        // On the next frame, once this field holds the focus.
        GxDirector::sharedDirector()->getScheduler()->scheduleSelector(
            gxScheduleSelector(&EditBoxImplIOS::animationSelector), this, 0.0f, 0, 0.0f, false);
    }
    if (!editBox_) return true;
    if (EditBoxListener* listener = editBox_->getListener())
        listener->editingDidBegin(editBox_->getEditBoxNode());
    return true;
}

bool EditBoxImplIOS::textFieldShouldEndEditing(EditBoxTextField* field) {
    editState_ = false;
    if (!editBox_) return true;
    // The listener may close the box and let go of this object; a host that goes with it
    // clears itself from here (setEditBox(nullptr)) and hears nothing more.
    retain();
    editBox_->setText(field->getText().c_str());
    if (EditBoxListener* listener = editBox_->getListener()) {
        GxNode* node = editBox_->getEditBoxNode();
        listener->editingDidEnd(node);
        // Only the return key returns; a tap elsewhere or another field taking the focus does not.
        if (returning_ && editBox_) listener->returnPressed(node);
    }
    if (editBox_) editBox_->onEndEditing();
    release();
    return true;
}

bool EditBoxImplIOS::textFieldShouldReturn(EditBoxTextField* field) {
    if (field == textField_) {
        // The listener may let go of this object while the editing ends.
        retain();
        returning_ = true;
        field->resignFirstResponder();
        returning_ = false;
        release();
    }
    return false;
}

bool EditBoxImplIOS::textFieldShouldChangeCharacters(EditBoxTextField* field, const EditBoxTextRange& range,
                                                     const std::string& replacement) {
    if (!editBox_) return true;
    const int maxLength = editBox_->getMaxLength();
    if (maxLength < 0) return true;
    const int current = field->getTextLength();
    const int after = current + gxUtf16LengthOfUtf8(replacement) - range.length;
    // A text already over the limit (set by the program) may still be shortened.
    return after <= maxLength || after <= current;
}

void EditBoxImplIOS::textFieldEditingChanged(EditBoxTextField* field) {
    if (!editBox_) return;
    const std::string text = field->getText();
    editBox_->setText(text.c_str());
    if (EditBoxListener* listener = editBox_->getListener())
        listener->textChanged(editBox_->getEditBoxNode(), text);
}

}  // namespace gx
