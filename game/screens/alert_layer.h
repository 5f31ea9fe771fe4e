// The one modal dialog of the menus: a dimmed screen with a box holding a title, a message, up
// to two buttons, a close button and, for some kinds, a widget (five-star rating with a mood
// face, an age picker, a picture, two social buttons). Opened only through Game::showAlert; it
// swallows every touch while open and hands the controller focus back when it closes.
#pragma once

#include <string>

#include "engine/scene/layer_color.h"
#include "game/core/alert_interface.h"

namespace gx {
class GxMenu;
class GxMenuItem;
class GxMenuItemLabel;
class GxSprite;
}  // namespace gx

class AlertLayer : public gx::GxLayerColor, public AlertInterface {
public:
    // Autoreleased: the scene Game adds it to keeps it.
    static AlertLayer* create(int kind, int parameter);

    AlertLayer(int kind, int parameter);
    ~AlertLayer() override;

    void update(float dt) override;
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override;
    void registerWithTouchDispatcher() override;

    // AlertInterface.
    int alertKind() const override { return kind; }
    void close() override;
    void showButton() override;
    void changeRating(int step) override;
    void changeAge(int delta) override { pendingAgeStep = delta; }
    void cancel() override;
    int entryFocusTag() const override;
    void relayout() override;

    // The message with its fill-in, as the dialog of a kind and parameter shows it.
    static std::string messageText(int kind, int parameter);

    int kind = 0;
    int parameter = 0;
    gx::GxSprite* content = nullptr;
    gx::GxNode* box = nullptr;
    gx::GxMenu* menu = nullptr;
    // The rating's stars: the focus presses them; touches rate by where the finger is.
    gx::GxMenu* starMenu = nullptr;
    gx::GxMenuItemLabel* greenButton = nullptr;
    gx::GxMenuItemLabel* greyButton = nullptr;
    // The close button, or the button that says "no"; null when the dialog only confirms.
    gx::GxMenuItem* cancelButton = nullptr;
    int savedFocus = 0;
    int rating = 0;
    int age = 18;
    gx::GxPoint touchStart;
    gx::GxPoint touchLast;
    float holdTime = 0;
    bool touching = false;
    int pendingAgeStep = 0;
    // The age question's arrows: buttons the keyboard's focus presses (touches step the age by
    // where the finger is, as before).
    gx::GxMenuItem* ageLess = nullptr;
    gx::GxMenuItem* ageMore = nullptr;

private:
    void onGreen(gx::GxObject* sender);
    void onGrey(gx::GxObject* sender);
    void onClose(gx::GxObject* sender);
    void onTwitter(gx::GxObject* sender);
    void onFacebook(gx::GxObject* sender);
    void onStar(gx::GxObject* sender);
    void showRating();
    void showConfirm();
    void rateAt(const gx::GxPoint& location);
    void showMood(int mood);
    void stepAgeAt(float x);
    void stepAge(int step);
    void onAgeLess(gx::GxObject* sender);
    void onAgeMore(gx::GxObject* sender);
    void swipe(float dx);
    void retrySavingBeforeQuitting();
};
