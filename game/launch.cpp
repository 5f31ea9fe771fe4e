/*
 * Wires the game together and checks its resources before play. runGame attaches a lifecycle to
 * the caller's surface, plugs services, level runtime and screens into the shared game, lets
 * `play` drive the frames, then quits and tears down the director and the sound device in that
 * order. resourceFolderProblem stats the resource folder and every search path that either
 * resolution's screens use, returning the first problem it finds as a sentence.
 */
#include "game/launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "engine/base/files/file_utils_linux.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/platform/audio/platform_audio_engine.h"
#include "engine/platform/director_caller.h"
#include "engine/platform/eagl_view.h"
#include "engine/scene/director.h"
#include "game/core/app_controller.h"
#include "game/core/app_delegate.h"
#include "game/core/game.h"
#include "game/core/resolution.h"
#include "game/level/level_scene.h"
#include "game/levels/level_classes.h"
#include "game/screens/screens.h"
#include "game/services/linux_services.h"

void runGame(gx::EAGLView& surface, const std::function<void()>& play) {
    AppController controller;
    // The lifecycle lives on this stack frame, so the surface may point at it only until it is
    // detached further down.
    gx::GxAppLifecycle lifecycle(&controller);
    surface.setLifecycle(&lifecycle);
    {
        // The inner block ends the delegate's life before the surface lets go of the lifecycle and
        // before the sound device closes.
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
        // Quitting through the lifecycle takes the same path as closing the window, so progress is
        // saved before the director goes.
        lifecycle.quit();

        // Tear the engine down through the director's own purge.
        gx::GxDirector::sharedDirector()->end();
        // One more pass of the main loop follows end(), before the caller object is destroyed.
        gx::GxDirector::sharedDirector()->mainLoop();
        gx::GxDirectorCaller::destroy();
    }
    // Detached before `lifecycle` leaves scope, so the surface is never left holding a pointer to
    // a destroyed object.
    surface.setLifecycle(nullptr);
    // Closes the sound device and finishes anything being captured.
    gxaudio::platform::AudioEngine::end();
}

std::string resourceFolderProblem() {
    bool fromVariable = false;
    std::string folder = gx::GxFileUtilsLinux::bundleDirectory(&fromVariable);
    // The last character is dropped unless the path is one character long, so a lone "/" stays
    // whole; paths below are joined with "/".
    if (folder.size() > 1) folder.pop_back();
    const std::string named =
        "the resource folder \"" + folder + "\"" +
        (fromVariable ? " (from KRULLEX4_RESOURCES)" : " (KRULLEX4_RESOURCES is not set)");
    const std::string remedy = fromVariable ? "; point KRULLEX4_RESOURCES at the generated resources folder, "
                                              "or unset it to use the one beside the game"
                                            : "; set KRULLEX4_RESOURCES to the generated resources folder";
    struct stat info {};
    // ENOENT gets its own wording; any other stat failure is reported with the system's message
    // for errno.
    if (::stat(folder.c_str(), &info) != 0) {
        return named +
               (errno == ENOENT ? std::string(" does not exist")
                                : std::string(" cannot be reached: ") + std::strerror(errno)) +
               remedy;
    }
    if (!S_ISDIR(info.st_mode)) return named + " is not a folder" + remedy;
    if (::access(folder.c_str(), R_OK | X_OK) != 0) return named + " cannot be read: " + std::strerror(errno);
    // Every folder the screens of either resolution search must be there.
    std::set<std::string> needed;
    // A set gathers the search paths, so a path listed for both resolutions is checked only once.
    for (const Resolution& resolution : {kResolutionMedium, kResolutionLarge}) {
        for (const std::string& path : launchSettingsForFrame(resolution.size).searchPaths)
            needed.insert(path);
    }
    for (const std::string& path : needed) {
        const std::string entry = folder + "/" + path;
        // Each path must exist, be a directory, and be readable and searchable; the first that
        // fails ends the check.
        if (::stat(entry.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            ::access(entry.c_str(), R_OK | X_OK) != 0) {
            return named + " does not hold the game's resources: its folder \"" + path + "\" is missing" +
                   " or cannot be read" + remedy;
        }
    }
    return {};
}
