/*
 * Tests EditBoxImplIOS, the platform half of an edit box, and its text field, against Box, a fake
 * host that is also its own listener. Typed text and backspace go through the shared
 * TextInputDispatcher to whichever field holds focus. The impl weighs each change against the
 * host's max length in UTF-16 units, updates the field, and reports begin, changed, end, return
 * and onEnd in that order. Several tests have the host close, destroy or chain boxes from inside
 * its own callbacks, then check that the field's focus and the dispatcher's focused delegate are
 * cleared. The last fixture drives the same path from SDL events on an offscreen surface.
 */
#include "engine/platform/edit_box_impl_ios.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/input/text_input_dispatcher.h"
#include "engine/base/scheduler.h"
#include "engine/platform/eagl_view.h"
#include "engine/platform/edit_box_host.h"
#include "engine/platform/edit_box_ui_text_field.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/node.h"
#include "tests/engine/platform/scaled_view.h"
#include "tests/engine/scene/labels/label_gl_fixture.h"

namespace gx {
namespace {

// An engine-side edit box as the platform half sees it: it keeps the text it is given and
// writes every call, its own and its listener's, to one log.
class Box : public EditBoxHost, public EditBoxListener {
public:
    // The tests show that -1 means no limit and 0 refuses any insertion. The node is retained for
    // the box's whole life and released in the destructor.
    explicit Box(int maxLength = -1) : maxLength(maxLength) {
        node = GxNode::create();
        node->retain();
    }
    ~Box() override { node->release(); }

    EditBoxListener* getListener() override { return this; }
    GxNode* getEditBoxNode() override { return node; }
    std::string getText() override { return text; }
    void setText(const char* t) override { text = t; }
    int getMaxLength() override { return maxLength; }
    void onEndEditing() override { log.push_back("onEnd"); }

    void editingDidBegin(GxNode* n) override { step("begin", n); }
    void editingDidEnd(GxNode* n) override { step("end", n); }
    // Matching halves, as in "changed:ab|ab", show the impl called setText before the listener was
    // told.
    void textChanged(GxNode* n, const std::string& t) override {
        // What the box itself holds at this moment, next to what the listener is told.
        step("changed:" + t + "|" + text, n);
    }
    void returnPressed(GxNode* n) override { step("return", n); }

