// krullex4_soak: the whole game as the krullex4 executable runs it (real services, videos,
// levels, alerts), played by a seeded random player instead of a person, headless, for a set
// number of input events. The player looks at the screen the way a person does (which buttons
// are on display, whether a level runs) and picks keys, clicks and drags among them; time is a
// fixed 1/60 s per frame, so a seed gives the same run every time. Every event is written to
// the event log before it is played, so the log of a run that crashed, leaked or hung ends with
// the event that did it, and `--replay LOG` plays exactly those events again.
//
// Exit status: 0 a clean run; 3 a frame that never finished (the watchdog); anything else is
// the sanitizers' (a report of a fault or a leak).
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/files/user_default.h"
#include "engine/base/text_utils.h"
#include "engine/platform/audio/audio_manager.h"
#include "engine/platform/director_caller.h"
#include "engine/platform/eagl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_scene.h"
#include "game/core/game.h"
#include "game/launch.h"

namespace {

// The window's size in points; the player's random coordinates are picked inside it, and buttons
// outside it are ignored.
constexpr int kWindowWide = 1024;
constexpr int kWindowHigh = 768;
// A frame that takes longer than this has hung (sanitized software GL draws a frame in well
// under a second).
constexpr unsigned kHangSeconds = 60;

// One input event of the player, in window points (origin top left).
struct Event {
    // Wait is the default, so an Event left unset only lets frames pass.
    enum Kind { Click, Drag, Key, Wait } kind = Wait;
    // x0 and y0 are the click or drag start; x1 and y1 are used only as the end of a drag.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SDL_Keycode key = SDLK_UNKNOWN;
    SDL_Keycode key2 = SDLK_UNKNOWN;  // held together with the first (roll and jump)
    int frames = 1;                   // how long it is held or takes
};

// The keys the player can press and their names in the log; keyName and keyOfName translate in
// both directions through this table.
const struct {
    SDL_Keycode key;
    const char* name;
} kKeys[] = {{SDLK_LEFT, "left"},   {SDLK_RIGHT, "right"},   {SDLK_UP, "up"},
             {SDLK_DOWN, "down"},   {SDLK_a, "a"},           {SDLK_d, "d"},
             {SDLK_SPACE, "space"}, {SDLK_RETURN, "return"}, {SDLK_ESCAPE, "escape"}};

// A key outside the table, SDLK_UNKNOWN included, is logged as "-", and keyOfName reads "-" back
// as SDLK_UNKNOWN, so an absent second key survives a round trip.
const char* keyName(SDL_Keycode key) {
    for (const auto& k : kKeys)
        if (k.key == key) return k.name;
    return "-";
}

SDL_Keycode keyOfName(const std::string& name) {
    for (const auto& k : kKeys)
        if (name == k.name) return k.key;
    return SDLK_UNKNOWN;
}

std::string describe(const Event& e) {
    char line[160];
    switch (e.kind) {
        case Event::Click:
            // Coordinates are written without decimals.
            std::snprintf(line, sizeof line, "click %.0f %.0f %d", e.x0, e.y0, e.frames);
            break;
        case Event::Drag:
            std::snprintf(line, sizeof line, "drag %.0f %.0f %.0f %.0f %d", e.x0, e.y0, e.x1, e.y1, e.frames);
            break;
        case Event::Key:
            std::snprintf(line, sizeof line, "key %s %s %d", keyName(e.key), keyName(e.key2), e.frames);
            break;
        case Event::Wait:
            std::snprintf(line, sizeof line, "wait %d", e.frames);
            break;
    }
    return line;
}

// The inverse of describe() (after the event number); false for a line that is none.
bool parse(const std::string& text, Event* e) {
    std::istringstream in(text);
    std::string kind;
    in >> kind;
    if (kind == "click") {
        e->kind = Event::Click;
        in >> e->x0 >> e->y0 >> e->frames;
    } else if (kind == "drag") {
        e->kind = Event::Drag;
        in >> e->x0 >> e->y0 >> e->x1 >> e->y1 >> e->frames;
    } else if (kind == "key") {
        std::string a, b;
        e->kind = Event::Key;
        in >> a >> b >> e->frames;
        // An unknown key name becomes SDLK_UNKNOWN instead of rejecting the line, so such a key
        // event is still played.
        e->key = keyOfName(a);
        e->key2 = keyOfName(b);
    } else if (kind == "wait") {
        e->kind = Event::Wait;
        in >> e->frames;
    } else {
        return false;
    }
    // Frame counts must be between 1 and 100000: "wait 0" is rejected.
    return !in.fail() && e->frames >= 1 && e->frames <= 100000;
}

// The engine's clock, a fixed 1/60 s per frame.
int64_t g_micros = 1000000;
// Read by onHang to name the frame that hung; counts every frame since start, including the first
// 60.
unsigned g_frame = 0;
// The index of the event being played, also read by onHang.
int g_event = 0;

// SIGALRM handler: it formats into a local buffer, writes with write() and leaves with _exit(3),
// running no exit handlers.
void onHang(int) {
    char message[128];
    const int n = std::snprintf(message, sizeof message,
                                "krullex4_soak: frame %u (event %d) did not finish in %u s: hang\n", g_frame,
                                g_event, kHangSeconds);
    // The (void)! discards write's result without a warn_unused_result warning.
    if (n > 0) (void)!write(STDERR_FILENO, message, static_cast<size_t>(n));
    _exit(3);
}

// Chooses events from what is on the screen and plays them by pushing SDL events and stepping the
// engine frame by frame.
class Player {
public:
    // Every choice comes from this one mt19937 in a fixed order, so a seed repeats its run as long
    // as the screens come up the same.
    Player(gx::EAGLView* surface, unsigned seed) : surface_(surface), random_(seed) {}

