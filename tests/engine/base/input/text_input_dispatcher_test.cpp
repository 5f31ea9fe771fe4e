/*
 * Checks how the shared TextInputDispatcher routes events. Inserted text and backward deletion go
 * only to the focused receiver, keyboard show and hide steps go to every attached receiver, and
 * focus can only go to an attached one. The singleton outlives each test, so the second test
 * detaches its receivers at the end, leaving the dispatcher empty as the first test expects.
 */
#include "engine/base/input/text_input_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gx {
namespace {

class Field : public TextInputDelegate {
public:
    explicit Field(std::vector<std::string>* log) : log(log) {}
    // Logs exactly length bytes, so a count shorter than the string trims it.
    void insertText(const char* text, int length) override {
        log->push_back("insert:" + std::string(text, length));
    }
    void deleteBackward() override { log->push_back("delete"); }
    void keyboardWillShow(TextInputKeyboardInfo&) override { log->push_back("willShow"); }
    void keyboardDidShow(TextInputKeyboardInfo&) override { log->push_back("didShow"); }
    void keyboardWillHide(TextInputKeyboardInfo&) override { log->push_back("willHide"); }
    void keyboardDidHide(TextInputKeyboardInfo&) override { log->push_back("didHide"); }
    std::vector<std::string>* log;
};

// Sends one of each event in a fixed order so that whole logs can be compared.
void dispatchAll(TextInputDispatcher* d, const char* text, int length) {
    TextInputKeyboardInfo info;
    d->dispatchInsertText(text, length);
    d->dispatchDeleteBackward();
    d->dispatchKeyboardWillShow(info);
    d->dispatchKeyboardDidShow(info);
    d->dispatchKeyboardWillHide(info);
    d->dispatchKeyboardDidHide(info);
}

TEST(TextInputDispatcherTest, NothingHappensWithoutReceivers) {
    std::vector<std::string> log;
    Field field(&log);
    TextInputDispatcher* d = TextInputDispatcher::sharedDispatcher();
    dispatchAll(d, "abc", 3);
    EXPECT_FALSE(d->setFocusedDelegate(&field)) << "only an attached receiver can take the focus";
    dispatchAll(d, "abc", 3);
    EXPECT_TRUE(log.empty());
}

TEST(TextInputDispatcherTest, TextGoesToTheFocusedReceiverKeyboardStepsToAll) {
    std::vector<std::string> focusedLog, otherLog;
    Field focused(&focusedLog), other(&otherLog);
    TextInputDispatcher* d = TextInputDispatcher::sharedDispatcher();
    d->addDelegate(&focused);
    d->addDelegate(&other);
    ASSERT_TRUE(d->setFocusedDelegate(&focused));

    // Length 0, a negative length and null text are all dropped before reaching the receiver.
    d->dispatchInsertText("hello", 0);
    d->dispatchInsertText("hello", -1);
    d->dispatchInsertText(nullptr, 3);
    EXPECT_TRUE(focusedLog.empty()) << "empty or missing text is ignored";

    // Length 3 sends only 'hey'.
    dispatchAll(d, "hey!", 3);
    EXPECT_EQ(focusedLog, (std::vector<std::string>{"insert:hey", "delete", "willShow", "didShow", "willHide",
                                                    "didHide"}));
    EXPECT_EQ(otherLog, (std::vector<std::string>{"willShow", "didShow", "willHide", "didHide"}));

    d->removeDelegate(&focused);
    d->removeDelegate(&other);
    // Detaching the focused receiver clears the focus.
    EXPECT_EQ(d->getFocusedDelegate(), nullptr);
}

}  // namespace
}  // namespace gx
