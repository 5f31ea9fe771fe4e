// Transition base: the scene bookkeeping shared by every transition kind, and the hand-over
// to the director once the animation has ended.
#include "engine/scene/transition_scene.h"

#include "engine/base/input/touch_dispatcher.h"
#include "engine/base/log.h"
#include "engine/scene/actions/action.h"
#include "engine/scene/actions/action_manager.h"
#include "engine/scene/camera.h"
#include "engine/scene/director.h"

namespace gx {

namespace {

// Puts a scene back where a running scene rests: the animation may have moved, scaled,
// turned it or orbited its camera.
void resetScene(GxScene* scene, bool visible) {
    scene->setVisible(visible);
    scene->setPosition(GxPointZero);
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->getCamera()->restore();
}

}  // namespace

GxTransitionScene::GxTransitionScene() = default;

GxTransitionScene::~GxTransitionScene() {
    // Whatever of the animation is still running holds its own references.
    for (GxAction* action : animation) action->release();
    if (inScene) inScene->release();
    if (outScene) outScene->release();
}

bool GxTransitionScene::initWithDuration(float seconds, GxScene* scene) {
    if (!GxScene::init()) return false;
    GxDirector* director = GxDirector::sharedDirector();
    if (!scene) {
        GxLog("GxTransitionScene: no incoming scene");
        return false;
    }
    // While a transition runs, the scene it brings in is the one this leaves: the director
    // ends that transition at once when this one replaces it.
    GxScene* leaving = director->getRunningScene();
    if (auto* running = dynamic_cast<GxTransitionScene*>(leaving)) leaving = running->getInScene();
    // The running scene is the outgoing one: as its own successor it would be entered
    // while it runs and then exited and cleaned up as the scene it replaced.
    if (scene == leaving) {
        GxLog("GxTransitionScene: the incoming scene is the running scene");
        return false;
    }

    duration = seconds;
    inScene = scene;
    inScene->retain();
    outScene = leaving;
    if (!outScene) outScene = GxScene::create();
    outScene->retain();

    sceneOrder();
    return true;
}

void GxTransitionScene::sceneOrder() {
    isInSceneOnTop = true;
}

void GxTransitionScene::draw() {
    GxScene::draw();
    if (isInSceneOnTop) {
        outScene->visit();
        inScene->visit();
    } else {
        inScene->visit();
        outScene->visit();
    }
}

void GxTransitionScene::onEnter() {
    GxScene::onEnter();
    // No layer of either scene may react while both are on screen.
    GxDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(false);
    outScene->onExitTransitionDidStart();
    inScene->onEnter();
}

void GxTransitionScene::onExit() {
    GxScene::onExit();
    GxDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(true);
    outScene->onExit();
    inScene->onEnterTransitionDidFinish();
}

void GxTransitionScene::cleanup() {
    GxScene::cleanup();
    if (isSendCleanupToScene) outScene->cleanup();
    stopAnimation();
}

void GxTransitionScene::runAnimation(GxNode* node, GxAction* action) {
    if (!action) return;
    action->retain();
    animation.push_back(action);
    node->runAction(action);
}

void GxTransitionScene::stopAnimation() {
    // The animation's callbacks hold this transition, and the transition holds the scenes
    // they run on: cut short (the director purged, or the scene replaced mid-way, which
    // leaves the fade layer's actions paused for good), that circle would never be freed.
    // Finished actions are no longer in the manager and are only released here.
    if (animation.empty()) return;
    GxActionManager* manager = GxDirector::sharedDirector()->getActionManager();
    for (GxAction* action : animation) {
        if (manager) manager->removeAction(action);
        action->release();
    }
    animation.clear();
}

void GxTransitionScene::finish() {
    resetScene(inScene, true);
    resetScene(outScene, false);
    schedule(gxScheduleSelector(&GxTransitionScene::setNewScene), 0.0f);
}

void GxTransitionScene::endAtOnce() {
    resetScene(inScene, true);
    resetScene(outScene, false);
    GxScene::onExitTransitionDidStart();
    GxScene::onExit();
    GxDirector* director = GxDirector::sharedDirector();
    director->getTouchDispatcher()->setDispatchEvents(true);
    // Unlike at the hand-over, the incoming scene does not finish entering: it leaves already.
    outScene->onExit();
    isSendCleanupToScene = director->isSendCleanupToScene();
    // Always: the animation's callbacks hold this transition until its cleanup stops them.
    cleanup();
}

void GxTransitionScene::setNewScene(float) {
    unschedule(gxScheduleSelector(&GxTransitionScene::setNewScene));
    GxDirector* director = GxDirector::sharedDirector();
    // A scene set to replace this transition before its hand-over takes the incoming scene's
    // place; handing over now would drop it.
    GxScene* next = director->getNextScene();
    if (next != nullptr && next != inScene) return;
    // The flag the director had when this transition replaced the outgoing scene.
    isSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(inScene);
    outScene->setVisible(true);
}

void GxTransitionScene::hideOutShowIn() {
    inScene->setVisible(true);
    outScene->setVisible(false);
}

bool GxTransitionSceneOriented::initWithDuration(float seconds, GxScene* scene, int newOrientation) {
    if (!GxTransitionScene::initWithDuration(seconds, scene)) return false;
    orientation = newOrientation;
    return true;
}

}  // namespace gx
