/*
 * Drives a GxAppLifecycle through scripted window events and checks that the delegate sees each
 * application transition once and in order, while repeated or out-of-place events produce nothing.
 * Each table row gives a sequence of events, the names a RecordingDelegate should have recorded,
 * and the state the lifecycle must end in. Every row builds its own delegate and lifecycle, so no
 * row's state leaks into the next.
 */
#include "engine/platform/app_lifecycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_delegate.h"

using gx::GxAppLifecycle;

namespace {

using kxtest::RecordingDelegate;

// These are test-local names for the five window events; the switch below maps each one to the
// lifecycle method with the same meaning.
enum Event { FocusLost, FocusGained, Minimized, Restored, Quit };

}  // namespace

TEST(AppLifecycle, WindowEventsMapToBalancedApplicationCalls) {
    using V = std::vector<std::string>;
    // In "focus lost then minimised", the second FocusLost arrives while the app is already in the
    // background and adds no call. The recorded list is therefore the same as for a plain minimise
    // and restore.
    const struct {
        const char* name;
        std::vector<Event> events;
        V calls;
        GxAppLifecycle::State state;
    } cases[] = {
        {"focus round trip", {FocusLost, FocusGained}, V{"resign", "active"}, GxAppLifecycle::State::Active},
        {"focus lost twice", {FocusLost, FocusLost}, V{"resign"}, GxAppLifecycle::State::Inactive},
        {"focus gained while active", {FocusGained}, V{}, GxAppLifecycle::State::Active},
        {"minimise and restore",
         {Minimized, Restored},
         V{"resign", "background", "foreground", "active"},
         GxAppLifecycle::State::Active},
        {"focus lost then minimised",
         {FocusLost, Minimized, FocusLost, Restored, FocusGained},
         V{"resign", "background", "foreground", "active"},
         GxAppLifecycle::State::Active},
        {"focus returns to a minimised window",
         {Minimized, FocusGained},
         V{"resign", "background", "foreground", "active"},
         GxAppLifecycle::State::Active},
        {"restore without minimise", {Restored}, V{}, GxAppLifecycle::State::Active},
        {"quit while active",
         {Quit},
         V{"resign", "background", "terminate"},
         GxAppLifecycle::State::Terminated},
        {"quit while minimised",
         {Minimized, Quit, Quit},
         V{"resign", "background", "terminate"},
         GxAppLifecycle::State::Terminated},
        {"nothing after quitting",
         {Quit, Restored, FocusGained},
         V{"resign", "background", "terminate"},
         GxAppLifecycle::State::Terminated},
    };
    // The rows share one lifecycle class but nothing else, which is why the delegate and lifecycle
    // are built inside the loop.
    for (const auto& c : cases) {
        RecordingDelegate delegate;
        GxAppLifecycle lifecycle(&delegate);
        for (Event e : c.events) {
            switch (e) {
                case FocusLost:
                    lifecycle.focusLost();
                    break;
                case FocusGained:
                    lifecycle.focusGained();
                    break;
                case Minimized:
                    lifecycle.minimized();
                    break;
                case Restored:
                    lifecycle.restored();
                    break;
                case Quit:
                    lifecycle.quit();
                    break;
            }
        }
        // The row name goes into the failure message because all rows run in one test and could
        // not be told apart otherwise.
        EXPECT_EQ(delegate.calls, c.calls) << c.name;
        EXPECT_EQ(lifecycle.state(), c.state) << c.name;
    }
}
