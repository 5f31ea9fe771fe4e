/*
 * Checks that the engine's regular-file helpers refuse a FIFO, a character device and a directory,
 * and return at once instead of waiting for a FIFO's other end. Each refused path is logged once,
 * and a failed read leaves the output string empty. A real file opens in blocking mode and is read
 * only within its byte limit. The FIFO calls run inside returnsWithoutWaitingOn, so an open that
 * blocks fails the expectation instead of hanging the test.
 */
#include "engine/base/files/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/fifo.h"
#include "tests/support/temp_dir.h"

namespace kxtest {
namespace {

// Each search restarts one byte past the last match, so overlapping matches count too; the tests
// use it to check that a message appears exactly once.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(FileIoTest, OnlyRegularFilesOpenAndNothingElseMakesTheOpenWait) {
    TempDir temp;
    const std::string fifo = temp.file("pipe");
    ASSERT_TRUE(makeFifo(fifo));
    // Seeded with text so the test can show that a failed read clears the string instead of
    // leaving old data in it.
    std::string contents = "stale";
    int forReading = 0, forAppending = 0;
    testing::internal::CaptureStdout();
    const bool returned = returnsWithoutWaitingOn(fifo, [&] {
        EXPECT_FALSE(gx::gxReadRegularFile(fifo, &contents));
        forReading = gx::gxOpenRegularFile(fifo, O_RDONLY);
        // O_CREAT is passed on purpose: the existing FIFO must still be refused, not opened or
        // replaced.
        forAppending = gx::gxOpenRegularFile(fifo, O_WRONLY | O_APPEND | O_CREAT);
        EXPECT_FALSE(gx::gxReadRegularFile("/dev/zero", &contents));
        EXPECT_FALSE(gx::gxReadRegularFile(temp.path(), &contents));
    });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(returned) << "an open of a FIFO waited for its other end";
    EXPECT_EQ(forReading, -1);
    EXPECT_EQ(forAppending, -1);
    EXPECT_EQ(contents, "");
    // One line per path, however often it is tried.
    EXPECT_EQ(count(log, fifo + " is not a regular file"), 1u) << log;
    EXPECT_EQ(count(log, "/dev/zero is not a regular file"), 1u) << log;

    // A regular file opens, blocking as usual, and is read within its limit.
    const std::string file = temp.write("file", "twelve bytes");
    const int fd = gx::gxOpenRegularFile(file, O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    // The descriptor returned for a regular file must be in blocking mode, even though FIFOs are
    // opened in a way that does not wait.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
    // "twelve bytes" is exactly 12 bytes, so a limit of 12 reads it and the limit of 11 below is
    // exceeded by one.
    EXPECT_TRUE(gx::gxReadRegularFile(file, &contents, 12));
    EXPECT_EQ(contents, "twelve bytes");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(gx::gxReadRegularFile(file, &contents, 11));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(file + " is larger than 11 bytes"),
              std::string::npos);
    EXPECT_EQ(contents, "");
}

}  // namespace
}  // namespace kxtest
