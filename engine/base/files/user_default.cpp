#include "engine/base/files/user_default.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/files/file_io.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/files/file_utils_linux.h"
#include "engine/base/log.h"

namespace gx {

namespace {

GxUserDefault* theUserDefault = nullptr;
std::string legacyPath;
bool legacyPathInitialised = false;

// The legacy file as looked at once per store: none (missing, unusable or emptied), or parsed
// and kept while keys move out of it one by one.
struct LegacyFile {
    enum class State { NotLookedAt, None, Parsed } state = State::NotLookedAt;
    std::unique_ptr<tinyxml2::XMLDocument> doc;
};
LegacyFile legacy;
// Far above any honest legacy file (a few hundred short elements).
constexpr size_t kMaxLegacyBytes = 1024 * 1024;

using storefile::acceptable;
using storefile::CachedStoreFile;
using storefile::checksGeneration;
using storefile::excerpt;
using storefile::FolderLock;
using storefile::isDamagedProgress;
using storefile::isProgress;
using storefile::isXmlText;
using storefile::kDamagedRank;
using storefile::kMaxStoreBytes;
using storefile::kMostDroppedNamed;
using storefile::lockPathOf;
using storefile::newStoreId;
using storefile::Number;
using storefile::printable;
using storefile::progressRank;
using storefile::rankOf;
using storefile::readStoreFile;
using storefile::resolvedStore;
using storefile::StoreFile;
using storefile::storeIdentityOf;
using storefile::valueCheck;

GxUserDefault::SaveStateListener& saveStateListener() {
    static GxUserDefault::SaveStateListener listener;
    return listener;
}

// The process-wide number store behind the settings, a property list in the writable data
// directory, loaded on first use. Setters only change the values in memory; the file is
// rewritten whole (atomically) when the store is flushed: at the end of a main-loop pass
// that changed something, when the application goes to the background or quits, and when
// the store is dropped. A save of many keys therefore costs one write, not one per key.
//
// The file replaced by a save stays as "UserDefaults.plist.bak", the last good generation,
// unless the backup holds progress the replaced file does not (it is then left as it was). A
// missing store starts from the backup. A damaged store starts from the backup with every value
// still readable in the damaged file laid over it, and is moved aside to
// "UserDefaults.plist.damaged" (never overwritten in place) only once the recovered store is
// on disk, so a full disk never leaves the progress in a file the next start does not read;
// the progress still readable in that file counts at every start. A store that cannot be
// opened (no permission, a directory in its place, a link to nothing) is no damaged store: it
// is left as it is, the game plays from the backup, and nothing is saved over it while it
// cannot be read. Whatever the store holds, each progress key keeps the higher of its value,
// the backup's and the damaged file's.
//
// Another process of the game may save to the same folder: each save, under the folder's lock,
// reads the store on disk again and merges it in, progress key by key never lowered, a setting
// taken from disk unless this process changed it since it last read or wrote the store.
//
// A save that cannot be made now (the store cannot be read or written, the folder is read-only
// or full, another game holds the lock or the lock cannot be used) is kept in memory and tried
// again later; in play the lock is only ever tried, never waited for. Meanwhile it is on disk
// all the same: the save that fails writes what the store lacks to a waiting file
// ("UserDefaults.plist.pending-<process>-<start>") beside the store, or in the state or caches
// directory when the data directory takes no file, with the store's atomic write, and every
// later change rewrites it, so a kill or a power cut loses no more than when saves work. A
// waiting file names its store (the store's real path) and the identity the store carries in its
// own file, and holds a counter that only grows among the waiting files of that store (kept in
// memory: the files are looked at once at the start and once more at this game's first waiting
// file); the game writing it holds a lock on it. A start takes in every waiting file of its own
// store that no running game holds, in the counter's order, as it takes the backup (progress
// never lowered, settings as the player last chose them), and removes them once what they held
// is on disk in the store or in its own waiting file. Its own are those beside the store, those
// that share its identity (however the store was moved, linked or remounted since), those whose
// named path leads to it now, and those of an older game, which name no store. Waiting files of
// other stores are left alone; one whose store cannot be found is said to the player, with its
// path. The player is told through the save-state listener where the progress is while saves
// fail, at once whenever that changes: a change the waiting file cannot take makes the progress
// only in memory, and one it takes again puts it back on disk.
class NumberStore {
public:
    static NumberStore& instance() {
        if (!current()) current().reset(new NumberStore());
        return *current();
    }
    static NumberStore* existing() { return current().get(); }
    // Flushes and forgets the store; the next use reads the file again.
    static void drop() { current().reset(); }

    ~NumberStore() {
        saveAtQuitting();
        if (waitingFd_ >= 0) ::close(waitingFd_);
    }

    const Number* find(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }

    // The stored integer narrowed to 32 bits. A value beyond them was never written by the game:
    // it is damaged, reported once, and the default answers instead of its wrapped low bits.
    int intValue(const std::string& key, const Number& number, int defaultValue) {
        if (number.kind == Number::Kind::Integer && (number.integer < std::numeric_limits<int>::min() ||
                                                     number.integer > std::numeric_limits<int>::max())) {
            if (reportedKeys_.insert(key).second) {
                GxLog("%s: \"%s\" holds %lld, beyond 32 bits; damaged, the default %d is used", path_.c_str(),
                      key.c_str(), number.integer, defaultValue);
            }
            return defaultValue;
        }
        return number.intValue();
    }

    void set(const std::string& key, const Number& value) {
        auto it = values_.find(key);
        // Settings are often stored again unchanged; that costs no disk write.
        if (it != values_.end() && it->second.sameAs(value)) return;
        values_[key] = value;
        dirty_ = true;
        waitingCurrent_ = false;
        changedSinceWaitingTry_ = true;
    }