    // Plays one event to its end.
    void play(const Event& e) {
        switch (e.kind) {
            case Event::Click:
                mouse(SDL_MOUSEBUTTONDOWN, e.x0, e.y0);
                frames(e.frames);
                mouse(SDL_MOUSEBUTTONUP, e.x0, e.y0);
                // One more frame after the release lets the game handle it before the next event
                // starts.
                frames(1);
                break;
            case Event::Drag:
                mouse(SDL_MOUSEBUTTONDOWN, e.x0, e.y0);
                // One motion event after each frame, moved in equal steps; i reaches e.frames, so
                // the last motion lands on the end point, e.g. x0 100, x1 400, 3 frames gives 200,
                // 300, 400.
                for (int i = 1; i <= e.frames; ++i) {
                    frames(1);
                    mouse(SDL_MOUSEMOTION, e.x0 + (e.x1 - e.x0) * i / e.frames,
                          e.y0 + (e.y1 - e.y0) * i / e.frames);
                }
                mouse(SDL_MOUSEBUTTONUP, e.x1, e.y1);
                frames(1);
                break;
            case Event::Key:
                key(e.key, true);
                // The second key goes down after the first and comes up before it.
                if (e.key2 != SDLK_UNKNOWN) key(e.key2, true);
                frames(e.frames);
                if (e.key2 != SDLK_UNKNOWN) key(e.key2, false);
                key(e.key, false);
                frames(1);
                break;
            case Event::Wait:
                frames(e.frames);
                break;
        }
    }

