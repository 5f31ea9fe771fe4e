// The one log line for a resource file that is there but cannot be used (cut short, empty, not
// what its name says): its path and what is wrong, said once per file however often screens ask
// for it again, so that a damaged bundle is found from the log while the game goes on without it.
#pragma once

#include <string>

namespace gx {

void gxLogUnusableFile(const std::string& path, const std::string& problem);

// The file's size for a problem's text: "empty", "N bytes", or "unreadable" when it cannot be
// looked at.
std::string gxFileSizeText(const std::string& path);

}  // namespace gx
