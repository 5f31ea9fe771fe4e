/*
 * Turns the window's frame size into the launch settings, applies them at launch and again on
 * every resize, and handles the game's background and foreground steps. launchSettingsForFrame is
 * a pure calculation, so launch and resize derive the design size and menu scale in the same way.
 * Resizing re-applies only the design resolution, menu scale and notch flag, while the graphics
 * set and content scale chosen at launch stay. Progress is loaded before the first scene is built,
 * and the placeholder scene runs only when no main-menu builder gives a scene.
 */
#include "game/core/app_delegate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/files/file_utils.h"
#include "engine/base/files/user_default.h"
#include "engine/base/log.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/render/draw_primitives.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/scene.h"
#include "game/core/cloud_bridge.h"
#include "game/core/controller_bridge.h"
#include "game/core/game.h"
#include "game/core/game_kit_bridge.h"
#include "game/core/resolution.h"

using gx::GxLog;

namespace {

// The first scene until the main menu exists: a dark blue screen with a lighter panel and a
// bar in it, cut out with the scissor box so that nothing else of the renderer is needed.
class PlaceholderScene : public gx::GxScene {
public:
    static PlaceholderScene* create() {
        auto* scene = new PlaceholderScene();
        if (!scene->init()) {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

    // Each fill clears its own rectangle, so later fills paint over earlier ones. On a 1024 x 768
    // design the panel is 512 x 307.2 at (256, 230.4), and the bar is 409.6 x 76.8 at (307.2,
    // 345.6).
    void draw() override {
        gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
        const gx::GxSize size = view->getDesignResolutionSize();
        fill(view, 0, 0, size.width, size.height, 0.08f, 0.12f, 0.25f);
        fill(view, size.width * 0.25f, size.height * 0.3f, size.width * 0.5f, size.height * 0.4f, 0.95f,
             0.75f, 0.2f);
        fill(view, size.width * 0.3f, size.height * 0.45f, size.width * 0.4f, size.height * 0.1f, 0.8f, 0.25f,
             0.2f);
    }

private:
    static void fill(gx::GxEGLView* view, float x, float y, float w, float h, float r, float g, float b) {
        gx::gxClearRectInPoints(view, x, y, w, h, gx::gxColor4F{r, g, b, 1.0f});
    }
};

// The bars beside a design area narrower or wider than the window: the art's outline colour.
constexpr gx::gxColor4F kBorderColour{0x2b / 255.0f, 0x22 / 255.0f, 0x35 / 255.0f, 1.0f};

// Only exact width and height matches count, so the same sizes given in the other orientation,
// such as 1125 x 2436, are not treated as notched.
bool isNotchFrame(const gx::GxSize& frame) {
    static const gx::GxSize kNotchFrames[] = {{2436, 1125}, {1792, 828}, {2688, 1242}};
    for (const gx::GxSize& notch : kNotchFrames)
        if (frame.width == notch.width && frame.height == notch.height) return true;
    return false;
}

// Launch and resize both go through here, so the bars always get the same colour and the design
// size always comes with the policy chosen for the frame.
void applyDesignResolution(gx::GxEGLViewProtocol* view, const LaunchSettings& settings) {
    view->setBorderColor(kBorderColour);
    view->setDesignResolutionSize(settings.designSize.width, settings.designSize.height, settings.policy);
}

}  // namespace

// A 1000 x 1000 frame gives height 1024 and aspect 1.0. That is clamped to 4/3, so the height
// becomes 768 and the policy becomes show-all, which gives menuScale = contentScale x 768 / 768. A
// 1024 x 768 frame sits exactly on the 4:3 bound, so it keeps no-border. A zero width is treated
// as a 4:3 frame.
LaunchSettings launchSettingsForFrame(const gx::GxSize& frame) {
    LaunchSettings settings;
    settings.searchPaths.push_back("GraphicsCommon");
    if (frame.height > kResolutionMedium.size.height) {
        settings.searchPaths.push_back("GraphicsLarge");
        settings.searchPaths.push_back("FontsLarge");
        settings.contentScale = kResolutionLarge.scale;
    } else {
        settings.searchPaths.push_back("GraphicsMedium");
        settings.searchPaths.push_back("FontsMedium");
        settings.contentScale = kResolutionMedium.scale;
    }
    // 1024 points wide; the height follows the frame's aspect ratio within the shapes laid out for.
    double height = frame.width > 0 ? frame.height / (frame.width / 1024.0) : 768.0;
    const double aspect = 1024.0 / height;
    const double shown = std::clamp(aspect, kNarrowestAspect, kWidestAspect);
    // A shape on a bound (up to rounding) is in range.
    if (std::abs(shown - aspect) > 1e-9 * aspect) {
        height = 1024.0 / shown;
        settings.policy = gx::kResolutionShowAll;
    }
    settings.designSize = gx::GxSize(1024.0f, static_cast<float>(height));
    settings.gameScale = settings.contentScale;
    // For example, a design height of 472.6 with content scale 2 gives a menu scale of about 3.25.
    settings.menuScale = settings.contentScale * 768.0f / settings.designSize.height;
    settings.hasNotch = isNotchFrame(frame);
    settings.framesPerSecond = frame.width == 960.0f ? 30 : 60;
    return settings;
}

AppDelegate::~AppDelegate() {
    Game::sharedGame()->cloud()->removeCloud();
}

// The content scale, search paths and design resolution are all set before any scene is built, so
// the first scene loads from the chosen graphics set.
bool AppDelegate::applicationDidFinishLaunching() {
    GxLog("KRULLEX VERSION %s", kGameVersion);
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    const gx::GxSize frame = view->getFrameSize();

    const LaunchSettings settings = launchSettingsForFrame(frame);
    director->setContentScaleFactor(settings.contentScale);
    GxLog(settings.contentScale > 1.0f ? "Large Graphics!" : "Medium Graphics!");
    GxLog("Device resolution = %.2f x %.02f", frame.width, frame.height);
    GxLog("You're running in 64 bit");
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths(settings.searchPaths);
    applyDesignResolution(view, settings);

    Game* game = Game::sharedGame();
    game->gameScale = settings.gameScale;
    game->menuScale = settings.menuScale;
    GxLog("gameScale = %.2f, menuScale = %.2f, ratio = %.2f", game->gameScale, game->menuScale,
          settings.designSize.width / settings.designSize.height);
    game->hasNotch = settings.hasNotch;

    GxLog("FPS = %dfps", settings.framesPerSecond);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / settings.framesPerSecond);

