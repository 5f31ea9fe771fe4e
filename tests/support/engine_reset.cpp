#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/autorelease_pool.h"
#include "engine/base/configuration.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/files/user_default.h"
#include "engine/base/input/accelerometer.h"
#include "engine/base/input/text_input_dispatcher.h"
#include "engine/base/log.h"
#include "engine/base/notification_center.h"
#include "engine/base/scheduler.h"
#include "engine/base/text_utils.h"
#include "engine/platform/accelerometer_dispatcher.h"
#include "engine/platform/application.h"
#include "engine/platform/audio/audio_manager.h"
#include "engine/platform/audio/audio_session.h"
#include "engine/platform/audio/platform_audio_engine.h"
#include "engine/platform/device.h"
#include "engine/platform/director_caller.h"
#include "engine/platform/eagl_view.h"
#include "engine/platform/edit_box_ui_text_field.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/actions/action_manager.h"
#include "engine/scene/actions/animation_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/particles/particle_system.h"
#include "engine/scene/render/draw_primitives.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture_cache.h"
#include "tests/support/gl_call_counter.h"

namespace kxtest {

namespace {

// The level the process started with (GX_LOG_LEVEL), restored after every test.
const gx::GxLogLevel kStartLogLevel = gx::GxGetLogLevel();

struct Steps {
    std::vector<ResetStep> afterTest;
    std::vector<void (*)()> beforeTest;
};

Steps& resetSteps() {
    static Steps steps;
    return steps;
}

}  // namespace

namespace {

class EngineResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        for (void (*step)() : resetSteps().beforeTest) step();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        for (const std::string& what : resetEngineState())
            ADD_FAILURE() << "the test left engine state behind: " << what;
    }
};

}  // namespace

bool addResetStep(ResetStep afterTest, void (*beforeTest)()) {
    resetSteps().afterTest.push_back(afterTest);
    if (beforeTest) resetSteps().beforeTest.push_back(beforeTest);
    return true;
}

std::vector<std::string> resetEngineState() {
    std::vector<std::string> left;
    for (ResetStep step : resetSteps().afterTest) {
        for (std::string& what : step()) left.push_back(std::move(what));
    }

    // Registrations of objects the test owns: report, then forget without touching them.
    if (gx::GxApplication::sharedApplication()) left.push_back("a GxApplication is still registered");
    if (gx::EAGLView::sharedEGLView()) left.push_back("an EAGLView surface is still open");
    if (gx::CustomUITextField::getFirstResponder()) left.push_back("a text field is still first responder");
    if (gx::TextInputDispatcher::sharedDispatcher()->getFocusedDelegate()) {
        left.push_back("a text-input receiver still has the focus");
        gx::TextInputDispatcher::sharedDispatcher()->setFocusedDelegate(nullptr);
    }
    gx::AccelerometerDispatcher* accelerometer = gx::AccelerometerDispatcher::sharedAccelerometerDispatcher();
    if (accelerometer->getDelegate()) {
        left.push_back("an accelerometer receiver is still registered");
        accelerometer->addDelegate(nullptr);
    }
    gx::GxAccelerometer::clearPending();
    if (GlCallCounter::recording()) left.push_back("a GlCallCounter is still alive");

    // Engine-owned state. The director is released rather than purged: purging would end its
    // GL view, which may be a view the finished test owned and has destroyed. Running actions
    // and scheduled callbacks end first: a node keeps the scheduler and the action manager,
    // which keep the node while it has any, and a node the test never cleaned up would keep
    // that circle (and everything it holds) alive past the director.
    if (gx::GxDirector::hasSharedDirector()) {
        gx::GxDirector* director = gx::GxDirector::sharedDirector();
        director->getScheduler()->unscheduleAll();
        director->getActionManager()->removeAllActions();
        director->release();
        if (gx::GxDirector::hasSharedDirector())
            left.push_back("the director is retained beyond its own reference");
    }
    gx::GxLabelBMFont::purgeCachedData();
    gx::gxDrawFree();
    gx::GxAnimationCache::purgeSharedAnimationCache();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    gx::GxTextureCache::purgeSharedTextureCache();
    gx::GxShaderCache::purgeSharedShaderCache();
    gx::gxGLInvalidateStateCache();
    gx::GxUserDefault::purgeSharedUserDefault();
    // The device's language comes from the environment the next test sets, as in a new process.
    gx::GxDevice::purgeProfile();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxConfiguration::purgeConfiguration();
    gx::GxNotificationCenter::purgeNotificationCenter();
    gx::GxPoolManager::purgePoolManager();
    gx::GxDirectorCaller::destroy();
    gx::GxEGLView::purgeSharedOpenGLView();
    gx::GxEGLViewProtocol::forgetAllTouches();
    gxaudio::platform::AudioEngine::end();
    gxaudio::AuAudioManager::end();
    gxaudio::AuAudioSession::purgeSharedSession();
    gx::gxSetTimeSource({});
    // Particles are scattered by the process-wide rand(): without its start the sequence, and so
    // where a level's sparks are drawn, would depend on the tests that ran before.
    gx::GxParticleSystem::setRandomSource({});
    std::srand(1);
    gx::gxDrawCallCount = 0;
    gx::GxSetLogLevel(kStartLogLevel);
    return left;
}

void installEngineReset() {
    testing::UnitTest::GetInstance()->listeners().Append(new EngineResetListener);
}

}  // namespace kxtest
