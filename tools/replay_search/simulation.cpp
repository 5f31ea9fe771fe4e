#include "tools/replay_search/simulation.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/scene/director.h"
#include "game/core/game.h"
#include "game/core/game_tables.h"
#include "game/level/level.h"
#include "game/objects/bomb_box.h"
#include "game/objects/bosses/boss_1.h"
#include "game/objects/bosses/boss_3.h"
#include "game/objects/bosses/boss_5.h"
#include "game/objects/bosses/boss_box.h"
#include "game/objects/key_door.h"
#include "game/objects/live_object.h"
#include "game/objects/player.h"
#include "game/objects/roll_box.h"
#include "game/objects/taran_box.h"
#include "physics/body.h"
#include "physics/world.h"
#include "tools/offscreen_gl/offscreen_gl.h"
#include "tools/replay_search/search_protocol.h"
#include "tools/runner/level_bundle.h"

namespace search {

namespace {

// The state of this simulation process (each fork inherits it and becomes its own candidate).
struct Node {
    std::string socket;
    int fd = -1;
    int id = 0;
    int segmentEnd = 0;
    Replay* replay = nullptr;
    ReplayHost* host = nullptr;
    std::map<pid_t, int> children;  // running copies and the candidates they stand for
};

Node node;

uint64_t objectsOf(Level& level) {
    const rbBody* ball = level.player ? level.player->body : nullptr;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (rbBody* b = level.world ? level.world->GetBodyList() : nullptr; b; b = b->GetNext()) {
        if (b == ball || b->GetType() != rb_dynamicBody || level.isBodyDead(b)) continue;
        const rbVec2 p = b->GetPosition();
        mix(static_cast<int64_t>(std::floor(p.x)));
        mix(static_cast<int64_t>(std::floor(p.y)));
    }
    return h;
}

Report measure(Level& level, int frames, int status) {
    Report r;
    r.id = node.id;
    r.status = status;
    r.frame = frames;
    r.checkPoint = level.session().checkPoint;
    r.checkPoints = static_cast<int>(level.checkPoints.size());
    r.missing = static_cast<int>(node.host->missing().entries().size());
    r.levelTime = level.session().levelTime;
    if (status == kWon && level.session().mode == kModeTimeAttack) {
        r.timeMedal = Game::timeMedalForTime(level.session().levelTime,
                                             kTargetTimes[static_cast<size_t>(level.levelNumber() - 1)]);
    }
    if (level.player) {
        r.health = level.player->health;
        if (level.player->node) {
            r.x = level.player->node->getPosition().x;
            r.y = level.player->node->getPosition().y;
        }
        if (rbBody* body = level.player->body) {
            r.vx = body->GetLinearVelocity().x;
            r.vy = body->GetLinearVelocity().y;
        }
    }
    r.progress = progressOf(level);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    r.cpuSeconds = static_cast<float>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<float>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6f;
    r.hash = LevelRunner::stateHash(level);
    r.objects = objectsOf(level);
    r.bossFight = level.boss != nullptr ? 1 : 0;
    return r;
}

// A serving process sleeps until its coordinator writes or one of its children ends: the end of
// a child (SIGCHLD) writes a byte into the process's own pipe, which it waits on beside its
// connection. Thousands of kept states wait at once, so none of them may wake on a timer.
int wakeRead = -1;
int wakeWrite = -1;
pid_t wakeOwner = 0;

void childEnded(int) {
    const int saved = errno;
    if (wakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
    }
    errno = saved;
}

// The pipe of this process (a forked copy makes its own: the one it inherited is its parent's).
void makeWakePipe() {
    if (wakeOwner == ::getpid()) return;
    if (wakeRead >= 0) ::close(wakeRead);
    if (wakeWrite >= 0) ::close(wakeWrite);
    wakeRead = wakeWrite = -1;
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) ::_exit(1);
    wakeRead = fds[0];
    wakeWrite = fds[1];
    wakeOwner = ::getpid();
    struct sigaction action {};
    action.sa_handler = childEnded;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    ::sigaction(SIGCHLD, &action, nullptr);
}

void drainWakePipe() {
    char buffer[64];
    while (::read(wakeRead, buffer, sizeof buffer) > 0) {
    }
}

// Children that ended without being told to (a crash, a sanitizer report) are reported, so
// the coordinator does not wait for them.
void reapChildren() {
    int status = 0;
    for (pid_t pid; (pid = ::waitpid(-1, &status, WNOHANG)) > 0;) {
        auto it = node.children.find(pid);
        if (it == node.children.end()) continue;
        const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!clean) {
            Report died;
            died.kind = kChildDied;
            died.id = it->second;
            died.status = kCrashed;
            sendAll(node.fd, &died, sizeof died);
        }
        node.children.erase(it);
    }
}

