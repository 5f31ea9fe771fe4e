// The game's side of the progress mirror, the outside links and the usage events. The
// defaults do nothing: no cloud account (so cloud sync is off), links that open nothing and
// events that go nowhere; game/services installs the working implementation through
// Game::setCloudBridge.
#pragma once

class CloudBridge {
public:
    virtual ~CloudBridge() = default;

    // Progress mirror.
    virtual void setupCloud() {}
    virtual void syncCloud() {}
    virtual void saveToCloud() {}
    virtual void loadFromCloud() {}
    virtual void removeCloud() {}
    // A cloud account is available.
    virtual bool isCloudEnabled() { return false; }

    // Outside links.
    virtual void openZTQTwetter() {}
    virtual void openZTQFacebook() {}
    virtual void openMerchStore() {}
    virtual void openSupport() {}
    virtual void openRateApp() {}
    virtual void openPolicy() {}
    virtual void openMoreGames() {}

    // Usage events.
    virtual void sendPlayerDieEvent(int mode, int level, int checkPoint) {
        (void)mode;
        (void)level;
        (void)checkPoint;
    }
    virtual void sendLevelStartEvent(int mode, int level) {
        (void)mode;
        (void)level;
    }
    virtual void sendLevelFinishEvent(int result) { (void)result; }
};
