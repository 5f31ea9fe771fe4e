/*
 * Turns window events into the application's states and calls each delegate hook only when its
 * state actually changes. The default hooks pause and resume the director and forward background
 * and foreground to the shared application.
 */
#include "engine/platform/app_lifecycle.h"

#include "engine/platform/application.h"
#include "engine/scene/director.h"

namespace gx {

void GxPlatformDelegate::applicationWillResignActive() {
    GxDirector::sharedDirector()->pause();
}

void GxPlatformDelegate::applicationDidBecomeActive() {
    GxDirector::sharedDirector()->resume();
}

void GxPlatformDelegate::applicationDidEnterBackground() {
    // Nothing is forwarded before an application object is built.
    if (GxApplication* app = GxApplication::sharedApplication()) app->applicationDidEnterBackground();
}

void GxPlatformDelegate::applicationWillEnterForeground() {
    if (GxApplication* app = GxApplication::sharedApplication()) app->applicationWillEnterForeground();
}

void GxAppLifecycle::resign() {
    if (state_ != State::Active) return;
    state_ = State::Inactive;
    if (delegate_) delegate_->applicationWillResignActive();
}

void GxAppLifecycle::enterBackground() {
    // Resigning first means that from Active the delegate hears willResignActive before
    // didEnterBackground, while from Background or Terminated nothing is called.
    resign();
    if (state_ != State::Inactive) return;
    state_ = State::Background;
    if (delegate_) delegate_->applicationDidEnterBackground();
}

void GxAppLifecycle::becomeForegroundAndActive() {
    // From Background both steps run, willEnterForeground then didBecomeActive, and from
    // Terminated neither does.
    if (state_ == State::Background) {
        state_ = State::Inactive;
        if (delegate_) delegate_->applicationWillEnterForeground();
    }
    if (state_ == State::Inactive) {
        state_ = State::Active;
        if (delegate_) delegate_->applicationDidBecomeActive();
    }
}

void GxAppLifecycle::focusLost() {
    resign();
}

// Some window managers hand focus to a minimised window without restoring it first.
void GxAppLifecycle::focusGained() {
    becomeForegroundAndActive();
}

void GxAppLifecycle::minimized() {
    enterBackground();
}

void GxAppLifecycle::restored() {
    becomeForegroundAndActive();
}

void GxAppLifecycle::quit() {
    if (state_ == State::Terminated) return;
    // A quit from Active runs resign, background and terminate in that order, and a repeated quit
    // returns early.
    enterBackground();
    state_ = State::Terminated;
    if (delegate_) delegate_->applicationWillTerminate();
}

}  // namespace gx
