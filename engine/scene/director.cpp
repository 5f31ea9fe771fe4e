/*
 * Runs the engine's frame loop through one shared director, made on the first sharedDirector call,
 * which owns the scheduler, action manager, touch and keypad dispatchers and accelerometer and
 * keeps a stack of scenes. Each mainLoop call draws one frame: drawScene measures the time since
 * the last frame, ticks the scheduler unless paused, clears, swaps in a scene queued by
 * runWithScene or replaceScene, visits the running scene and the statistics labels, and swaps
 * buffers. end only raises a flag; the next mainLoop tears everything down, purges the shared
 * caches and releases the director itself.
 */
#include "engine/scene/director.h"

#include <GLES2/gl2.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "engine/base/array.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/configuration.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/files/user_default.h"
#include "engine/base/input/accelerometer.h"
#include "engine/base/input/keypad_dispatcher.h"
#include "engine/base/input/touch.h"
#include "engine/base/input/touch_dispatcher.h"
#include "engine/base/notification_center.h"
#include "engine/base/scheduler.h"
#include "engine/scene/actions/action_manager.h"
#include "engine/scene/actions/animation_cache.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/labels/fps_image.h"
#include "engine/scene/labels/label_atlas.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/render/draw_primitives.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/gpu_info.h"
#include "engine/scene/render/image.h"
#include "engine/scene/render/mat4.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_scene.h"

namespace gx {

// Shown by the draws label and set back to zero by each showStats call, so the figure shown is per
// frame.
unsigned long gxDrawCallCount = 0;

namespace {

GxDirector* s_sharedDirector = nullptr;
// Null until set; when set, it is told the new interval in seconds each time the animation starts.
GxDirector::AnimationIntervalSink s_animationIntervalSink = nullptr;

// What touches use to read their positions in GL coordinates.
GxPoint touchPointToGL(const GxPoint& point) {
    return GxDirector::sharedDirector()->convertToGL(point);
}

// Transition scenes take over the exit and enter calls of the scenes they swap.
bool isTransitionScene(GxScene* scene) {
    return dynamic_cast<GxTransitionScene*>(scene) != nullptr;
}

// A negative microsecond part is absorbed by the sum: from 5 s 900000 us to 6 s 100000 us gives 1
// + (-0.8) = 0.2 s.
float secondsBetween(const GxTimeValue& from, const GxTimeValue& to) {
    return static_cast<float>(to.tv_sec - from.tv_sec) +
           static_cast<float>(to.tv_usec - from.tv_usec) / 1000000.0f;
}

}  // namespace

GxDirector* GxDirector::sharedDirector() {
    if (!s_sharedDirector) {
        // init always returns true, so its result is not checked.
        s_sharedDirector = new GxDisplayLinkDirector();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

bool GxDirector::hasSharedDirector() {
    return s_sharedDirector != nullptr;
}

GxDirector::GxDirector() = default;

void GxDirector::setAnimationIntervalSink(AnimationIntervalSink sink) {
    s_animationIntervalSink = sink;
}

GxDirector::AnimationIntervalSink GxDirector::getAnimationIntervalSink() {
    return s_animationIntervalSink;
}

bool GxDirector::init() {
    // Touches convert through the director from now on; the foundation cannot call up to it.
    GxTouch::setConvertToGL(&touchPointToGL);
    setDefaultValues();
    runningScene_ = nullptr;
    nextScene_ = nullptr;
    scenesStack_ = new GxArray();
    scenesStack_->initWithCapacity(15);
    accumDt_ = 0.0f;
    frameRate_ = 0.0f;
    totalFrames_ = frames_ = 0;
    lastUpdate_ = GxTimeValue{};
    paused_ = false;
    purgeDirectorInNextLoop_ = false;
    winSizeInPoints_ = GxSize();
    openGLView_ = nullptr;
    contentScaleFactor_ = 1.0f;

    scheduler_ = new GxScheduler();
    actionManager_ = new GxActionManager();
    // Actions step before every other update.
    scheduler_->scheduleUpdateForTarget(actionManager_, INT_MIN, false);
    touchDispatcher_ = new GxTouchDispatcher();
    touchDispatcher_->init();
    keypadDispatcher_ = new GxKeypadDispatcher();
    accelerometer_ = new GxAccelerometer();

    // Pushed once for the director's life; the destructor pops it.
    GxPoolManager::sharedPoolManager()->push();
    return true;
}

GxDirector::~GxDirector() {
    releaseStatsLabels();
    if (runningScene_) runningScene_->release();
    runningScene_ = nullptr;
    if (scenesStack_) scenesStack_->release();
    scenesStack_ = nullptr;
    if (scheduler_) scheduler_->release();
    if (actionManager_) actionManager_->release();
    if (touchDispatcher_) touchDispatcher_->release();
    if (keypadDispatcher_) keypadDispatcher_->release();
    // The accelerometer is deleted rather than released: the director owns it outright, as
    // setAccelerometer shows.
    delete accelerometer_;

    GxPoolManager::sharedPoolManager()->pop();
    GxPoolManager::purgePoolManager();
    if (s_sharedDirector == this) s_sharedDirector = nullptr;
}

uint32_t GxDirector::getClassTypeInfo() {
    static const uint32_t id = gxTypeNameHash(typeid(*this).name());
    return id;
}

void GxDirector::setDefaultValues() {
    GxConfiguration* conf = GxConfiguration::sharedConfiguration();

    const double fps = conf->getNumber("gx.fps", 60.0);
    // Both intervals start equal, so a resume before any pause restores the configured rate. With
    // the default 60 the interval is about 0.0167 s.
    animationInterval_ = oldAnimationInterval_ = 1.0 / fps;
    displayStats_ = conf->getBool("gx.display_fps", false);

    const char* projection = conf->getCString("gx.gl.projection", "3d");
    // An unrecognised string leaves projection_ as it was; the same holds for the pixel format
    // below, which leaves the texture default untouched.
    if (std::strcmp(projection, "3d") == 0)
        projection_ = kProjection3D;
    else if (std::strcmp(projection, "2d") == 0)
        projection_ = kProjection2D;
    else if (std::strcmp(projection, "custom") == 0)
        projection_ = kProjectionCustom;

    const char* pixelFormat = conf->getCString("gx.texture.pixel_format_for_png", "rgba8888");
    if (std::strcmp(pixelFormat, "rgba8888") == 0)
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormat_RGBA8888);
    else if (std::strcmp(pixelFormat, "rgba4444") == 0)
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormat_RGBA4444);
    else if (std::strcmp(pixelFormat, "rgba5551") == 0)
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormat_RGB5A1);

