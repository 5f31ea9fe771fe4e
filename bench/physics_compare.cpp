// Side-by-side benchmark of the rigid-body engine and the peer engine (Chipmunk2D 7, present only
// when KX_HAVE_PEER is defined): the same scenes, built from one engine-neutral description,
// are stepped by each engine in a forked child process, single-threaded, the two engines' runs
// interleaved. Per scene it prints the median, mean and 99th-percentile step time of each
// engine with their ratios, and the peak heap bytes each engine held. A few
// sanity figures (body count, total mass, mean height at the end) show that both engines ran
// the same scene, and a hash of our final state shows whether a change to the engine altered
// its results.
//
// Usage: bench_physics_compare [--repeat N] [--steps N] [--scene SUBSTRING] [--engine ours|peer]
//                              [--no-fork] [--sequential] [--census N]
#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "physics/body.h"
#include "physics/buoyancy_controller.h"
#include "physics/circle_shape.h"
#include "physics/contact.h"
#include "physics/fixture.h"
#include "physics/joints/distance_joint.h"
#include "physics/joints/revolute_joint.h"
#include "physics/polygon_shape.h"
#include "physics/world.h"

#ifdef KX_HAVE_PEER
#include <chipmunk/chipmunk.h>
#endif

// Heap accounting. Both engines allocate through malloc (ours through rbAlloc and operator
// new, the peer through its C allocator), so the executable replaces the malloc family with
// thin wrappers over glibc's own entry points that keep the live byte count and its peak. The
// count uses the usable size of each block, the memory the block really holds.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

size_t g_liveBytes = 0;
size_t g_peakBytes = 0;

inline void* Track(void* p) {
    if (p) {
        g_liveBytes += malloc_usable_size(p);
        if (g_liveBytes > g_peakBytes) g_peakBytes = g_liveBytes;
    }
    return p;
}

