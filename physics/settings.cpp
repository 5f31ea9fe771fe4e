// Heap and log hooks of the physics engine.
#include "physics/settings.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void* rbAlloc(size_t size) {
    return std::malloc(size);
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
