/*
 * A drawing fixture for screen tests. SetUp draws either through an offscreen window or a bare GL
 * context, points the director at a half-size view, installs the game's screens, and adds bridges
 * that record every outside call in `outside`. The director's clock is a counter that only
 * frames() moves, so time passes only by whole 60 Hz frames. Touches are given in design points
 * and mapped to the view's pixels; screenshots and pixel comparisons read back what the last frame
 * drew.
 */
#include "tests/game/screens/menu_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/array.h"
#include "engine/base/text_utils.h"
#include "engine/platform/device.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/render/draw_primitives.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_scene.h"
#include "game/core/localization.h"
#include "game/level/generic_level.h"
#include "game/level/level_host.h"
#include "game/level/level_scene.h"
#include "game/screens/screens.h"
#include "tests/game/level/level_fixture.h"
#include "tools/image_writer.h"

namespace kxtest {
namespace {

// Microseconds on the director's clock; frames() adds 16667 per frame and SetUp starts it at one
// second.
int64_t g_clockMicros = 0;

}  // namespace

// 512 by 384 pixels showing a 1024 by 768 design, so one design point covers half a pixel each
// way.
HalfScreenView::HalfScreenView() {
    setFrameSize(512, 384);
    setDesignResolutionSize(1024, 768, gx::kResolutionNoBorder);
}

void MenuTest::SetUp() {
    GameTest::SetUp();
    resetLocalization();
    ::setenv("KRULLEX4_RESOURCES", KX_RESOURCES_DIR, 1);
    // drawFrame reads pixels from whichever of `window` and `glContext` is set here; the other
    // stays null.
    if (drawsThroughWindow()) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window.reset(gx::EAGLView::create("krullex4", surfaceWidth(), surfaceHeight()));
        ASSERT_NE(window, nullptr);
    } else {
        glContext = std::make_unique<GlContext>(surfaceWidth(), surfaceHeight());
        ASSERT_TRUE(glContext->ok()) << glContext->error();
    }
    gx::GxDevice::setProfile(gx::GxDeviceProfile{});
    g_clockMicros = 1000000;
    // Splits the counter into seconds and microseconds: 1016667 becomes {1, 16667}.
    gx::gxSetTimeSource([] {
        return gx::GxTimeValue{g_clockMicros / 1000000, static_cast<int32_t>(g_clockMicros % 1000000)};
    });
    usesDirector = true;
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    // The window's view gets the same design resolution as HalfScreenView but at the window's own
    // surface size.
    if (window) {
        gx::GxEGLView* glView = gx::GxEGLView::sharedOpenGLView();
        glView->setFrameSize(static_cast<float>(surfaceWidth()), static_cast<float>(surfaceHeight()));
        glView->setDesignResolutionSize(1024, 768, gx::kResolutionNoBorder);
        director->setOpenGLView(glView);
    } else {
        director->setOpenGLView(&view);
    }
    director->setProjection(gx::GxDirector::kProjection2D);
    director->setContentScaleFactor(1);
    director->setAnimationInterval(1.0 / 60);
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths(
        {levels.path(), "GraphicsCommon", "GraphicsMedium", "FontsMedium"});

    Game* g = game();
    g->gameScale = 1;
    g->menuScale = 1;
    // The game owns the bridges; `cloud` and `controller` are borrowed pointers cast back to the
    // types just made.
    g->setCloudBridge(std::make_unique<RecordingCloud>(&outside));
    cloud = static_cast<RecordingCloud*>(g->cloud());
    g->setGameKitBridge(std::make_unique<RecordingGameCenter>(&outside));
    g->setControllerBridge(std::make_unique<PluggableController>());
    controller = static_cast<PluggableController*>(g->controllers());
    g->setVideoPlayer(std::make_unique<RecordingVideos>(&outside));
    installLevelRuntime(*g);
    installScreens(*g);
    // The age question comes up on every main menu until it is answered; most tests have
    // answered it already.
    defaults()->setBoolForKey("Krullex4_player_age_selected", true);
}

// The caches and the time source are global, so they are purged here to keep one test's textures,
// frames and clock from reaching the next.
void MenuTest::TearDown() {
    GameTest::TearDown();
    resetLocalization();
    gx::GxLabelBMFont::purgeCachedData();
    LevelHost::setCurrent(nullptr);
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    gx::GxTextureCache::purgeSharedTextureCache();
    gx::gxDrawFree();
    gx::GxShaderCache::purgeSharedShaderCache();
    gx::GxPoolManager::purgePoolManager();
    gx::gxSetTimeSource({});
    glContext.reset();
    window.reset();
}

void MenuTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        g_clockMicros += 16667;
        gx::GxDirector::sharedDirector()->mainLoop();
    }
}

namespace {

// Maps design points (origin bottom left) to the view's frame pixels (origin top left, half size):
// (100, 700) becomes (50, 34).
void sendTouch(gx::GxEGLViewProtocol& view,
               void (gx::GxEGLViewProtocol::*phase)(int, int[], float[], float[]), int id, float x, float y) {
    int ids[] = {id};
    float xs[] = {x / 2};
    float ys[] = {(768 - y) / 2};
    (view.*phase)(1, ids, xs, ys);
}

}  // namespace