    bool dirty() const { return dirty_; }
    void acceptLoweredProgress() { progressLowered_ = true; }

    // Without `force` (a save in play), the lock is tried once, and a save that keeps failing
    // is tried again after twice as many calls each time, up to about every kMaxSkippedCalls
    // calls; it is reported once until it works again. With `force` the caller waits for
    // another game's save.
    bool flush(bool force) {
        if (!dirty_) return true;
        if (!force && callsToSkip_ > 0) {
            --callsToSkip_;
            // A change made while saves fail reaches the waiting file at once, and what the
            // player is told follows at once when it cannot (or can again); with nothing changed,
            // a waiting file that could not be written is tried again with the store.
            if (!waitingCurrent_ && changedSinceWaitingTry_) {
                if (failing()) {
                    keepWaitingAndSay(lastWhy_);
                } else if (!waitingPath_.empty()) {
                    keepWaiting(lastWhy_, false);
                }
            }
            return false;
        }
        std::string why;
        const Saved result = save(force ? kForcedLockWaitMs : 0, &why);
        if (result != Saved::Yes) {
            // Another game's save takes milliseconds: only a lock held through several tries
            // spread over seconds is one the player must hear of.
            busyTries_ = result == Saved::Busy ? busyTries_ + 1 : 0;
            if (result == Saved::No || busyTries_ >= kBusyTriesBeforeSaying) {
                const bool keptAlready = waitingCurrent_ && !waitingPath_.empty();
                if (!failureReported_) {
                    GxLog("cannot save the user defaults to %s (%s); the game goes on and retries%s%s",
                          path_.c_str(), why.c_str(), keptAlready ? "; this session's values wait in " : "",
                          keptAlready ? waitingPath_.c_str() : "");
                    failureReported_ = true;
                }
                lastWhy_ = why;
                if (keptAlready) {
                    setState(GxUserDefault::SaveState::KeptAside);
                } else {
                    keepWaitingAndSay(why);
                }
            } else if (busyTries_ >= kBusyTriesBeforeKeeping && !(waitingCurrent_ && !waitingPath_.empty())) {
                // A lock held longer than a save takes: the progress waits on disk meanwhile,
                // before the player needs to hear of it.
                lastWhy_ = why;
                keepWaiting(why, false);
            }
            callsToSkip_ = lastSkip_ = std::min(kMaxSkippedCalls, 2 * lastSkip_ + 1);
            return false;
        }
        savedToStore();
        busyTries_ = 0;
        callsToSkip_ = lastSkip_ = 0;
        setState(GxUserDefault::SaveState::Saving);
        return true;
    }

    bool failing() const { return state_ != GxUserDefault::SaveState::Saving; }
    // Keeps the session in the waiting file, and the state follows what is on disk: kept aside,
    // or only in memory (said once, however often it is tried).
    void keepWaitingAndSay(const std::string& why) {
        const bool kept = keepWaiting(why, true);
        setState(kept ? GxUserDefault::SaveState::KeptAside : GxUserDefault::SaveState::InMemoryOnly);
    }
    // A change not yet in the waiting file is tried there first: asked before the game ends, the
    // answer is what is on disk now.
    bool onlyInMemory() {
        if (dirty_ && failing() && !waitingCurrent_ && changedSinceWaitingTry_) keepWaitingAndSay(lastWhy_);
        return dirty_ && state_ == GxUserDefault::SaveState::InMemoryOnly;
    }
    // The state the listener hears at once when it comes: a failure, or the news that what an
    // earlier game left waiting is saved, both still unheard.
    // A new listener hears of every waiting file no store here can take, not only those found since.
    void tellListener(bool newListener = false) {
        const GxUserDefault::SaveStateListener& listener = saveStateListener();
        if (!listener) return;
        if (newListener) unplacedHeard_ = 0;
        if (failing()) listener(state_, folder());
        for (; unplacedHeard_ < unplaced_.size(); ++unplacedHeard_)
            listener(GxUserDefault::SaveState::UnplacedWaitingFile, unplaced_[unplacedHeard_]);
        if (savedWhatWaitedUnheard_) {
            savedWhatWaitedUnheard_ = false;
            listener(GxUserDefault::SaveState::SavedWhatWaited, folder());
        }
    }
    // The folder the player is told of: the data directory.
    std::string folder() const { return path_.substr(0, path_.find_last_of('/') + 1); }

private:
    // At 60 passes a second, about 8.5 s between tries at most.
    static constexpr int kMaxSkippedCalls = 511;
    // A save the caller waits for (flush()) waits this long for another game's at most; one at
    // quitting a second, after which what it holds goes to a pending file.
    static constexpr int kForcedLockWaitMs = 10000;
    static constexpr int kQuittingLockWaitMs = 1000;
    // Tries at 1, 2, 4, ... 512 calls apart: some 17 s at 60 passes a second. Games saving
    // every frame on one folder miss the lock now and then, but not for so long.
    static constexpr int kBusyTriesBeforeSaying = 10;
    // Two tries (a few frames) missed: longer than any save of another game takes.
    static constexpr int kBusyTriesBeforeKeeping = 2;

    enum class Saved { Yes, Busy, No };

    void setState(GxUserDefault::SaveState state) {
        if (state_ == state) return;
        state_ = state;
        if (const GxUserDefault::SaveStateListener& listener = saveStateListener())
            listener(state_, folder());
    }

