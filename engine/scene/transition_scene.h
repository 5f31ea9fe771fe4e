// Transition scenes: a scene that the director runs in place of a new scene for a while. It
// holds the outgoing and the incoming scene, draws both in the order it chooses while its
// actions move, turn or cover them, and at the end asks the director to run the incoming
// scene. The director (engine/base) recognises transitions and leaves the exit calls of the
// outgoing scene and the enter calls of the incoming one to them. The concrete kinds live in
// transition_slide_in, transition_flip and transition_fade.
#pragma once

#include <vector>

#include "engine/scene/scene.h"

namespace gx {

class GxAction;
class GxActionInterval;

class GxTransitionScene : public GxScene {
public:
    GxTransitionScene();
    ~GxTransitionScene() override;

    // Takes the director's running scene as the outgoing one (an empty scene when none
    // runs; while a transition runs, the scene that one brings in). A null incoming scene,
    // or the outgoing scene itself, is refused and logged: the transition would have
    // nothing to show or would swap a scene with itself.
    virtual bool initWithDuration(float duration, GxScene* scene);
    // The incoming scene on top.
    virtual void sceneOrder();

    void onEnter() override;
    void onExit() override;
    // Also stops what is left of the animation, so that a transition cut short does not
    // stay alive through the callbacks of its own actions.
    void cleanup() override;
    void draw() override;

    // Called by the last action of the animation: puts both scenes back to rest and, at
    // the scheduler's next tick, hands the incoming scene to the director.
    void finish();
    void hideOutShowIn();
    void setNewScene(float dt);
    // For the director, in place of the exit calls, when another scene replaces this
    // transition before its hand-over: both scenes at rest as at the end, the outgoing one
    // exited and cleaned up with the transition, the incoming one left entered (it does not
    // finish entering) for the scene that replaces it.
    void endAtOnce();

    // Runs one action of the transition's animation on node (one of the scenes or a node of
    // the transition's own); what is left of it stops at cleanup.
    void runAnimation(GxNode* node, GxAction* action);

    GxScene* getInScene() const { return inScene; }
    GxScene* getOutScene() const { return outScene; }
    float getDuration() const { return duration; }
    bool isInSceneDrawnOnTop() const { return isInSceneOnTop; }
    bool willSendCleanupToScene() const { return isSendCleanupToScene; }

protected:
    GxScene* inScene = nullptr;
    GxScene* outScene = nullptr;
    float duration = 0.0f;
    bool isInSceneOnTop = false;
    bool isSendCleanupToScene = false;

private:
    void stopAnimation();

    std::vector<GxAction*> animation;
};

// A transition whose moves can be eased.
class GxTransitionEaseScene {
public:
    virtual ~GxTransitionEaseScene() = default;
    virtual GxActionInterval* easeActionWithAction(GxActionInterval* action) = 0;
};

// A transition with a direction, read by each kind in its own way.
class GxTransitionSceneOriented : public GxTransitionScene {
public:
    using GxTransitionScene::initWithDuration;
    // Stores the orientation only when the base initialisation succeeded, and reports that
    // result.
    virtual bool initWithDuration(float duration, GxScene* scene, int orientation);

    int getOrientation() const { return orientation; }

protected:
    int orientation = 0;
};

}  // namespace gx
