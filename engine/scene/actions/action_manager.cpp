// Action manager: the uthash table of per-node action lists and the per-frame step.
#include "engine/scene/actions/action_manager.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/scene/actions/action.h"
#include "engine/scene/node.h"

namespace gx {

GxActionManager::GxActionManager() = default;

// Destruction removes every entry, and with it the one retain each entry holds on its target.
GxActionManager::~GxActionManager() {
    removeAllActions();
}

void GxActionManager::removeAllActions() {
    // Always the first entry in table order: a node destroyed by one removal may take other
    // entries with it, so no pointer to a later entry is kept across a removal.
    currentTarget = nullptr;
    while (targets) removeAllActionsFromTarget(targets->target);
}

// The table is keyed by the pointer value itself; a null target returns no entry without a lookup.
ActionTargetEntry* GxActionManager::findEntry(GxObject* target) {
    if (!target) return nullptr;
    ActionTargetEntry* entry = nullptr;
    HASH_FIND_PTR(targets, &target, entry);
    return entry;
}

// Runs before each append: a missing list is created with room for 4, and a full list doubles, so
// capacity goes 4, 8, 16 as actions accumulate.
void GxActionManager::actionAllocWithTargetEntry(ActionTargetEntry* entry) {
    if (!entry->actions) {
        entry->actions = gxArrayNew(4);
    } else if (entry->actions->num == entry->actions->max) {
        gxArrayDoubleCapacity(entry->actions);
    }
}

// The target is released only after its entry is unlinked and freed, so anything that release
// triggers (such as the node's own teardown calling back into this manager) finds no entry for it.
void GxActionManager::deleteTargetEntry(ActionTargetEntry* entry) {
    GxObject* target = entry->target;
    gxArrayFree(&entry->actions);
    HASH_DEL(targets, entry);
    std::free(entry);
    target->release();
}

// Unlinks and frees the entry like deleteTargetEntry, but queues the target's release for the end
// of update's walk.
void GxActionManager::deleteTargetEntryDeferred(ActionTargetEntry* entry) {
    deferredTargetReleases.push_back(entry->target);
    gxArrayFree(&entry->actions);
    HASH_DEL(targets, entry);
    std::free(entry);
}

// Each node's entry retains the node once, on creation; later actions for the same node reuse that
// entry and take no further retain on it.
void GxActionManager::addAction(GxAction* action, GxNode* target, bool paused) {
    if (!action || !target) {
        GxLog("GxActionManager::addAction: null %s ignored", action ? "target" : "action");
        return;
    }
    GxObject* key = target;
    ActionTargetEntry* entry = findEntry(key);
    if (!entry) {
        // calloc zero-fills the entry, so list, current action, index and salvage flag start null,
        // 0 and false.
        entry = static_cast<ActionTargetEntry*>(std::calloc(1, sizeof(ActionTargetEntry)));
        // A failed allocation ends the process rather than dropping the action.
        if (!entry) std::exit(-1);
        entry->paused = paused;
        entry->target = key;
        key->retain();
        HASH_ADD_PTR(targets, target, entry);
    }
    actionAllocWithTargetEntry(entry);
    gxArrayAppendObject(entry->actions, action);
    // The action starts here, as it is added, not on its first step.
    action->startWithTarget(target);
}

// If the action being stepped is among those cleared, one extra retain keeps it alive until update
// drops it; an entry update is walking is only flagged, and update deletes it after its loop.
void GxActionManager::removeAllActionsFromTarget(GxObject* target) {
    ActionTargetEntry* entry = findEntry(target);
    if (!entry) return;
    if (entry->currentAction && !entry->currentActionSalvaged && entry->actions &&
        gxArrayContainsObject(entry->actions, entry->currentAction)) {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
    if (entry->actions) gxArrayRemoveAllObjects(entry->actions);
    if (entry == currentTarget) {
        currentTargetSalvaged = true;
    } else {
        deleteTargetEntry(entry);
    }
}

// Looks the entry up by the action's original target; an action not on that list is ignored.
void GxActionManager::removeAction(GxAction* action) {
    if (!action) return;
    ActionTargetEntry* entry = findEntry(action->getOriginalTarget());
    if (!entry || !entry->actions) return;
    unsigned int index = gxArrayGetIndexOfObject(entry->actions, action);
    if (index != kGxInvalidIndex) removeActionAtIndex(index, entry);
}

// Removes only the first action that has both the tag and this original target.
void GxActionManager::removeActionByTag(int tag, GxObject* target) {
    ActionTargetEntry* entry = findEntry(target);
    if (!entry || !entry->actions) return;
    for (unsigned int i = 0; i < entry->actions->num; ++i) {
        GxAction* action = static_cast<GxAction*>(entry->actions->arr[i]);
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, entry);
            return;
        }
    }
}

