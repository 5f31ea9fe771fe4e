// The platform side of cloud progress, outside links and analytics events. Cloud progress is
// the CloudStore file in the directory named by the "cloud_directory" setting (off when
// unset); changes made to it from outside (a sync client, another machine) are noticed with
// inotify and reported on the main thread with the store's change reasons. Links open with
// the LinkOpener, events go to the AnalyticsLog.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/object.h"
#include "game/services/analytics_log.h"
#include "game/services/cloud_store.h"
#include "game/services/link_opener.h"
#include "game/services/service_settings.h"

class CloudHelper : public gx::GxObject {
public:
    // Why the store changed from outside.
    enum ChangeReason {
        kServerChange = 0,
        // The first data seen from this cloud directory on this machine.
        kInitialSyncChange = 1,
        kQuotaViolationChange = 2,
        // The cloud directory went away or was replaced.
        kAccountChange = 3,
    };

    // What the helper needs from the game.
    struct GameHooks {
        std::function<bool()> isCloudSyncOn;
        std::function<void()> syncWithCloud;
        // The offer to take over the progress found in the cloud.
        std::function<void()> showInitialSyncAlert;
    };

    // Fixed addresses of the outside links.
    static constexpr const char* kSocialPage1Url = "https://social.krullex4.example/krullex4";
    static constexpr const char* kSocialPage2Url = "https://friends.krullex4.example/krullex4";
    static constexpr const char* kMerchStoreUrl = "https://www.krullex4.example/go/merch";
    static constexpr const char* kSupportUrl =
        "mailto:support@krullex4.example?subject=Krullex4%20feedback%20(Linux)";
    static constexpr const char* kRateAppUrl = "https://www.krullex4.example/go/rate";
    static constexpr const char* kPolicyUrl = "https://www.krullex4.example/privacy";
    static constexpr const char* kMoreGamesUrl = "https://www.krullex4.example/games";

    // `dataDirectory` (ending with '/') holds the analytics log and the note of which cloud
    // directory this machine has already synced with.
    CloudHelper(const ServiceSettings& settings, std::string dataDirectory);
    ~CloudHelper() override;

    void setGameHooks(GameHooks hooks) { hooks_ = std::move(hooks); }

    // The cloud directory is set and exists.
    bool isCloudEnabled() const;
    // Starts watching the cloud directory; changes are looked for at every scheduler tick.
    void setupCloud();
    void removeCloud();
    // Looks at the file now and reports an outside change at once.
    void syncCloud();
    // Writes every local value the store holds less of (a local value out of its range is left
    // out); a broken file is rewritten whole. Only while cloud sync is on.
    void saveToCloud(const CloudStore::Values& local);
    // Raises every local value the store holds more of. Only while cloud sync is on.
    void loadFromCloud(CloudStore::Values* local);
    // The change report: an initial sync offers the cloud progress while sync is on, every
    // other reason merges.
    void updateCloudItems(int reason);

    // Reads pending inotify events and reports what changed; called by update().
    void checkForChanges();
    void update(float dt) override;

    void openZTQTwetter();
    void openZTQFacebook();
    void openMerchStore();
    void openSupport();
    void openRateApp();
    void openPolicy();
    void openMoreGames();
    bool openURLSafe(const std::string& url);

    void sendPlayerDieEvent(int mode, int level, int checkPoint);
    void sendLevelStartEvent(int mode, int level);
    void sendLevelFinishEvent(int result);

    CloudStore& store() { return store_; }
    LinkOpener& links() { return links_; }
    AnalyticsLog& analytics() { return analytics_; }

private:
    bool syncOn() const { return hooks_.isCloudSyncOn ? hooks_.isCloudSyncOn() : isCloudEnabled(); }
    // Reads the file and reports it when it differs from what this helper saw last.
    void lookAtFile();
    bool directoryKnown() const;
    void rememberDirectory();
    void stopWatching();

    std::string directory_;
    std::string statePath_;
    CloudStore store_;
    LinkOpener links_;
    AnalyticsLog analytics_;
    GameHooks hooks_;
    int inotifyFd_ = -1;
    bool watching_ = false;
    bool scheduled_ = false;
    bool seenOnce_ = false;
    std::string seenContents_;
};