// Sends this candidate's report on a new connection, then waits for orders. Returns in a forked
// copy that is to play a segment; the serving process itself only ever leaves by _exit.
void reportAndServe(const Report& report, bool keep) {
    node.fd = connectTo(node.socket);
    if (node.fd < 0 || !sendAll(node.fd, &report, sizeof report) || !keep) ::_exit(0);
    makeWakePipe();
    for (;;) {
        pollfd p[2] = {{node.fd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        const int ready = ::poll(p, 2, -1);
        if (ready > 0 && (p[1].revents & POLLIN)) drainWakePipe();
        reapChildren();
        if (ready <= 0 || !(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        static Command command;
        const ssize_t n = ::recv(node.fd, &command, sizeof command, 0);
        if (n < static_cast<ssize_t>(commandSize(0)) || command.op != kExpand || command.runCount < 0 ||
            command.runCount > kMaxSegmentRuns || n != static_cast<ssize_t>(commandSize(command.runCount))) {
            ::_exit(0);
        }
        const pid_t pid = ::fork();
        if (pid < 0) ::_exit(1);
        if (pid == 0) {
            ::close(node.fd);
            node.fd = -1;
            node.children.clear();
            node.id = command.id;
            for (int i = 0; i < command.runCount && i < kMaxSegmentRuns; ++i) {
                node.replay->append(stateOf(command.runs[i].keys), command.runs[i].frames);
            }
            node.segmentEnd = node.replay->frameCount();
            return;
        }
        node.children[pid] = command.id;
    }
}

void silence(const SimulationSetup& setup) {
    if (!setup.quiet) return;
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, 1);
        ::close(null);
    }
}

}  // namespace

// A check-point of volumes 1-3 this far (points) above the ball is out of its reach.
constexpr float kHighCheckPoint = 96.0f;
// How far (points) from a boss that is not tired the ball waits for its chance.
constexpr float kBossJumpAway = 250.0f;
// How far (points) from boss 3 the ball waits for the bomb it sends.
constexpr float kBombWait = 200.0f;
// What each point of its bomb's way to boss 3 is worth, against one point of the ball's own way.
constexpr float kBombLead = 4.0f;
// How far (points a second) a bomb charges on average while its fuse burns, the length of its
// fuse (seconds), and how near the boss it may go off for any place to be as good.
constexpr float kBombCharge = 225.0f;
constexpr float kBombFuse = 2.0f;
constexpr float kBombNear = 120.0f;
// What boss 3's bomb run is worth over its hammer waves (at most 500, see below) and the kills
// made before it.
constexpr float kBombRun = 20000.0f;

float progressOf(Level& level) {
    float score = 100000.0f * static_cast<float>(level.session().checkPoint);
    if (auto* boss = dynamic_cast<LiveObject*>(level.boss)) score -= 1000.0f * boss->health;
    if (!level.player || !level.player->node) return score;
    const gx::GxPoint p = level.player->node->getPosition();
    // The ball's distance in points to a place in the world (metres, 48 points each).
    auto distanceTo = [&p](const rbVec2& m) { return std::hypot(p.x - m.x * 48.0f, p.y - m.y * 48.0f); };
    const size_t next = static_cast<size_t>(level.session().checkPoint) + 1;
    if (next < level.checkPoints.size()) {
        const gx::GxPoint c = level.checkPoints[next];
        // Volumes 4 and 5 pass a check-point inside its box, the others anywhere right of it.
        if (level.volume() >= 4) return score - std::hypot(p.x - c.x, p.y - (c.y + 72.0f));
        // A check-point high above the ball (a cliff top a lift climbs to) is passed by x but
        // reached by height: while the ball is far below it, every point of height counts half
        // as much as one toward it, so the ride up is progress the search sees, while a slope
        // down still leads on.
        const float below = std::max(0.0f, c.y - kHighCheckPoint - p.y);
        return score - std::max(0.0f, c.x + 1.0f - p.x) + 0.01f * p.x - 0.5f * below;
    }
    if (auto* boss5 = dynamic_cast<Boss5*>(level.boss)) {
        // The last boss is hurt only by the stone its trigger drops, and its finale is won by
        // touching the key three times: while the trigger or the key is in the room, head for
        // it. A dropped stone waits for the boss to pass the middle, so a touch is worth more
        // than the way across the room to the trigger's next place; while a stone waits,
        // touching again only drops it anew. Each touch of the finale's key moves it away.
        const Boss5Props& props = boss5->props;
        if (props.keyBody && !props.keyParked()) {
            float s = score + 50000.0f + 300.0f * level.player->health;
            if (props.stoneBody) s += 3000.0f;
            if (boss5->state == kBossFinale) s += 20000.0f * static_cast<float>(3 - boss5->keyHits);
            return s - distanceTo(props.keyBody->GetPosition());
        }
    }
    if (level.boss && level.boss->node) {
        // A boss is beaten from above while it is tired: then keep near it (inside the room)
        // rather than pressed to a wall where its charge crushes the ball. Otherwise keep a jump
        // away: a ball that lands on a calm boss only calms it again, so sitting on it holds the
        // fight still for good (boss 3 throwing bombs is the exception: wait on the bomb's way to it).
        // And unhurt: three blows lose the ball; one blow to the boss is worth more than one to
        // the ball.
        const float left = level.frame.origin.x, right = left + level.frame.size.width;
        const float bossX =
            std::min(std::max(level.boss->node->getPosition().x, left + 64.0f), right - 64.0f);
        float away = std::fabs(p.x - bossX);
        bool bombs = false;  // boss 3 sends its bombs
        if (const auto* bossBox = dynamic_cast<const BossBox*>(level.boss)) {
            const bool tired = bossBox->mood == 2 && bossBox->timer > 0;
            bombs = bossBox->bossNumber == 3 && bossBox->state == kBossCallHelp;
            if (!tired && !bombs) away = std::fabs(away - kBossJumpAway);
            // Boss 3's bomb lights when it sees the ball ahead and runs at it for its fuse: wait
            // on its way a little short of the boss, so that it goes off beside the boss.
            if (!tired && bombs) away = std::fabs(away - kBombWait);
            // Boss 3's hammer waves hurt nobody for 21 s: each wave dodged is a step on, so the
            // wait is not taken for a stall.
            const auto* boss3 = dynamic_cast<const Boss3*>(bossBox);
            if (boss3 && boss3->state == kBossHammerWaves)
                score += 100.0f * static_cast<float>(boss3->hammerWave);
            // Its bomb hurts it only by going off beside it, after a walk across the room: a bomb
            // that sees the ball lights and charges, and goes off when its fuse has burnt. So
            // every point nearer the boss that the bomb will go off counts (a lit bomb's where its
            // charge takes it in the fuse left, an unlit one's where it would if it lit now), so
            // that the search sees the walk on the way and not just the blow at its end, and
            // lights it neither too early nor too late. Until a bomb walks, it is as far as the
            // room is wide. A bomb gone off far from the boss is no kill worth having: the bomb
            // run counts no kills, and as a whole outweighs the hammer waves and the kills before.
            if (boss3 && bombs) {
                const float W = bossBox->screenWidth();
                const BombBox* bomb = boss3->bombBox;
                float way = W;
                if (!BossBox::gone(bomb) && bomb->node && bomb->body) {
                    const float fuse = bomb->armed ? std::max(bomb->fuseTimer, 0.0f) : kBombFuse;
                    const float at = bomb->node->getPosition().x +
                                     static_cast<float>(bomb->direction) * kBombCharge * fuse;
                    way = std::max(std::fabs(at - bossBox->node->getPosition().x), kBombNear);
                }
                score += kBombRun + kBombLead * (W - std::min(way, W));
            }
            // Boss 1 takes no blow while the boxes it released are out, and the search would keep
            // its distance from the boss while they roll about the room: go for the nearest box.
            if (const auto* boss1 = dynamic_cast<const Boss1*>(bossBox);
                boss1 && boss1->state == kBossCallHelp) {
                const Enemy* boxes[] = {boss1->rollBox1, boss1->rollBox2, boss1->taranBox1, boss1->taranBox2};
                float nearest = -1.0f;
                for (const Enemy* box : boxes) {
                    if (BossBox::gone(box) || !box->node) continue;
                    const float d = std::fabs(p.x - box->node->getPosition().x);
                    if (nearest < 0.0f || d < nearest) nearest = d;
                }
                if (nearest >= 0.0f) away = nearest;
            }
            // Boss 4 away from the room closes its two laser lines in on the middle: stay there.
            if (bossBox->bossNumber == 4 && bossBox->state == kBossLasers)
                away = std::fabs(p.x - bossBox->screenWidth() / 2);
        }
        // Some bosses take no blow until the boxes they send are beaten: each kill counts too.
        const int kills = bombs ? 0 : level.session().bankedKills + level.kills;
        return score + 50000.0f + 300.0f * level.player->health + 2000.0f * static_cast<float>(kills) - away;
    }
    if (level.winTeleport()) {
        return score + 50000.0f - distanceTo(level.winTeleport()->GetPosition());
    }
    if (level.volume() == 5) {
        // A key door stays shut until the ball touches one of its keys, which may lie off the
        // way (time attack has no check-points to lead there): while a door is locked, head for
        // the nearest key of the leftmost locked one; each door unlocked outweighs any way across.
        // The nearness is the larger of the two axis distances, so that rolling along level above
        // or beside a key on the way round to it (off a lip into the pit below) costs nothing.
        const KeyDoor* locked = nullptr;
        int unlocked = 0;
        for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
            const auto* door = dynamic_cast<const KeyDoor*>(level.objectOfBody(b));
            if (!door || door->body != b) continue;
            if (door->unlocked) {
                ++unlocked;
            } else if (!locked || b->GetPosition().x < locked->body->GetPosition().x) {
                locked = door;
            }
        }
        score += 20000.0f * static_cast<float>(unlocked);
        float nearest = -1.0f;
        for (const rbBody* key : locked ? locked->keyBodies : std::vector<rbBody*>{}) {
            if (!key) continue;
            const rbVec2 k = key->GetPosition();
            const float d = std::max(std::fabs(p.x - k.x * 48.0f), std::fabs(p.y - k.y * 48.0f));
            if (nearest < 0.0f || d < nearest) nearest = d;
        }
        if (nearest >= 0.0f) return score + 50000.0f - nearest;
    }
    return score + 50000.0f + p.x;
}