    // The store holds everything now: the waiting files it took in and this game's own go.
    void savedToStore() {
        if (failureReported_) GxLog("the user defaults are saved to %s again", path_.c_str());
        failureReported_ = false;
        dirty_ = false;
        removeTakenPendingFiles("");
        if (!waitingPath_.empty()) {
            if (::unlink(waitingPath_.c_str()) == 0) GxLog("%s is saved and removed", waitingPath_.c_str());
            ::close(waitingFd_);
            waitingFd_ = -1;
            waitingPath_.clear();
        }
        if (tookWaiting_) {
            tookWaiting_ = false;
            savedWhatWaitedUnheard_ = true;
            tellListener();
        }
    }

    // The last save, at quitting: what cannot reach the store is kept in the waiting file.
    void saveAtQuitting() {
        if (!dirty_) return;
        std::string why;
        if (save(kQuittingLockWaitMs, &why) == Saved::Yes) {
            savedToStore();
            return;
        }
        if (waitingCurrent_ && !waitingPath_.empty()) {
            GxLog(
                "the user defaults cannot be saved to %s (%s); this session's values wait in %s for the next "
                "start",
                path_.c_str(), why.c_str(), waitingPath_.c_str());
            return;
        }
        if (!keepWaiting(why, true))
            GxLog(
                "the user defaults cannot be saved to %s (%s) nor kept in any folder as the game ends; this "
                "session's changes are lost",
                path_.c_str(), why.c_str());
    }

    // Progress and the settings changed since the last read or save, written over this game's
    // waiting file in the first of the data, state and caches directories that takes it. True
    // when they are on disk.
    bool keepWaiting(const std::string& why, bool say) {
        std::map<std::string, Number> kept;
        for (const auto& [key, number] : values_) {
            auto base = baseValues_.find(key);
            if (isProgress(key, number) || base == baseValues_.end() || !base->second.sameAs(number))
                kept[key] = number;
        }
        if (waitingName_.empty()) {
            char name[96];
            std::snprintf(
                name, sizeof name, "%s%ld-%lld", kPendingPrefix, static_cast<long>(::getpid()),
                static_cast<long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
            waitingName_ = name;
        }
        // Later than every waiting file of this store on disk, whatever the clock says: those of
        // games that ran before were counted at the start, those of games running beside this one
        // when its first waiting file is written; later ones are this game's own.
        changedSinceWaitingTry_ = false;
        if (waitingPath_.empty() && !countedRunningGames_) {
            countedRunningGames_ = true;
            counter_ = std::max(counter_, highestWaitingCounter());
        }
        ++counter_;
        const std::string contents = serialise(kept, identity_, counter_);
        for (const std::string& dir : pendingDirectories(true)) {
            const std::string waiting = dir + waitingName_;
            const int fd = gxWriteLockedFileAtomically(waiting, contents);
            if (fd < 0) continue;
            if (waitingFd_ >= 0) ::close(waitingFd_);
            if (!waitingPath_.empty() && waitingPath_ != waiting) ::unlink(waitingPath_.c_str());
            if (say && waitingPath_ != waiting)
                GxLog(
                    "the user defaults cannot be saved to %s (%s); the %zu values of this session wait in %s "
                    "until they can, at the latest for the next start",
                    path_.c_str(), why.c_str(), kept.size(), waiting.c_str());
            waitingFd_ = fd;
            waitingPath_ = waiting;
            waitingCurrent_ = true;
            removeTakenPendingFiles(waiting);
            return true;
        }
        waitingCurrent_ = false;
        if (say && state_ != GxUserDefault::SaveState::InMemoryOnly)
            GxLog(
                "the user defaults cannot be saved to %s (%s), nor kept in %s, %s or %s; this session's "
                "changes "
                "are only in memory and lost if the game ends before room is made",
                path_.c_str(), why.c_str(), folder().c_str(), GxFileUtilsLinux::stateDirectory(false).c_str(),
                GxFileUtilsLinux::cachesDirectory().c_str());
        return false;
    }

    // Where pending files are looked for and written, in that order.
    std::vector<std::string> pendingDirectories(bool create) const {
        return {folder(), GxFileUtilsLinux::stateDirectory(create), GxFileUtilsLinux::cachesDirectory()};
    }

    // A waiting file as found on disk.
    struct WaitingFile {
        std::string path;
        StoreFile file;
        // A running game holds it (and writes it again): it is that game's to save.
        bool held = false;
        timespec modified{};
    };

    // Every waiting file of this store in the folders waiting files go to, read whole. Files
    // that cannot be read are said once; interrupted writes of this store's waiting files are
    // removed when `removeInterrupted` (at the start: later, running games write them).
    std::vector<WaitingFile> waitingFilesOfThisStore(bool removeInterrupted) {
        std::vector<WaitingFile> found;
        const std::vector<std::string> dirs = pendingDirectories(false);
        for (size_t d = 0; d < dirs.size(); ++d) {
            // The same folder named twice (a state folder set to the data folder) is looked at once.
            if (std::find(dirs.begin(), dirs.begin() + static_cast<long>(d), dirs[d]) !=
                dirs.begin() + static_cast<long>(d))
                continue;
            const bool besideTheStore = d == 0;
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(dirs[d], error)) {
                const std::string name = entry.path().filename().string();
                if (name.compare(0, std::strlen(kPendingPrefix), kPendingPrefix) != 0) continue;
                const std::string path = entry.path().string();
                const bool interrupted = name.find(".tmp-") != std::string::npos;
                if (path == waitingPath_ || (interrupted && !removeInterrupted)) continue;
                WaitingFile waiting{path, {}, false, {}};
                struct stat info {};
                const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                // Gone since the folder was listed: another game's write renamed or removed it.
                if (fd < 0 && errno == ENOENT) continue;
                if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
                    const int error = errno;
                    std::string why = fd < 0 ? (error == ELOOP ? "it is a link" : std::strerror(error))
                                      : S_ISDIR(info.st_mode) ? "it is a directory"
                                                              : "it is not a regular file";
                    if (fd >= 0) ::close(fd);
                    reportUnreadableWaitingFile(path, why);
                    continue;
                }
                waiting.held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
                waiting.modified = info.st_mtim;
                waiting.file = readStoreFile(path);
                ::close(fd);
                if (!waiting.file.exists || (!waiting.file.readable && ::access(path.c_str(), F_OK) != 0))
                    continue;
                if (!waiting.file.readable) {
                    reportUnreadableWaitingFile(path, waiting.file.whyUnreadable);
                    continue;
                }
                // A write cut short: this store's (or one that got no further than its first
                // bytes, naming no store and holding no value) is removed unless a game still
                // writes it.
                if (interrupted) {
                    const bool ours = waiting.file.owner.empty()
                                          ? besideTheStore || waiting.file.values.empty()
                                          : belongsHere(waiting.file, besideTheStore);
                    if (ours && !waiting.held && ::unlink(path.c_str()) == 0)
                        GxLog("removing %s left by an interrupted save", path.c_str());
                    continue;
                }
                if (!belongsHere(waiting.file, besideTheStore)) {
                    reportOtherStoresWaitingFile(path, waiting.file);
                    continue;
                }
                found.push_back(std::move(waiting));
            }
        }
        return found;
    }

