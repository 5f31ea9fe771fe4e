// Named pipes in place of files: a reader that opens one naively waits for a writer forever.
#pragma once

#include <functional>
#include <string>

namespace kxtest {

// Makes a FIFO at `path` (creating the folders on the way); false when mkfifo fails.
bool makeFifo(const std::string& path);

// Runs `action` on a thread and reports whether it returned within a few seconds. When it did
// not, the FIFO's other end is opened and closed so the stuck open returns and the thread ends.
bool returnsWithoutWaitingOn(const std::string& fifo, const std::function<void()>& action);

}  // namespace kxtest
