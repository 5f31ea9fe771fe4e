/*
 * Ties the cloud store's file to the game. setupCloud schedules update() on every tick and opens a
 * non-blocking inotify watch on the directory. Each tick drains the events and either looks at the
 * store file or reports an account change when the directory is gone. lookAtFile skips unchanged
 * contents, this helper's own saves and broken files, then reports an initial or server change
 * depending on the state file. Saves and loads merge key by key and never lower a value; links and
 * analytics calls are passed on.
 */
#include "game/services/cloud_helper.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "engine/base/files/file_io.h"
#include "engine/base/log.h"
#include "engine/base/scheduler.h"
#include "engine/scene/director.h"

namespace {

// Only a leading "~/" is expanded, and only when HOME is set and not empty: "~/sync" with
// HOME=/home/u gives "/home/u/sync".
std::string expandHome(const std::string& path) {
    if (path.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        if (home != nullptr && *home != '\0') return std::string(home) + path.substr(1);
    }
    return path;
}

// stat follows symlinks, so a link to a directory counts as one; an empty path is false before any
// stat call.
bool isDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// dataDirectory is joined to file names as is, so it must end with '/'; directory_ is declared
// before store_, so it is ready when store_ is built from it.
CloudHelper::CloudHelper(const ServiceSettings& settings, std::string dataDirectory)
    : directory_(expandHome(settings.cloudDirectory)),
      statePath_(dataDirectory + "cloud-synced-directory.txt"),
      store_(directory_),
      links_(settings.linkOpener),
      analytics_(dataDirectory + "analytics.log") {
    // An unset setting turns cloud sync off without any log line.
    if (directory_.empty()) return;
    if (isCloudEnabled()) {
        // A save killed half way leaves its temporary file in the synced folder, where the sync
        // client would copy it to every machine.
        gx::gxRemoveInterruptedWrites(store_.filePath());
    } else {
        gx::GxLog("%s: the cloud folder (cloud_directory) is not a folder that exists; cloud sync is off",
                  directory_.c_str());
    }
}

CloudHelper::~CloudHelper() {
    stopWatching();
}

bool CloudHelper::isCloudEnabled() const {
    return isDirectory(directory_);
}

void CloudHelper::setupCloud() {
    gx::GxLog("Cloud setupped!");
    // The tick is scheduled even when the directory is missing, and the two flags keep repeated
    // calls from scheduling or watching twice.
    if (!scheduled_) {
        gx::GxDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
        scheduled_ = true;
    }
    if (watching_ || !isCloudEnabled()) return;
    inotifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // If either step fails, stopWatching closes any descriptor and leaves watching_ false, so a
    // later setupCloud tries again.
    if (inotifyFd_ < 0 || inotify_add_watch(inotifyFd_, directory_.c_str(),
                                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                                IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
        gx::GxLog("%s: cannot watch the cloud directory for changes", directory_.c_str());
        stopWatching();
        return;
    }
    watching_ = true;
}

void CloudHelper::removeCloud() {
    gx::GxLog("Cloud removed!");
    stopWatching();
    if (scheduled_) {
        scheduled_ = false;
        // Our owner's reference outlives the scheduler's.
        gx::GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
    }
}

// The descriptor is reset to -1, so this can run again, as the destructor does after removeCloud.
void CloudHelper::stopWatching() {
    if (inotifyFd_ >= 0) ::close(inotifyFd_);
    inotifyFd_ = -1;
    watching_ = false;
}

// This looks at the file even when no watch is active.
void CloudHelper::syncCloud() {
    gx::GxLog("Cloud synchronized!");
    lookAtFile();
}

void CloudHelper::update(float /*dt*/) {
    checkForChanges();
}

void CloudHelper::checkForChanges() {
    if (!watching_) return;
    // The alignment lets each event be cast in place. The loop reads until the non-blocking
    // descriptor returns nothing more and retries only on EINTR.
    alignas(inotify_event) char buffer[4096];
    bool fileTouched = false;
    bool directoryGone = false;
    for (;;) {
        ssize_t n = ::read(inotifyFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            // IN_IGNORED comes when the kernel drops the watch, for example after the directory is
            // deleted.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) directoryGone = true;
            if (event->len > 0 && std::string(event->name) == "krullex4-cloud.txt") fileTouched = true;
            // Each record is the fixed header followed by len name bytes, so the step covers both.
            p += sizeof(inotify_event) + event->len;
        }
    }
    // Forgetting the seen contents makes the next look compare afresh; an account change merges
    // through syncWithCloud.
    if (directoryGone) {
        stopWatching();
        seenContents_.clear();
        updateCloudItems(kAccountChange);
        return;
    }
    // All events of one tick lead to at most one look.
    if (fileTouched) lookAtFile();
}

void CloudHelper::lookAtFile() {
    if (!isCloudEnabled()) return;
    std::string contents;
    const bool present = store_.readBytes(&contents);
    // The first look counts as a change only when the file holds something; a missing file reads
    // as empty.
    bool changed = seenOnce_ ? contents != seenContents_ : !contents.empty();
    seenOnce_ = true;
    seenContents_ = contents;
    // Our own saves come back through inotify as well; they are not news.
    if (!changed || contents == store_.lastContents()) return;
    // Nor is a broken file, however often a sync client brings it back: said once, it waits
    // for the next save to be rewritten, and merges nothing meanwhile.
    bool broken = false;
    if (present) store_.take(contents, &broken);
    if (broken) return;
    // The state file names the directory this machine already synced with. A match makes this a
    // server change; otherwise it is the initial sync, and rememberDirectory records the directory
    // so the next change is not initial.
    int reason = directoryKnown() ? kServerChange : kInitialSyncChange;
    rememberDirectory();
    updateCloudItems(reason);
}

bool CloudHelper::directoryKnown() const {
    std::string known;
    // The comparison includes the trailing newline that rememberDirectory writes, and an
    // unreadable state file counts as unknown.
    return gx::gxReadRegularFile(statePath_, &known) && known == directory_ + "\n";
}

void CloudHelper::rememberDirectory() {
    if (!directoryKnown()) gx::gxWriteFileAtomically(statePath_, directory_ + "\n");
}

void CloudHelper::updateCloudItems(int reason) {
    gx::GxLog("we get cloud notification!");
    // Every reason except the initial sync merges, whether or not sync is on; the initial sync
    // alert is shown only while sync is on.
    if (reason != kInitialSyncChange) {
        if (hooks_.syncWithCloud) hooks_.syncWithCloud();
        return;
    }
    if (syncOn() && hooks_.showInitialSyncAlert) hooks_.showInitialSyncAlert();
}

void CloudHelper::saveToCloud(const CloudStore::Values& local) {
    if (!syncOn()) return;
    gx::GxLog("we save to cloud!");
    auto raise = [&local](CloudStore::Values* stored) {
        bool changed = false;
        for (const std::string& key : CloudStore::keys()) {
            auto it = local.find(key);
            // Out of its range (never made by the game) a local value is not passed on.
            if (it == local.end() || !CloudStore::inRange(key, it->second)) continue;
            const int64_t value = it->second;
            // A key the store does not hold reads as 0.
            auto s = stored->find(key);
            // Values only rise: with the store holding 3, a local 2 is skipped; a missing stored
            // key reads as 0, so a local 0 is not written.
            if ((s == stored->end() ? 0 : s->second) < value) {
                (*stored)[key] = value;
                changed = true;
            }
        }
        return changed;
    };
    bool wrote = false;
    // Seen contents are set only after a real write, so the inotify echo of this save finds
    // nothing changed and the directory counts as known from then on.
    if (store_.update(raise, &wrote) && wrote) {
        seenOnce_ = true;
        seenContents_ = store_.lastContents();
        rememberDirectory();
    }
}

void CloudHelper::loadFromCloud(CloudStore::Values* local) {
    if (!syncOn()) return;
    gx::GxLog("we load from cloud!");
    CloudStore::Values stored = store_.read();
    for (const std::string& key : CloudStore::keys()) {
        auto s = stored.find(key);
        if (s == stored.end()) continue;
        auto it = local->find(key);
        // A key missing locally is added, and a local key is only raised; stored keys outside
        // keys() are ignored.
        if (it == local->end() || it->second < s->second) (*local)[key] = s->second;
    }
}

bool CloudHelper::openURLSafe(const std::string& url) {
    // The open* wrappers below drop this result.
    return links_.open(url);
}

// The social networks' own applications have no Linux counterpart to try first.
void CloudHelper::openZTQTwetter() {
    openURLSafe(kSocialPage1Url);
}
void CloudHelper::openZTQFacebook() {
    openURLSafe(kSocialPage2Url);
}
void CloudHelper::openMerchStore() {
    openURLSafe(kMerchStoreUrl);
}
void CloudHelper::openSupport() {
    openURLSafe(kSupportUrl);
}
void CloudHelper::openRateApp() {
    openURLSafe(kRateAppUrl);
}
void CloudHelper::openPolicy() {
    openURLSafe(kPolicyUrl);
}
void CloudHelper::openMoreGames() {
    openURLSafe(kMoreGamesUrl);
}

void CloudHelper::sendPlayerDieEvent(int mode, int level, int checkPoint) {
    // Parameters are written as decimal strings.
    analytics_.logEvent("PlayerDeath", {{"Mode", std::to_string(mode)},
                                        {"Level", std::to_string(level)},
                                        {"CheckPoint", std::to_string(checkPoint)}});
}

// This start and sendLevelFinishEvent are paired by the event name "LevelTry", so the finish gets
// the time since the latest start.
void CloudHelper::sendLevelStartEvent(int mode, int level) {
    analytics_.startTimedEvent("LevelTry",
                               {{"Mode", std::to_string(mode)}, {"Level", std::to_string(level)}});
}

void CloudHelper::sendLevelFinishEvent(int result) {
    analytics_.endTimedEvent("LevelTry", {{"Result", std::to_string(result)}});
}
