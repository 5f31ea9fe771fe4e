#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace gx {

void GxLog(const char* format, ...) {
    char buffer[kGxMaxLogLength + 1] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::fputs("gx: ", stdout);
    std::fputs(buffer, stdout);
    std::fputc('\n', stdout);
    // Log lines must survive a crash that follows them.
    std::fflush(stdout);
}

}  // namespace gx
