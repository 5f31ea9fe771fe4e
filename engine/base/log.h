// The engine's log line: "gx: " followed by the printf-style message and a newline, on
// standard output. Every subsystem and the game report through it.
#pragma once

namespace gx {

// Messages longer than kGxMaxLogLength bytes are cut.
constexpr int kGxMaxLogLength = 16 * 1024 - 1;

void GxLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace gx