    GxTexture2D::PVRImagesHavePremultipliedAlpha(
        conf->getBool("gx.texture.pvrv2_has_alpha_premultiplied", false));
}

void GxDirector::setScheduler(GxScheduler* scheduler) {
    gxRetainAssign(scheduler_, scheduler);
}

void GxDirector::setActionManager(GxActionManager* actionManager) {
    gxRetainAssign(actionManager_, actionManager);
}

void GxDirector::setTouchDispatcher(GxTouchDispatcher* touchDispatcher) {
    gxRetainAssign(touchDispatcher_, touchDispatcher);
}

void GxDirector::setKeypadDispatcher(GxKeypadDispatcher* keypadDispatcher) {
    gxRetainAssign(keypadDispatcher_, keypadDispatcher);
}

void GxDirector::setAccelerometer(GxAccelerometer* accelerometer) {
    // The director takes ownership: the old accelerometer is deleted unless the same one is passed
    // in again.
    if (accelerometer_ != accelerometer) delete accelerometer_;
    accelerometer_ = accelerometer;
}

void GxDirector::end() {
    // Teardown waits for the next mainLoop, so the frame in progress finishes with everything
    // still alive.
    purgeDirectorInNextLoop_ = true;
}

namespace {

const char* const kFPSTextureKey = "gx_fps_images";

}  // namespace

