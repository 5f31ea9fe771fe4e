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
    EXPECT_EQ(out, "gx: " + std::string(16383, 'm') + "\n");
}

}  // namespace
}  // namespace gx
