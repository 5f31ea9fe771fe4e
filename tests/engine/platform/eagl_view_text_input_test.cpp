/*
 * Tests the keyboard side of the GL surface view. Keyboard notifications arrive in top-left screen
 * points and are turned into bottom-left design points, rotated by interface orientation and
 * passed to the focused receiver. The tests also check that the view shifts away from the keyboard
 * and that composing text is committed or dropped. Each fixture registers a recording Field with
 * the shared dispatcher and focuses it in SetUp, then removes it in TearDown, so every test starts
 * with a fresh receiver. The second fixture drives the same path from SDL events on an offscreen
 * surface.
 */
#include "engine/platform/eagl_view_text_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/input/egl_touch_delegate.h"
#include "engine/base/input/text_input_dispatcher.h"
#include "engine/platform/eagl_view.h"
#include "engine/platform/egl_view.h"
#include "tests/engine/platform/scaled_view.h"

namespace gx {
namespace {

// Text calls write only to log, while each keyboard step writes to both log and infos, so indices
// of infos match keyboard steps only.
class Field : public TextInputDelegate {
public:
    void insertText(const char* text, int length) override {
        // Exactly length bytes are taken, so the text needs no terminator.
        log.push_back("insert:" + std::string(text, length));
    }
    void deleteBackward() override { log.push_back("delete"); }
    void keyboardWillShow(TextInputKeyboardInfo& info) override { step("willShow", info); }
    void keyboardDidShow(TextInputKeyboardInfo& info) override { step("didShow", info); }
    void keyboardWillHide(TextInputKeyboardInfo& info) override { step("willHide", info); }
    void keyboardDidHide(TextInputKeyboardInfo& info) override { step("didHide", info); }

    std::vector<std::string> log;
    std::vector<TextInputKeyboardInfo> infos;

private:
    void step(const char* name, const TextInputKeyboardInfo& info) {
        log.push_back(name);
        infos.push_back(info);
    }
};

using kxtest::expectRect;
using kxtest::ScaledView;

// A 2048 x 1536 pixel screen whose viewport starts `y` pixels up and is as much shorter at the top.
GxRect screenViewport(float y) {
    // With y = -32 this gives (0, -32, 2048, 1600), a viewport overhanging the screen by 32 pixels
    // at top and bottom. With y = 0 it is the whole screen.
    return GxRect(0.0f, y, 2048.0f, 1536.0f - 2.0f * y);
}

class TextInputTest : public ::testing::Test {
protected:
    // The delegate must be added before it can be focused, and the focus is asserted so a failure
    // stops the test. The 1024 x 768 frame at content scale 2 covers the 2048 x 1536 pixel screen
    // of glView.
    void SetUp() override {
        dispatcher->addDelegate(&field);
        ASSERT_TRUE(dispatcher->setFocusedDelegate(&field));
        input.initWithFrame(GxRect(0, 0, 1024, 768), 2.0f);
        input.setGLView(&glView);
    }
    // The dispatcher is shared across tests, so a Field left registered would be called after its
    // fixture is gone.
    void TearDown() override { dispatcher->removeDelegate(&field); }

    void notify(GxKeyboardEvent kind, const GxRect& begin, const GxRect& end, double duration = 0.25) {
        input.onKeyboardNotification(GxKeyboardNotification{kind, begin, end, duration});
    }

