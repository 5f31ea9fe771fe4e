// The engine's log line: "gx: " followed by the printf-style message and a newline, on
// standard output. Every subsystem and the game report through it.
//
// Debug lines (GxLogDebug) are for whoever is chasing a problem: they are printed only when the
// log level is kGxLogDebug, which the environment variable GX_LOG_LEVEL=debug sets at start-up
// and GxSetLogLevel sets at run time.
#pragma once

namespace gx {

// Messages longer than kGxMaxLogLength bytes are cut.
constexpr int kGxMaxLogLength = 16 * 1024 - 1;

enum GxLogLevel { kGxLogInfo = 0, kGxLogDebug = 1 };

void GxLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void GxLogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

void GxSetLogLevel(GxLogLevel level);
GxLogLevel GxGetLogLevel();

}  // namespace gx
