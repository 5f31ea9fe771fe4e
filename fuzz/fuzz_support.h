// Shared ground for the loader fuzzers: a private scratch directory that stands in for the
// resource bundle and the data and cache directories, a helper that writes the fuzzer's input
// there as a file (most loaders read files by name), and an offscreen GL context for the
// loaders that make textures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kxfuzz {

// Writes `size` bytes as the bundle file `name` and returns its full path. The first call
// creates the scratch directory and points KRULLEX4_RESOURCES, XDG_DATA_HOME and
// XDG_CACHE_HOME into it; it is removed when the process exits.
std::string writeInput(const std::string& name, const uint8_t* data, size_t size);
std::string writeInput(const std::string& name, const std::string& bytes);

// The scratch bundle directory (created on first use), ending without a slash.
const std::string& bundleDir();
// The private data and caches directories (XDG_DATA_HOME/krullex4, XDG_CACHE_HOME/krullex4).
std::string dataDir();
std::string cacheDir();
// Writes bytes to a full path.
void writeFile(const std::string& path, const uint8_t* data, size_t size);

// Makes a current EGL surfaceless GLES 2 context with a small framebuffer once per process;
// aborts when there is none, since a GL fuzzer without GL would test nothing.
void requireGl();

// Drops what the engine's caches and the autorelease pool hold after one input.
void releaseEngineState();

}  // namespace kxfuzz