    // Whether a waiting file holds this store's session: one beside the store (the data folder
    // holds one store, whatever path reached it when the file was written), one that shares the
    // store's identity, one naming the store by a path that leads to it now (through links, or a
    // folder made since), and one an older game wrote, which names no store: that game kept a
    // single store's session, taken by the first store to start.
    bool belongsHere(const StoreFile& file, bool besideTheStore) const {
        if (besideTheStore || file.owner.empty()) return true;
        if (!file.id.empty() && file.id == storeId_) return true;
        return file.owner == identity_ || storeIdentityOf(file.owner) == identity_;
    }

    // Another store's waiting file is left for that store; one whose store is nowhere to be found
    // (moved, on a drive not mounted) can be placed by no game running now: the player hears of
    // it with its path, once.
    void reportOtherStoresWaitingFile(const std::string& path, const StoreFile& file) {
        static std::set<std::string> said;
        if (!said.insert(path).second) return;
        struct stat info {};
        if (::stat(file.owner.c_str(), &info) == 0) {
            GxLog("%s holds the waiting values of %s; it is left for that store", path.c_str(),
                  file.owner.c_str());
            return;
        }
        GxLog(
            "%s holds the waiting values of %s, which cannot be found; it is left as it is until that store "
            "starts again",
            path.c_str(), file.owner.c_str());
        unplaced_.push_back(path);
        tellListener();
    }

    static void reportUnreadableWaitingFile(const std::string& path, const std::string& why) {
        static std::set<std::string> said;
        if (said.insert(path).second)
            GxLog("the waiting user defaults %s cannot be read (%s); they are left as they are", path.c_str(),
                  why.c_str());
    }

    uint64_t highestWaitingCounter() {
        uint64_t highest = 0;
        for (const WaitingFile& waiting : waitingFilesOfThisStore(false))
            highest = std::max(highest, waiting.file.counter);
        return highest;
    }

    // Every waiting file of this store that no running game holds, in the order they were
    // written (an older game's, which has no counter, first, by modification time): its progress
    // counts as the backup's does, and its settings are those the player chose last.
    void takePendingFiles() {
        std::vector<WaitingFile> found = waitingFilesOfThisStore(true);
        for (const WaitingFile& waiting : found) counter_ = std::max(counter_, waiting.file.counter);
        found.erase(std::remove_if(found.begin(), found.end(), [](const WaitingFile& w) { return w.held; }),
                    found.end());
        std::sort(found.begin(), found.end(), [](const WaitingFile& a, const WaitingFile& b) {
            if (a.file.counter != b.file.counter) return a.file.counter < b.file.counter;
            if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec < b.modified.tv_sec;
            if (a.modified.tv_nsec != b.modified.tv_nsec) return a.modified.tv_nsec < b.modified.tv_nsec;
            return a.path < b.path;
        });
        for (const WaitingFile& waiting : found) {
            const StoreFile& file = waiting.file;
            const std::string& pending = waiting.path;
            // A store that lost its identity (replaced by hand, or an older game's) takes its
            // waiting files' back, so that those still elsewhere find it.
            if (storeId_.empty()) storeId_ = file.id;
            for (const auto& [key, number] : file.values) {
                if (isProgress(key, number)) {
                    pendingValues_[key] = number;
                } else {
                    values_[key] = number;
                }
            }
            // Read just now, under the checks in force.
            keepHigherProgressOf(pendingValues_, true);
            takenPending_.push_back(pending);
            GxLog("%zu values that an earlier game could not save are taken from %s", file.values.size(),
                  pending.c_str());
        }
        if (!takenPending_.empty()) dirty_ = tookWaiting_ = true;
    }

    // Once what they held is saved (in the store, or in the pending file `except`).
    void removeTakenPendingFiles(const std::string& except) {
        for (const std::string& pending : takenPending_)
            if (pending != except && ::unlink(pending.c_str()) == 0)
                GxLog("%s is saved and removed", pending.c_str());
        takenPending_.clear();
        pendingValues_.clear();
    }

    static std::unique_ptr<NumberStore>& current() {
        static std::unique_ptr<NumberStore> store;
        return store;
    }

