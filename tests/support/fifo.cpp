#include "tests/support/fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace kxtest {

bool makeFifo(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return ::mkfifo(path.c_str(), 0644) == 0;
}

bool returnsWithoutWaitingOn(const std::string& fifo, const std::function<void()>& action) {
    std::future<void> done = std::async(std::launch::async, action);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
    // Both ends at once: frees a reader waiting for a writer and a writer waiting for a reader;
    // closing it again ends a read that has started.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (fd >= 0) ::close(fd);
    }
    return false;
}

}  // namespace kxtest
