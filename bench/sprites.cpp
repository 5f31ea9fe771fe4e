// Sprites per second: N textured sprites moved and turned every frame and drawn through one
// sprite batch node, against the same sprites drawn by SDL's own GL ES 2 renderer on the same
// driver. Each frame ends with a one-pixel read-back so both sides pay for the finished frame.
// Usage: bench_sprites [sprites ...]   (default 1000 10000 50000)
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/director.h"
#include "engine/platform/eagl_view.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_batch_node.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_atlas.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSheet = 256;  // the texture: an 8 x 8 grid of 32 x 32 cells
constexpr int kCell = 32;
constexpr int kWarmup = 5;
constexpr int kFrames = 60;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

std::vector<unsigned char> sheetPixels() {
    std::vector<unsigned char> px(kSheet * kSheet * 4);
    for (int y = 0; y < kSheet; ++y) {
        for (int x = 0; x < kSheet; ++x) {
            unsigned char* p = &px[(y * kSheet + x) * 4];
            const int cx = x % kCell - kCell / 2, cy = y % kCell - kCell / 2;
            const bool inside = cx * cx + cy * cy < (kCell / 2) * (kCell / 2);
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>(255 - x);
            p[3] = inside ? 255 : 64;
        }
    }
    return px;
}

struct Motion {
    float x, y, vx, vy, angle, spin;
    int cell;
};

std::vector<Motion> motions(int n) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> ux(0, kWidth), uy(0, kHeight), uv(-3, 3), ua(0, 360);
    std::vector<Motion> m(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) m[i] = {ux(rng), uy(rng), uv(rng), uv(rng), ua(rng), uv(rng), i % 64};
    return m;
}

void step(Motion& m) {
    m.x += m.vx;
    m.y += m.vy;
    if (m.x < 0 || m.x > kWidth) m.vx = -m.vx;
    if (m.y < 0 || m.y > kHeight) m.vy = -m.vy;
    m.angle += m.spin;
}

