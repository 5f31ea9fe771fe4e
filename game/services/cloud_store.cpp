#include "game/services/cloud_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // A client that rewrites the file in place shows it cut short at every rewrite of the same
    // contents: the break is said again only once the file holds something new.
    if (readable) {
        if (bytes != lastWholeBytes_) {
            brokenReported_ = false;
            lastWholeBytes_ = bytes;
        }
    } else if (!brokenReported_) {
        // A sync client may bring the same broken file back again and again.
        brokenReported_ = true;
        gx::GxLog("%s: %s; the cloud store starts empty and is rewritten at the next save",
                  filePath().c_str(), error.c_str());
    }
    return values;
}

bool CloudStore::update(const std::function<bool(Values* held)>& raise, bool* wrote) {
    *wrote = false;
    const std::string path = filePath();
    std::string before;
    const bool present = readBytes(&before);
    bool broken = false;
    Values values = present ? take(before, &broken) : Values{};
    lastContents_ = present ? before : std::string();
    if (!raise(&values) && !broken) return true;
    // The file is read again just before the new one replaces it, and the new file is swapped
    // with the old one in one step, so that what it displaced is known: when another writer
    // replaced the file since it was read, what that writer wrote is merged in, key by key never
    // lowered, and the merge written again. Every value is progress.
    std::string expected = present ? before : std::string();
    // Whether `bytes` hold more than `values` anywhere; merged into them.
    auto mergeIn = [&values](const std::string& bytes) {
        Values theirs;
        std::string error;
        decode(bytes, &theirs, &error);
        bool more = false;
        for (const auto& [key, value] : theirs) {
            auto ours = values.find(key);
            if (ours == values.end() || ours->second < value) {
                values[key] = value;
                more = true;
            }
        }
        return more;
    };
    auto failed = [&path]() {
        gx::GxLog("%s: cannot write the cloud store", path.c_str());
        return false;
    };
    constexpr int kTries = 16;
    for (int attempt = 1;; ++attempt) {
        const std::string text = encode(values);
        std::string temp;
        if (!gx::gxWriteTemporaryFile(path, text, &temp)) return failed();
        // Read again just before: a change found now costs nothing but another write.
        std::string now;
        readBytes(&now);
        if (now != expected && attempt < kTries) {
            ::unlink(temp.c_str());
            mergeIn(now);
            expected = now;
            continue;
        }
        std::string displaced;
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
            gx::gxReadRegularFile(temp, &displaced, kMaxCloudFileSize);
        } else if (errno == ENOENT &&
                   ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            temp.clear();
        } else if (errno == EEXIST) {
            // Another writer made the file meanwhile.
            ::unlink(temp.c_str());
            readBytes(&now);
            mergeIn(now);
            expected = now;
            continue;
        } else {
            // A file system without these renames: the read just before is all there is.
            if (!gx::gxReplaceWithTemporaryFile(temp, path)) return failed();
            lastContents_ = text;
            *wrote = true;
            return true;
        }
        if (displaced == expected || !mergeIn(displaced)) {
            if (!temp.empty()) ::unlink(temp.c_str());
            lastContents_ = text;
            *wrote = true;
            return true;
        }
        if (attempt >= kTries) {
            // Still racing: the other writer's file goes back in place (this game saves its own
            // values again with its next save); a file that came in meanwhile stays.
            ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
            std::string back;
            gx::gxReadRegularFile(temp, &back, kMaxCloudFileSize);
            if (back != text) ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
            ::unlink(temp.c_str());
            static bool said = false;
            if (!said)
                gx::GxLog("%s: another writer keeps replacing the cloud store; saved at the next save",
                          path.c_str());
            said = true;
            return true;
        }
        ::unlink(temp.c_str());
        expected = text;
    }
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