    NumberStore()
        : path_(GxFileUtilsLinux::dataDirectory() + "UserDefaults.plist"), backupPath_(path_ + ".bak") {
        const std::string target = resolvedStore(path_);
        identity_ = storeIdentityOf(path_);
        if (target != path_)
            GxLog("the user defaults %s are a link to %s; they are saved there", path_.c_str(),
                  target.c_str());
        {
            // Under the lock: a temporary file may be another game's save in progress.
            FolderLock lock(lockPathOf(path_), 0);
            if (lock.held()) {
                gxRemoveInterruptedWrites(path_);
                gxRemoveInterruptedWrites(backupPath_);
                if (target != path_) gxRemoveInterruptedWrites(target);
            }
        }
        load();
    }

    // Takes over every progress value of `copy` that ranks above the store's; the number taken.
    // Values read under the current checks (`checked`) passed them already.
    size_t keepHigherProgressOf(const std::map<std::string, Number>& copy, bool checked = false) {
        size_t taken = 0;
        for (const auto& [key, number] : copy) {
            int64_t theirs = 0, ours = 0;
            if (!rankOf(key, number, &theirs) || theirs == kDamagedRank ||
                (!checked && !acceptable(key, number)))
                continue;
            auto it = values_.find(key);
            if (it != values_.end() && rankOf(key, it->second, &ours) && ours >= theirs) continue;
            values_[key] = number;
            ++taken;
        }
        if (taken > 0) dirty_ = true;
        return taken;
    }

    // Whether `values` hold at least the progress of `than`, key by key.
    static bool holdsTheProgressOf(const std::map<std::string, Number>& values,
                                   const std::map<std::string, Number>& than) {
        for (const auto& [key, number] : than) {
            int64_t theirs = 0, ours = kDamagedRank;
            if (!rankOf(key, number, &theirs)) continue;
            auto it = values.find(key);
            if (it != values.end()) rankOf(key, it->second, &ours);
            if (ours < theirs) return false;
        }
        return true;
    }

public:
    // Once the game says which keys hold progress: a damaged progress value read before is
    // dropped, and the backup's and the damaged file's higher progress taken.
    void takeHigherProgressOfTheCopies() {
        // Read under the checks in force: every value passed them as it was read.
        const bool checked = copiesCheckedUnder_ == checksGeneration();
        std::vector<std::string> outOfRange;
        for (auto it = checked ? values_.end() : values_.begin(); it != values_.end();) {
            if (!acceptable(it->first, it->second)) {
                outOfRange.push_back(it->first);
                it = values_.erase(it);
                dirty_ = true;
            } else {
                ++it;
            }
        }
        if (!outOfRange.empty()) {
            std::string names;
            for (size_t i = 0; i < outOfRange.size() && i < kMostDroppedNamed; ++i)
                names += (i ? ", \"" : "\"") + printable(excerpt(outOfRange[i])) + "\"";
            if (outOfRange.size() > kMostDroppedNamed) names += ", ...";
            GxLog("%s: %zu values out of their range are damaged and not used: %s", path_.c_str(),
                  outOfRange.size(), names.c_str());
        }
        const size_t taken = keepHigherProgressOf(backupValues_, checked);
        if (taken > 0)
            GxLog("%zu progress values of the user defaults taken from the backup %s, which held more", taken,
                  backupPath_.c_str());
        keepHigherProgressOf(pendingValues_, checked);
        const size_t recovered = keepHigherProgressOf(damagedValues_, checked);
        if (recovered > 0)
            GxLog("%zu progress values of the user defaults taken from the damaged %s, which held more",
                  recovered, damagedPath().c_str());
    }

private:
    std::string damagedPath() const { return resolvedStore(path_) + ".damaged"; }

    void load() {
        const StoreFile& file = store_.read(resolvedStore(path_));
        const StoreFile& backup = backup_.read(backupPath_);
        backupValues_ = backup.values;
        damagedValues_ = readStoreFile(damagedPath()).values;
        if (file.good()) {
            values_ = file.values;
        } else if (file.unreadable()) {
            values_ = backupValues_;
            GxLog(
                "the user defaults in %s cannot be read (%s); they are left as they are and nothing is saved "
                "over them until they can be read; %zu values read from the backup %s",
                path_.c_str(), file.whyUnreadable.c_str(), values_.size(),
                backup.exists ? backupPath_.c_str() : "(none)");
        } else if (file.exists) {
            std::string what = file.trailing  ? "holds other bytes after its end (ignored)"
                               : !file.intact ? "is damaged or cut short"
                                              : "holds damaged values";
            if (file.oversized)
                what += "; it is larger than " + std::to_string(kMaxStoreBytes) + " bytes, of which " +
                        std::to_string(file.bytes.size()) + " are read";
            if (file.dropped > 0) {
                what += " (" + std::to_string(file.dropped) + " dropped: " + file.firstDropped;
                for (size_t i = 1; i < file.droppedKeys.size(); ++i) what += ", " + file.droppedKeys[i];
                if (file.dropped > file.droppedKeys.size()) what += ", ...";
                what += ")";
            }
            values_ = backupValues_;
            for (auto& [key, number] : file.values) values_[key] = number;
            GxLog("the user defaults in %s %s; %zu values read from it, %zu from the backup %s",
                  path_.c_str(), what.c_str(), file.values.size(), values_.size() - file.values.size(),
                  backup.exists ? backupPath_.c_str() : "(none)");
            // What was recovered is saved as a whole store at the next flush, and the file moved
            // aside then.
            dirty_ = true;
        } else if (!backupValues_.empty()) {
            values_ = backupValues_;
            GxLog("the user defaults in %s are missing; %zu values read from the backup %s", path_.c_str(),
                  values_.size(), backupPath_.c_str());
            dirty_ = true;
        }
        storeId_ = !file.id.empty() ? file.id : backup.id;
        copiesCheckedUnder_ = checksGeneration();
        takeHigherProgressOfTheCopies();
        baseValues_ = values_;
        // After the base: the settings they hold count as changed here, and are saved.
        takePendingFiles();
        if (storeId_.empty()) storeId_ = newStoreId();
        // Nothing can be saved over it: the player hears of it at once, not at the first save, and
        // what the session changes waits in a waiting file from the first change.
        if (file.unreadable()) {
            lastWhy_ = "it cannot be read: " + file.whyUnreadable;
            state_ = GxUserDefault::SaveState::KeptAside;
            waitingCurrent_ = !dirty_;
        }
    }