namespace {

// What every run of a level in this process stands on (the log silenced, an offscreen GL context
// current, the director's window, the bundle's sheets, the host's level directory), then the run
// itself: the root simulation and a verification play differ only in their options. The context
// lives until the run is over; false with a message when it cannot be made.
bool runLevel(const SimulationSetup& setup, BundleReplayHost& host, RunOptions options, const Replay& replay,
              RunOutcome* out, std::string* error) {
    silence(setup);
    kxgl::OffscreenGl gl(64, 64);
    if (!gl.ok()) {
        *error = "no offscreen GL context: " + gl.error();
        return false;
    }
    gx::GxDirector::sharedDirector()->setWinSizeInPoints(gx::GxSize(1024, 768));
    useLevelBundle(setup.bundle);
    host.levelDirectory = setup.levelDirectory;
    options.makeLevel = [&setup](int n) {
        return makeRunnerLevel(n, setup.useRecipe ? &setup.recipe : nullptr);
    };
    LevelRunner runner(host, options);
    *out = runner.run(replay);
    return true;
}

}  // namespace

void runRootSimulation(const SimulationSetup& setup, const Replay& header, const std::string& socket) {
    BundleReplayHost host;
    Replay replay = header;
    replay.runs.clear();
    node.socket = socket;
    node.replay = &replay;
    node.host = &host;

    RunOptions options;
    options.extraFrames = 1 << 28;  // the coordinator decides when a candidate ends
    options.afterBuild = [](Level& level) {
        if (!level.loadProblems().empty()) {
            std::fprintf(stderr, "%s", level.loadProblems().c_str());
            Report refused = measure(level, 0, kRefused);
            reportAndServe(refused, false);
        }
        reportAndServe(measure(level, 0, kAlive), true);
    };
    options.afterFrame = [](int frame, Level& level) {
        const int frames = frame + 1;
        if (level.state == kLevelWon) reportAndServe(measure(level, frames, kWon), false);
        if (level.state == kLevelLost || !level.player || !level.player->alive) {
            reportAndServe(measure(level, frames, kLost), false);
        }
        if (frames >= node.segmentEnd) reportAndServe(measure(level, frames, kAlive), true);
    };
    RunOutcome outcome;
    std::string error;
    if (!runLevel(setup, host, options, replay, &outcome, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        ::_exit(2);
    }
    ::_exit(0);
}

bool playReplay(const SimulationSetup& setup, const Replay& replay, RunOutcome* out, int* checkPoints,
                std::string* error) {
    BundleReplayHost host;
    RunOptions options;
    options.afterBuild = [checkPoints](Level& level) {
        *checkPoints = static_cast<int>(level.checkPoints.size());
    };
    return runLevel(setup, host, options, replay, out, error);
}

}  // namespace search
