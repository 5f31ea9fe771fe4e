// Sanitizer defaults for every sanitized test executable and the sanitized game binary.
//
// GCC 12's AddressSanitizer intercepts __tls_get_addr to record each thread's dynamic TLS
// blocks for the leak checker. For a block that starts 16 bytes into a page it assumes an old
// glibc layout and reads a "header" just before the block: with today's glibc that is some
// other heap chunk's bytes, so the recorded range is garbage, and the leak checker's tracer
// faults when it scans it at exit ("Tracer caught signal 11"). Mesa's llvmpipe lives in
// dlopen'd libraries that use dynamic TLS whenever it compiles a shader, so GL tests hit it
// whenever the allocation order puts one such block on that offset (an empty or disabled
// shader cache changes the order). Without the interception the leak checker still reaches
// dynamic TLS blocks through each thread's DTV, which sits in static TLS, so pointers held
// there stay reachable and real leaks are still reported.
//
// ASAN_OPTIONS given at run time override these defaults flag by flag.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

// Under an X server, SDL's X11 backend asks D-Bus (through libdbus) about the session; libdbus
// keeps its connection data until the process ends and never frees it, which the leak checker
// reports as one 1 KB leak at every exit. Only allocations with libdbus on their stack are
// excused; every other leak is still reported and still fails the run.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
