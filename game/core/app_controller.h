// The platform's side of the application life cycle: losing the window's focus pauses the game
// (a running level behind its pause menu) and stops the music; regaining it resumes menus,
// restarts their music and sends the screen view; minimising and closing go to the background
// (progress saved), restoring comes back to the foreground.
#pragma once

#include "engine/platform/app_lifecycle.h"

// The usage-analytics key and the web-analytics tracking identifier: deployment settings with
// no value in this build, so nothing is sent.
inline constexpr const char* kAnalyticsApiKey = "";
inline constexpr const char* kWebAnalyticsTrackingId = "";

class AppController : public gx::GxPlatformDelegate {
public:
    // Starts the usage-analytics session once the application has launched.
    void applicationDidFinishLaunching();
    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // While the progress is on no disk, the player is asked before the game ends.
    bool applicationShouldTerminate(bool askedByPlayer) override;
};
