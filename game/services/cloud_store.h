// The cloud key-value store of progress, kept as one text file ("krullex4-cloud.txt") in a
// directory that may be a synced folder. Every value is a signed 64-bit number judged by the
// user-defaults store's one range check on the way in and out: a value out of its key's range
// (a crafted or damaged one, or one beyond 64 bits) is dropped and said in the log, never
// brought to the top of the range, which would grant progress never made. Unknown keys are
// dropped.
//
// File layout: the line "krullex4-cloud 1", one "key value" line per key, and the trailer
// "end <count> <crc32 of everything before it, 8 hex digits>". A file that breaks this
// layout (truncated, edited, not ours) loads as empty and is rewritten whole at the next save;
// it is said once in the log, and again only after the file was readable in between.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CloudStore {
public:
    using Values = std::map<std::string, int64_t>;

    explicit CloudStore(std::string directory);

    const std::string& directory() const { return directory_; }
    std::string filePath() const;

    // The keys mirrored by the store, in the order they are merged: "currentLevel",
    // "level_01".."level_75", "level_time_01".."level_time_75", "totalStars", "totalEnemies".
    static const std::vector<std::string>& keys();
    // Whether the key is one of keys().
    static bool isKey(const std::string& key);
    // Whether the key is one of keys() and `value` within its range.
    static bool inRange(const std::string& key, int64_t value);

    // The file contents for these values (unknown keys and values out of range left out).
    static std::string encode(const Values& values);
    // Parses file contents; false (and `values` empty) when the layout is broken. The
    // reason goes to `error`. Values out of their key's range are left out, each as
    // "key value" in `dropped` when given.
    static bool decode(const std::string& text, Values* values, std::string* error,
                       std::vector<std::string>* dropped = nullptr);

    // The file's bytes; false when it is missing. Anything in the shared folder that is not a
    // regular file of sensible size (a pipe, a device, a huge file) reads as one that says
    // nothing, without blocking or filling memory.
    bool readBytes(std::string* bytes) const;
    // Reads the file: the values it holds (none when missing or broken).
    Values read();
    // The values in `bytes` just read from the file (by readBytes); a file that breaks the
    // layout gives none and is said in the log, once until the file reads well again.
    Values take(const std::string& bytes, bool* broken = nullptr);
    // Writes the values whole, atomically; false on failure (logged).
    bool write(const Values& values);
    // Read, merge, write against other writers (a sync client): `raise` changes the values the
    // file holds (true when it changed any); the new file is written beside the old one, the old
    // one read again just before it is replaced, and when another writer changed it meanwhile,
    // `raise` works on what it holds now instead. A broken file is rewritten. False on failure
    // (logged); `wrote` says whether the file was replaced.
    bool update(const std::function<bool(Values* held)>& raise, bool* wrote);
    // The file's bytes as last read or written by this object.
    const std::string& lastContents() const { return lastContents_; }

private:
    std::string directory_;
    std::string lastContents_;
    // The file was found broken and said so; cleared when it reads well again.
    bool brokenReported_ = false;
    // The last contents read whole.
    std::string lastWholeBytes_;
    // The bytes whose values out of range were said last: a file read again says nothing new.
    std::string droppedReportedFor_;
};