    // What another process saved since this one last read or wrote the store: progress that
    // ranks higher, and settings this process has not changed since.
    void mergeSavedByOthers(const StoreFile& disk) {
        if (!progressLowered_) keepHigherProgressOf(disk.values, disk.checkedUnder == checksGeneration());
        for (const auto& [key, number] : disk.values) {
            if (isProgress(key, number)) continue;
            auto ours = values_.find(key);
            auto base = baseValues_.find(key);
            const bool changedHere =
                ours != values_.end() && (base == baseValues_.end() || !base->second.sameAs(ours->second));
            if (!changedHere) values_[key] = number;
        }
    }

    // Under the folder's lock: reads what is on disk now and merges it in, then writes the new
    // store beside the old one first, so that a failed write (a full disk) changes no file.
    // Only then is the damaged file moved aside, or the file being replaced kept as the backup
    // (a second name for the same bytes, or a copy where the file system has no hard links),
    // and the new store renamed into place. A store that is a link keeps it: its target is
    // what is replaced.
    Saved save(int lockWaitMs, std::string* why) {
        FolderLock lock(lockPathOf(path_), lockWaitMs);
        if (!lock.held()) {
            *why = lock.why();
            return lock.state() == FolderLock::State::Busy ? Saved::Busy : Saved::No;
        }
        const std::string target = resolvedStore(path_);
        const StoreFile& disk = store_.read(target);
        if (disk.unreadable()) {
            *why = "it cannot be read: " + disk.whyUnreadable;
            return Saved::No;
        }
        const StoreFile& backup = backup_.read(backupPath_);
        backupValues_ = backup.values;
        // The store on disk is the one whose identity waiting files were told.
        if (!disk.id.empty()) storeId_ = disk.id;
        mergeSavedByOthers(disk);

        const std::string contents = serialise();
        std::string temp;
        auto failed = [&](const char* doing) {
            *why = std::string(doing) + ": " + std::strerror(errno);
            return Saved::No;
        };
        if (!gxWriteTemporaryFile(target, contents, &temp)) return failed("writing the new store");
        const std::string damaged = target + ".damaged";
        const bool moveAside = disk.exists && !disk.good();
        if (moveAside) {
            if (::rename(target.c_str(), damaged.c_str()) != 0) {
                const int error = errno;
                ::unlink(temp.c_str());
                errno = error;
                return failed("moving the damaged store aside");
            }
        } else if (disk.good() && !progressLowered_ && holdsTheProgressOf(disk.values, backupValues_) &&
                   keepAsBackup(target, disk.bytes)) {
            backupValues_ = disk.values;
            backup_.wrote(backupPath_, disk.bytes, disk.values);
        }
        if (!gxReplaceWithTemporaryFile(temp, target)) {
            const int error = errno;
            if (moveAside) ::rename(damaged.c_str(), target.c_str());
            errno = error;
            return failed("renaming the new store into place");
        }
        if (moveAside) {
            GxLog("the damaged user defaults are kept as %s", damaged.c_str());
            damagedValues_ = readStoreFile(damaged).values;
        }
        store_.wrote(target, contents, values_);
        baseValues_ = values_;
        if (progressLowered_ && keepAsBackup(target, contents)) {
            backupValues_ = values_;
            backup_.wrote(backupPath_, contents, values_);
            // Nor does the progress still readable in a damaged file come back.
            if (::unlink(damaged.c_str()) == 0)
                GxLog("%s is removed with the progress reset", damaged.c_str());
            damagedValues_.clear();
            progressLowered_ = false;
        }
        return Saved::Yes;
    }

    // Makes the store file `target` as it is now the backup, replacing the old backup atomically.
    bool keepAsBackup(const std::string& target, const std::string& contents) {
        const std::string linked = backupPath_ + ".tmp-linked";
        ::unlink(linked.c_str());
        if (::link(target.c_str(), linked.c_str()) == 0) {
            if (::rename(linked.c_str(), backupPath_.c_str()) == 0) return true;
            ::unlink(linked.c_str());
            return false;
        }
        return !contents.empty() && gxWriteFileAtomically(backupPath_, contents);
    }

    std::string serialise() { return serialise(values_, "", 0); }

    // The store and its waiting files carry the store's identity. A waiting file names its store
    // and counter first, so that a write cut short that holds any value names them too.
    std::string serialise(const std::map<std::string, Number>& values, const std::string& owner,
                          uint64_t counter) {
        pugi::xml_document doc;
        pugi::xml_node decl = doc.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        pugi::xml_node plist = doc.append_child("plist");
        plist.append_attribute("version") = "1.0";
        if (!owner.empty()) {
            plist.append_attribute("store") = owner.c_str();
            plist.append_attribute("counter") = static_cast<unsigned long long>(counter);
        }
        if (!storeId_.empty()) plist.append_attribute("id") = storeId_.c_str();
        pugi::xml_node dict = plist.append_child("dict");
        for (const auto& [key, number] : values) {
            // Read from a damaged or foreign file: written as it is, it would make the whole
            // file unreadable to other readers.
            if (!isXmlText(key)) {
                if (reportedKeys_.insert(key).second)
                    GxLog("%s: the key \"%s\" is not UTF-8 text XML allows; it is left out of the file",
                          path_.c_str(), printable(key).c_str());
                continue;
            }
            dict.append_child("key").text().set(key.c_str());
            switch (number.kind) {
                case Number::Kind::Bool:
                    dict.append_child(number.integer ? "true" : "false");
                    break;
                case Number::Kind::Integer:
                    dict.append_child("integer").text().set(std::to_string(number.integer).c_str());
                    break;
                case Number::Kind::Real: {
                    // Shortest text that reads back as the same value.
                    char buf[64];
                    auto res = std::to_chars(buf, buf + sizeof buf, number.real);
                    dict.append_child("real").text().set(std::string(buf, res.ptr).c_str());
                    break;
                }
            }
        }
        std::ostringstream out;
        doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
        return out.str();
    }

