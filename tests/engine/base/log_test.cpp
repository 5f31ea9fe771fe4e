/*
 * Checks the logging calls by capturing stdout: each line gets the "gx: " prefix and a closing
 * line feed, the formatted text is cut at 16383 characters, and debug lines print only while the
 * level is debug.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <string>

namespace gx {
namespace {

TEST(GxLog, PrefixesFormatsAndEndsTheLine) {
    testing::internal::CaptureStdout();
    GxLog("%s has %d lives", "ball", 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: ball has 3 lives\n");
}

TEST(GxLog, LongMessagesAreCut) {
    const std::string longText(20000, 'm');
    testing::internal::CaptureStdout();
    GxLog("%s", longText.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    // A 20000-character argument leaves exactly 16383 characters between the prefix and the line
    // feed.
    EXPECT_EQ(out, "gx: " + std::string(16383, 'm') + "\n");
}

// Debug lines are quiet at the default level and printed, like any line, once the level asks.
TEST(GxLog, DebugLinesNeedTheDebugLevel) {
    const GxLogLevel before = GxGetLogLevel();
    GxSetLogLevel(kGxLogInfo);
    testing::internal::CaptureStdout();
    GxLogDebug("deallocing %s", "renderer");
    GxSetLogLevel(kGxLogDebug);
    GxLogDebug("deallocing %s", "renderer");
    GxSetLogLevel(kGxLogInfo);
    GxLogDebug("quiet again");
    GxLog("info");
    const std::string out = testing::internal::GetCapturedStdout();
    // The level is global, so it is put back before checking.
    GxSetLogLevel(before);
    EXPECT_EQ(out, "gx: deallocing renderer\ngx: info\n");
}

}  // namespace
}  // namespace gx
