#include "game/services/cloud_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>

#include "engine/base/files/file_io.h"
#include "engine/base/log.h"
#include "game/core/stored_numbers.h"
#include "game/services/checked_text_file.h"

namespace {

constexpr const char* kHeader = "krullex4-cloud 1";
constexpr const char* kFileName = "krullex4-cloud.txt";
// Far above any honest file (153 short lines); anything larger is not ours.
constexpr size_t kMaxCloudFileSize = 64 * 1024;
constexpr size_t kMaxCloudRecords = 1024;
constexpr int kLevels = 75;

bool levelNumber(const std::string& key, const char* prefix, int* level) {
    size_t n = std::char_traits<char>::length(prefix);
    if (key.size() != n + 2 || key.compare(0, n, prefix) != 0) return false;
    if (key[n] < '0' || key[n] > '9' || key[n + 1] < '0' || key[n + 1] > '9') return false;
    *level = (key[n] - '0') * 10 + (key[n + 1] - '0');
    return *level >= 1 && *level <= kLevels;
}

}  // namespace

CloudStore::CloudStore(std::string directory) : directory_(std::move(directory)) {}

std::string CloudStore::filePath() const {
    if (!directory_.empty() && directory_.back() == '/') return directory_ + kFileName;
    return directory_ + "/" + kFileName;
}

const std::vector<std::string>& CloudStore::keys() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> k;
        k.push_back("currentLevel");
        char name[32];
        for (int i = 1; i <= kLevels; ++i) {
            std::snprintf(name, sizeof name, "level_%02d", i);
            k.push_back(name);
        }
        for (int i = 1; i <= kLevels; ++i) {
            std::snprintf(name, sizeof name, "level_time_%02d", i);
            k.push_back(name);
        }
        k.push_back("totalStars");
        k.push_back("totalEnemies");
        return k;
    }();
    return all;
}

// The cloud holds the progress keys only.
bool CloudStore::isKey(const std::string& key) {
    int level = 0;
    return key == "currentLevel" || levelNumber(key, "level_", &level) ||
           levelNumber(key, "level_time_", &level) || key == "totalStars" || key == "totalEnemies";
}

// The ranges are those of the saved numbers, judged as the store judges them.
bool CloudStore::inRange(const std::string& key, int64_t value) {
    int64_t rank = 0;
    return isKey(key) && stored::progressRank(key, value, &rank) && rank != INT64_MIN;
}

std::string CloudStore::encode(const Values& values) {
    std::vector<std::string> records;
    for (const std::string& key : keys()) {
        auto it = values.find(key);
        if (it != values.end() && inRange(key, it->second))
            records.push_back(key + " " + std::to_string(it->second));
    }
    return checked_text_file::encode(kHeader, records);
}

bool CloudStore::decode(const std::string& text, Values* values, std::string* error,
                        std::vector<std::string>* dropped) {
    values->clear();
    std::vector<std::string> records;
    if (!checked_text_file::decode(text, kHeader, kMaxCloudFileSize, kMaxCloudRecords, &records, error))
        return false;
    for (const std::string& line : records) {
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        const char* first = space == std::string::npos ? line.data() + line.size() : line.data() + space + 1;
        const char* last = line.data() + line.size();
        int64_t value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        // Beyond 64 bits is a well-formed number out of every key's range.
        const bool beyond = ec == std::errc::result_out_of_range;
        if (!beyond && (ec != std::errc() || ptr != last || first == last)) {
            values->clear();
            *error = "bad number for \"" + key + "\"";
            return false;
        }
        if (!isKey(key)) continue;
        if (!beyond && inRange(key, value)) {
            (*values)[key] = value;
        } else if (dropped) {
            dropped->push_back(key + " " + std::string(first, last));
        }
    }
    return true;
}

bool CloudStore::readBytes(std::string* bytes) const {
    bytes->clear();
    struct stat info {};
    if (::stat(filePath().c_str(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(kMaxCloudFileSize)) {
        *bytes = "(not a regular file of at most " + std::to_string(kMaxCloudFileSize) + " bytes)";
        return true;
    }
    return gx::gxReadRegularFile(filePath(), bytes);
}

CloudStore::Values CloudStore::read() {
    std::string text;
    if (!readBytes(&text)) {
        lastContents_.clear();
        return {};
    }
    lastContents_ = text;
    return take(text);
}

CloudStore::Values CloudStore::take(const std::string& bytes, bool* broken) {
    Values values;
    std::string error;
    std::vector<std::string> dropped;
    const bool readable = decode(bytes, &values, &error, &dropped);
    if (!dropped.empty() && bytes != droppedReportedFor_) {
        droppedReportedFor_ = bytes;
        std::string list;
        for (size_t i = 0; i < dropped.size() && i < 5; ++i) list += (i ? ", " : "") + dropped[i];
        if (dropped.size() > 5) list += ", ...";
        gx::GxLog("%s: %zu values out of their range are not used (%s)", filePath().c_str(), dropped.size(),
                  list.c_str());
    }
    if (broken) *broken = !readable;
    if (readable) {
        brokenReported_ = false;
    } else if (!brokenReported_) {
        // A sync client may bring the same broken file back again and again.
        brokenReported_ = true;
        gx::GxLog("%s: %s; the cloud store starts empty and is rewritten at the next save",
                  filePath().c_str(), error.c_str());
    }
    return values;
}

bool CloudStore::write(const Values& values) {
    std::string text = encode(values);
    std::string path = filePath();
    if (!gx::gxWriteFileAtomically(path, text)) {
        gx::GxLog("%s: cannot write the cloud store", path.c_str());
        return false;
    }
    lastContents_ = text;
    return true;
}