void MenuTest::touchDown(float x, float y) {
    sendTouch(view, &gx::GxEGLViewProtocol::handleTouchesBegin, touchId, x, y);
}
void MenuTest::touchMove(float x, float y) {
    sendTouch(view, &gx::GxEGLViewProtocol::handleTouchesMove, touchId, x, y);
}
void MenuTest::touchUp(float x, float y) {
    sendTouch(view, &gx::GxEGLViewProtocol::handleTouchesEnd, touchId, x, y);
    // A new id for the next touch, so it is never taken as a move of the one just ended.
    ++touchId;
}

// A frame between down and up lets the scene handle the touch's start before its end.
void MenuTest::tap(float x, float y) {
    touchDown(x, y);
    frames(1);
    touchUp(x, y);
    frames(1);
}

// Taps the node's centre, turned into world space so parents' positions and scales count.
void MenuTest::tapNode(gx::GxNode* node) {
    ASSERT_NE(node, nullptr);
    const gx::GxSize size = node->getContentSize();
    tap(node->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2)));
}

void MenuTest::launch(gx::GxScene* scene) {
    ASSERT_NE(scene, nullptr);
    gx::GxDirector::sharedDirector()->runWithScene(scene);
    frames(1);
}

void MenuTest::show(gx::GxScene* scene) {
    ASSERT_NE(scene, nullptr);
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    // Without a running scene there is nothing to replace, so the first scene is run instead.
    if (!director->getRunningScene())
        director->runWithScene(scene);
    else
        director->replaceScene(scene);
    // Two frames are run so that each caller starts from a drawn scene.
    frames(2);
}

gx::GxScene* MenuTest::running() {
    return gx::GxDirector::sharedDirector()->getRunningScene();
}

gx::GxNode* MenuTest::firstChild() {
    gx::GxScene* scene = running();
    if (!scene || !scene->getChildren() || scene->getChildren()->count() == 0) return nullptr;
    return static_cast<gx::GxNode*>(scene->getChildren()->objectAtIndex(0));
}

gx::GxNode* MenuTest::find(int tag) {
    return Game::findNodeByTag(tag, running());
}

gx::GxNode* MenuTest::labelWithText(gx::GxNode* node, const std::string& text) {
    std::string drawn;
    if (auto* bm = dynamic_cast<gx::GxLabelBMFont*>(node)) drawn = bm->getString();
    if (auto* ttf = dynamic_cast<gx::GxLabelTTF*>(node)) drawn = ttf->getString();
    // A label whose text carries one trailing space also matches.
    if (!drawn.empty() && (drawn == text || drawn == text + " ")) return node;
    if (gx::GxArray* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            if (gx::GxNode* found = labelWithText(static_cast<gx::GxNode*>(children->objectAtIndex(i)), text))
                return found;
    return nullptr;
}

// Writes a flat level file and has the level built from a one-element recipe, so a level can be
// played without the generated bundle.
void MenuTest::provideLevel(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%02d.xml", number);
    levels.write(name, flatLevelXml());
    registerLevelClass(number, [](int n) -> Level* {
        LevelRecipe recipe;
        LevelRecipe::parse("b ground1", &recipe, nullptr);
        return new GenericLevel(n, recipe);
    });
}

std::vector<uint8_t> MenuTest::drawFrame() {
    frames(1);
    // The frame is drawn before reading, so the pixels are never those of an older frame.
    if (glContext) return glContext->readPixels();
    // The drawing framebuffer, which the window shows texel for pixel. (The offscreen video
    // driver keeps the window's own surface at its first size through resizes.)
    const int width = window->getWidth(), height = window->getHeight();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // Alignment 1 packs each row into exactly width times 4 bytes, as the vector is sized.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::string MenuTest::screenshot(const std::string& name) {
    const std::vector<uint8_t> glRows = drawFrame();
    kxtools::Pixels rows(glRows.size());
    const size_t stride = static_cast<size_t>(kPixelsWide) * 4;
    // GL returns the bottom row first; PNG wants the top first, so row y of the picture is GL row
    // kPixelsHigh - 1 - y.
    for (int y = 0; y < kPixelsHigh; ++y)
        std::copy_n(glRows.begin() + static_cast<std::ptrdiff_t>(stride * (kPixelsHigh - 1 - y)), stride,
                    rows.begin() + static_cast<std::ptrdiff_t>(stride * y));
    const std::string path = std::string(KX_ARTEFACTS_DIR) + "/screens/" + name + ".png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << kxtools::pngFile(kPixelsWide, kPixelsHigh, rows, false);
    return path;
}

// The share of pixels whose red, green or blue differs by more than 8; alpha is ignored. Frames of
// different size, or empty ones, count as wholly changed (1.0). Three changed pixels of twelve
// give 0.25.
double MenuTest::changedShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    size_t changed = 0;
    // The bound `i + 3 < a.size()` skips a final partial pixel, so no channel past the end is
    // read.
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(a[i + c] - b[i + c]) > 8) {
                ++changed;
                break;
            }
        }
    }
    return static_cast<double>(changed) / static_cast<double>(a.size() / 4);
}

}  // namespace kxtest
