/*
 * Builds and checks the services' checksummed record files. encode joins the header and records
 * with newlines and appends an end line with the record count and the CRC-32 of that body. decode
 * accepts a text only when its size, final newline, end line, checksum, header and count all hold,
 * and otherwise returns nothing.
 */
#include "game/services/checked_text_file.h"

#include <zlib.h>

#include <cstdio>

namespace checked_text_file {

namespace {

// This is zlib's CRC-32 seeded with 0 over the raw bytes; encode and decode share it so their
// trailers agree.
uint32_t crcOf(const std::string& bytes) {
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace

std::string encode(const std::string& header, const std::vector<std::string>& records) {
    std::string body = header + "\n";
    for (const std::string& record : records) body += record + "\n";
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "end %zu %08x\n", records.size(), crcOf(body));
    return body + trailer;
}

bool decode(const std::string& text, const std::string& header, size_t maxBytes, size_t maxRecords,
            std::vector<std::string>* records, std::string* error) {
    records->clear();
    auto fail = [&](const std::string& why) {
        records->clear();
        *error = why;
        return false;
    };
    if (text.size() > maxBytes) return fail("larger than " + std::to_string(maxBytes) + " bytes");
    if (text.empty() || text.back() != '\n') return fail("truncated (no complete last line)");
    // The search starts before the final newline, so it finds the newline ending the last record;
    // for a header plus "end 0 ..." it is the one after the header.
    size_t cut = text.rfind('\n', text.size() - 2);
    if (cut == std::string::npos) return fail("truncated (no end line)");
    std::string body = text.substr(0, cut + 1);
    std::string trailer = text.substr(cut + 1);
    size_t count = 0;
    unsigned crc = 0;
    char check[64];
    if (std::sscanf(trailer.c_str(), "end %zu %8x", &count, &crc) != 2)
        return fail("truncated (no end line)");
    // Printing the parsed fields back and comparing rejects end lines that sscanf reads loosely,
    // such as short or upper-case hex or trailing text.
    std::snprintf(check, sizeof check, "end %zu %08x\n", count, crc);
    if (trailer != check) return fail("malformed end line");
    if (crcOf(body) != crc) return fail("checksum mismatch (damaged or edited)");
    size_t start = body.find('\n');
    // The length test makes a first line that merely starts with the header fail as well.
    if (body.compare(0, start, header) != 0 || start != header.size())
        return fail("not a " + header + " file");
    for (size_t pos = start + 1; pos < body.size();) {
        size_t end = body.find('\n', pos);
        records->push_back(body.substr(pos, end - pos));
        pos = end + 1;
        if (records->size() > maxRecords) return fail("more than " + std::to_string(maxRecords) + " records");
    }
    if (records->size() != count) return fail("record count does not match the end line");
    return true;
}

}  // namespace checked_text_file
