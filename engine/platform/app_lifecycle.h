// Maps the window's life onto the application's: losing focus resigns active, gaining it
// becomes active again; minimising enters the background and restoring comes back to the
// foreground; quitting goes through the background path so progress is saved. The tracker
// keeps the calls balanced whatever order the window system reports things in.
#pragma once

namespace gx {

// The platform's application delegate hooks. The defaults pause and resume the director
// and forward background and foreground to the shared application object.
class GxPlatformDelegate {
public:
    virtual ~GxPlatformDelegate() = default;
    virtual void applicationWillResignActive();
    virtual void applicationDidBecomeActive();
    virtual void applicationDidEnterBackground();
    virtual void applicationWillEnterForeground();
    virtual void applicationWillTerminate() {}
    // Whether the application may end now; false when it asks the player first (who quits
    // again through a confirmed request). `askedByPlayer`: from the window or the game's own
    // menus, not a signal.
    virtual bool applicationShouldTerminate(bool askedByPlayer) {
        (void)askedByPlayer;
        return true;
    }
};

class GxAppLifecycle {
public:
    enum class State { Active, Inactive, Background, Terminated };

    explicit GxAppLifecycle(GxPlatformDelegate* delegate) : delegate_(delegate) {}

    void focusLost();
    void focusGained();
    void minimized();
    void restored();
    void quit();
    bool mayQuit(bool askedByPlayer) {
        return state_ == State::Terminated || !delegate_ ||
               delegate_->applicationShouldTerminate(askedByPlayer);
    }

    State state() const { return state_; }

private:
    void resign();
    void enterBackground();
    void becomeForegroundAndActive();

    GxPlatformDelegate* delegate_;
    State state_ = State::Active;
};

}  // namespace gx
