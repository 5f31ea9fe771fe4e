// The file format of the settings store and what reading it costs: the numbers a store holds,
// a store file as read (what was intact, what was dropped and why), the one range check every
// value read passes, the identity a store and its waiting files share, and the lock a save holds
// on the store's folder. GxUserDefault's number store is built on it; nothing else uses it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/base/files/user_default.h"

namespace gx {
namespace storefile {

// A stored number remembers how it was written; reading converts it the way the platform's
// number objects do.
struct Number {
    enum class Kind { Bool, Integer, Real } kind = Kind::Integer;
    long long integer = 0;
    double real = 0.0;

    bool boolValue() const { return kind == Kind::Real ? real != 0.0 : integer != 0; }
    int intValue() const {
        if (kind != Kind::Real) return static_cast<int>(integer);
        if (std::isnan(real)) return 0;
        if (real >= static_cast<double>(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (real <= static_cast<double>(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return static_cast<int>(real);
    }
    bool sameAs(const Number& other) const {
        if (kind != other.kind) return false;
        return kind == Kind::Real ? std::memcmp(&real, &other.real, sizeof real) == 0
                                  : integer == other.integer;
    }
    int64_t int64Value() const {
        if (kind != Kind::Real) return integer;
        if (std::isnan(real)) return 0;
        if (real >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (real <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(real);
    }
    float floatValue() const {
        return kind == Kind::Real ? static_cast<float>(real) : static_cast<float>(integer);
    }
};

// The game's ranking of progress values (see GxUserDefault::setProgressRank) and its check of
// every value read (GxUserDefault::setValueCheck).
GxUserDefault::ProgressRank& progressRank();
GxUserDefault::ValueCheck& valueCheck();
// Grows whenever the game changes its ranking or its value check: values read under the current
// generation passed the checks already and need no second look.
uint64_t& checksGeneration();

// Ranks below every value the game could have made: a damaged one.
constexpr int64_t kDamagedRank = std::numeric_limits<int64_t>::min();

// The rank of a stored number under `key` when the key holds progress. Whatever its type, the
// number is judged as the whole number it stands for: one that is no whole number within 64
// bits (inf, nan, 1e300), one the game could not read back (beyond 32 bits, where the default
// answers) and one the game ranks out of its key's range are damaged (kDamagedRank).
bool rankOf(const std::string& key, const Number& number, int64_t* rank);
bool isProgress(const std::string& key, const Number& number);
bool isDamagedProgress(const std::string& key, const Number& number);
// The one range check of every value read from any file: progress the game ranks out of its
// range, and any value the game says it could not have made under its key.
bool acceptable(const std::string& key, const Number& number);

// What one store file held: the values read intact, and what was wrong with the rest.
struct StoreFile {
    // Something is there, even a dangling link or a file the game may not open.
    bool exists = false;
    // A regular file that could be read (it may still be damaged).
    bool readable = false;
    // Whole and well formed: every value was read.
    bool intact = false;
    // Larger than kMaxStoreBytes: only that many bytes were read.
    bool oversized = false;
    // An intact document that is followed by other bytes, ignored.
    bool trailing = false;
    // Why a file that exists cannot be read.
    std::string whyUnreadable;
    std::string bytes;
    std::map<std::string, Number> values;
    // How many values were dropped, "key: reason" for the first of them, and the keys of all
    // of them (at most kMostDroppedNamed).
    size_t dropped = 0;
    std::string firstDropped;
    std::vector<std::string> droppedKeys;
    // A waiting file's store (its real path) and its place among the store's waiting files;
    // empty and 0 in a store, its backup and a waiting file of an older game.
    std::string owner;
    uint64_t counter = 0;
    // The identity a store and its waiting files share, whatever path reaches them; empty in
    // files of an older game.
    std::string id;
    // The checks generation the values were read under.
    uint64_t checkedUnder = 0;

    bool unreadable() const { return exists && !readable; }
    // Read whole, with nothing to repair.
    bool good() const { return intact && dropped == 0 && !trailing && !oversized; }
};

// Keys of dropped values named in one log line; a damaged file may drop thousands.
constexpr size_t kMostDroppedNamed = 64;

// An honest store is a few kilobytes (the game's own keys, some 2,000, make about 100 kB); a
// store this large is still read whole. Of a larger file only this much is ever read, so a
// file of any size costs bounded time and memory before the first frame: a whole document in
// it, and otherwise what its first half holds.
constexpr size_t kMaxStoreBytes = 16 * 1024 * 1024;

// Whether `text` is UTF-8 made only of characters XML 1.0 allows, so that every reader of the
// file can read it back.
bool isXmlText(const std::string& text);
// Bytes of a key for the log, with those that are not printable ASCII as \xNN.
std::string printable(const std::string& text);
// At most `limit` bytes of text taken from a damaged file, for the log.
std::string excerpt(const std::string& text, size_t limit = 40);

// Reads the property list at `path`, at most kMaxStoreBytes of it. A damaged file gives what
// can still be read; an intact document followed by anything else is read whole and what
// follows is ignored; of a store past the bound every progress pair counts, wherever it stands.
StoreFile readStoreFile(const std::string& path);

// Where the bytes of the store at `path` live: the file a link leads to, so that a save
// replaces that file and keeps the link; `path` itself otherwise (or when the link leads
// nowhere).
std::string resolvedStore(const std::string& path);
// The store at `path` as waiting files name it: the real path of the file its saves replace, the
// same however the store is reached (through a link to it or to a folder above it).
std::string storeIdentityOf(const std::string& path);
// A new store's identity: 128 random bits.
std::string newStoreId();

// The same file as when last looked at: same inode, size and modification time. Every save
// makes a new inode (it renames a new file into place), so another process's save always shows.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    static FileIdentity of(const std::string& path) {
        FileIdentity id;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return id;
        id.device = info.st_dev;
        id.inode = info.st_ino;
        id.size = info.st_size;
        id.modified = info.st_mtim;
        return id;
    }
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
    bool known() const { return size >= 0; }
};

// A store file as last read or written, read again only when it changed on disk.
struct CachedStoreFile {
    FileIdentity identity;
    StoreFile file;

    const StoreFile& read(const std::string& path) {
        const FileIdentity now = FileIdentity::of(path);
        // A file that could not be read may have been mended without a change to its bytes.
        if (!now.known() || !(now == identity) || file.unreadable()) {
            file = readStoreFile(path);
            identity = now;
        }
        return file;
    }
    void wrote(const std::string& path, const std::string& bytes,
               const std::map<std::string, Number>& values) {
        file = StoreFile{};
        file.exists = file.readable = file.intact = true;
        file.checkedUnder = checksGeneration();
        file.bytes = bytes;
        file.values = values;
        identity = FileIdentity::of(path);
    }
};

// An exclusive lock on the lock file beside the file a save replaces (the store, or the file a
// linked store leads to, so that games whose stores lead to one file share one lock), held while
// a save reads what is on disk, merges it and writes, so that two games never write over each
// other's progress. The lock file is opened without following a link and created only where it
// is missing, never through a link: a link, a directory, a FIFO or anything else that is no
// regular file in its place, or a folder where it can neither be made nor opened, makes the
// lock unusable, and the save waits as for a busy lock instead of going ahead unlocked. A lock
// another process holds is tried for at most `maxWaitMs` milliseconds (0: once, which never
// holds a frame).
class FolderLock {
public:
    enum class State { Held, Busy, Unusable };

    FolderLock(const std::string& path, int maxWaitMs);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // Why the lock is not held.
    const std::string& why() const { return why_; }

private:
    static constexpr int kWaitMicroseconds = 5000;
    int fd_ = -1;
    State state_ = State::Unusable;
    std::string why_;
};

// The lock of the store at `path`: beside the file its saves replace.
std::string lockPathOf(const std::string& path);

}  // namespace storefile
}  // namespace gx
