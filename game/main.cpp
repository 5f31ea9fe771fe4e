// The krullex4 executable: opens the window, launches the application and runs the frame
// driver until the window is closed. `--frames N` draws N frames and exits (headless runs).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/app_lifecycle.h"
#include "engine/platform/director_caller.h"
#include "engine/platform/eagl_view.h"
#include "engine/scene/director.h"
#include "game/app_delegate.h"

namespace {

bool parseFrames(int argc, char** argv, unsigned* frames) {
    *frames = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value <= 0) return false;
            *frames = static_cast<unsigned>(value);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned frameLimit = 0;
    if (!parseFrames(argc, argv, &frameLimit)) {
        std::fprintf(stderr, "usage: %s [--frames N]\n", argv[0]);
        return 2;
    }

    gx::EAGLView* surface = gx::EAGLView::create("Krullex4", 1024, 768);
    if (!surface) return 1;

    gx::GxPlatformDelegate platformDelegate;
    gx::GxAppLifecycle lifecycle(&platformDelegate);
    surface->setLifecycle(&lifecycle);

    {
        AppDelegate app;
        app.run();
        gx::GxDirectorCaller::runMainLoop([surface] { return surface->pumpEvents(); }, frameLimit);

        // Tear the engine down through the director's own purge.
        gx::GxDirector::sharedDirector()->end();
        gx::GxDirector::sharedDirector()->mainLoop();
        gx::GxDirectorCaller::destroy();
    }
    delete surface;
    return 0;
}