    GxNode* node = nullptr;
    std::string text;
    int maxLength;
    std::vector<std::string> log;

private:
    void step(const std::string& name, GxNode* n) {
        // Every listener call must name this box's node; a mismatch fails the test but is still
        // logged.
        EXPECT_EQ(n, node) << name;
        log.push_back(name);
    }
};

void type(const std::string& text) {
    // The bytes go to whichever delegate the dispatcher has focused, with their length passed
    // explicitly.
    TextInputDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
}

void backspace() {
    TextInputDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

using Log = std::vector<std::string>;

// The tests rely on the impl's field being a CustomUITextField.
CustomUITextField* field(EditBoxImplIOS* impl) {
    return static_cast<CustomUITextField*>(impl->getTextField());
}

// The field's label needs a GL context; these tests draw nothing.
class EditBoxTest : public kxtest::LabelGlTest {
protected:
    EditBoxImplIOS* make(Box& box, const GxRect& frame = GxRect(10, 10, 200, 30)) {
        EditBoxImplIOS* impl = EditBoxImplIOS::create(frame, &box);
        // A non-fatal check, so a null impl is returned and fails later at its first use.
        EXPECT_NE(impl, nullptr);
        return impl;
    }
};

TEST_F(EditBoxTest, TheLengthLimitWeighsTheEditInUtf16Units) {
    Box box(5);
    EditBoxImplIOS* impl = make(box);
    EditBoxTextField* f = impl->getTextField();
    f->setText("abc");
    struct Case {
        int location, length;
        const char* replacement;
        bool allowed;
    };
    const Case cases[] = {
        {3, 0, "de", true},                    // 3 + 2 = 5
        {3, 0, "def", false},                  // 6
        {1, 2, "wxyz", true},                  // 3 + 4 - 2 = 5
        {1, 2, "vwxyz", false},                // 6
        {3, 0, "\xF0\x9F\x98\x80", true},      // one emoji is a surrogate pair: 5
        {3, 0, "\xF0\x9F\x98\x80x", false},    // 6
        {3, 0, "\xC3\xA9\xE6\x97\xA5", true},  // two-byte and three-byte characters, one unit each
        {0, 3, "", true},
    };
    // A change is weighed as current units + replacement units - replaced units against the limit
    // of 5, with "abc" being 3 units.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement);
        EXPECT_EQ(
            impl->textFieldShouldChangeCharacters(f, EditBoxTextRange{c.location, c.length}, c.replacement),
            c.allowed);
    }

    box.maxLength = -1;
    // With no limit, a 1000-character insertion passes.
    EXPECT_TRUE(impl->textFieldShouldChangeCharacters(f, EditBoxTextRange{3, 0}, std::string(1000, 'x')));
    box.maxLength = 0;
    EXPECT_FALSE(impl->textFieldShouldChangeCharacters(f, EditBoxTextRange{0, 0}, "a"));

    // A text the program set beyond the limit can still be shortened, not lengthened.
    box.maxLength = 2;
    // "abc" is already over a limit of 2. The results would be 2, 3 and 4 units: the first two are
    // allowed because they are no longer than now, and the third is refused.
    EXPECT_TRUE(impl->textFieldShouldChangeCharacters(f, EditBoxTextRange{2, 1}, ""));
    EXPECT_TRUE(impl->textFieldShouldChangeCharacters(f, EditBoxTextRange{2, 1}, "z"));
    EXPECT_FALSE(impl->textFieldShouldChangeCharacters(f, EditBoxTextRange{2, 1}, "zz"));
}

TEST_F(EditBoxTest, TypedTextIsHeldToTheLimitAndReachesTheBoxOnEveryChange) {
    Box box(4);
    EditBoxImplIOS* impl = make(box);
    impl->openKeyboard();
    type("ab");
    // The emoji takes two UTF-16 units but four bytes, so the length counts units, not bytes.
    type("\xF0\x9F\x98\x80");  // two units: the text is full
    type("c");                 // refused
    EXPECT_EQ(impl->getTextField()->getText(), "ab\xF0\x9F\x98\x80");
    EXPECT_EQ(impl->getTextField()->getTextLength(), 4);
    backspace();  // the whole pair goes
    EXPECT_EQ(impl->getTextField()->getText(), "ab");
    // Three more units would make 5, so nothing of "xyz" is kept and no change is reported.
    type("xyz");   // a paste that would pass the limit is refused whole
    type("\xFF");  // not UTF-8: ignored
    type("c");
    // Refused and ignored input leave no changed entry; only the four accepted edits and the first
    // begin appear.
    EXPECT_EQ(box.log, (Log{"begin", "changed:ab|ab", "changed:ab\xF0\x9F\x98\x80|ab\xF0\x9F\x98\x80",
                            "changed:ab|ab", "changed:abc|abc"}));
    EXPECT_EQ(box.text, "abc");

    // Backspace on an empty field changes nothing and reports nothing.
    box.maxLength = -1;
    impl->getTextField()->setText("");
    box.log.clear();
    backspace();
    EXPECT_TRUE(box.log.empty());
    // Lines pasted into the single-line field are joined by spaces.
    type("one\r\ntwo\nthree");
    // The pair "\r\n" becomes one space, not two.
    EXPECT_EQ(impl->getTextField()->getText(), "one two three");
}

TEST_F(EditBoxTest, ReturnEndsTheEditingOnceWithEndBeforeReturn) {
    Box box;
    EditBoxImplIOS* impl = make(box);
    EXPECT_FALSE(impl->isEditState());
    impl->openKeyboard();
    EXPECT_TRUE(impl->isEditState());
    type("hi");
    // The return key ends the editing and then reports return; the field loses first responder.
    type("\n");  // the return key
    EXPECT_FALSE(impl->isEditState());
    EXPECT_FALSE(impl->getTextField()->isFirstResponder());
    type("\n");  // no longer focused: nothing more
    // Each of end, return and onEnd appears once, with end before return.
    EXPECT_EQ(box.log, (Log{"begin", "changed:hi|hi", "end", "return", "onEnd"}));
    EXPECT_EQ(box.text, "hi");
    EXPECT_EQ(impl->getTextField()->getText(), "hi") << "the return key inserts nothing";

    // Return from a field other than this box's own is not this box's.
    CustomUITextField* other = CustomUITextField::create(GxRect(0, 0, 10, 10));
    ASSERT_NE(other, nullptr);
    box.log.clear();
    // A return from a field that is not this impl's is refused and reports nothing.
    EXPECT_FALSE(impl->textFieldShouldReturn(other));
    EXPECT_TRUE(box.log.empty());
}

TEST_F(EditBoxTest, EditingThatEndsWithoutReturnReportsNoReturn) {
    Box first, second;
    EditBoxImplIOS* a = make(first);
    EditBoxImplIOS* b = make(second, GxRect(10, 60, 200, 30));
    a->openKeyboard();
    type("x");
    // Another box taking the focus ends this one's editing first.
    b->openKeyboard();
    EXPECT_EQ(first.log, (Log{"begin", "changed:x|x", "end", "onEnd"}));
    EXPECT_EQ(second.log, (Log{"begin"}));
    EXPECT_FALSE(a->isEditState());
    EXPECT_TRUE(b->isEditState());
    EXPECT_EQ(CustomUITextField::getFirstResponder(), b->getTextField());
    // Typing now reaches only the second box; the first keeps "x".
    type("y");
    EXPECT_EQ(first.text, "x");
    EXPECT_EQ(second.text, "y");

    // Closing the keyboard ends the editing without return, takes the field out of the view and
    // clears the first responder.
    b->closeKeyboard();
    EXPECT_EQ(second.log, (Log{"begin", "changed:y|y", "end", "onEnd"}));
    EXPECT_FALSE(b->getTextField()->isInView());
    EXPECT_EQ(CustomUITextField::getFirstResponder(), nullptr);
    b->closeKeyboard();
    EXPECT_EQ(second.log.size(), 4u) << "closing a closed box reports nothing";
}

// A box whose owner lets go of it from inside its listener, as a dialog closing on return would.
class ClosingBox : public Box {
public:
    // Closes and releases the impl while it is still handling the return key, and clears the
    // pointer so the test can see it happened.
    void returnPressed(GxNode* n) override {
        Box::returnPressed(n);
        impl->closeKeyboard();
        impl->release();
        impl = nullptr;
    }
    EditBoxImplIOS* impl = nullptr;
};

TEST_F(EditBoxTest, ABoxMayBeClosedAndDestroyedFromItsOwnListener) {
    ClosingBox box;
    box.impl = new EditBoxImplIOS();
    ASSERT_TRUE(box.impl->initWithFrame(GxRect(0, 0, 100, 30), &box));
    box.impl->openKeyboard();
    type("ok");
    type("\n");
    // The listener's own release has run, yet the log still ends with onEnd and both focus holders
    // are cleared.
    EXPECT_EQ(box.impl, nullptr);
    EXPECT_EQ(box.log, (Log{"begin", "changed:ok|ok", "end", "return", "onEnd"}));
    EXPECT_EQ(CustomUITextField::getFirstResponder(), nullptr);
    EXPECT_EQ(TextInputDispatcher::sharedDispatcher()->getFocusedDelegate(), nullptr);
}

// A form that moves on to its next box when one box's editing ends.
class ChainedBox : public Box {
public:
    // Opens the next box from inside the end callback, while the first box is still finishing its
    // return handling.
    void editingDidEnd(GxNode* n) override {
        Box::editingDidEnd(n);
        if (next) next->openKeyboard();
    }
    EditBoxImplIOS* next = nullptr;
};

TEST_F(EditBoxTest, ABoxMayOpenTheNextOneWhenItsEditingEnds) {
    ChainedBox first;
    Box second;
    EditBoxImplIOS* a = make(first);
    EditBoxImplIOS* b = make(second, GxRect(10, 60, 200, 30));
    first.next = b;
    a->openKeyboard();
    type("\n");
    // The first box still gets return and onEnd after handing the focus on, and the second hears
    // only begin.
    EXPECT_EQ(first.log, (Log{"begin", "end", "return", "onEnd"}));
    EXPECT_EQ(second.log, (Log{"begin"}));
    EXPECT_FALSE(a->getTextField()->isFirstResponder());
    EXPECT_EQ(CustomUITextField::getFirstResponder(), b->getTextField());
    // The dispatcher's focused delegate follows the new first responder, so later typing goes to
    // the second box only.
    EXPECT_EQ(TextInputDispatcher::sharedDispatcher()->getFocusedDelegate(), field(b));
    type("z");
    EXPECT_EQ(second.text, "z");
    EXPECT_EQ(first.text, "");
}

// A box that owns its platform half and goes away as soon as its editing ends.
class OwningBox : public Box {
public:
    // The log lives outside the box so it survives the box deleting itself.
    explicit OwningBox(Log& outside) : outside(outside) {
        impl = new EditBoxImplIOS();
        EXPECT_TRUE(impl->initWithFrame(GxRect(0, 0, 100, 30), this));
    }
    ~OwningBox() override {
        // The host is detached before the impl is released, so the impl has no box to call during
        // or after the release.
        impl->setEditBox(nullptr);
        impl->release();
    }
    void editingDidEnd(GxNode*) override {
        outside.push_back("end");
        // Deletes itself during the end callback, so nothing may reach this box afterwards.
        delete this;
    }
    void returnPressed(GxNode*) override { outside.push_back("return"); }
    void onEndEditing() override { outside.push_back("onEnd"); }