void GxDirector::releaseStatsLabels() {
    // Each label is nulled after its release, so this can run from both purgeDirector and the
    // destructor without releasing twice.
    for (GxNode** label : {&fpsLabel_, &spfLabel_, &drawsLabel_}) {
        if (*label) (*label)->release();
        *label = nullptr;
    }
}

void GxDirector::purgeDirector() {
    // Unscheduling comes first so no timer or update runs against the scenes and caches being torn
    // down below.
    scheduler_->unscheduleAll();
    // Nodes with running actions keep the action manager and are kept by it; a scene that was
    // built but never shown (one waiting in a transition) would otherwise outlive the director.
    actionManager_->removeAllActions();
    touchDispatcher_->removeAllDelegates();

    if (runningScene_) {
        // The running scene gets the same exit sequence setNextScene gives an outgoing scene, plus
        // cleanup.
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        runningScene_->cleanup();
        runningScene_->release();
    }
    runningScene_ = nullptr;
    nextScene_ = nullptr;
    scenesStack_->removeAllObjects();

    // With invalid_ set, a later mainLoop would draw nothing.
    stopAnimation();
    releaseStatsLabels();
    GxLabelBMFont::purgeCachedData();

    gxDrawFree();
    GxAnimationCache::purgeSharedAnimationCache();
    GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    GxTextureCache::purgeSharedTextureCache();
    GxShaderCache::purgeSharedShaderCache();
    GxFileUtils::purgeFileUtils();
    GxConfiguration::purgeConfiguration();
    GxUserDefault::purgeSharedUserDefault();
    GxNotificationCenter::purgeNotificationCenter();
    // The shaders and textures the cache may name were just purged, so the cached GL state no
    // longer holds.
    gxGLInvalidateStateCache();

    if (openGLView_) openGLView_->end();
    openGLView_ = nullptr;

    // The last reference: this runs the destructor.
    release();
}

void GxDirector::runWithScene(GxScene* scene) {
    // No scene is running yet, so none is owed a cleanup; the scene only becomes running at the
    // next drawScene.
    sendCleanupToScene_ = false;
    scenesStack_->addObject(scene);
    nextScene_ = scene;
    startAnimation();
}

void GxDirector::replaceScene(GxScene* scene) {
    // Replacing with nothing started would index an empty stack; start the scene instead.
    if (scenesStack_->count() == 0) {
        runWithScene(scene);
        return;
    }
    sendCleanupToScene_ = true;
    // Only the top of the stack changes. Two replacements before one frame leave just the last
    // scene queued; the first is never entered.
    scenesStack_->replaceObjectAtIndex(scenesStack_->count() - 1, scene);
    nextScene_ = scene;
}

void GxDirector::pause() {
    if (paused_) return;
    oldAnimationInterval_ = animationInterval_;
    // A paused game still draws, at 4 frames per second.
    setAnimationInterval(1.0 / 4.0);
    paused_ = true;
}

void GxDirector::resume() {
    if (!paused_) return;
    setAnimationInterval(oldAnimationInterval_);
    // The clock restarts so the time spent paused never reaches the scheduler as one long delta.
    gxTimeOfDay(&lastUpdate_);
    paused_ = false;
    deltaTime_ = 0.0f;
}

void GxDirector::setOpenGLView(GxEGLViewProtocol* view) {
    if (view == openGLView_) return;
    GxConfiguration* conf = GxConfiguration::sharedConfiguration();
    // GPU information is gathered for each new view, before its statistics labels and GL defaults
    // are set up.
    conf->gatherGPUInfo(gxReadGPUInfo());
    conf->dumpInfo();

    openGLView_ = view;
    // A null view leaves a zero size, which convertToGL treats as nothing to map onto.
    winSizeInPoints_ = view ? view->getDesignResolutionSize() : GxSize();
    createStatsLabel();
    if (openGLView_) setGLDefaultValues();

    if (openGLView_) {
        openGLView_->setTouchDelegate(touchDispatcher_);
        touchDispatcher_->setDispatchEvents(true);
    }
}