// Seconds for kFrames frames of the engine's batch node.
double engineRound(gx::EAGLView* view, gx::GxNode* root, std::vector<gx::GxSprite*>& sprites,
                   std::vector<Motion>& m) {
    view->makeCurrent();
    gx::gxGLInvalidateStateCache();
    glViewport(0, 0, kWidth, kHeight);
    gx::mxGLMatrixMode(gx::MX_GL_PROJECTION);
    gx::mxGLLoadIdentity();
    gx::mxMat4 ortho;
    gx::mxGLMultMatrix(gx::mxMat4OrthographicProjection(&ortho, 0, kWidth, 0, kHeight, -1024, 1024));
    gx::mxGLMatrixMode(gx::MX_GL_MODELVIEW);
    gx::mxGLLoadIdentity();

    unsigned char pixel[4];
    Clock::time_point start;
    for (int frame = 0; frame < kWarmup + kFrames; ++frame) {
        if (frame == kWarmup) start = Clock::now();
        for (size_t i = 0; i < sprites.size(); ++i) {
            step(m[i]);
            sprites[i]->setPosition(gx::GxPoint(m[i].x, m[i].y));
            sprites[i]->setRotation(m[i].angle);
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds for kFrames frames of SDL's renderer.
double sdlRound(SDL_Renderer* renderer, SDL_Texture* texture, std::vector<Motion>& m) {
    unsigned char pixel[4];
    const SDL_Rect one{0, 0, 1, 1};
    Clock::time_point start;
    for (int frame = 0; frame < kWarmup + kFrames; ++frame) {
        if (frame == kWarmup) start = Clock::now();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (Motion& s : m) {
            step(s);
            const SDL_Rect src{(s.cell % 8) * kCell, (s.cell / 8) * kCell, kCell, kCell};
            // SDL's y axis points down; the engine's up. Mirror so both draw the same picture.
            const SDL_FRect dst{s.x - kCell / 2.0f, kHeight - s.y - kCell / 2.0f, kCell, kCell};
            SDL_RenderCopyExF(renderer, texture, &src, &dst, s.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, pixel, 4);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty()) counts = {1000, 10000, 50000};

    gx::EAGLView* view = gx::EAGLView::create("bench sprites", kWidth, kHeight);
    if (view == nullptr) {
        std::fprintf(stderr, "no GL surface for the engine\n");
        return 1;
    }
    const std::vector<unsigned char> pixels = sheetPixels();

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Window* sdlWindow =
        SDL_CreateWindow("bench sdl", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        sdlWindow != nullptr ? SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "no SDL renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    SDL_Texture* sdlTexture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSheet, kSheet);
    SDL_UpdateTexture(sdlTexture, nullptr, pixels.data(), kSheet * 4);
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);

    view->makeCurrent();
    std::printf("GL renderer: %s; SDL renderer: %s\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), info.name);
    std::printf("%8s %16s %16s %8s\n", "sprites", "engine sprite/s", "SDL sprite/s", "ratio");

    for (int n : counts) {
        view->makeCurrent();
        gx::gxGLInvalidateStateCache();
        auto* texture = new gx::GxTexture2D();
        texture->initWithData(pixels.data(), gx::kGxTexturePixelFormat_RGBA8888, kSheet, kSheet,
                              gx::GxSize(kSheet, kSheet));
        const int capped = std::min<int>(n, static_cast<int>(gx::GxTextureAtlas::kMaxQuads));
        gx::GxSpriteBatchNode* batch =
            gx::GxSpriteBatchNode::createWithTexture(texture, static_cast<uint32_t>(capped));
        batch->retain();
        // One batch holds at most 16384 quads; larger counts use several batch nodes.
        std::vector<gx::GxSpriteBatchNode*> batches{batch};
        for (int left = n - capped; left > 0; left -= static_cast<int>(gx::GxTextureAtlas::kMaxQuads)) {
            gx::GxSpriteBatchNode* more = gx::GxSpriteBatchNode::createWithTexture(
                texture, static_cast<uint32_t>(std::min<int>(left, gx::GxTextureAtlas::kMaxQuads)));
            more->retain();
            batches.push_back(more);
        }
        std::vector<Motion> engineMotion = motions(n), sdlMotion = motions(n);
        std::vector<gx::GxSprite*> sprites;
        for (int i = 0; i < n; ++i) {
            const Motion& m = engineMotion[static_cast<size_t>(i)];
            gx::GxSprite* s = gx::GxSprite::createWithTexture(
                texture, gx::GxRect((m.cell % 8) * kCell, (m.cell / 8) * kCell, kCell, kCell));
            batches[static_cast<size_t>(i) / gx::GxTextureAtlas::kMaxQuads]->addChild(s);
            sprites.push_back(s);
        }
        gx::GxPoolManager::sharedPoolManager()->pop();

        // A root visits the batch nodes in turn, as a scene would.
        gx::GxNode* root = gx::GxNode::create();
        root->retain();
        for (gx::GxSpriteBatchNode* b : batches) root->addChild(b);

        double engineBest = 1e30, sdlBest = 1e30;
        for (int round = 0; round < kRounds; ++round) {
            engineBest = std::min(engineBest, engineRound(view, root, sprites, engineMotion));
            sdlBest = std::min(sdlBest, sdlRound(renderer, sdlTexture, sdlMotion));
        }
        const double engineRate = n * kFrames / engineBest;
        const double sdlRate = n * kFrames / sdlBest;
        std::printf("%8d %16.0f %16.0f %8.2f\n", n, engineRate, sdlRate, engineRate / sdlRate);
        std::fflush(stdout);

        view->makeCurrent();
        root->release();
        for (gx::GxSpriteBatchNode* b : batches) b->release();
        texture->release();
    }

    SDL_DestroyTexture(sdlTexture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(sdlWindow);
    return 0;
}
