// Heap and log hooks of the physics engine.
#include "physics/settings.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void* rbAlloc(size_t size) {
    return std::malloc(size);
}

void* rbRealloc(void* mem, size_t size) {
    return std::realloc(mem, size);
}

void rbFree(void* mem) {
    std::free(mem);
}

void rbLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

namespace {

// In debug builds, the assertion stops only on locked-world misuse; the (void) keeps kind in use
// when assertions are compiled out.
void DefaultMisuseHandler(rbMisuse kind, const char* message) {
    std::fprintf(stderr, "physics: %s\n", message);
    assert(kind != rb_lockedWorldMisuse && "physics world changed while locked; see the message above");
    (void)kind;
}

rbMisuseHandler s_misuseHandler = DefaultMisuseHandler;

}  // namespace

rbMisuseHandler rbSetMisuseHandler(rbMisuseHandler handler) {
    rbMisuseHandler previous = s_misuseHandler;
    // A null argument restores the default, so the handler is never null and rbReportMisuse calls
    // it without a check.
    s_misuseHandler = handler ? handler : DefaultMisuseHandler;
    return previous;
}

void rbReportMisuse(rbMisuse kind, const char* message) {
    s_misuseHandler(kind, message);
}