GxSize GxDirector::getWinSizeInPixels() const {
    // 480 by 320 points at a factor of 2 give 960 by 640 pixels.
    return GxSize(winSizeInPoints_.width * contentScaleFactor_,
                  winSizeInPoints_.height * contentScaleFactor_);
}

void GxDirector::setContentScaleFactor(float scaleFactor) {
    if (scaleFactor == contentScaleFactor_) return;
    contentScaleFactor_ = scaleFactor;
    // The labels are rebuilt for the new scale.
    createStatsLabel();
}

GxPoint GxDirector::convertToGL(const GxPoint& point) {
    const GxSize design = openGLView_ ? openGLView_->getDesignResolutionSize() : winSizeInPoints_;
    // With no design area there is nothing to map onto; dividing by it would give NaN.
    if (design.width == 0.0f || design.height == 0.0f) return point;

    mxMat4 projection, modelView, transform, inverse;
    mxGLGetMatrix(MX_GL_PROJECTION, &projection);
    mxGLGetMatrix(MX_GL_MODELVIEW, &modelView);
    mxMat4Multiply(&transform, &projection, &modelView);
    // Without an inverse there is no GL point to give; the view point is the least wrong.
    if (!mxMat4Inverse(&inverse, &transform)) return point;

    // The depth, in normalised coordinates, that the model-space origin projects to; the point is
    // unprojected at that depth.
    const float zClip = transform.mat[14] / transform.mat[15];
    mxVec3 clip, glPoint;
    // View points run y down in design units. On a 480 by 320 design, (240, 160) maps to (0, 0),
    // the centre, and (0, 0) maps to (-1, 1), the top left.
    mxVec3Fill(&clip, 2.0f * point.x / design.width - 1.0f, 1.0f - 2.0f * point.y / design.height, zClip);
    mxVec3TransformCoord(&glPoint, &clip, &inverse);
    return GxPoint(glPoint.x, glPoint.y);
}

void GxDirector::drawScene() {
    // Measured first, so the tick, the statistics and the next frame all use this frame's delta.
    calculateDeltaTime();
    // The tick runs before the clear and before a pending scene switch, so a scene replaced
    // during the tick is the one drawn in this very frame.
    if (!paused_) scheduler_->update(deltaTime_);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (openGLView_) openGLView_->clearBorders();

    if (nextScene_) setNextScene();

    // Pushed and popped around the visits, so no transform a scene leaves behind reaches the next
    // frame.
    mxGLPushMatrix();
    if (runningScene_) runningScene_->visit();
    if (displayStats_) showStats();
    mxGLPopMatrix();

    ++totalFrames_;
    if (openGLView_) openGLView_->swapBuffers();

    if (displayStats_) {
        GxTimeValue now;
        gxTimeOfDay(&now);
        // Measured from this frame's start to after the swap, so it is the frame's own work time
        // rather than the gap between frames.
        secondsPerFrame_ = secondsBetween(lastUpdate_, now);
    }
}

void GxDirector::calculateDeltaTime() {
    GxTimeValue now;
    gxTimeOfDay(&now);
    deltaTime_ = secondsBetween(lastUpdate_, now);
    // A clock set back would give a negative delta; it is treated as no time passed.
    if (deltaTime_ < 0.0f) deltaTime_ = 0.0f;
    lastUpdate_ = now;
}