    Log& outside;
    EditBoxImplIOS* impl = nullptr;
};

TEST_F(EditBoxTest, ABoxThatGoesAwayWhenItsEditingEndsHearsNothingMore) {
    Log log;
    auto* box = new OwningBox(log);
    box->impl->openKeyboard();
    type("\n");
    // Only end is heard: return and onEnd are not delivered to a box that deleted itself.
    EXPECT_EQ(log, (Log{"end"}));
    EXPECT_EQ(CustomUITextField::getFirstResponder(), nullptr);
}

TEST_F(EditBoxTest, DestroyingAnEditingBoxCallsNothingOfItsHost) {
    Box box;
    auto* impl = new EditBoxImplIOS();
    ASSERT_TRUE(impl->initWithFrame(GxRect(0, 0, 100, 30), &box));
    impl->openKeyboard();
    CustomUITextField* f = field(impl);
    // Retained so the field can be inspected after its impl is released; the final release
    // balances this.
    f->retain();
    impl->release();
    // Releasing an editing impl reports neither end nor onEnd to the host.
    EXPECT_EQ(box.log, (Log{"begin"}));
    EXPECT_FALSE(f->isFirstResponder());
    EXPECT_FALSE(f->isInView());
    // The field is detached from its delegate, out of the view and no longer focused, and the
    // dispatcher has no focused delegate.
    EXPECT_EQ(f->getDelegate(), nullptr);
    EXPECT_EQ(TextInputDispatcher::sharedDispatcher()->getFocusedDelegate(), nullptr);
    f->release();
}

TEST_F(EditBoxTest, TheFieldIsWhiteTwoThirdsOfTheFrameHighAndFollowsTheBox) {
    Box box;
    EditBoxImplIOS* impl = make(box, GxRect(10, 20, 200, 30));
    CustomUITextField* f = field(impl);
    EXPECT_EQ(f->getTextColor(), (gxColor3B{255, 255, 255}));
    // The font size is two thirds of the 30-point frame height.
    EXPECT_FLOAT_EQ(f->getFontSize(), 20.0f);
    EXPECT_EQ(f->getDelegate(), impl);
    // Moving and resizing the impl moves and resizes the field's frame to match.
    impl->setPosition(GxPoint(40, 50));
    impl->setContentSize(GxSize(120, 24));
    EXPECT_EQ(f->getFrame().origin.x, 40.0f);
    EXPECT_EQ(f->getFrame().origin.y, 50.0f);
    EXPECT_EQ(f->getFrame().size.width, 120.0f);
    EXPECT_EQ(f->getFrame().size.height, 24.0f);
}

using kxtest::expectRect;
using kxtest::ScaledView;

TEST_F(EditBoxTest, TheFieldIsPlacedByTheDesignResolution) {
    CustomUITextField* f = CustomUITextField::create(GxRect(0, 0, 100, 40));
    ASSERT_NE(f, nullptr);
    struct Case {
        float scale, contentScale, inset;
    };
    // The text sits 5 points in from every side, scaled to the design resolution.
    for (const Case& c : {Case{2, 2, 5}, Case{1, 2, 2.5f}, Case{2, 1, 10}}) {
        SCOPED_TRACE(c.scale);
        SCOPED_TRACE(c.contentScale);
        ScaledView view(c.scale, GxRect(0, 0, 2048, 1536), GxSize(1024, 768));
        f->setGLView(&view);
        f->setContentScaleFactor(c.contentScale);
        const float e = c.inset;
        expectRect(f->textRectForBounds(GxRect(10, 20, 100, 40)), 10 + e, 20 + e, 100 - 2 * e, 40 - 2 * e);
        expectRect(f->editingRectForBounds(GxRect(10, 20, 100, 40)), 10 + e, 20 + e, 100 - 2 * e, 40 - 2 * e);
    }
    // View points (top left) to design points (bottom left) through a viewport that
    // overhangs the screen by 32 pixels at top and bottom.
    ScaledView overhanging(2.0f, GxRect(0, -32, 2048, 1600), GxSize(1024, 800));
    f->setGLView(&overhanging);
    f->setContentScaleFactor(2.0f);
    // The 32-pixel overhang at factor 2 is 16 points, added to the top 20 to give 36, and the
    // 800-point design height flips it: 800 - 36 - 40 = 724.
    expectRect(f->viewToDesign(GxRect(10, 20, 100, 40)), 10, 800 - 36 - 40, 100, 40);
}

TEST_F(EditBoxTest, AFieldOutsideTheViewCannotTakeTheFocus) {
    Box box;
    EditBoxImplIOS* impl = make(box);
    // No keyboard was opened, so the field is not in a view and cannot take the focus; no begin is
    // logged and typing reaches nothing.
    EXPECT_FALSE(impl->getTextField()->becomeFirstResponder());
    EXPECT_TRUE(box.log.empty());
    type("x");
    EXPECT_EQ(impl->getTextField()->getText(), "");
}

// The whole road: SDL text input through the GL surface view's keyboard side.
class SurfaceEditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        surface.reset(EAGLView::create("test", 320, 200));
        ASSERT_NE(surface, nullptr);
    }
    void TearDown() override {
        // The pool is purged while the surface still exists, before the surface is reset.
        gx::GxPoolManager::purgePoolManager();
        surface.reset();
    }

