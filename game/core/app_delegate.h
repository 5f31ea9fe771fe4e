// The game's application object: at launch it installs the GL view, chooses the graphics set,
// the design resolution, the game and menu scales and the frame rate from the window's frame,
// loads the saved progress and runs the main menu; in the background it saves progress and
// stops drawing. Exactly one exists while the game runs.
#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/platform/application.h"
#include "engine/scene/egl_view_protocol.h"

// The shapes (width / height) the screens and levels are laid out for: from the 4:3 tablet to the
// 19.5:9 phone. A frame beyond them shows the design area of the nearest shape in it, with bars.
inline constexpr double kNarrowestAspect = 4.0 / 3.0;
inline constexpr double kWidestAspect = 19.5 / 9.0;

// What launch derives from a frame size in pixels.
struct LaunchSettings {
    std::vector<std::string> searchPaths;
    float contentScale = 1.0f;
    gx::GxSize designSize;
    // No border while the frame's shape is in range (the design area is the frame); show all,
    // with bars in the border colour, beyond it.
    int policy = gx::kResolutionNoBorder;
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