// Returns the first action with the tag; unlike removeActionByTag, the original target is not
// compared.
GxAction* GxActionManager::getActionByTag(int tag, GxObject* target) {
    ActionTargetEntry* entry = findEntry(target);
    if (!entry || !entry->actions) return nullptr;
    for (unsigned int i = 0; i < entry->actions->num; ++i) {
        GxAction* action = static_cast<GxAction*>(entry->actions->arr[i]);
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

unsigned int GxActionManager::numberOfRunningActionsInTarget(GxObject* target) {
    ActionTargetEntry* entry = findEntry(target);
    return (entry && entry->actions) ? entry->actions->num : 0;
}

void GxActionManager::pauseTarget(GxObject* target) {
    if (ActionTargetEntry* entry = findEntry(target)) entry->paused = true;
}

void GxActionManager::resumeTarget(GxObject* target) {
    if (ActionTargetEntry* entry = findEntry(target)) entry->paused = false;
}

// Example while update is on index 2: removing index 1 or 2 drops actionIndex to 1 and the loop's
// increment lands on the action that slid into index 2, so none is skipped; removing index 3
// leaves actionIndex alone.
void GxActionManager::removeActionAtIndex(unsigned int index, ActionTargetEntry* entry) {
    GxObject* action = entry->actions->arr[index];
    if (action == entry->currentAction && !entry->currentActionSalvaged) {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
    gxArrayRemoveObjectAtIndex(entry->actions, index, true);
    // Unsigned on purpose: index 0 wraps and the loop's increment brings it back to 0.
    if (entry->actionIndex >= index) entry->actionIndex--;
    // An emptied entry is deleted at once unless update is walking it, in which case it is only
    // flagged.
    if (entry->actions->num == 0) {
        if (entry == currentTarget) {
            currentTargetSalvaged = true;
        } else {
            deleteTargetEntry(entry);
        }
    }
}

// Targets are walked in table order; for each unpaused one, every listed action is stepped, and
// finished ones are stopped and removed.
void GxActionManager::update(float dt) {
    for (ActionTargetEntry* entry = targets; entry;) {
        currentTarget = entry;
        currentTargetSalvaged = false;
        if (!entry->paused) {
            // actionIndex lives in the entry so that removals made from inside step can shift it
            // through removeActionAtIndex.
            for (entry->actionIndex = 0; entry->actions && entry->actionIndex < entry->actions->num;
                 entry->actionIndex++) {
                GxAction* action = static_cast<GxAction*>(entry->actions->arr[entry->actionIndex]);
                entry->currentAction = action;
                entry->currentActionSalvaged = false;
                if (!action) continue;
                action->step(dt);
                // A salvaged action was already taken off the list during its step, so it is
                // neither asked isDone nor stopped.
                if (!entry->currentActionSalvaged && action->isDone()) {
                    action->stop();
                    // stop() may itself take the action off the list; then the salvage
                    // below drops the reference it left, and there is nothing to remove.
                    if (!entry->currentActionSalvaged) {
                        entry->currentAction = nullptr;
                        removeAction(action);
                    }
                }
                // Drops the extra retain taken by the salvage; the action may be destroyed here,
                // and `action` is not touched again.
                if (entry->currentActionSalvaged) {
                    entry->currentActionSalvaged = false;
                    action->release();
                }
                entry->currentAction = nullptr;
            }
        }
        // Read only now, so that entries added during this turn are reached this frame.
        ActionTargetEntry* next = static_cast<ActionTargetEntry*>(entry->hh.next);
        // An entry flagged while walked is deleted only if it is still empty, so an action added
        // back during the walk keeps it alive.
        if (currentTargetSalvaged && (!entry->actions || entry->actions->num == 0)) {
            deleteTargetEntryDeferred(entry);
        }
        entry = next;
    }
    currentTarget = nullptr;
    currentTargetSalvaged = false;

    // The queue is moved out before releasing, so the member vector is empty while those releases
    // run.
    std::vector<GxObject*> releases;
    releases.swap(deferredTargetReleases);
    for (GxObject* target : releases) target->release();
}

}  // namespace gx
