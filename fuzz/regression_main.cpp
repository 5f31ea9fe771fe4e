// The main of a fuzz target in the test build: instead of libFuzzer's, it runs the harness once
// on every file named on the command line (no file: once on the empty input), so the seeds and
// saved inputs are checked with the test build's sanitizers and objects, without a compiler of
// its own. libFuzzer's flags are accepted; -timeout=N gives each input N seconds.
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

const char* gCurrentInput = "(empty input)";

void onTimeout(int) {
    static const char prefix[] = "fuzz regression: timed out on ";
    (void)!write(STDERR_FILENO, prefix, sizeof prefix - 1);
    (void)!write(STDERR_FILENO, gCurrentInput, std::strlen(gCurrentInput));
    (void)!write(STDERR_FILENO, "\n", 1);
    _exit(70);
}

void runOne(const std::vector<uint8_t>& bytes, unsigned timeout) {
    // A copy of exactly the input's size, so a read past its end is caught as libFuzzer catches it.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    alarm(timeout);
    // The result only steers libFuzzer's corpus; a fault shows as a sanitizer report or a signal.
    LLVMFuzzerTestOneInput(copy, bytes.size());
    alarm(0);
    std::free(copy);
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    unsigned timeout = 0;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-timeout=", 9) == 0) {
            timeout = static_cast<unsigned>(std::strtoul(argv[i] + 9, nullptr, 10));
        } else if (argv[i][0] != '-') {
            files.push_back(argv[i]);
        }
    }
    std::signal(SIGALRM, onTimeout);
    if (files.empty()) {
        runOne({}, timeout);
        return 0;
    }
    for (const char* path : files) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "fuzz regression: %s cannot be read\n", path);
            return 1;
        }
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        gCurrentInput = path;
        runOne(bytes, timeout);
    }
    std::printf("fuzz regression: %zu inputs run\n", files.size());
    return 0;
}