    // The next event a player would choose on the screen on display.
    Event choose() {
        Game* game = Game::sharedGame();
        gx::GxDirector* director = gx::GxDirector::sharedDirector();
        // A paused level counts as a menu, so the pause menu gets the menu branch below.
        const bool inLevel = game->currentScreen == kScreenLevel && !director->isPaused();
        const std::vector<gx::GxPoint> buttons = buttonsOnDisplay();
        Event e;
        // In a level the roll gives 55% movement, 8% escape or space taps, 12% button clicks, 13%
        // held touches and 12% waits; with no buttons, rolls 63 to 74 become held touches too.
        const int roll = pick(100);
        if (inLevel) {
            if (roll < 55) {
                // Right appears twice, so three in five moves go right (right or d); half the
                // jumps are no key at all.
                static const SDL_Keycode kMove[] = {SDLK_RIGHT, SDLK_RIGHT, SDLK_d, SDLK_LEFT, SDLK_a};
                static const SDL_Keycode kJump[] = {SDLK_UNKNOWN, SDLK_UNKNOWN, SDLK_SPACE, SDLK_UP};
                e.kind = Event::Key;
                e.key = kMove[pick(5)];
                e.key2 = kJump[pick(4)];
                // Held for 5 to 154 frames.
                e.frames = 5 + pick(150);
            } else if (roll < 63) {
                e.kind = Event::Key;
                // An odd pick means escape.
                e.key = pick(2) ? SDLK_ESCAPE : SDLK_SPACE;
                e.frames = 1 + pick(3);
            } else if (roll < 75 && !buttons.empty()) {
                clickOn(buttons[pick(static_cast<int>(buttons.size()))], &e);
            } else if (roll < 88) {
                // A touch held on the screen: the touch controls, or nothing at all.
                e.kind = Event::Click;
                e.x0 = static_cast<float>(pick(kWindowWide));
                e.y0 = static_cast<float>(pick(kWindowHigh));
                e.frames = 1 + pick(120);
            } else {
                e.kind = Event::Wait;
                e.frames = 1 + pick(240);
            }
            return e;
        }
        // Off a level: 50% button clicks, 20% menu keys, 10% drags, 10% random clicks and 10%
        // waits; with no buttons, rolls under 50 become menu keys, 70% in all.
        if (roll < 50 && !buttons.empty()) {
            clickOn(buttons[pick(static_cast<int>(buttons.size()))], &e);
        } else if (roll < 70) {
            static const SDL_Keycode kMenuKeys[] = {SDLK_LEFT,   SDLK_RIGHT,  SDLK_UP,   SDLK_DOWN,
                                                    SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE};
            e.kind = Event::Key;
            e.key = kMenuKeys[pick(7)];
            e.frames = 1 + pick(4);
        } else if (roll < 80) {
            // A swipe or drag, mostly sideways (the level selection's pages, the age question).
            e.kind = Event::Drag;
            e.x0 = static_cast<float>(pick(kWindowWide));
            e.y0 = static_cast<float>(pick(kWindowHigh));
            // The end moves from -600 to +599 points sideways and from -100 to +99 upright, so it
            // may fall outside the window.
            e.x1 = e.x0 + static_cast<float>(pick(1200) - 600);
            e.y1 = e.y0 + static_cast<float>(pick(200) - 100);
            e.frames = 2 + pick(40);
        } else if (roll < 90) {
            e.kind = Event::Click;
            e.x0 = static_cast<float>(pick(kWindowWide));
            e.y0 = static_cast<float>(pick(kWindowHigh));
            e.frames = 1 + pick(3);
        } else {
            e.kind = Event::Wait;
            e.frames = 1 + pick(300);
        }
        return e;
    }

    // Runs frames of the game at the fixed frame time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Re-armed every frame, so only one frame that runs past kHangSeconds fires onHang;
            // the alarm(0) after the loop keeps time spent between calls from counting.
            alarm(kHangSeconds);
            // 16667 µs is about 1/60 s; 60 frames advance the clock by 1000020 µs.
            g_micros += 16667;
            ++g_frame;
            // Once pumpEvents reports the end, quit_ stays set and main stops before the next
            // event; the remaining frames of the current call still run.
            if (!surface_->pumpEvents()) quit_ = true;
            gxaudio::auRefillMusic();
            // The director is driven only when a caller exists and is scheduled.
            if (gx::GxDirectorCaller* caller = gx::GxDirectorCaller::sharedDirectorCaller())
                if (caller->isScheduled()) caller->doCaller();
            // Flushed every frame, so saved settings are on disk at every event boundary.
            gx::GxUserDefault::flushPendingChanges();
        }
        alarm(0);
    }

    bool quitRequested() const { return quit_; }

