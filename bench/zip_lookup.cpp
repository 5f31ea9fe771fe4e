// One entry looked up in an archive whose central-directory records carry full extra fields of
// empty four-byte records (the crafted kind a user could drop into the bundle), read through
// minizip's own stdio callbacks and through the engine's buffered ones, side by side.
#include <benchmark/benchmark.h>
#include <minizip/unzip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/files/zip_file_reader.h"
#include "tools/zip_writer.h"

namespace {

const std::string& craftedArchive() {
    static const std::string path = [] {
        std::string extra;
        for (int i = 0; i < 16383; ++i) extra += std::string("\xfe\xca\0\0", 4);
        std::vector<kxtools::ZipEntry> entries;
        for (int i = 0; i < 64; ++i) entries.push_back({"pad" + std::to_string(i), "x", false, {}});
        entries.push_back({"last.txt", "found", false, {}});
        std::string file = (std::filesystem::temp_directory_path() / "kx_bench_extra.zip").string();
        kxtools::writeZip(file, entries, extra);
        return file;
    }();
    return path;
}

void lookUp(benchmark::State& state, unzFile (*open)(const char*)) {
    const std::string& path = craftedArchive();
    for (auto _ : state) {
        unzFile zip = open(path.c_str());
        int found = zip ? unzLocateFile(zip, "last.txt", 1) : -1;
        if (zip) unzClose(zip);
        if (found != UNZ_OK) state.SkipWithError("entry not found");
        benchmark::DoNotOptimize(found);
    }
}

unzFile openStdio(const char* path) {
    return unzOpen(path);
}

void BM_ZipLookupStdioCallbacks(benchmark::State& state) {
    lookUp(state, openStdio);
}
void BM_ZipLookupBufferedCallbacks(benchmark::State& state) {
    lookUp(state, gx::gxOpenZipBuffered);
}

BENCHMARK(BM_ZipLookupStdioCallbacks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ZipLookupBufferedCallbacks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
