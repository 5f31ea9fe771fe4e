#include "game/app_delegate.h"

#include <GLES2/gl2.h>

#include "engine/base/files/file_utils.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace {

// The placeholder first scene: a dark blue screen with a lighter panel and a bar in it,
// cut out with the scissor box so that nothing else of the renderer is needed.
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
        const GLboolean scissorWasOn = glIsEnabled(GL_SCISSOR_TEST);
        glEnable(GL_SCISSOR_TEST);
        fill(view, 0, 0, size.width, size.height, 0.08f, 0.12f, 0.25f);
        fill(view, size.width * 0.25f, size.height * 0.3f, size.width * 0.5f, size.height * 0.4f, 0.95f,
             0.75f, 0.2f);
        fill(view, size.width * 0.3f, size.height * 0.45f, size.width * 0.4f, size.height * 0.1f, 0.8f, 0.25f,
             0.2f);
        if (!scissorWasOn) glDisable(GL_SCISSOR_TEST);
    }

private:
    static void fill(gx::GxEGLView* view, float x, float y, float w, float h, float r, float g, float b) {
        view->setScissorInPoints(x, y, w, h);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
    director->setOpenGLView(view);

    const gx::GxSize frame = view->getFrameSize();
    // Screens taller than 768 pixels take the double-resolution artwork.
    const bool large = frame.height > 768.0f;
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths(
        {"GraphicsCommon", large ? "GraphicsLarge" : "GraphicsMedium", large ? "FontsLarge" : "FontsMedium"});
    director->setContentScaleFactor(large ? 2.0f : 1.0f);

    // 1024 points wide; the height follows the screen's aspect ratio.
    view->setDesignResolutionSize(1024.0f, 1024.0f * frame.height / frame.width, gx::kResolutionNoBorder);
    director->setAnimationInterval(frame.width == 960.0f ? 1.0 / 30 : 1.0 / 60);
    director->runWithScene(PlaceholderScene::create());

    // The placeholder sounds are written next to the binary by the build; without a sound
    // device the audio engine is simply not functioning and these calls do nothing.
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->playBackgroundMusic("menu.aifc", true);
    audio->playEffect("start.caf");
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    gx::GxDirector::sharedDirector()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    gx::GxDirector::sharedDirector()->startAnimation();
}
