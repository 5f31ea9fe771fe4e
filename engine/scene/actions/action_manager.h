// The one action manager: for every node with running actions, the list of those actions,
// stepped once a frame. Actions may add or remove actions (their own included) and remove
// nodes while they step; the salvage flags and the index adjustment keep that safe.
#pragma once

#include <uthash.h>

#include <vector>

#include "engine/base/array.h"
#include "engine/base/object.h"

namespace gx {

class GxAction;
class GxNode;

// One per node that has actions. Zero-filled on allocation; its table link is embedded.
struct ActionTargetEntry {
    gxArray* actions;
    GxObject* target;
    unsigned int actionIndex;
    GxAction* currentAction;
    bool currentActionSalvaged;
    bool paused;
    UT_hash_handle hh;
};

class GxActionManager : public GxObject {
public:
    GxActionManager();
    ~GxActionManager() override;

    // Files the action under the target and starts it. A new entry takes `paused`; an
    // existing entry keeps its own flag.
    void addAction(GxAction* action, GxNode* target, bool paused);
    // Every action of every target, as at the manager's end.
    void removeAllActions();
    void removeAllActionsFromTarget(GxObject* target);
    void removeAction(GxAction* action);
    void removeActionByTag(int tag, GxObject* target);
    GxAction* getActionByTag(int tag, GxObject* target);
    unsigned int numberOfRunningActionsInTarget(GxObject* target);
    void pauseTarget(GxObject* target);
    void resumeTarget(GxObject* target);

    // The per-frame step, called by the scheduler ahead of every other update.
    void update(float dt) override;

protected:
    void removeActionAtIndex(unsigned int index, ActionTargetEntry* entry);
    void deleteTargetEntry(ActionTargetEntry* entry);
    void actionAllocWithTargetEntry(ActionTargetEntry* entry);

    ActionTargetEntry* targets = nullptr;
    ActionTargetEntry* currentTarget = nullptr;
    bool currentTargetSalvaged = false;

private:
    ActionTargetEntry* findEntry(GxObject* target);
    void deleteTargetEntryDeferred(ActionTargetEntry* entry);

    // Targets of entries dropped by update itself, released once the walk is over so that a
    // node destroyed by that release cannot pull an entry from under the walk.
    std::vector<GxObject*> deferredTargetReleases;
};

}  // namespace gx
