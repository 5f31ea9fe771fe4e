// Buffered file callbacks for minizip. Its own stdio callbacks seek before most small reads, and
// a stdio seek drops the read buffer: an archive whose headers carry large extra fields of many
// small records is then read a few bytes per system call, seconds per lookup. These callbacks
// keep a window of the file in memory and serve seeks inside it without touching the file.
#pragma once

#include <minizip/unzip.h>

namespace gx {

// Opens an archive for reading through the buffered callbacks; null when it cannot be opened
// or is no archive. Close with unzClose.
unzFile gxOpenZipBuffered(const char* path);

}  // namespace gx
