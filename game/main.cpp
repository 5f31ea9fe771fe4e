// The krullex4 executable: opens the window, launches the application and runs the frame
// driver until the window is closed. `--frames N` draws N frames and exits (headless runs).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/director_caller.h"
#include "engine/platform/eagl_view.h"
#include "game/launch.h"

namespace {

enum class Parse { Run, Help, Error };

void printUsage(std::FILE* out, const char* program) {
    std::fprintf(out,
                 "usage: %s [--fullscreen] [--frames N] [--help]\n"
                 "\n"
                 "Krullex4: roll the ball through 75 levels.\n"
                 "\n"
                 "  --fullscreen start full screen (F11 switches between full screen and a window)\n"
                 "  --frames N   draw N frames, then quit as if the window were closed\n"
                 "  --help       show this help and exit\n"
                 "\n"
                 "Environment: KRULLEX4_RESOURCES (resource folder; unset or empty: \"resources\" beside\n"
                 "the game), XDG_DATA_HOME (saved progress), SDL_VIDEODRIVER=offscreen and\n"
                 "SDL_AUDIODRIVER=dummy for headless runs.\n",
                 program);
}

Parse parseArguments(int argc, char** argv, unsigned* frames, bool* fullscreen) {
    *frames = 0;
    *fullscreen = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return Parse::Help;
        if (std::strcmp(argv[i], "--fullscreen") == 0) {
            *fullscreen = true;
            continue;
        }
        if (std::strcmp(argv[i], "--frames") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: --frames needs a number of frames\n", argv[0]);
                return Parse::Error;
            }
            const char* text = argv[++i];
            char* end = nullptr;
            const long value = std::strtol(text, &end, 10);
            if (end == text || *end != '\0' || value <= 0 || value > 1000000000L) {
                std::fprintf(stderr, "%s: --frames needs a positive whole number, not \"%s\"\n", argv[0],
                             text);
                return Parse::Error;
            }
            *frames = static_cast<unsigned>(value);
        } else {
            std::fprintf(stderr, "%s: unknown option \"%s\"\n", argv[0], argv[i]);
            return Parse::Error;
        }
    }
    return Parse::Run;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned frameLimit = 0;
    bool fullscreen = false;
    switch (parseArguments(argc, argv, &frameLimit, &fullscreen)) {
        case Parse::Help:
            printUsage(stdout, argv[0]);
            return 0;
        case Parse::Error:
            std::fprintf(stderr, "Try '%s --help' for more information.\n", argv[0]);
            return 2;
        case Parse::Run:
            break;
    }

    // Without its resources the game would show a menu without pictures or texts, and say nothing.
    const std::string problem = resourceFolderProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
        return 1;
    }

    gx::EAGLView* surface = gx::EAGLView::create("Krullex4", 1024, 768);
    if (!surface) return 1;
    // The desktop's size arrives as a resize, which lays the screens out again.
    if (fullscreen) surface->setFullscreen(true);

    runGame(*surface, [surface, frameLimit] {
        gx::GxDirectorCaller::runMainLoop([surface] { return surface->pumpEvents(); }, frameLimit);
    });
    delete surface;
    return 0;
}
