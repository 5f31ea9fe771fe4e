// What the game core needs of an alert dialog: the core finds alerts in the running scene by
// tag (Game::alertTagBase + kind) and closes them, reveals a button or steps their
// selection for the game controller. The alert layer of the screens implements it.
#pragma once

#include "game/core/focus_tags.h"

class AlertInterface {
public:
    virtual ~AlertInterface() = default;

    virtual int alertKind() const = 0;
    virtual void close() = 0;
    // Makes the confirm button visible at once (it otherwise appears after a delay).
    virtual void showButton() = 0;
    // Steps the rating (rating alert) or the age selection (age question) by delta.
    virtual void changeRating(int delta) = 0;
    virtual void changeAge(int delta) = 0;
    // What the dialog's close, cancel or "no" button does; a dialog with one button is closed.
    virtual void cancel() {}
    // The item the keyboard's or controller's focus starts on.
    virtual int entryFocusTag() const { return kFocusAlertGreen; }
    // Lays the dialog out again for the design size after a resize; it keeps its state.
    virtual void relayout() {}
};
