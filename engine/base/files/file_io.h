// Whole-file reads and writes below the file utilities. Saved data reaches disk whole or not
// at all: the bytes go to a temporary file beside the target, are flushed to the device, and
// the temporary file is renamed over the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gx {

// True when `contents` is on disk under `path`. On failure the old file (if any) is left as
// it was, no temporary file remains and errno says why.
bool gxWriteFileAtomically(const std::string& path, const std::string& contents);

// The two halves of gxWriteFileAtomically, for a caller that must do something between them
// (keep the old file under another name once the new bytes are safely on disk). The first
// writes `contents` to a new temporary file beside `path` and flushes it, its name in `temp`;
// on failure nothing is left and errno says why.
bool gxWriteTemporaryFile(const std::string& path, const std::string& contents, std::string* temp);
// The second renames `temp` over `path` durably; on failure the temporary file is removed.
bool gxReplaceWithTemporaryFile(const std::string& temp, const std::string& path);

// gxWriteFileAtomically for a file its writer keeps holding: the new file under `path` is
// returned open (read-only) with an exclusive lock (flock) taken before its first byte was
// written, so another process can tell that a live writer owns it, even while it is still a
// temporary file. -1 on failure, as gxWriteFileAtomically fails.
int gxWriteLockedFileAtomically(const std::string& path, const std::string& contents);

// Opens `path` with `flags` (O_RDONLY, or O_WRONLY | O_APPEND | O_CREAT and the like) only
// when it is a regular file, or -1. The open never waits: a FIFO or a device in the file's place
// is refused at once, and reported in the log once per path, instead of blocking until some
// other process opens its other end. The descriptor is close-on-exec and blocking as usual.
int gxOpenRegularFile(const std::string& path, int flags, unsigned mode = 0644);

// Reads the regular file at `path` whole; false for anything else (missing, not a regular
// file, a read error, or more than `maxBytes` bytes, the last reported in the log).
bool gxReadRegularFile(const std::string& path, std::string* contents, size_t maxBytes = SIZE_MAX);

// Removes the temporary files that gxWriteFileAtomically leaves beside `path` when the process
// is killed during a write ("<name>.tmp-XXXXXX"); each removal is logged.
void gxRemoveInterruptedWrites(const std::string& path);

}  // namespace gx