    // A process-wide singleton, which is why SetUp and TearDown pair addDelegate with
    // removeDelegate.
    TextInputDispatcher* dispatcher = TextInputDispatcher::sharedDispatcher();
    Field field;
    // Scale 2 over content scale 2 makes one design point equal one screen point here.
    ScaledView glView{2.0f, screenViewport(0.0f)};
    EAGLViewTextInput input;
};

TEST_F(TextInputTest, KeyboardStepsReachReceiversInDesignPointsAndTrackTheCaret) {
    // Screen rects in top-left points: the keyboard sits just below the 768-high view, then rises
    // so its top is at 400.
    const GxRect hidden(0, 768, 1024, 368);
    const GxRect shown(0, 400, 1024, 368);
    notify(GxKeyboardEvent::WillShow, hidden, shown);
    notify(GxKeyboardEvent::DidShow, hidden, shown);
    EXPECT_TRUE(input.isKeyboardShown());
    // The caret sits one small-font line above the keyboard's top, measured down from the view's
    // top, and has zero height.
    expectRect(input.caretRect(), 0, 768 - (0 + 368 + EAGLViewTextInput::kSmallSystemFontSize), 1024, 0);
    notify(GxKeyboardEvent::WillHide, shown, hidden);
    notify(GxKeyboardEvent::DidHide, shown, hidden);
    EXPECT_FALSE(input.isKeyboardShown());
    expectRect(input.caretRect(), 0, 0, 0, 0);

    EXPECT_EQ(field.log, (std::vector<std::string>{"willShow", "didShow", "willHide", "didHide"}));
    ASSERT_EQ(field.infos.size(), 4u);
    // Converted to bottom-left design points, the hidden keyboard is at 768 - (768 + 368) = -368
    // and the shown one at 768 - (400 + 368) = 0.
    expectRect(field.infos[1].begin, 0, -368, 1024, 368);
    expectRect(field.infos[1].end, 0, 0, 1024, 368);
    EXPECT_FLOAT_EQ(field.infos[1].duration, 0.25f);
    expectRect(field.infos[3].end, 0, -368, 1024, 368);

    // A field focused later hears the last will-show step again.
    ASSERT_TRUE(input.keyboardShowNotification().has_value());
    // Replays the stored will-show notification to the focused receiver, so its end rect is again
    // the shown position.
    input.doAnimationWhenAnotherEditBeClicked();
    ASSERT_EQ(field.log.size(), 5u);
    EXPECT_EQ(field.log.back(), "willShow");
    expectRect(field.infos.back().end, 0, 0, 1024, 368);
}

TEST_F(TextInputTest, AnOverhangingDesignAreaGrowsTheKeyboardByTheOverhang) {
    // The viewport overhang adds 16 design points of keyboard hidden below the screen.
    ScaledView overhanging(2.0f, screenViewport(-32.0f));  // 32 pixels = 16 design points below the screen
    input.setGLView(&overhanging);
    notify(GxKeyboardEvent::WillShow, GxRect(0, 768, 1024, 368), GxRect(0, 400, 1024, 368));
    ASSERT_EQ(field.infos.size(), 1u);
    // The keyboard's height gains the 16-point overhang, and its origin drops by the same amount.
    expectRect(field.infos[0].begin, 0, -368 - 16, 1024, 368 + 16);
    expectRect(field.infos[0].end, 0, 0, 1024, 368 + 16);
}

// Scale 1 and content scale 1 make screen points, view points and design points the same, so only
// the rotation shows.
TEST_F(TextInputTest, FramesAreTurnedToTheInterfaceOrientation) {
    ScaledView unscaled(1.0f, screenViewport(0.0f));
    input.setGLView(&unscaled);
    input.setContentScaleFactor(1.0f);
    struct Case {
        int orientation;
        GxRect expected;
        // Here 12 is the caret's font height in points.
        float caretY;  // the reference height is the view's width in landscape
    };
    const Case cases[] = {
        {1, GxRect(10, 708, 30, 40), 768 - (708 + 40 + 12)},
        {2, GxRect(984, 20, 30, 40), 768 - (20 + 40 + 12)},
        {3, GxRect(20, 10, 40, 30), 1024 - (10 + 30 + 12)},
        {4, GxRect(20, 984, 40, 30), 1024 - (984 + 30 + 12)},
        {0, GxRect(10, 20, 30, 40), 768 - (20 + 40 + 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        // Cleared each round so index 0 holds this case's step; log is not checked here.
        field.infos.clear();
        input.setInterfaceOrientation(c.orientation);
        // Begin and end are the same rect, so only the end is checked.
        notify(GxKeyboardEvent::DidShow, GxRect(10, 20, 30, 40), GxRect(10, 20, 30, 40));
        ASSERT_EQ(field.infos.size(), 1u);
        const GxRect& e = c.expected;
        expectRect(field.infos[0].end, e.origin.x, e.origin.y, e.size.width, e.size.height);
        EXPECT_FLOAT_EQ(input.caretRect().origin.y, c.caretY);
    }
}

TEST_F(TextInputTest, TheViewMovesAwayFromTheKeyboardAndBackToRest) {
    struct Case {
        int orientation;
        float distance;
        float x, y;
    };
    // 50 design points x scale 2 / content scale 2 = 50 screen points.
    const Case cases[] = {
        {1, 50, 0, -50}, {2, 50, 0, 50}, {3, 50, 50, 0}, {4, 50, -50, 0},
        {0, 50, 0, 0},   {1, -20, 0, 0}, {3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        SCOPED_TRACE(c.distance);
        input.setInterfaceOrientation(c.orientation);
        // This first move leaves the view off rest, so the second call shows whether it re-applies
        // the offset or goes back.
        input.doAnimationWhenKeyboardMoveWithDuration(0.3f, 50.0f);
        input.doAnimationWhenKeyboardMoveWithDuration(0.3f, c.distance);
        expectRect(input.frame(), c.x, c.y, 1024, 768);
    }
}

TEST_F(TextInputTest, ComposingTextIsCommittedOnceOrDroppedForTypedText) {
    // Traces the handling of composing text. The first unmarkText commits "ka", and the second
    // finds nothing marked. Typing "X" drops "ki" and inserts only "X". Deleting while "ku" is
    // marked drops it, so the following unmarkText commits nothing.
    input.setMarkedText("ka");
    EXPECT_TRUE(field.log.empty()) << "composing text is not dispatched";
    input.unmarkText();
    input.unmarkText();
    input.setMarkedText("ki");
    input.insertText("X");
    input.setMarkedText("ku");
    input.deleteBackward();
    input.unmarkText();
    EXPECT_EQ(field.log, (std::vector<std::string>{"insert:ka", "insert:X", "delete"}));
    input.setMarkedText("ke");
    EXPECT_FALSE(input.canBecomeFirstResponder()) << "the view does not take the keyboard on its own";
    EXPECT_FALSE(input.markedText().has_value());
}

// The SDL path, through a real (offscreen) surface.
class SurfaceTextInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the surface is created so SDL needs no display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        surface.reset(EAGLView::create("test", 320, 200));
        ASSERT_NE(surface, nullptr);
        dispatcher->addDelegate(&field);
        ASSERT_TRUE(dispatcher->setFocusedDelegate(&field));
    }
    void TearDown() override {
        dispatcher->removeDelegate(&field);
        surface.reset();
    }

    void type(const char* text) {
        // The event is zeroed and strncpy leaves its last byte alone, so the text is always
        // terminated even when cut short.
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        surface->handleEvent(e);
    }
    void compose(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        std::strncpy(e.edit.text, text, sizeof(e.edit.text) - 1);
        surface->handleEvent(e);
    }
    void backspace() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        // The key is given both as a keycode and as a scancode.
        e.key.keysym.sym = SDLK_BACKSPACE;
        e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
        surface->handleEvent(e);
    }

    TextInputDispatcher* dispatcher = TextInputDispatcher::sharedDispatcher();
    Field field;
    std::unique_ptr<EAGLView> surface;
};

TEST_F(SurfaceTextInputTest, TypedTextAndBackspaceReachTheFocusedReceiverOnlyWhileTextInputIsOn) {
    EXPECT_FALSE(SDL_IsTextInputActive()) << "text input starts off";
    // With text input off, a backspace reaches no receiver.
    backspace();
    EXPECT_TRUE(field.log.empty());

    // Turning the IME keyboard on through the shared GL view starts SDL text input and makes the
    // surface's text input first responder.
    GxEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_TRUE(surface->textInput().isFirstResponder());
    type("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");  // three characters, nine bytes
    // Composing text is only held as marked text and is not dispatched; composing an empty string
    // clears it before "k" is typed.
    compose("ka");
    EXPECT_EQ(surface->textInput().markedText(), std::optional<std::string>("ka"));
    compose("");
    type("k");
    backspace();
    ASSERT_EQ(field.log.size(), 3u);
    EXPECT_EQ(field.log[0], "insert:\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    EXPECT_EQ(field.log[1], "insert:k");
    EXPECT_EQ(field.log[2], "delete");

    GxEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    // After text input is turned off, backspace is ignored and the log stays at three entries.
    backspace();
    EXPECT_EQ(field.log.size(), 3u);
}

class RecordingTouches : public EGLTouchDelegate {
public:
    void touchesBegan(GxSet*, GxEvent*) override { phases.push_back("began"); }
    void touchesMoved(GxSet*, GxEvent*) override { phases.push_back("moved"); }
    void touchesEnded(GxSet*, GxEvent*) override { phases.push_back("ended"); }
    void touchesCancelled(GxSet*, GxEvent*) override { phases.push_back("cancelled"); }
    std::vector<std::string> phases;
};

TEST_F(SurfaceTextInputTest, NoTouchBeginsWhileAKeyboardIsShown) {
    RecordingTouches touches;
    GxEGLView::sharedOpenGLView()->setTouchDelegate(&touches);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    const GxRect keyboard(0, 100, 320, 100);
    // A did-show notification marks the keyboard as shown, and the finger-down that follows begins
    // no touch.
    surface->textInput().onKeyboardNotification({GxKeyboardEvent::DidShow, keyboard, keyboard, 0.0});
    surface->handleEvent(finger);
    EXPECT_TRUE(touches.phases.empty());
    // After did-hide, the same finger-down event begins a touch.
    surface->textInput().onKeyboardNotification({GxKeyboardEvent::DidHide, keyboard, keyboard, 0.0});
    surface->handleEvent(finger);
    EXPECT_EQ(touches.phases, (std::vector<std::string>{"began"}));
    // The shared view outlives the local recorder, so its touch delegate is cleared.
    GxEGLView::sharedOpenGLView()->setTouchDelegate(nullptr);
}

}  // namespace
}  // namespace gx
