#include "game/launch.h"

#include "engine/platform/app_lifecycle.h"
#include "engine/platform/audio/platform_audio_engine.h"
#include "engine/platform/director_caller.h"
#include "engine/platform/eagl_view.h"
#include "engine/scene/director.h"
#include "game/core/app_controller.h"
#include "game/core/app_delegate.h"
#include "game/core/game.h"
#include "game/level/level_scene.h"
#include "game/levels/level_classes.h"
#include "game/screens/screens.h"
#include "game/services/linux_services.h"

void runGame(gx::EAGLView& surface, const std::function<void()>& play) {
    AppController controller;
    gx::GxAppLifecycle lifecycle(&controller);
    surface.setLifecycle(&lifecycle);
    {
        AppDelegate app;
        // The services, the level runtime and the screens plug into the game before it loads its progress.
        Game* game = Game::sharedGame();
        installLinuxServices(game);
        registerLevelClasses();
        installLevelRuntime(*game);
        installScreens(*game);
        app.run();
        controller.applicationDidFinishLaunching();
        play();
        lifecycle.quit();

        // Tear the engine down through the director's own purge.
        gx::GxDirector::sharedDirector()->end();
        gx::GxDirector::sharedDirector()->mainLoop();
        gx::GxDirectorCaller::destroy();
    }
    surface.setLifecycle(nullptr);
    // Closes the sound device and finishes anything being captured.
    gxaudio::platform::AudioEngine::end();
}
