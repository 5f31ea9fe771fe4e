// The game's application object: at launch it installs the GL view, chooses the graphics set,
// the design resolution, the game and menu scales and the frame rate from the window's frame,
// loads the saved progress and runs the main menu; in the background it saves progress and
// stops drawing. Exactly one exists while the game runs.
#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/platform/application.h"

// What launch derives from a frame size in pixels.
struct LaunchSettings {
    std::vector<std::string> searchPaths;
    float contentScale = 1.0f;
    gx::GxSize designSize;
    float gameScale = 1.0f;
    float menuScale = 1.0f;
    bool hasNotch = false;
    int framesPerSecond = 60;
};

LaunchSettings launchSettingsForFrame(const gx::GxSize& frame);

class AppDelegate : public gx::GxApplication {
public:
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // A new window size gets the launch's design resolution and menu scale for its frame (the
    // graphics set and content scale stay) and the screen on display is laid out again.
    void applicationScreenSizeChanged(int width, int height) override;
};

// Applies the design resolution and menu scale of a frame to the GL view and Game; returns
// whether the design size changed.
bool applyFrameLayout(const gx::GxSize& frame);

// The one-time start of the services, run by the main menu shortly after it is first shown:
// common sounds and particles, the cloud mirror, achievements, controllers and the launch
// count of the rating prompt.
void startServices();
