// The director: the process-wide conductor of the engine. It owns the scheduler, the
// action manager, the touch and keypad dispatchers and the accelerometer front; it holds the
// running scene and the scene stack; once per frame it measures the frame time, ticks the
// scheduler, switches to a pending scene, draws the running scene with the current
// projection and drains the autorelease pool. GxDisplayLinkDirector is the concrete
// director that the frame driver (engine/platform) calls once per frame.
#pragma once

#include <cstdint>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/base/text_utils.h"

namespace gx {

class GxAccelerometer;
class GxActionManager;
class GxArray;
class GxEGLViewProtocol;
class GxKeypadDispatcher;
class GxNode;
class GxScene;
class GxScheduler;
class GxTouchDispatcher;

// Draw calls issued since the statistics last looked; every drawing operation adds one per
// GL draw call.
extern unsigned long gxDrawCallCount;

class GxDirector : public GxObject {
public:
    enum Projection { kProjection2D = 0, kProjection3D = 1, kProjectionCustom = 2 };

    // Where a new animation interval goes once the animation starts: the application installs
    // the sink that retunes its display link. Without one the director runs on whoever calls
    // its main loop. Null removes the sink.
    using AnimationIntervalSink = void (*)(double interval);
    static void setAnimationIntervalSink(AnimationIntervalSink sink);
    static AnimationIntervalSink getAnimationIntervalSink();

    // The one director, created and initialised on first use.
    static GxDirector* sharedDirector();
    // True while a director exists (asking does not create one).
    static bool hasSharedDirector();

    ~GxDirector() override;

    virtual bool init();
    // A 32-bit hash of the director's run-time type name, computed once.
    virtual uint32_t getClassTypeInfo();
    virtual void setAnimationInterval(double interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    virtual GxScheduler* getScheduler() { return scheduler_; }
    virtual void setScheduler(GxScheduler* scheduler);
    virtual GxActionManager* getActionManager() { return actionManager_; }
    virtual void setActionManager(GxActionManager* actionManager);
    virtual GxTouchDispatcher* getTouchDispatcher() { return touchDispatcher_; }
    virtual void setTouchDispatcher(GxTouchDispatcher* touchDispatcher);
    virtual GxKeypadDispatcher* getKeypadDispatcher() { return keypadDispatcher_; }
    virtual void setKeypadDispatcher(GxKeypadDispatcher* keypadDispatcher);
    virtual GxAccelerometer* getAccelerometer() { return accelerometer_; }
    virtual void setAccelerometer(GxAccelerometer* accelerometer);
    virtual float getDeltaTime() const { return deltaTime_; }

    // Reads the engine's configuration keys (frame rate, statistics, projection, texture
    // defaults).
    void setDefaultValues();

    // The next main loop purges the director instead of drawing.
    void end();
    void purgeDirector();

    // Starts the first scene and the animation.
    void runWithScene(GxScene* scene);
    // Replaces the current scene at the next drawing; with no scene started yet it starts
    // this one instead.
    void replaceScene(GxScene* scene);

    // Keeps drawing at 4 frames per second but stops the scheduler.
    void pause();
    void resume();

    // Installs the GL view. The director does not own the view: a view replaced by another
    // stays alive for whoever made it.
    void setOpenGLView(GxEGLViewProtocol* view);
    GxEGLViewProtocol* getOpenGLView() const { return openGLView_; }

    GxSize getWinSize() const { return winSizeInPoints_; }
    GxSize getWinSizeInPixels() const;
    // Written by the GL view whenever its design resolution changes.
    void setWinSizeInPoints(const GxSize& size) { winSizeInPoints_ = size; }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float scaleFactor);

    // A point in view coordinates (origin top left, design units) in GL coordinates.
    GxPoint convertToGL(const GxPoint& point);

    void drawScene();
    void calculateDeltaTime();
    void setNextScene();
    void showStats();
    void createStatsLabel();
    void setGLDefaultValues();
    void setProjection(int projection);

    GxScene* getRunningScene() const { return runningScene_; }
    GxScene* getNextScene() const { return nextScene_; }
    GxArray* getScenesStack() const { return scenesStack_; }
    bool isPaused() const { return paused_; }
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }
    uint32_t getTotalFrames() const { return totalFrames_; }
    double getAnimationInterval() const { return animationInterval_; }
    int getProjection() const { return projection_; }
    bool isDisplayStats() const { return displayStats_; }
    void setDisplayStats(bool displayStats) { displayStats_ = displayStats; }
    float getSecondsPerFrame() const { return secondsPerFrame_; }
    float getFrameRate() const { return frameRate_; }
    bool hasStatsLabels() const { return fpsLabel_ && spfLabel_ && drawsLabel_; }

protected:
    GxDirector();
    void releaseStatsLabels();

    GxScheduler* scheduler_ = nullptr;
    GxActionManager* actionManager_ = nullptr;
    GxTouchDispatcher* touchDispatcher_ = nullptr;
    GxKeypadDispatcher* keypadDispatcher_ = nullptr;
    GxAccelerometer* accelerometer_ = nullptr;
    float deltaTime_ = 0.0f;
    bool purgeDirectorInNextLoop_ = false;
    GxEGLViewProtocol* openGLView_ = nullptr;
    double animationInterval_ = 1.0 / 60;
    double oldAnimationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    float accumDt_ = 0.0f;
    float frameRate_ = 0.0f;
    GxNode* fpsLabel_ = nullptr;
    GxNode* spfLabel_ = nullptr;
    GxNode* drawsLabel_ = nullptr;
    bool paused_ = false;
    uint32_t totalFrames_ = 0;
    uint32_t frames_ = 0;
    float secondsPerFrame_ = 0.0f;
    GxScene* runningScene_ = nullptr;
    GxScene* nextScene_ = nullptr;
    bool sendCleanupToScene_ = false;
    GxArray* scenesStack_ = nullptr;
    GxTimeValue lastUpdate_{};
    int projection_ = kProjection3D;
    GxSize winSizeInPoints_;
    float contentScaleFactor_ = 1.0f;
};

class GxDisplayLinkDirector : public GxDirector {
public:
    GxDisplayLinkDirector() = default;

    void mainLoop() override;
    void setAnimationInterval(double interval) override;
    void startAnimation() override;
    void stopAnimation() override;

    // True while the animation is stopped: the main loop then does nothing.
    bool isInvalid() const { return invalid_; }

private:
    bool invalid_ = false;
};

}  // namespace gx