inline void Untrack(void* p) {
    if (p) g_liveBytes -= malloc_usable_size(p);
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
    return Track(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) {
    return Track(__libc_calloc(count, size));
}

void* realloc(void* p, size_t size) {
    Untrack(p);
    void* q = __libc_realloc(p, size);
    if (q == nullptr && p != nullptr && size != 0) {
        // The old block is still there.
        Track(p);
        return nullptr;
    }
    return Track(q);
}

void free(void* p) {
    Untrack(p);
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) {
    return Track(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) {
    return Track(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = Track(__libc_memalign(alignment, size));
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(size_t size) {
    return Track(__libc_memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size));
}

}  // extern "C"

namespace {

// The benchmark's own containers (body lists, step times, vertex scratch) take their memory
// from glibc directly, so the heap figures count only what each engine itself holds.
template <class T>
struct Untracked {
    using value_type = T;
    Untracked() = default;
    template <class U>
    Untracked(const Untracked<U>&) {}
    T* allocate(size_t n) {
        if (void* p = __libc_malloc(n * sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) { __libc_free(p); }
    template <class U>
    bool operator==(const Untracked<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const Untracked<U>&) const {
        return false;
    }
};
template <class T>
using OwnVector = std::vector<T, Untracked<T>>;

constexpr float kTimeStep = 1.0f / 60.0f;
constexpr float kGravityY = -15.0f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr int kPeerIterations = 10;

struct Vec {
    float x, y;
};

// Engine-neutral description of a scene.
struct ShapeSpec {
    bool circle = false;
    float radius = 0.0f;        // circles
    std::vector<Vec> vertices;  // convex polygons, counter-clockwise, body coordinates
};

struct BodySpec {
    bool dynamic = true;
    Vec position{0.0f, 0.0f};
    float angle = 0.0f;
    Vec velocity{0.0f, 0.0f};
    ShapeSpec shape;
    float density = 1.0f;
    float friction = 0.6f;
};

struct JointSpec {
    bool revolute = true;  // otherwise a rigid distance joint
    int bodyA = 0, bodyB = 0;
    Vec anchorA{0.0f, 0.0f};  // world points; a revolute joint uses anchorA only
    Vec anchorB{0.0f, 0.0f};
};

struct WaterSpec {
    bool present = false;
    float surface = 0.0f;  // the fluid is below this height
    float density = 0.7f;
    float linearDrag = 5.0f;
    float angularDrag = 2.0f;
};

struct SceneSpec {
    std::string name;
    std::vector<BodySpec> bodies;
    std::vector<JointSpec> joints;
    WaterSpec water;
    int steps = 600;
    // Our continuous collision (the game's setting); the peer has none, so the level also runs
    // with it off, to compare like with like.
    bool continuous = true;
    // For a scene of chains: the length of one link. A hinge gap longer than that means the
    // engine's chains came apart; its run then did less work and is not like for like.
    float linkLength = 0.0f;
};

// Small deterministic generator, so that both engines and every run get the same scene.
struct Lcg {
    uint32_t state;
    explicit Lcg(uint32_t seed) : state(seed) {}
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

ShapeSpec Box(float hx, float hy) {
    ShapeSpec s;
    s.vertices = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    return s;
}

ShapeSpec Circle(float radius) {
    ShapeSpec s;
    s.circle = true;
    s.radius = radius;
    return s;
}

// Regular or stretched convex polygon of n vertices around the origin, from angle a0 to a1
// (a full turn when a1 - a0 is 2π, an arc closed by its chord otherwise).
ShapeSpec Ellipse(int n, float rx, float ry, float a0 = 0.0f, float a1 = 6.2831853f) {
    ShapeSpec s;
    bool closed = std::fabs(a1 - a0 - 6.2831853f) < 1e-4f;
    int divisions = closed ? n : n - 1;
    for (int i = 0; i < n; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(divisions);
        s.vertices.push_back({rx * std::cos(a), ry * std::sin(a)});
    }
    return s;
}

BodySpec Static(Vec position, ShapeSpec shape, float friction = 0.6f) {
    BodySpec b;
    b.dynamic = false;
    b.position = position;
    b.shape = std::move(shape);
    b.density = 0.0f;
    b.friction = friction;
    return b;
}

BodySpec Dynamic(Vec position, ShapeSpec shape, float density = 1.0f, float friction = 0.6f) {
    BodySpec b;
    b.position = position;
    b.shape = std::move(shape);
    b.density = density;
    b.friction = friction;
    return b;
}

int Add(SceneSpec& scene, BodySpec body) {
    scene.bodies.push_back(std::move(body));
    return static_cast<int>(scene.bodies.size()) - 1;
}

void AddRevolute(SceneSpec& scene, int a, int b, Vec anchor) {
    JointSpec j;
    j.revolute = true;
    j.bodyA = a;
    j.bodyB = b;
    j.anchorA = anchor;
    scene.joints.push_back(j);
}

void AddDistance(SceneSpec& scene, int a, int b, Vec anchorA, Vec anchorB) {
    JointSpec j;
    j.revolute = false;
    j.bodyA = a;
    j.bodyB = b;
    j.anchorA = anchorA;
    j.anchorB = anchorB;
    scene.joints.push_back(j);
}

SceneSpec Pyramid(int base) {
    SceneSpec scene;
    scene.name = "pyramid base " + std::to_string(base);
    Add(scene, Static({0.0f, -0.5f}, Box(2.0f * base, 0.5f)));
    for (int row = 0; row < base; ++row) {
        for (int i = 0; i < base - row; ++i) {
            float x = -0.5f * (base - row - 1) * 1.1f + 1.1f * i;
            float y = 0.5f + 1.0f * row;
            Add(scene, Dynamic({x, y}, Box(0.5f, 0.5f)));
        }
    }
    return scene;
}

// A grid of mixed shapes (boxes, circles, polygons of 3 to 8 sides) dropped into an open box.
SceneSpec Rain(int count) {
    SceneSpec scene;
    scene.name = "rain " + std::to_string(count);
    const float width = count <= 1000 ? 40.0f : 80.0f;
    const float wallHeight = 60.0f;
    Add(scene, Static({0.0f, -1.0f}, Box(0.5f * width + 2.0f, 1.0f), 0.4f));
    Add(scene, Static({-0.5f * width - 1.0f, 0.5f * wallHeight}, Box(1.0f, 0.5f * wallHeight), 0.4f));
    Add(scene, Static({0.5f * width + 1.0f, 0.5f * wallHeight}, Box(1.0f, 0.5f * wallHeight), 0.4f));

    Lcg rng(12345u + static_cast<uint32_t>(count));
    const float spacing = 1.25f;
    const int columns = static_cast<int>(width / spacing);
    for (int i = 0; i < count; ++i) {
        int row = i / columns;
        int column = i % columns;
        Vec p{-0.5f * width + 0.5f * spacing + spacing * column + rng.Range(-0.1f, 0.1f),
              2.0f + spacing * row + rng.Range(-0.1f, 0.1f)};
        ShapeSpec shape;
        switch (i % 3) {
            case 0:
                shape = Box(rng.Range(0.25f, 0.5f), rng.Range(0.25f, 0.5f));
                break;
            case 1:
                shape = Circle(rng.Range(0.25f, 0.5f));
                break;
            default: {
                float r = rng.Range(0.3f, 0.55f);
                shape = Ellipse(3 + static_cast<int>(rng.Next() * 6.0f) % 6, r, r);
                break;
            }
        }
        BodySpec body = Dynamic(p, shape, 1.0f, 0.4f);
        body.angle = rng.Range(0.0f, 3.14159265f);
        Add(scene, body);
    }
    return scene;
}

// Chains laid out horizontally from a fixed anchor each, released to swing through each other.
SceneSpec Chains(int chains, int links) {
    SceneSpec scene;
    scene.name = std::to_string(chains) + " chains x " + std::to_string(links);
    Add(scene, Static({0.0f, -1.0f}, Box(80.0f, 1.0f)));
    const float hx = 0.25f;
    const float hy = 0.0625f;
    for (int c = 0; c < chains; ++c) {
        float x0 = -25.0f + 2.5f * c;
        float y = 40.0f + 0.5f * c;
        int anchor = Add(scene, Static({x0, y}, Circle(0.1f)));
        int previous = anchor;
        for (int i = 0; i < links; ++i) {
            float x = x0 + hx + 2.0f * hx * i;
            int link = Add(scene, Dynamic({x, y}, Box(hx, hy), 20.0f, 0.2f));
            AddRevolute(scene, previous, link, {x - hx, y});
            previous = link;
        }
    }
    scene.steps = 600;
    scene.linkLength = 2.0f * hx;
    return scene;
}

// A game level: a rolling ball, boxes and circles thrown over terrain of static polygons of up
// to 150 vertices, a plank bridge, pendulums, seesaws and hanging signs (25 joints in all) and
// a pool of water that floats the light bodies.
SceneSpec Level() {
    SceneSpec scene;
    scene.name = "level";
    scene.water.present = true;
    scene.water.surface = 0.0f;

    // Land left of the pool, the pool (x 0..30, bottom at -10), land right of it.
    Add(scene, Static({-30.0f, -1.0f}, Box(30.0f, 1.0f)));
    Add(scene, Static({-1.0f, -5.0f}, Box(1.0f, 5.0f)));
    Add(scene, Static({15.0f, -11.0f}, Box(17.0f, 1.0f)));
    Add(scene, Static({31.0f, -5.0f}, Box(1.0f, 5.0f)));
    Add(scene, Static({61.0f, -1.0f}, Box(30.0f, 1.0f)));
    // Hills and rocks: convex polygons of 150, 64, 24 and 8 vertices, clear of the seesaws
    // and the bridge (a seesaw hinged inside a rock would be wedged against it every step).
    Add(scene, Static({65.0f, 0.0f}, Ellipse(150, 20.0f, 6.0f, 0.0f, 3.14159265f)));
    Add(scene, Static({-7.0f, 0.0f}, Ellipse(64, 4.0f, 2.0f)));
    Add(scene, Static({-15.0f, 0.0f}, Ellipse(24, 3.0f, 1.5f)));
    Add(scene, Static({-8.0f, 9.0f}, Ellipse(8, 2.0f, 0.6f)));
    int platform = Add(scene, Static({40.0f, 12.0f}, Box(4.0f, 0.25f)));

    // Bridge of 12 planks between two posts: 13 hinges.
    const float bridgeY = 6.0f;
    int left = Add(scene, Static({-36.0f, bridgeY - 3.0f}, Box(0.25f, 3.0f)));
    int right = Add(scene, Static({-23.0f, bridgeY - 3.0f}, Box(0.25f, 3.0f)));
    int previous = left;
    for (int i = 0; i < 12; ++i) {
        float x0 = -35.75f + 1.0625f * i;
        int plank = Add(scene, Dynamic({x0 + 0.53125f, bridgeY}, Box(0.53125f, 0.125f), 2.0f));
        AddRevolute(scene, previous, plank, {x0, bridgeY});
        previous = plank;
    }
    AddRevolute(scene, previous, right, {-23.25f, bridgeY});

    // Four pendulums on rigid rods: 4 distance joints.
    int ceiling = Add(scene, Static({-2.0f, 16.0f}, Box(10.0f, 0.25f)));
    for (int i = 0; i < 4; ++i) {
        Vec pivot{-8.0f + 4.0f * i, 15.75f};
        Vec bob{pivot.x + 3.0f, pivot.y - 3.0f};
        int b = Add(scene, Dynamic(bob, Circle(0.4f), 3.0f));
        AddDistance(scene, ceiling, b, pivot, bob);
    }

    // Four seesaws hinged at their middle and four signs hinged at their top edge: 8 hinges.
    for (int i = 0; i < 4; ++i) {
        Vec pivot{-55.0f + 8.0f * i, 1.0f};
        int base = Add(scene, Static({pivot.x, 0.5f}, Box(0.2f, 0.5f)));
        int board = Add(scene, Dynamic({pivot.x, 1.15f}, Box(2.5f, 0.1f)));
        AddRevolute(scene, base, board, {pivot.x, 1.15f});
    }
    for (int i = 0; i < 4; ++i) {
        Vec top{36.0f + 2.5f * i, 11.75f};
        int sign = Add(scene, Dynamic({top.x, top.y - 0.6f}, Box(0.6f, 0.6f), 0.5f));
        AddRevolute(scene, platform, sign, top);
    }

    // The player's ball, rolling to the right.
    BodySpec ball = Dynamic({-55.0f, 4.0f}, Circle(0.5f), 1.0f);
    ball.velocity = {8.0f, 0.0f};
    Add(scene, ball);

    // 40 loose boxes (the planks, seesaws and signs make the other 20) and 11 loose circles,
    // a third of them over the pool; half of the boxes float.
    Lcg rng(777u);
    for (int i = 0; i < 40; ++i) {
        float x = i % 3 == 0 ? rng.Range(2.0f, 28.0f) : rng.Range(-58.0f, 88.0f);
        Vec p{x, rng.Range(8.0f, 30.0f)};
        float density = i % 2 == 0 ? 0.5f : 1.5f;
        BodySpec box = Dynamic(p, Box(rng.Range(0.3f, 0.8f), rng.Range(0.3f, 0.8f)), density);
        box.angle = rng.Range(0.0f, 3.0f);
        Add(scene, box);
    }
    for (int i = 0; i < 11; ++i) {
        float x = i % 3 == 0 ? rng.Range(2.0f, 28.0f) : rng.Range(-58.0f, 88.0f);
        Add(scene, Dynamic({x, rng.Range(8.0f, 30.0f)}, Circle(rng.Range(0.25f, 0.6f)), 0.6f));
    }
    return scene;
}

std::vector<SceneSpec> AllScenes() {
    std::vector<SceneSpec> scenes;
    scenes.push_back(Pyramid(20));
    scenes.push_back(Pyramid(40));
    scenes.push_back(Rain(1000));
    scenes.push_back(Rain(4000));
    scenes.push_back(Chains(20, 50));
    scenes.push_back(Chains(50, 20));
    scenes.push_back(Level());
    SceneSpec discrete = Level();
    discrete.name = "level, no CCD";
    discrete.continuous = false;
    scenes.push_back(discrete);
    return scenes;
}

// What one run of one engine on one scene measured.
struct RunResult {
    double medianStepMs = 0.0;
    double meanStepMs = 0.0;
    double p99StepMs = 0.0;
    size_t peakHeapBytes = 0;
    int bodies = 0;
    int joints = 0;
    double totalMass = 0.0;
    double meanHeight = 0.0;   // of the dynamic bodies after the last step
    double maxHingeGap = 0.0;  // largest distance between a hinge's two anchors at any step
    uint64_t stateHash = 0;
    bool ok = false;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double Mean(const std::vector<double>& values) {
    if (values.empty()) return 0.0;
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

// The value that 99 % of the values do not exceed (nearest rank).
double P99(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(values.size())));
    return values[std::min(values.size(), std::max<size_t>(rank, 1)) - 1];
}

void SetTimes(RunResult& result, const std::vector<double>& times) {
    result.medianStepMs = Median(times);
    result.meanStepMs = Mean(times);
    result.p99StepMs = P99(times);
}

// Step times are CPU time of this thread, so that other work on a shared machine does not count.
double ThreadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

uint64_t HashFloats(uint64_t h, std::initializer_list<float> values) {
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Cleared by --sequential: our contact and hinge velocity iterations one constraint at a time
// instead of the world's default, four at a time in large islands.
bool g_batchedContacts = true;
// Set by --census N: every N steps, print the engine's contact counts and the scene's shape.
int g_censusEvery = 0;

// Mean height of the dynamic bodies and the lowest one, for the census.
template <typename Positions>
void CensusShape(const Positions& ys, double* mean, double* lowest) {
    double sum = 0.0;
    double low = 1e30;
    for (double y : ys) {
        sum += y;
        low = std::min(low, y);
    }
    *mean = ys.empty() ? 0.0 : sum / static_cast<double>(ys.size());
    *lowest = ys.empty() ? 0.0 : low;
}

RunResult RunOurs(const SceneSpec& scene, int steps) {
    RunResult result;
    size_t baseline = g_liveBytes;
    g_peakBytes = g_liveBytes;

    auto* world = new rbWorld(rbVec2(0.0f, kGravityY));
    world->m_allowSleep = false;
    world->m_continuousPhysics = scene.continuous;
    world->SetBatchedContactSolver(g_batchedContacts);
    rbBuoyancyController* water = nullptr;
    if (scene.water.present) {
        rbBuoyancyControllerDef def;
        def.normal = rbVec2(0.0f, 1.0f);
        def.offset = scene.water.surface;
        def.density = scene.water.density;
        def.linearDrag = scene.water.linearDrag;
        def.angularDrag = scene.water.angularDrag;
        water = static_cast<rbBuoyancyController*>(world->CreateController(&def));
    }

    OwnVector<rbBody*> bodies;
    for (const BodySpec& desc : scene.bodies) {
        rbBodyDef def;
        def.type = desc.dynamic ? rb_dynamicBody : rb_staticBody;
        def.position = rbVec2(desc.position.x, desc.position.y);
        def.angle = desc.angle;
        def.linearVelocity = rbVec2(desc.velocity.x, desc.velocity.y);
        rbBody* body = world->CreateBody(&def);

        rbFixtureDef fixture;
        fixture.density = desc.density;
        fixture.friction = desc.friction;
        fixture.restitution = 0.0f;
        if (desc.shape.circle) {
            rbCircleShape circle;
            circle.m_radius = desc.shape.radius;
            fixture.shape = &circle;
            body->CreateFixture(&fixture);
        } else {
            OwnVector<rbVec2> points;
            for (const Vec& v : desc.shape.vertices) points.emplace_back(v.x, v.y);
            // The polygon is large: keep it off the stack of this loop.
            auto polygon = std::make_unique<rbPolygonShape>();
            polygon->Set(points.data(), static_cast<int>(points.size()));
            fixture.shape = polygon.get();
            body->CreateFixture(&fixture);
        }
        if (water && desc.dynamic) water->AddBody(body);
        bodies.push_back(body);
    }
    for (const JointSpec& desc : scene.joints) {
        rbBody* a = bodies[desc.bodyA];
        rbBody* b = bodies[desc.bodyB];
        if (desc.revolute) {
            rbRevoluteJointDef def;
            def.Initialize(a, b, rbVec2(desc.anchorA.x, desc.anchorA.y));
            world->CreateJoint(&def);
        } else {
            rbDistanceJointDef def;
            def.Initialize(a, b, rbVec2(desc.anchorA.x, desc.anchorA.y),
                           rbVec2(desc.anchorB.x, desc.anchorB.y));
            world->CreateJoint(&def);
        }
    }

    OwnVector<double> times;
    times.reserve(steps);
    for (int i = 0; i < steps; ++i) {
        double t0 = ThreadCpuMs();
        world->Step(kTimeStep, kVelocityIterations, kPositionIterations);
        times.push_back(ThreadCpuMs() - t0);
        // Off the clock: how far the hinges have come apart.
        double gap = 0.0;
        for (rbJoint* j = world->GetJointList(); j; j = j->GetNext()) {
            if (j->GetType() == e_revoluteJoint)
                gap = std::max(gap, static_cast<double>((j->GetAnchorA() - j->GetAnchorB()).Length()));
        }
        result.maxHingeGap = std::max(result.maxHingeGap, gap);
        if (g_censusEvery > 0 && (i + 1) % g_censusEvery == 0) {
            // Contacts by state: all kept, those whose shapes' boxes overlap after the step,
            // those touching, and their points; pairs waiting in the broad phase on fat boxes.
            int kept = 0, boxes = 0, touching = 0, points = 0;
            for (rbContact* c = world->GetContactList(); c; c = c->GetNext()) {
                ++kept;
                const rbFixtureProxy& a = c->GetFixtureA()->m_proxies[c->GetChildIndexA()];
                const rbFixtureProxy& b = c->GetFixtureB()->m_proxies[c->GetChildIndexB()];
                if (rbTestOverlap(a.aabb, b.aabb)) ++boxes;
                if (c->IsTouching()) {
                    ++touching;
                    points += c->GetManifold()->pointCount;
                }
            }
            OwnVector<double> ys;
            for (rbBody* body : bodies)
                if (body->GetType() == rb_dynamicBody) ys.push_back(body->GetPosition().y);
            double mean, lowest;
            CensusShape(ys, &mean, &lowest);
            std::printf(
                "census ours step %4d: contacts %5d boxes %5d touching %5d points %5d waiting %5d"
                " | mean y %7.3f lowest %7.3f gap %6.3f | %.3f ms\n",
                i + 1, kept, boxes, touching, points,
                world->m_contactManager.m_broadPhase.GetWaitingPairCount(), mean, lowest, gap, times.back());
        }
    }
    result.peakHeapBytes = g_peakBytes - baseline;
    SetTimes(result, std::vector<double>(times.begin(), times.end()));

    uint64_t hash = 1469598103934665603ull;
    int dynamicCount = 0;
    for (rbBody* body : bodies) {
        const rbVec2& p = body->GetPosition();
        const rbVec2& v = body->GetLinearVelocity();
        hash = HashFloats(hash, {p.x, p.y, body->GetAngle(), v.x, v.y, body->GetAngularVelocity()});
        if (body->GetType() == rb_dynamicBody) {
            result.totalMass += body->GetMass();
            result.meanHeight += p.y;
            ++dynamicCount;
        }
    }
    result.meanHeight /= std::max(1, dynamicCount);
    result.stateHash = hash;
    result.bodies = world->GetBodyCount();
    result.joints = world->GetJointCount();
    result.ok = true;
    delete world;
    return result;
}

#ifdef KX_HAVE_PEER

cpVect Cp(Vec v) {
    return cpv(v.x, v.y);
}

// Largest distance of the shape from the body origin, for a quick test against the surface.
double Reach(const ShapeSpec& shape) {
    if (shape.circle) return shape.radius;
    double reach = 0.0;
    for (const Vec& v : shape.vertices)
        reach = std::max(reach, std::sqrt(double(v.x) * v.x + double(v.y) * v.y));
    return reach;
}

// Part of the shape below the water surface, in world coordinates: area and centroid. Polygons
// are clipped into the caller's scratch buffer (room for twice the vertices), so that a step
// allocates nothing.
double SubmergedArea(const BodySpec& desc, cpBody* body, double surface, cpVect* centroid, cpVect* scratch) {
    if (desc.shape.circle) {
        cpVect p = cpBodyLocalToWorld(body, cpvzero);
        double r = desc.shape.radius;
        double l = surface - p.y;
        if (l < -r + 1.1920929e-7) return 0.0;
        if (l > r) {
            *centroid = p;
            return M_PI * r * r;
        }
        double r2 = r * r;
        double l2 = l * l;
        double area = r2 * (std::asin(l / r) + M_PI / 2.0) + l * std::sqrt(r2 - l2);
        double com = -2.0 / 3.0 * std::pow(r2 - l2, 1.5) / area;
        *centroid = cpv(p.x, p.y + com);
        return area;
    }
    // Clip the polygon to y < surface and integrate the part that is left.
    const std::vector<Vec>& local = desc.shape.vertices;
    size_t n = local.size();
    size_t wetCount = 0;
    cpVect first = cpBodyLocalToWorld(body, Cp(local[0]));
    cpVect a = first;
    for (size_t i = 0; i < n; ++i) {
        cpVect b = i + 1 < n ? cpBodyLocalToWorld(body, Cp(local[i + 1])) : first;
        bool aIn = a.y < surface;
        bool bIn = b.y < surface;
        if (aIn) scratch[wetCount++] = a;
        if (aIn != bIn) {
            double t = (surface - a.y) / (b.y - a.y);
            scratch[wetCount++] = cpv(a.x + t * (b.x - a.x), surface);
        }
        a = b;
    }
    if (wetCount < 3) return 0.0;
    double area = 0.0;
    cpVect c = cpvzero;
    for (size_t i = 0; i < wetCount; ++i) {
        cpVect p = scratch[i];
        cpVect q = scratch[i + 1 < wetCount ? i + 1 : 0];
        double cross = p.x * q.y - p.y * q.x;
        area += cross;
        c.x += (p.x + q.x) * cross;
        c.y += (p.y + q.y) * cross;
    }
    area *= 0.5;
    if (std::fabs(area) < 1e-12) return 0.0;
    *centroid = cpv(c.x / (6.0 * area), c.y / (6.0 * area));
    return area;
}

RunResult RunPeer(const SceneSpec& scene, int steps) {
    RunResult result;
    size_t baseline = g_liveBytes;
    g_peakBytes = g_liveBytes;

    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpv(0.0, kGravityY));
    cpSpaceSetIterations(space, kPeerIterations);
    cpSpaceSetCollisionSlop(space, 0.005);
    // Our position solver removes a fifth of the overlap per pass; this leaves as much after
    // one second of 60 steps.
    cpSpaceSetCollisionBias(space, std::pow(1.0 - 0.2, 60.0));
    cpSpaceSetSleepTimeThreshold(space, INFINITY);

    OwnVector<cpBody*> bodies;
    OwnVector<cpShape*> shapes;
    OwnVector<cpConstraint*> constraints;
    for (const BodySpec& desc : scene.bodies) {
        cpBody* body = desc.dynamic ? cpBodyNew(0.0, 0.0) : cpBodyNewStatic();
        cpBodySetPosition(body, Cp(desc.position));
        cpBodySetAngle(body, desc.angle);
        cpSpaceAddBody(space, body);
        cpShape* shape;
        if (desc.shape.circle) {
            shape = cpCircleShapeNew(body, desc.shape.radius, cpvzero);
        } else {
            OwnVector<cpVect> verts;
            for (const Vec& v : desc.shape.vertices) verts.push_back(Cp(v));
            shape =
                cpPolyShapeNew(body, static_cast<int>(verts.size()), verts.data(), cpTransformIdentity, 0.0);
        }
        // The peer multiplies the two friction values of a pair, we take the square root of
        // their product: square roots here give every pair the same friction in both.
        cpShapeSetFriction(shape, std::sqrt(desc.friction));
        cpShapeSetElasticity(shape, 0.0);
        cpSpaceAddShape(space, shape);
        if (desc.dynamic) {
            cpShapeSetDensity(shape, desc.density);
            cpBodySetVelocity(body, Cp(desc.velocity));
        }
        bodies.push_back(body);
        shapes.push_back(shape);
    }
    for (const JointSpec& desc : scene.joints) {
        cpBody* a = bodies[desc.bodyA];
        cpBody* b = bodies[desc.bodyB];
        cpConstraint* c;
        if (desc.revolute) {
            c = cpPivotJointNew(a, b, Cp(desc.anchorA));
        } else {
            c = cpPinJointNew(a, b, cpBodyWorldToLocal(a, Cp(desc.anchorA)),
                              cpBodyWorldToLocal(b, Cp(desc.anchorB)));
        }
        cpConstraintSetCollideBodies(c, cpFalse);
        cpSpaceAddConstraint(space, c);
        constraints.push_back(c);
    }

    // The water's work per step: only the dynamic bodies whose reach crosses the surface,
    // clipped into one scratch buffer made before the clock runs.
    OwnVector<size_t> floating;
    OwnVector<double> reach(scene.bodies.size(), 0.0);
    size_t mostVertices = 0;
    for (size_t k = 0; k < scene.bodies.size(); ++k) {
        if (!scene.bodies[k].dynamic) continue;
        floating.push_back(k);
        reach[k] = Reach(scene.bodies[k].shape);
        mostVertices = std::max(mostVertices, scene.bodies[k].shape.vertices.size());
    }
    OwnVector<cpVect> scratch(2 * mostVertices + 2);

    OwnVector<double> times;
    times.reserve(steps);
    const double dt = kTimeStep;
    for (int i = 0; i < steps; ++i) {
        double t0 = ThreadCpuMs();
        if (scene.water.present) {
            // The peer has no fluid: the same buoyancy and drag as our controller, given as
            // the impulse of one step's force to every dynamic body below the surface.
            const WaterSpec& w = scene.water;
            for (size_t k : floating) {
                cpBody* body = bodies[k];
                if (cpBodyGetPosition(body).y - reach[k] >= w.surface) continue;
                cpVect centroid = cpvzero;
                double area = SubmergedArea(scene.bodies[k], body, w.surface, &centroid, scratch.data());
                if (area < 0.00007) continue;
                cpBodyApplyImpulseAtWorldPoint(body, cpv(0.0, -w.density * area * kGravityY * dt), centroid);
                cpVect v = cpBodyGetVelocityAtWorldPoint(body, centroid);
                cpBodyApplyImpulseAtWorldPoint(body, cpvmult(v, -w.linearDrag * area * dt), centroid);
                double omega = cpBodyGetAngularVelocity(body);
                double torque = w.angularDrag * omega * area * -(cpBodyGetMoment(body) / cpBodyGetMass(body));
                cpBodySetAngularVelocity(body, omega + dt * torque / cpBodyGetMoment(body));
            }
        }
        cpSpaceStep(space, dt);
        times.push_back(ThreadCpuMs() - t0);
        double gap = 0.0;
        for (size_t k = 0; k < constraints.size(); ++k) {
            if (!scene.joints[k].revolute) continue;
            cpConstraint* c = constraints[k];
            cpVect a = cpBodyLocalToWorld(cpConstraintGetBodyA(c), cpPivotJointGetAnchorA(c));
            cpVect b = cpBodyLocalToWorld(cpConstraintGetBodyB(c), cpPivotJointGetAnchorB(c));
            gap = std::max(gap, cpvdist(a, b));
        }
        result.maxHingeGap = std::max(result.maxHingeGap, gap);
        if (g_censusEvery > 0 && (i + 1) % g_censusEvery == 0) {
            // The arbiters of this step (each seen from both of its bodies, static ones are
            // not walked) and their contact points.
            struct Count {
                int arbiters = 0, points = 0;
            } count;
            OwnVector<double> ys;
            for (size_t k = 0; k < bodies.size(); ++k) {
                if (!scene.bodies[k].dynamic) continue;
                ys.push_back(cpBodyGetPosition(bodies[k]).y);
                cpBodyEachArbiter(
                    bodies[k],
                    [](cpBody* body, cpArbiter* arb, void* data) {
                        auto* n = static_cast<Count*>(data);
                        CP_ARBITER_GET_BODIES(arb, a, b);
                        cpBody* other = a == body ? b : a;
                        // Once per pair: from the first body, or from the dynamic one.
                        bool counted = cpBodyGetType(other) == CP_BODY_TYPE_DYNAMIC && other < body;
                        if (!counted) {
                            ++n->arbiters;
                            n->points += cpArbiterGetCount(arb);
                        }
                    },
                    &count);
            }
            double mean, lowest;
            CensusShape(ys, &mean, &lowest);
            std::printf(
                "census peer step %4d: arbiters %5d points %5d | mean y %7.3f lowest %7.3f gap %6.3f | %.3f "
                "ms\n",
                i + 1, count.arbiters, count.points, mean, lowest, gap, times.back());
        }
    }
    result.peakHeapBytes = g_peakBytes - baseline;
    SetTimes(result, std::vector<double>(times.begin(), times.end()));

    int dynamicCount = 0;
    for (size_t k = 0; k < bodies.size(); ++k) {
        if (!scene.bodies[k].dynamic) continue;
        result.totalMass += cpBodyGetMass(bodies[k]);
        result.meanHeight += cpBodyGetPosition(bodies[k]).y;
        ++dynamicCount;
    }
    result.meanHeight /= std::max(1, dynamicCount);
    result.bodies = static_cast<int>(bodies.size());
    result.joints = static_cast<int>(constraints.size());
    result.ok = true;

    for (cpConstraint* c : constraints) {
        cpSpaceRemoveConstraint(space, c);
        cpConstraintFree(c);
    }
    for (cpShape* s : shapes) {
        cpSpaceRemoveShape(space, s);
        cpShapeFree(s);
    }
    for (cpBody* b : bodies) {
        cpSpaceRemoveBody(space, b);
        cpBodyFree(b);
    }
    cpSpaceFree(space);
    return result;
}

#endif  // KX_HAVE_PEER

enum class Engine { Ours, Peer };

RunResult RunDirect(Engine engine, const SceneSpec& scene, int steps) {
    if (engine == Engine::Ours) return RunOurs(scene, steps);
#ifdef KX_HAVE_PEER
    return RunPeer(scene, steps);
#else
    return RunResult{};
#endif
}

// Runs in a child process, so that neither engine inherits the other's heap.
RunResult RunForked(Engine engine, const SceneSpec& scene, int steps) {
    int fds[2];
    if (pipe(fds) != 0) return RunResult{};
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return RunResult{};
    }
    if (pid == 0) {
        close(fds[0]);
        RunResult result = RunDirect(engine, scene, steps);
        ssize_t written = write(fds[1], &result, sizeof result);
        _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    }
    close(fds[1]);
    RunResult result;
    ssize_t got = read(fds[0], &result, sizeof result);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != static_cast<ssize_t>(sizeof result) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return RunResult{};
    }
    return result;
}

std::string Bytes(size_t bytes) {
    char text[32];
    if (std::getenv("KX_EXACT_BYTES")) {
        std::snprintf(text, sizeof text, "%zu", bytes);
    } else if (bytes >= 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
    } else {
        std::snprintf(text, sizeof text, "%.0f KiB", bytes / 1024.0);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // Seven runs: with three, the ratio of the largest rain swung by a factor of 1.8 on a
    // loaded machine.
    int repeat = 7;
    int stepsOverride = 0;
    std::string filter;
    bool runOurs = true;
    bool runPeer = true;
    bool fork = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--repeat") {
            repeat = std::max(1, std::atoi(value().c_str()));
        } else if (arg == "--steps") {
            stepsOverride = std::max(1, std::atoi(value().c_str()));
        } else if (arg == "--scene") {
            filter = value();
        } else if (arg == "--engine") {
            std::string engine = value();
            runOurs = engine == "ours";
            runPeer = engine == "peer";
        } else if (arg == "--no-fork") {
            fork = false;
        } else if (arg == "--sequential") {
            g_batchedContacts = false;
        } else if (arg == "--census") {
            g_censusEvery = std::max(1, std::atoi(value().c_str()));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--repeat N] [--steps N] [--scene SUBSTRING] [--engine ours|peer] "
                         "[--no-fork] [--sequential] [--census N]\n",
                         argv[0]);
            return 2;
        }
    }
#ifndef KX_HAVE_PEER
    runPeer = false;
    std::printf("peer engine not built in (Chipmunk2D 7 headers or library not found)\n");
#endif

    std::printf("Rigid-body engine vs Chipmunk2D 7, single-threaded, step 1/60 s, gravity (0, %.0f)\n",
                kGravityY);
    std::printf(
        "ours: %d velocity / %d position iterations%s, continuous collision on unless the scene says no CCD; "
        "peer: %d iterations, slop 0.005, bias 0.8^60 per second, no continuous collision; sleeping off "
        "in both; friction mixed alike, no restitution\n",
        kVelocityIterations, kPositionIterations,
        g_batchedContacts ? " (large islands' velocity iterations four constraints at a time)"
                          : " (one constraint at a time)",
        kPeerIterations);
    std::printf(
        "water: our buoyancy controller; for the peer the same buoyancy and drag are applied as impulses "
        "to bodies below the surface before each step (no allocation, only bodies that reach the water)\n");
    std::printf(
        "time: thread CPU time of one step; per run the median, mean and 99th percentile over its steps, "
        "then the median of each over %d runs per engine, the engines' runs interleaved; memory: peak "
        "heap bytes held, counted by interposed malloc in a fresh child process per run\n\n",
        repeat);

    std::printf("%-16s %6s %6s %5s | %-22s | %-22s | %-22s | %9s %9s | %6s %6s | %5s %5s | %s\n", "scene",
                "bodies", "joints", "steps", "median ms ours/peer", "mean ms ours/peer", "p99 ms ours/peer",
                "ours heap", "peer heap", "ours y", "peer y", "ours gap", "peer gap", "our state hash");

    // "0.123 0.456 0.27": our figure, the peer's and their ratio.
    auto column = [](bool haveOurs, double oursMs, bool havePeer, double peerMs) {
        char text[64];
        char o[16] = "-", p[16] = "-", r[16] = "-";
        if (haveOurs) std::snprintf(o, sizeof o, "%.3f", oursMs);
        if (havePeer) std::snprintf(p, sizeof p, "%.3f", peerMs);
        if (haveOurs && havePeer && peerMs > 0.0) std::snprintf(r, sizeof r, "%.2f", oursMs / peerMs);
        std::snprintf(text, sizeof text, "%7s %7s %6s", o, p, r);
        return std::string(text);
    };

    bool allOk = true;
    for (const SceneSpec& scene : AllScenes()) {
        if (!filter.empty() && scene.name.find(filter) == std::string::npos) continue;
        int steps = stepsOverride ? stepsOverride : scene.steps;
        std::vector<double> oursMedians, peerMedians, oursMeans, peerMeans, oursP99, peerP99;
        RunResult ours, peer;
        for (int r = 0; r < repeat; ++r) {
            // Alternate which engine goes first, so that neither always meets the same moment
            // of a changing machine load.
            for (int turn = 0; turn < 2; ++turn) {
                bool oursTurn = (turn == 0) == (r % 2 == 0);
                if (oursTurn && runOurs) {
                    RunResult result =
                        fork ? RunForked(Engine::Ours, scene, steps) : RunDirect(Engine::Ours, scene, steps);
                    allOk = allOk && result.ok;
                    if (result.ok) {
                        if (!oursMedians.empty() && result.stateHash != ours.stateHash) {
                            std::printf("!! %s: our runs differ\n", scene.name.c_str());
                            allOk = false;
                        }
                        oursMedians.push_back(result.medianStepMs);
                        oursMeans.push_back(result.meanStepMs);
                        oursP99.push_back(result.p99StepMs);
                        ours = result;
                    }
                }
                if (!oursTurn && runPeer) {
                    RunResult result =
                        fork ? RunForked(Engine::Peer, scene, steps) : RunDirect(Engine::Peer, scene, steps);
                    allOk = allOk && result.ok;
                    if (result.ok) {
                        peerMedians.push_back(result.medianStepMs);
                        peerMeans.push_back(result.meanStepMs);
                        peerP99.push_back(result.p99StepMs);
                        peer = result;
                    }
                }
            }
        }
        char oursY[16] = "-", peerY[16] = "-", oursGap[16] = "-", peerGap[16] = "-", hash[24] = "-";
        if (ours.ok) {
            std::snprintf(oursY, sizeof oursY, "%.2f", ours.meanHeight);
            std::snprintf(oursGap, sizeof oursGap, "%.3f", ours.maxHingeGap);
            std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(ours.stateHash));
        }
        if (peer.ok) {
            std::snprintf(peerY, sizeof peerY, "%.2f", peer.meanHeight);
            std::snprintf(peerGap, sizeof peerGap, "%.3f", peer.maxHingeGap);
        }
        const RunResult& shown = ours.ok ? ours : peer;
        std::printf("%-16s %6d %6d %5d | %s | %s | %s | %9s %9s | %6s %6s | %8s %8s | %s\n",
                    scene.name.c_str(), shown.bodies, shown.joints, steps,
                    column(ours.ok, Median(oursMedians), peer.ok, Median(peerMedians)).c_str(),
                    column(ours.ok, Median(oursMeans), peer.ok, Median(peerMeans)).c_str(),
                    column(ours.ok, Median(oursP99), peer.ok, Median(peerP99)).c_str(),
                    ours.ok ? Bytes(ours.peakHeapBytes).c_str() : "-",
                    peer.ok ? Bytes(peer.peakHeapBytes).c_str() : "-", oursY, peerY, oursGap, peerGap, hash);
        for (const RunResult* run : {&ours, &peer}) {
            if (run->ok && scene.linkLength > 0.0f && run->maxHingeGap > scene.linkLength) {
                std::printf(
                    "!! %s: %s chains came apart (a hinge gap of %.3f m, a link is %.3f m): "
                    "not like for like\n",
                    scene.name.c_str(), run == &ours ? "our" : "the peer's", run->maxHingeGap,
                    scene.linkLength);
            }
        }
        if (ours.ok && peer.ok && std::fabs(ours.totalMass - peer.totalMass) > 1e-3 * ours.totalMass) {
            std::printf("!! %s: total mass differs: ours %.3f, peer %.3f\n", scene.name.c_str(),
                        ours.totalMass, peer.totalMass);
        }
        std::fflush(stdout);
    }
    std::printf(
        "\nours/peer below 1 means our engine is faster; 'y' is the mean height of the dynamic bodies "
        "after the last step; 'gap' the largest distance between a hinge's two anchors at any step "
        "(a chain that comes apart does less work)\n");
    return allOk ? 0 : 1;
}