    void send(const SDL_Event& e) { surface->handleEvent(e); }
    void typeKeys(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        send(e);
    }
    // Only the keycode is set; the edit box path recognizes Backspace and Return by it.
    void press(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        send(e);
    }

    std::unique_ptr<EAGLView> surface;
};

TEST_F(SurfaceEditBoxTest, TextInputIsOnOnlyWhileAFieldHasTheFocus) {
    Box box(3);
    EditBoxImplIOS* impl = EditBoxImplIOS::create(GxRect(10, 10, 200, 30), &box);
    ASSERT_NE(impl, nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Before any field has focus, text input is off and typing does not reach the box.
    typeKeys("z");
    EXPECT_EQ(box.text, "");

    impl->openKeyboard();
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_EQ(TextInputDispatcher::sharedDispatcher()->getFocusedDelegate(), field(impl));
    typeKeys("ab");
    // "cd" would make 4 units against a limit of 3, so it is refused whole and no change is
    // logged.
    typeKeys("cd");  // over the limit of 3
    press(SDLK_BACKSPACE);
    // A three-byte character counts as one unit, bringing the text to 2 of 3 units.
    typeKeys("\xE6\x97\xA5");
    press(SDLK_RETURN);
    // Return ends the editing and turns SDL text input off.
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(box.text, "a\xE6\x97\xA5");
    EXPECT_EQ(box.log, (Log{"begin", "changed:ab|ab", "changed:a|a", "changed:a\xE6\x97\xA5|a\xE6\x97\xA5",
                            "end", "return", "onEnd"}));

    impl->openKeyboard();
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Closing turns text input off again and leaves the dispatcher with no focused delegate.
    impl->closeKeyboard();
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(TextInputDispatcher::sharedDispatcher()->getFocusedDelegate(), nullptr);
}

// Hears the keyboard steps every attached receiver is sent.
class KeyboardSteps : public TextInputDelegate {
public:
    // Registered as an attached receiver but never focused, so it shows keyboard steps reach every
    // receiver.
    void keyboardWillShow(TextInputKeyboardInfo&) override { log.push_back("willShow"); }
    std::vector<std::string> log;
};

TEST_F(SurfaceEditBoxTest, WithTheKeyboardShownANewlyFocusedBoxHearsItAgainAndATapEndsTheEditing) {
    KeyboardSteps steps;
    TextInputDispatcher::sharedDispatcher()->addDelegate(&steps);
    const GxRect keyboard(0, 100, 320, 100);
    surface->textInput().onKeyboardNotification({GxKeyboardEvent::WillShow, keyboard, keyboard, 0.0});
    surface->textInput().onKeyboardNotification({GxKeyboardEvent::DidShow, keyboard, keyboard, 0.0});
    // The steps from before the box existed are cleared, so only the replay is counted.
    steps.log.clear();

    Box box;
    EditBoxImplIOS* impl = EditBoxImplIOS::create(GxRect(10, 10, 200, 30), &box);
    ASSERT_NE(impl, nullptr);
    impl->openKeyboard();
    EXPECT_TRUE(steps.log.empty()) << "not before the next frame";
    // The replayed will-show step arrives only after the scheduler runs; one step is logged after
    // these two updates.
    GxDirector::sharedDirector()->getScheduler()->update(0.0f);
    GxDirector::sharedDirector()->getScheduler()->update(0.0f);
    EXPECT_EQ(steps.log, (Log{"willShow"}));

    SDL_Event tap{};
    tap.type = SDL_FINGERDOWN;
    tap.tfinger.x = 0.5f;
    tap.tfinger.y = 0.9f;
    // The tap ends the editing with end and onEnd but no return, and the field stays in the view.
    send(tap);
    EXPECT_FALSE(impl->getTextField()->isFirstResponder());
    EXPECT_TRUE(impl->getTextField()->isInView());
    EXPECT_EQ(box.log, (Log{"begin", "end", "onEnd"}));
    // The dispatcher is shared, so the local receiver must be removed before it goes out of scope.
    TextInputDispatcher::sharedDispatcher()->removeDelegate(&steps);
}

}  // namespace
}  // namespace gx
