// Counts the GL calls a test executable makes, so a test can show that a behaviour issues
// no GL call, or exactly the calls it should.
//
// How it works: gl_call_counter.cpp defines every OpenGL ES 2.0 entry point (glActiveTexture
// ... glViewport). Linked into a test executable, those definitions take precedence over the
// ones in libGLESv2, so every call from engine code lands here first, is recorded, and is
// forwarded to the real function found with dlsym(RTLD_NEXT), or in libGLESv2 loaded by name
// when the linker left it out of the executable (--as-needed). The OES extension functions are
// not exported by libGLESv2 and reach the engine through eglGetProcAddress; this file defines
// eglGetProcAddress too and hands out counting wrappers for the vertex-array-object and
// buffer-mapping functions. Nothing is mocked: GL still runs.
//
// Use:
//     kxtest::GlCallCounter calls;          // starts recording, from zero
//     gx::gxGLUseProgram(p);
//     EXPECT_EQ(calls.total(), 1);
//     EXPECT_EQ(calls.count("glUseProgram"), 1);
//     EXPECT_EQ(calls.log(), (std::vector<std::string>{kxtest::glCall("glUseProgram", p)}));
//     calls.reset();                        // forget what was recorded so far
//
// Calls are recorded only while at least one GlCallCounter is alive. Each entry reads
// "glName(arg, arg)": integers and enums in decimal, floats with %g, pointers as "p".
// Build expected entries with kxtest::glCall so both sides format alike.
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace kxtest {

namespace detail {
template <typename T>
std::string formatGlArg(T value) {
    char buf[64];
    if constexpr (std::is_pointer_v<T>) {
        return "p";
    } else if constexpr (std::is_floating_point_v<T>) {
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    } else if constexpr (std::is_signed_v<T>) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    } else {
        std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(value));
    }
    return buf;
}
}  // namespace detail

// The log entry of one call: glCall("glBindTexture", GL_TEXTURE_2D, 7u) -> "glBindTexture(3553, 7)".
template <typename... Args>
std::string glCall(const char* name, Args... args) {
    std::string s = name;
    s += '(';
    bool first = true;
    ((s += (first ? "" : ", "), s += detail::formatGlArg(args), first = false), ...);
    (void)first;
    s += ')';
    return s;
}

class GlCallCounter {
public:
    GlCallCounter();
    ~GlCallCounter();
    GlCallCounter(const GlCallCounter&) = delete;
    GlCallCounter& operator=(const GlCallCounter&) = delete;

    // Every GL call recorded since construction or the last reset, in order.
    const std::vector<std::string>& log() const { return log_; }
    long total() const { return static_cast<long>(log_.size()); }
    // Number of recorded calls of the function with that name (e.g. "glBindTexture").
    long count(const std::string& name) const;
    void reset() { log_.clear(); }

    // Called by the forwarders.
    static bool recording();
    static void record(std::string entry);

private:
    std::vector<std::string> log_;
};

}  // namespace kxtest