    // These texture defaults must be in place before buildScene creates the first scene's
    // textures.
    gx::GxTexture2D::PVRImagesHavePremultipliedAlpha(true);
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA8888);

    game->loadProgress();
    gx::GxScene* first = game->buildScene(kScreenMainMenu);
    director->runWithScene(first ? first : PlaceholderScene::create());
    return true;
}

// Returns false without changing anything when there is no GL view or the frame has no area. The
// menu scale here is based on Game's current gameScale, not on the content scale of the new frame.
bool applyFrameLayout(const gx::GxSize& frame) {
    gx::GxEGLViewProtocol* view = gx::GxDirector::sharedDirector()->getOpenGLView();
    if (!view || frame.width <= 0 || frame.height <= 0) return false;
    const LaunchSettings settings = launchSettingsForFrame(frame);
    const gx::GxSize before = view->getDesignResolutionSize();
    applyDesignResolution(view, settings);
    Game* game = Game::sharedGame();
    // The sheets loaded at launch stay: the menu scale follows the height of the new design.
    game->menuScale = game->gameScale * 768.0f / settings.designSize.height;
    game->hasNotch = settings.hasNotch;
    const gx::GxSize after = view->getDesignResolutionSize();
    // Only the design size is compared. Going from 1024 x 768 to 2048 x 1536 gives the same 1024 x
    // 768 design, so this returns false even though the menu scale and notch flag were still
    // updated.
    return after.width != before.width || after.height != before.height;
}

void AppDelegate::applicationScreenSizeChanged(int width, int height) {
    const gx::GxSize frame(static_cast<float>(width), static_cast<float>(height));
    // The screen is laid out again only when the design size actually changed.
    if (!applyFrameLayout(frame)) return;
    GxLog("Device resolution = %.2f x %.02f", frame.width, frame.height);
    Game::sharedGame()->relayoutScreen();
}

void AppDelegate::applicationDidEnterBackground() {
    GxLog("ON_applicationDidEnterBackground");
    Game::sharedGame()->saveProgressAndCloud();
    // Whatever was changed (progress, settings) is on disk before the game may be killed.
    gx::GxUserDefault::flushPendingChanges();
    gx::GxDirector::sharedDirector()->stopAnimation();
}

// Drawing restarts before the cloud sync, which may refresh the menu screens.
void AppDelegate::applicationWillEnterForeground() {
    gx::GxDirector::sharedDirector()->startAnimation();
    GxLog("ON_applicationWillEnterForeground");
    Game::sharedGame()->cloud()->syncCloud();
}

// The cloud mirror is set up before its first sync. Each service goes through the bridge currently
// installed on Game, so with the default bridges these calls do nothing.
void startServices() {
    Game* game = Game::sharedGame();
    game->preloadCommonEffects();
    game->cloud()->setupCloud();
    game->cloud()->syncCloud();
    game->gameKit()->authenticateLocalPlayer();
    game->controllers()->lookForControllers();
    game->countRateEvent();
}