private:
    // Returns 0 to n-1; n must be at least 1.
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    void clickOn(const gx::GxPoint& at, Event* e) {
        e->kind = Event::Click;
        // Jitters the click by -4 to +4 points on each axis around the button's centre.
        e->x0 = at.x + static_cast<float>(pick(9) - 4);
        e->y0 = at.y + static_cast<float>(pick(9) - 4);
        e->frames = 1 + pick(3);
    }

    // Events go onto SDL's queue and are read by the pumpEvents of the next frame; coordinates are
    // truncated to whole points.
    void mouse(Uint32 type, float x, float y) {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = static_cast<Sint32>(x);
            event.motion.y = static_cast<Sint32>(y);
            // The left button mask makes the motion read as a drag.
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = static_cast<Sint32>(x);
            event.button.y = static_cast<Sint32>(y);
        }
        SDL_PushEvent(&event);
    }

    static void key(SDL_Keycode sym, bool down) {
        SDL_Event event;
        SDL_zero(event);
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // Only the key symbol is set; scancode and modifiers stay zero.
        event.key.keysym.sym = sym;
        SDL_PushEvent(&event);
    }

    // The centres, in window points, of the enabled menu items on display.
    std::vector<gx::GxPoint> buttonsOnDisplay() {
        std::vector<gx::GxPoint> points;
        gx::GxScene* scene = gx::GxDirector::sharedDirector()->getRunningScene();
        // A transition yields no buttons, so no click is aimed at a scene that is halfway swapped.
        if (!scene || dynamic_cast<gx::GxTransitionScene*>(scene)) return points;
        collect(scene, &points);
        return points;
    }

    void collect(gx::GxNode* node, std::vector<gx::GxPoint>* points) {
        // An invisible node hides its whole subtree, children included.
        if (!node->isVisible()) return;
        if (auto* item = dynamic_cast<gx::GxMenuItem*>(node)) {
            if (item->isEnabled()) {
                const gx::GxSize size = item->getContentSize();
                const gx::GxPoint design =
                    item->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2));
                const gx::GxPoint window = designToWindow(design);
                // Items off the window, such as those on another page of a scrolling layer, are
                // left out.
                if (window.x >= 0 && window.x < kWindowWide && window.y >= 0 && window.y < kWindowHigh)
                    points->push_back(window);
            }
        }
        // The walk goes on into every node's children, menu items' included.
        if (gx::GxArray* children = node->getChildren())
            for (unsigned i = 0; i < children->count(); ++i)
                collect(static_cast<gx::GxNode*>(children->objectAtIndex(i)), points);
    }

    // Design points (origin bottom left) to window points (origin top left).
    static gx::GxPoint designToWindow(const gx::GxPoint& p) {
        gx::GxEGLViewProtocol* view = gx::GxDirector::sharedDirector()->getOpenGLView();
        // Without a view the design point is returned unchanged.
        if (!view) return p;
        const gx::GxRect& port = view->getViewPortRect();
        const gx::GxSize& frame = view->getFrameSize();
        // Design points to frame pixels through the view's scale and viewport origin.
        const float px = p.x * view->getScaleX() + port.origin.x;
        const float py = p.y * view->getScaleY() + port.origin.y;
        // Frame pixels to window points; an empty frame keeps the scale at 1 instead of dividing
        // by zero.
        const float toPointsX = frame.width > 0 ? kWindowWide / frame.width : 1;
        const float toPointsY = frame.height > 0 ? kWindowHigh / frame.height : 1;
        // The y axis is flipped: with scale 1, no origin offset and a 1024×768 frame, design (100,
        // 100) becomes window (100, 668).
        return gx::GxPoint(px * toPointsX, (frame.height - py) * toPointsY);
    }

    gx::EAGLView* surface_;
    std::mt19937 random_;
    bool quit_ = false;
};

