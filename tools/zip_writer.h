// Writes zip archives for fixtures: each entry stored as given or deflated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kxtools {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool deflate = true;
    // When given, the entry is stored uncompressed but its headers announce this many bytes,
    // as in an archive damaged after it was written.
    std::optional<std::uint32_t> announcedSize;
};

// Writes the entries, in order, into a new archive at `path` (replacing any file there).
// Throws std::runtime_error when the archive cannot be written.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries);
// The same, with `centralExtraField` as the extra field of every entry's central-directory
// record (at most 65535 bytes), as archivers that record file attributes there write them.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries,
              const std::string& centralExtraField);

}  // namespace kxtools