void GxDirector::setNextScene() {
    // A transition replaced before its hand-over (a transition or a scene made while it ran)
    // ends at once, and its incoming scene is the running scene that the new one replaces.
    // Left running inside the new one, it would never be cleaned up, and its animation's
    // callbacks would keep it and both its scenes alive.
    auto* cut = dynamic_cast<GxTransitionScene*>(runningScene_);
    // The normal hand-over, where the transition replaces itself with its own incoming scene, does
    // not take this path.
    if (cut && nextScene_ != cut->getInScene()) {
        GxScene* incoming = cut->getInScene();
        // Retained before the transition ends and loses the director's reference, so the incoming
        // scene survives; this retain becomes the running-scene reference released below.
        incoming->retain();
        cut->endAtOnce();
        cut->release();
        runningScene_ = incoming;
    }

    // Taken after any cut, so a transition that was cut counts as its plain incoming scene.
    const bool runningIsTransition = runningScene_ && isTransitionScene(runningScene_);
    const bool newIsTransition = isTransitionScene(nextScene_);

    // A new transition takes over the outgoing scene's exit calls, so the director sends them only
    // when the new scene is not a transition.
    if (!newIsTransition && runningScene_) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        // Only after replaceScene; runWithScene clears the flag.
        if (sendCleanupToScene_) runningScene_->cleanup();
    }

    if (runningScene_) runningScene_->release();
    runningScene_ = nextScene_;
    if (runningScene_) runningScene_->retain();
    nextScene_ = nullptr;

    // After a transition, its incoming scene was already entered by the transition, so the
    // director does not enter it again.
    if (!runningIsTransition && runningScene_) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void GxDirector::showStats() {
    ++frames_;
    accumDt_ += deltaTime_;
    if (displayStats_ && hasStatsLabels()) {
        // The texts ("%.3f" seconds per frame, "%.1f" frames per second, "%4lu" draw
        // calls) are refreshed at most twice a second; the labels are drawn every frame.
        if (accumDt_ > 0.5f) {
            // snprintf: a draw count wider than the buffer is cut, never written past it.
            char fpsText[10];
            std::snprintf(fpsText, sizeof fpsText, "%.3f", secondsPerFrame_);
            static_cast<GxLabelAtlas*>(spfLabel_)->setString(fpsText);
            // 30 frames over 0.51 s give about 58.8 frames per second.
            frameRate_ = static_cast<float>(frames_) / accumDt_;
            frames_ = 0;
            accumDt_ = 0.0f;
            std::snprintf(fpsText, sizeof fpsText, "%.1f", frameRate_);
            static_cast<GxLabelAtlas*>(fpsLabel_)->setString(fpsText);
            std::snprintf(fpsText, sizeof fpsText, "%4lu", gxDrawCallCount);
            static_cast<GxLabelAtlas*>(drawsLabel_)->setString(fpsText);
        }
        drawsLabel_->visit();
        fpsLabel_->visit();
        spfLabel_->visit();
    }
    gxDrawCallCount = 0;
}

void GxDirector::createStatsLabel() {
    // Existing labels and their cached texture are dropped first, so the rebuild loads the texture
    // again under the current settings.
    if (fpsLabel_ && spfLabel_) {
        releaseStatsLabels();
        GxTextureCache::sharedTextureCache()->removeTextureForKey(kFPSTextureKey);
        GxFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    // The labels need a current GL context for their texture and shader; a view without
    // one (headless runs) gets no statistics.
    if (!glGetString(GL_VERSION)) return;

    const GxTexturePixelFormat savedFormat = GxTexture2D::defaultAlphaPixelFormat();
    // The labels' texture is made as RGBA4444; the saved default is put back on every path below.
    GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormat_RGBA4444);

    auto* image = new GxImage();
    GxTexture2D* texture = nullptr;
    if (image->initWithImageData(gxFPSImage(), static_cast<int>(gxFPSImageLength())))
        texture = GxTextureCache::sharedTextureCache()->addUIImage(image, kFPSTextureKey);
    image->release();
    if (!texture) {
        GxTexture2D::setDefaultAlphaPixelFormat(savedFormat);
        return;
    }

    // On a design 640 high the labels are drawn at scale 2; with no view they stay at 1.
    const float factor = openGLView_ ? openGLView_->getDesignResolutionSize().height / 320.0f : 1.0f;
    auto makeLabel = [&](const char* text) -> GxNode* {
        auto* label = new GxLabelAtlas();
        label->setIgnoreContentScaleFactor(true);
        if (!label->initWithString(text, texture, 12, 32, '.')) {
            // A label that fails to initialise is released and left null; the positioning below
            // skips null labels.
            label->release();
            return nullptr;
        }
        label->setScale(factor);
        return label;
    };
    fpsLabel_ = makeLabel("00.0");
    spfLabel_ = makeLabel("0.000");
    drawsLabel_ = makeLabel("000");

    GxTexture2D::setDefaultAlphaPixelFormat(savedFormat);

    const GxPoint origin = openGLView_ ? openGLView_->getVisibleOrigin() : GxPoint(0, 0);
    // The labels stack at the bottom left of the visible area: fps at the origin, seconds per
    // frame 17 units up and draws 34 up, each scaled by the factor.
    if (drawsLabel_) drawsLabel_->setPosition(GxPoint(origin.x, origin.y + 34 * factor));
    if (spfLabel_) spfLabel_->setPosition(GxPoint(origin.x, origin.y + 17 * factor));
    if (fpsLabel_) fpsLabel_->setPosition(origin);
}

