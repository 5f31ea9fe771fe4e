// What the edit box's platform half (edit_box_impl_ios.h) needs of the engine-side edit box
// that owns it: the box's text, its length limit, its node and the listener that hears the
// editing steps. The engine side implements EditBoxHost; game code implements the listener.
#pragma once

#include <string>

namespace gx {

class GxNode;

class EditBoxListener {
public:
    virtual ~EditBoxListener() = default;

    virtual void editingDidBegin(GxNode* editBox) { (void)editBox; }
    virtual void editingDidEnd(GxNode* editBox) { (void)editBox; }
    // The box's whole text (UTF-8) after each change the user made.
    virtual void textChanged(GxNode* editBox, const std::string& text) {
        (void)editBox;
        (void)text;
    }
    virtual void returnPressed(GxNode* editBox) { (void)editBox; }
};

class EditBoxHost {
public:
    virtual ~EditBoxHost() = default;

    // May be null.
    virtual EditBoxListener* getListener() = 0;
    // The edit box's node, handed to the listener; may be null.
    virtual GxNode* getEditBoxNode() = 0;
    // UTF-8.
    virtual std::string getText() = 0;
    virtual void setText(const char* text) = 0;
    // In UTF-16 units; negative for no limit.
    virtual int getMaxLength() = 0;
    virtual void onEndEditing() = 0;
};

}  // namespace gx
