// The leak checker must survive what Mesa's shader compiler does to dynamic TLS: a module loaded
// with dlopen whose thread-local block lands 16 bytes into a page. That used to crash the
// checker's tracer at exit in GL tests (see tests/support/sanitizer_options.cpp).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

TEST(LeakCheckTest, SurvivesADynamicTlsBlockAtPageOffsetSixteen) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only meaningful under AddressSanitizer";
#else
    void* module = dlopen(KX_TLS_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto touch = reinterpret_cast<char* (*)()>(dlsym(module, "kxTlsProbeTouch"));
    auto release = reinterpret_cast<void (*)()>(dlsym(module, "kxTlsProbeRelease"));
    ASSERT_TRUE(touch && release);

    // The probe's 32-byte TLS block is allocated from the same size class as these chunks, which
    // are handed out in address order: stop when the next one starts 16 bytes into a page.
    constexpr size_t kBlock = 32;
    std::vector<void*> shift;
    shift.reserve(8192);
    uintptr_t previous = 0;
    for (int i = 0; i < 8000; ++i) {
        void* p = std::malloc(kBlock);
        shift.push_back(p);
        auto at = reinterpret_cast<uintptr_t>(p);
        if (previous && at - previous == 48 && (at + 48) % 4096 == 16) break;
        previous = at;
    }
    const uintptr_t inPage = reinterpret_cast<uintptr_t>(touch()) % 4096;
    EXPECT_TRUE(inPage >= 16 && inPage < 16 + kBlock)
        << "the probe's TLS block did not land where the test aims (page offset " << inPage << ")";

    // With the fault, the tracer dies here and takes the process with it.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);

    release();
    for (void* p : shift) std::free(p);
    dlclose(module);
#endif
}

}  // namespace