void GxDirector::setGLDefaultValues() {
    // The blend function expects colours with premultiplied alpha; depth testing stays off for 2D
    // drawing.
    gxGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    setProjection(projection_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void GxDirector::setProjection(int projection) {
    const GxSize size = winSizeInPoints_;
    // The viewport covers the whole window in points whichever projection follows.
    if (openGLView_) openGLView_->setViewPortInPoints(0, 0, size.width, size.height);

    switch (projection) {
        case kProjection2D: {
            mxGLMatrixMode(MX_GL_PROJECTION);
            mxGLLoadIdentity();
            mxMat4 ortho;
            mxMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1024, 1024);
            mxGLMultMatrix(&ortho);
            mxGLMatrixMode(MX_GL_MODELVIEW);
            mxGLLoadIdentity();
            break;
        }
        case kProjection3D: {
            // For a window 320 high, zEye is about 276.7 and the far plane about 553.3; the eye
            // sits over the window's centre looking down at z = 0.
            const float zEye = size.height / 1.1566f;
            mxMat4 perspective, lookAt;
            mxGLMatrixMode(MX_GL_PROJECTION);
            mxGLLoadIdentity();
            mxMat4PerspectiveProjection(&perspective, 60, size.width / size.height, 0.1f, zEye * 2);
            mxGLMultMatrix(&perspective);

            mxGLMatrixMode(MX_GL_MODELVIEW);
            mxGLLoadIdentity();
            mxVec3 eye, center, up;
            mxVec3Fill(&eye, size.width / 2, size.height / 2, zEye);
            mxVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
            mxVec3Fill(&up, 0.0f, 1.0f, 0.0f);
            mxMat4LookAt(&lookAt, &eye, &center, &up);
            mxGLMultMatrix(&lookAt);
            break;
        }
        default:
            // Custom: a projection delegate would set the matrices; none is ever installed.
            break;
    }
    // Stored even for the custom case, which sets no matrices.
    projection_ = projection;
}

void GxDisplayLinkDirector::mainLoop() {
    if (purgeDirectorInNextLoop_) {
        purgeDirectorInNextLoop_ = false;
        // Returns at once: purgeDirector ends with the last release, so the director no longer
        // exists and no member may be touched.
        purgeDirector();
        return;
    }
    // A stopped director neither draws nor pops the pool.
    if (invalid_) return;
    drawScene();
    GxPoolManager::sharedPoolManager()->pop();
}

void GxDisplayLinkDirector::setAnimationInterval(double interval) {
    animationInterval_ = interval;
    // Only a running animation is restarted; a stopped one keeps the new interval for its next
    // start.
    if (!invalid_) {
        stopAnimation();
        startAnimation();
    }
}

void GxDisplayLinkDirector::startAnimation() {
    // The clock restarts so the first delta after a start leaves out the time the animation was
    // stopped.
    gxTimeOfDay(&lastUpdate_);
    invalid_ = false;
    // Without an application there is no display link to retune; the director still runs
    // when something else calls its main loop.
    if (s_animationIntervalSink) s_animationIntervalSink(animationInterval_);
}

void GxDisplayLinkDirector::stopAnimation() {
    // Only flags the director; the sink is not told, and mainLoop draws nothing until
    // startAnimation runs.
    invalid_ = true;
}

}  // namespace gx
