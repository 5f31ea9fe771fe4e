// A disk that is really full: a small tmpfs mounted over a folder in a mount namespace of the
// test process's own (it goes with the process), filled to its last block by one file.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kxtest {

class FullDisk {
public:
    ~FullDisk() {
        if (!folder_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    // False, with the reason, where the system lets the test mount nothing.
    bool mountOver(const std::string& folder, std::string* why) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
            *why = std::string("no tmpfs can be mounted here: ") + std::strerror(errno);
            return false;
        }
        folder_ = folder;
        return true;
    }
    void fill() {
        const int fd = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        // The last bytes a block could still take.
        while (::write(fd, "x", 1) > 0) {
        }
        ::close(fd);
    }
    void empty() { ::unlink((folder_ + "/filler").c_str()); }

private:
    std::string folder_;
};

}  // namespace kxtest
