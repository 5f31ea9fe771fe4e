// The small text format of the services' own files: a header line naming the file kind and
// version, one record per line, and the trailer "end <records> <crc32 of everything before
// it, 8 hex digits>". A file that is cut short, edited or not ours fails the check as a whole,
// so a reader never acts on half a file.
#pragma once

#include <string>
#include <vector>

namespace checked_text_file {

std::string encode(const std::string& header, const std::vector<std::string>& records);

// The records of `text`; false (records empty, reason in `error`) when the header, the
// trailer, the checksum or the record count do not hold, or when the text is larger than
// maxBytes or holds more than maxRecords records.
bool decode(const std::string& text, const std::string& header, size_t maxBytes, size_t maxRecords,
            std::vector<std::string>* records, std::string* error);

}  // namespace checked_text_file
