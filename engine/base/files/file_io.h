// Whole-file reads and writes below the file utilities. Saved data reaches disk whole or not
// at all: the bytes go to a temporary file beside the target, are flushed to the device, and
// the temporary file is renamed over the target.
#pragma once

#include <string>

namespace gx {

// True when `contents` is on disk under `path`. On failure the old file (if any) is left as
// it was and no temporary file remains.
bool gxWriteFileAtomically(const std::string& path, const std::string& contents);

// Reads the regular file at `path` whole; false for anything else (missing, a directory, a
// read error).
bool gxReadRegularFile(const std::string& path, std::string* contents);

}  // namespace gx