    static constexpr const char* kPendingPrefix = "UserDefaults.plist.pending-";

    std::string path_;
    std::string backupPath_;
    std::map<std::string, Number> values_;
    std::set<std::string> reportedKeys_;
    bool dirty_ = false;
    // The progress was lowered on purpose: the next save is its own backup too.
    bool progressLowered_ = false;
    // The store and its backup as last read or written here.
    CachedStoreFile store_;
    CachedStoreFile backup_;
    // The values as last read or written: a setting that differs from it was changed here.
    std::map<std::string, Number> baseValues_;
    // What the backup file holds, and what the damaged file moved aside still holds.
    std::map<std::string, Number> backupValues_;
    std::map<std::string, Number> damagedValues_;
    // The progress of the pending files taken at the start, and the files, removed once saved.
    std::map<std::string, Number> pendingValues_;
    std::vector<std::string> takenPending_;
    bool failureReported_ = false;
    GxUserDefault::SaveState state_ = GxUserDefault::SaveState::Saving;
    // Why the last save failed.
    std::string lastWhy_;
    // The checks in force when the store, its backup and its damaged file were read at the start.
    uint64_t copiesCheckedUnder_ = 0;
    // The store as waiting files name it: its real path, and the identity it shares with them
    // wherever it is moved.
    std::string identity_;
    std::string storeId_;
    // Waiting files found that no store here can take, for the player to hear of.
    std::vector<std::string> unplaced_;
    size_t unplacedHeard_ = 0;
    // The state of every change since the last try to keep it in the waiting file is untried.
    bool changedSinceWaitingTry_ = false;
    // The counters of other running games' waiting files have been looked at.
    bool countedRunningGames_ = false;
    // This game's waiting file: its name, where it is now (held open with its lock), and whether
    // it holds the values as they are.
    std::string waitingName_;
    std::string waitingPath_;
    int waitingFd_ = -1;
    bool waitingCurrent_ = true;
    // The highest counter of this store's waiting files seen or written.
    uint64_t counter_ = 0;
    // This start took waiting files in: the first save to the store saves what waited.
    bool tookWaiting_ = false;
    bool savedWhatWaitedUnheard_ = false;
    int busyTries_ = 0;
    int callsToSkip_ = 0;
    int lastSkip_ = 0;
};

Number boolNumber(bool value) {
    Number n;
    n.kind = Number::Kind::Bool;
    n.integer = value ? 1 : 0;
    return n;
}

Number integerNumber(int value) {
    Number n;
    n.kind = Number::Kind::Integer;
    n.integer = value;
    return n;
}

Number integer64Number(int64_t value) {
    Number n;
    n.kind = Number::Kind::Integer;
    n.integer = value;
    return n;
}

Number realNumber(float value) {
    Number n;
    n.kind = Number::Kind::Real;
    n.real = value;
    return n;
}

}  // namespace

GxUserDefault* GxUserDefault::sharedUserDefault() {
    initXMLFilePath();
    if (!theUserDefault) theUserDefault = new GxUserDefault();
    return theUserDefault;
}

void GxUserDefault::purgeSharedUserDefault() {
    delete theUserDefault;
    theUserDefault = nullptr;
    // Pending changes are saved; the next use reads the files again, and finds the legacy file
    // from the caches directory then current.
    NumberStore::drop();
    legacyPathInitialised = false;
    legacy = LegacyFile{};
}

void GxUserDefault::setProgressRank(ProgressRank rank) {
    progressRank() = std::move(rank);
    ++checksGeneration();
    if (NumberStore* store = NumberStore::existing()) store->takeHigherProgressOfTheCopies();
}

void GxUserDefault::setSaveStateListener(SaveStateListener listener) {
    saveStateListener() = std::move(listener);
    if (NumberStore* store = NumberStore::existing()) store->tellListener(true);
}

void GxUserDefault::setValueCheck(ValueCheck check) {
    valueCheck() = std::move(check);
    ++checksGeneration();
    if (NumberStore* store = NumberStore::existing()) store->takeHigherProgressOfTheCopies();
}

bool GxUserDefault::progressOnlyInMemory() {
    NumberStore* store = NumberStore::existing();
    return store && store->onlyInMemory();
}

void GxUserDefault::acceptLoweredProgress() {
    NumberStore::instance().acceptLoweredProgress();
}

bool GxUserDefault::flush() {
    return NumberStore::instance().flush(true);
}

bool GxUserDefault::flushPendingChanges() {
    NumberStore* store = NumberStore::existing();
    return !store || !store->dirty() || store->flush(false);
}

void GxUserDefault::initXMLFilePath() {
    if (legacyPathInitialised) return;
    legacyPath = GxFileUtilsLinux::cachesDirectory() + "UserDefault.xml";
    legacyPathInitialised = true;
}

bool GxUserDefault::isXMLFileExist() {
    return legacy.state == LegacyFile::State::Parsed;
}

