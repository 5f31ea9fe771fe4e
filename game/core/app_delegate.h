// The game's application delegate until the game's own shell exists: it sets up the
// director and the design resolution and runs a placeholder first scene.
#pragma once

#include "engine/platform/application.h"

class AppDelegate : public gx::GxApplication {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
