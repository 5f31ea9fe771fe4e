#include "game/core/app_delegate.h"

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

bool isNotchFrame(const gx::GxSize& frame) {
    static const gx::GxSize kNotchFrames[] = {{2436, 1125}, {1792, 828}, {2688, 1242}};
    for (const gx::GxSize& notch : kNotchFrames)
        if (frame.width == notch.width && frame.height == notch.height) return true;
    return false;
}

}  // namespace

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
    // 1024 points wide; the height follows the frame's aspect ratio.
    const double height = frame.width > 0 ? frame.height / (frame.width / 1024.0) : 768.0;
    settings.designSize = gx::GxSize(1024.0f, static_cast<float>(height));
    settings.gameScale = settings.contentScale;
    settings.menuScale = settings.contentScale * 768.0f / settings.designSize.height;
    settings.hasNotch = isNotchFrame(frame);
    settings.framesPerSecond = frame.width == 960.0f ? 30 : 60;
    return settings;
}

AppDelegate::~AppDelegate() {
    Game::sharedGame()->cloud()->removeCloud();
}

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
    view->setDesignResolutionSize(settings.designSize.width, settings.designSize.height,
                                  gx::kResolutionNoBorder);

    Game* game = Game::sharedGame();
    game->gameScale = settings.gameScale;
    game->menuScale = settings.menuScale;
    GxLog("gameScale = %.2f, menuScale = %.2f, ratio = %.2f", game->gameScale, game->menuScale,
          settings.designSize.width / settings.designSize.height);
    game->hasNotch = settings.hasNotch;

    GxLog("FPS = %dfps", settings.framesPerSecond);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / settings.framesPerSecond);

    gx::GxTexture2D::PVRImagesHavePremultipliedAlpha(true);
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA8888);

    game->loadProgress();
    gx::GxScene* first = game->buildScene(kScreenMainMenu);
    director->runWithScene(first ? first : PlaceholderScene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    GxLog("ON_applicationDidEnterBackground");
    Game::sharedGame()->saveProgressAndCloud();
    // Whatever was changed (progress, settings) is on disk before the game may be killed.
    gx::GxUserDefault::flushPendingChanges();
    gx::GxDirector::sharedDirector()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    gx::GxDirector::sharedDirector()->startAnimation();
    GxLog("ON_applicationWillEnterForeground");
    Game::sharedGame()->cloud()->syncCloud();
}

void startServices() {
    Game* game = Game::sharedGame();
    game->preloadCommonEffects();
    game->cloud()->setupCloud();
    game->cloud()->syncCloud();
    game->gameKit()->authenticateLocalPlayer();
    game->controllers()->lookForControllers();
    game->countRateEvent();
}