// Progress unlocked: every level open, medals and skins here and there, so the player reaches
// every volume, boss and screen. The age question comes up on odd seeds.
void unlockProgress(unsigned seed) {
    // A separate generator, seeded from the seed XOR a fixed constant, so unlocking takes nothing
    // from the player's sequence.
    std::mt19937 random(seed ^ 0x5eedu);
    gx::GxUserDefault* store = gx::GxUserDefault::sharedUserDefault();
    // A current level past the last one leaves every level open.
    store->setIntegerForKey("currentLevel", kLevelCount + 1);
    char key[32];
    for (int n = 1; n <= kLevelCount; ++n) {
        std::snprintf(key, sizeof key, "level_%02d", n);
        // Each level gets a value from 0 to 3 under both keys.
        store->setIntegerForKey(key, static_cast<int>(random() % 4));
        std::snprintf(key, sizeof key, "level_time_%02d", n);
        store->setIntegerForKey(key, static_cast<int>(random() % 4));
    }
    store->setIntegerForKey("totalStars", static_cast<int>(random() % 2000));
    store->setIntegerForKey("totalEnemies", static_cast<int>(random() % 2000));
    // Marked as answered on even seeds, so odd seeds see the question.
    store->setBoolForKey("Krullex4_player_age_selected", seed % 2 == 0);
    // Flushed so the game finds the progress when it starts.
    gx::GxUserDefault::flushPendingChanges();
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // False when the file could not be opened or the write failed.
    return static_cast<bool>(out);
}

