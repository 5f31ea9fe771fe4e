/*
 * Writes printf-style messages as single prefixed lines on standard output. GxLog always writes,
 * while GxLogDebug writes only when the level, read once from the environment and changeable at
 * run time, is debug.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gx {

namespace {

GxLogLevel levelFromEnvironment() {
    const char* value = std::getenv("GX_LOG_LEVEL");
    return value && std::strcmp(value, "debug") == 0 ? kGxLogDebug : kGxLogInfo;
}

GxLogLevel& currentLevel() {
    // The environment is read once, on the first use of the level; later changes to the variable
    // have no effect.
    static GxLogLevel level = levelFromEnvironment();
    return level;
}

void writeLine(const char* format, va_list args) {
    // One extra byte holds the terminator, so vsnprintf cuts messages at kGxMaxLogLength bytes and
    // the zeroed buffer stays a valid string.
    char buffer[kGxMaxLogLength + 1] = {};
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    std::fputs("gx: ", stdout);
    std::fputs(buffer, stdout);
    std::fputc('\n', stdout);
    // Log lines must survive a crash that follows them.
    std::fflush(stdout);
}

}  // namespace

void GxLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void GxLogDebug(const char* format, ...) {
    if (currentLevel() < kGxLogDebug) return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void GxSetLogLevel(GxLogLevel level) {
    currentLevel() = level;
}

GxLogLevel GxGetLogLevel() {
    return currentLevel();
}

}  // namespace gx