tinyxml2::XMLElement* GxUserDefault::getXMLNodeForKey(const char* key, tinyxml2::XMLDocument** doc) {
    *doc = nullptr;
    if (!key) return nullptr;
    if (legacy.state == LegacyFile::State::NotLookedAt) {
        // Looked at once per store: every setting is read each frame somewhere, and a probe of
        // the disk (or a parse of a large file) per read would cost every frame.
        legacy.state = LegacyFile::State::None;
        std::string bytes;
        if (!gxReadRegularFile(legacyPath, &bytes, kMaxLegacyBytes)) {
            if (::access(legacyPath.c_str(), F_OK) == 0) GxLog("can not read xml file");
            return nullptr;
        }
        legacy.doc = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
        // tinyxml2 refuses elements nested deeper than its own limit, so a hostile file costs
        // at most one bounded parse.
        legacy.doc->Parse(bytes.data(), bytes.size());
        if (legacy.doc->Error() || !legacy.doc->RootElement()) {
            GxLog("read root node error");
            legacy.doc.reset();
            return nullptr;
        }
        legacy.state = LegacyFile::State::Parsed;
    }
    if (!isXMLFileExist()) return nullptr;
    *doc = legacy.doc.get();
    tinyxml2::XMLElement* node = legacy.doc->RootElement()->FirstChildElement();
    if (!node) {
        // Every key has moved over: the legacy file has served its purpose.
        std::remove(legacyPath.c_str());
        legacy = LegacyFile{};
        legacy.state = LegacyFile::State::None;
        *doc = nullptr;
        return nullptr;
    }
    for (; node; node = node->NextSiblingElement())
        if (std::strcmp(node->Name(), key) == 0) return node;
    return nullptr;
}

void GxUserDefault::deleteNode(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node) {
    if (!doc || !node) return;
    node->Parent()->DeleteChild(node);
    tinyxml2::XMLPrinter printer(nullptr, false);
    doc->Print(&printer);
    if (!gxWriteFileAtomically(legacyPath, std::string(printer.CStr(), printer.CStrSize() - 1)))
        GxLog("cannot save %s", legacyPath.c_str());
}

bool GxUserDefault::takeLegacyText(const char* key, std::string* text, tinyxml2::XMLDocument** doc,
                                   tinyxml2::XMLElement** node) {
    *node = getXMLNodeForKey(key, doc);
    if (!*node) return false;
    // The store is the newer of the two: a key it holds already is never overridden by what an
    // old legacy file still says.
    if (!(*node)->FirstChild() || NumberStore::instance().find(key)) {
        deleteNode(*doc, *node);
        return false;
    }
    const char* value = (*node)->FirstChild()->Value();
    *text = value ? value : "";
    return true;
}

bool GxUserDefault::getBoolForKey(const char* key) {
    return getBoolForKey(key, false);
}

bool GxUserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string text;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = nullptr;
    if (takeLegacyText(key, &text, &doc, &node)) {
        const bool value = text == "true";
        NumberStore::instance().set(key, boolNumber(value));
        deleteNode(doc, node);
        return value;
    }
    const Number* stored = key ? NumberStore::instance().find(key) : nullptr;
    return stored ? stored->boolValue() : defaultValue;
}

int GxUserDefault::getIntegerForKey(const char* key) {
    return getIntegerForKey(key, 0);
}

int GxUserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string text;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = nullptr;
    if (takeLegacyText(key, &text, &doc, &node)) {
        const int value = std::atoi(text.c_str());
        NumberStore::instance().set(key, integerNumber(value));
        deleteNode(doc, node);
        return value;
    }
    const Number* stored = key ? NumberStore::instance().find(key) : nullptr;
    return stored ? NumberStore::instance().intValue(key, *stored, defaultValue) : defaultValue;
}

float GxUserDefault::getFloatForKey(const char* key, float defaultValue) {
    std::string text;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = nullptr;
    if (takeLegacyText(key, &text, &doc, &node)) {
        const float value = static_cast<float>(std::atof(text.c_str()));
        NumberStore::instance().set(key, realNumber(value));
        deleteNode(doc, node);
        return value;
    }
    const Number* stored = key ? NumberStore::instance().find(key) : nullptr;
    return stored ? stored->floatValue() : defaultValue;
}

int64_t GxUserDefault::getInteger64ForKey(const char* key, int64_t defaultValue) {
    std::string text;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = nullptr;
    if (takeLegacyText(key, &text, &doc, &node)) {
        const int64_t value = std::strtoll(text.c_str(), nullptr, 10);
        NumberStore::instance().set(key, integer64Number(value));
        deleteNode(doc, node);
        return value;
    }
    const Number* stored = key ? NumberStore::instance().find(key) : nullptr;
    return stored ? stored->int64Value() : defaultValue;
}

void GxUserDefault::dropLegacyKey(const char* key) {
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &doc);
    deleteNode(doc, node);
}

void GxUserDefault::setInteger64ForKey(const char* key, int64_t value) {
    if (!key) return;
    dropLegacyKey(key);
    NumberStore::instance().set(key, integer64Number(value));
}

void GxUserDefault::setBoolForKey(const char* key, bool value) {
    if (!key) return;
    dropLegacyKey(key);
    NumberStore::instance().set(key, boolNumber(value));
}

void GxUserDefault::setIntegerForKey(const char* key, int value) {
    if (!key) return;
    dropLegacyKey(key);
    NumberStore::instance().set(key, integerNumber(value));
}

void GxUserDefault::setFloatForKey(const char* key, float value) {
    if (!key) return;
    dropLegacyKey(key);
    NumberStore::instance().set(key, realNumber(value));
}

}  // namespace gx