void printUsage(std::FILE* out, const char* program) {
    std::fprintf(out,
                 "usage: %s [--seed N] [--events N] [--log FILE] [--replay FILE] --data DIR\n"
                 "\n"
                 "Plays the whole game headless with a seeded random player.\n"
                 "\n"
                 "  --seed N       the player's seed (default 1)\n"
                 "  --events N     input events to play (default 300)\n"
                 "  --log FILE     the event log, written before each event is played\n"
                 "  --replay FILE  plays the events of a log instead of choosing them\n"
                 "  --data DIR     an empty folder for the game's saved files (XDG_DATA_HOME)\n",
                 program);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned seed = 1;
    int events = 300;
    std::string logPath, replayPath, dataDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option with no value after it falls to the unknown-option branch below.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            printUsage(stdout, argv[0]);
            return 0;
        } else if (arg == "--seed" && hasValue) {
            // Text that is not a number gives seed 0; for --events it gives 0 events.
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--events" && hasValue) {
            events = std::atoi(argv[++i]);
        } else if (arg == "--log" && hasValue) {
            logPath = argv[++i];
        } else if (arg == "--replay" && hasValue) {
            replayPath = argv[++i];
        } else if (arg == "--data" && hasValue) {
            dataDir = argv[++i];
        } else {
            std::fprintf(stderr, "%s: unknown option or missing value \"%s\"\n", argv[0], arg.c_str());
            printUsage(stderr, argv[0]);
            return 2;
        }
    }
    // --data is required; a negative event count is refused.
    if (dataDir.empty() || events < 0) {
        printUsage(stderr, argv[0]);
        return 2;
    }

    std::vector<Event> replay;
    if (!replayPath.empty()) {
        std::ifstream in(replayPath);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], replayPath.c_str());
            return 2;
        }
        std::string line;
        while (std::getline(in, line)) {
            // Blank lines and "#" lines, such as the header a log starts with, are skipped.
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            int number = 0;
            unsigned frame = 0;
            // The event number and frame at the start of a log line are read and not checked; the
            // rest of the line is the event.
            fields >> number >> frame;
            std::string rest;
            std::getline(fields, rest);
            Event e;
            if (!parse(rest, &e)) {
                std::fprintf(stderr, "%s: %s: not an event: \"%s\"\n", argv[0], replayPath.c_str(),
                             line.c_str());
                return 2;
            }
            replay.push_back(e);
        }
        // A replay plays every event of the log, whatever --events said.
        events = static_cast<int>(replay.size());
    }

    // The game's files in their own folder: progress unlocked, a synced cloud folder, and links
    // that open nothing.
    ::setenv("XDG_DATA_HOME", dataDir.c_str(), 1);
    const std::string home = dataDir + "/krullex4";
    const std::string cloud = dataDir + "/cloud";
    // The game's folder and the cloud folder are made first, then services.conf is written into
    // the game's folder.
    if (std::system(("mkdir -p '" + home + "' '" + cloud + "'").c_str()) != 0 ||
        !writeText(home + "/services.conf",
                   "player = Soak\ncloud_directory = " + cloud + "\nlink_opener = true\n")) {
        std::fprintf(stderr, "%s: cannot prepare %s\n", argv[0], dataDir.c_str());
        return 2;
    }
    // The progress is stored before the game starts.
    unlockProgress(seed);

    std::FILE* log = logPath.empty() ? nullptr : std::fopen(logPath.c_str(), "w");
    if (!logPath.empty() && !log) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], logPath.c_str());
        return 2;
    }
    // Starts with "#" so a replay skips it.
    if (log) std::fprintf(log, "# krullex4_soak --seed %u --events %d\n", seed, events);
    std::printf("krullex4_soak: seed %u, %d events, data in %s\n", seed, events, dataDir.c_str());
    std::fflush(stdout);

    signal(SIGALRM, onHang);
    gx::gxSetTimeSource([] {
        // The clock as whole seconds and microseconds; it starts at 1 s, and every frame moves it
        // on.
        return gx::GxTimeValue{g_micros / 1000000, static_cast<int32_t>(g_micros % 1000000)};
    });

    gx::EAGLView* surface = gx::EAGLView::create("Krullex4", kWindowWide, kWindowHigh);
    // No window means exit status 1.
    if (!surface) return 1;
    runGame(*surface, [&] {
        Player player(surface, seed);
        // One simulated second passes before the first event.
        player.frames(60);
        // Events per currentScreen value; values outside 0 to 15 are not counted.
        int screens[16] = {};
        for (g_event = 0; g_event < events && !player.quitRequested(); ++g_event) {
            // Replay indices stay in range because events equals the replay's size.
            const Event e = replay.empty() ? player.choose() : replay[static_cast<size_t>(g_event)];
            if (log) {
                std::fprintf(log, "%d %u %s\n", g_event, g_frame, describe(e).c_str());
                // Written and flushed before playing, so a crash or hang leaves this event as the
                // log's last line.
                std::fflush(log);
            }
            const int screen = Game::sharedGame()->currentScreen;
            // The screen is counted as it was when the event was chosen, before it is played.
            if (screen >= 0 && screen < 16) ++screens[screen];
            player.play(e);
        }
        std::printf("krullex4_soak: %d events, %u frames; events per screen:", g_event, g_frame);
        // Entries 12 to 15 are null and print as "?"; only screens with events are printed.
        static const char* const kNames[16] = {"none",     "menu",    "options", "select", "level", "video",
                                               "progress", "credits", "skins",   "9",      "10",    "alert"};
        for (int s = 0; s < 16; ++s)
            if (screens[s] > 0) std::printf(" %s %d", kNames[s] ? kNames[s] : "?", screens[s]);
        std::printf("\n");
        std::fflush(stdout);
    });
    delete surface;
    // The time source is reset only after the window is gone.
    gx::gxSetTimeSource({});
    if (log) std::fclose(log);
    // A run that comes back here always returns 0; faults and leaks are reported by the sanitizers
    // with their own status.
    return 0;
}
