// Update lists, timer tables and the re-entrancy bookkeeping of the scheduler.
#include "engine/base/scheduler.h"

#include <uthash.h>

#include "engine/base/array.h"

namespace gx {

// One node of a doubly linked update list. The negative and positive lists are kept in ascending
// priority. markedForDeletion lets an unlink wait until update has finished walking the lists.
struct UpdateListEntry {
    UpdateListEntry* prev = nullptr;
    UpdateListEntry* next = nullptr;
    GxObject* target = nullptr;  // retained by the matching UpdateHashEntry
    int priority = 0;
    bool paused = false;
    bool markedForDeletion = false;
};

// A record keyed by target pointer that finds a target's node without a walk, and holds the
// target's retain. list records which of the three heads the node hangs from, so that unlinking
// can move that head.
struct UpdateHashEntry {
    UpdateListEntry** list = nullptr;
    UpdateListEntry* entry = nullptr;
    GxObject* target = nullptr;
    UT_hash_handle hh;
};

// A per-target timer record. timerIndex and currentTimer describe the timer that update is
// running. currentTimerSalvaged says that timer was removed mid-call and holds an extra retain
// that update releases afterwards.
struct TimerHashEntry {
    gxArray* timers = nullptr;
    GxObject* target = nullptr;
    unsigned int timerIndex = 0;
    GxTimer* currentTimer = nullptr;
    bool currentTimerSalvaged = false;
    bool paused = false;
    UT_hash_handle hh;
};

namespace {

// The append walks to the tail, so its cost grows with the list length.
void listAppend(UpdateListEntry** head, UpdateListEntry* entry) {
    entry->next = nullptr;
    if (*head == nullptr) {
        entry->prev = nullptr;
        *head = entry;
        return;
    }
    UpdateListEntry* last = *head;
    while (last->next != nullptr) last = last->next;
    last->next = entry;
    entry->prev = last;
}

// before must already be linked; when it is the head, entry becomes the new head.
void listInsertBefore(UpdateListEntry** head, UpdateListEntry* before, UpdateListEntry* entry) {
    entry->next = before;
    entry->prev = before->prev;
    if (before->prev != nullptr) {
        before->prev->next = entry;
    } else {
        *head = entry;
    }
    before->prev = entry;
}

void listUnlink(UpdateListEntry** head, UpdateListEntry* entry) {
    if (entry->prev != nullptr) {
        entry->prev->next = entry->next;
    } else {
        *head = entry->next;
    }
    if (entry->next != nullptr) entry->next->prev = entry->prev;
    entry->prev = entry->next = nullptr;
}

}  // namespace

GxScheduler::GxScheduler() = default;

GxScheduler::~GxScheduler() {
    unscheduleAll();
}

void GxScheduler::removeHashElement(TimerHashEntry* entry) {
    GxObject* target = entry->target;
    // The target is read first because the record is deleted before the target is released.
    gxArrayFree(&entry->timers);
    HASH_DEL(hashForTimers, entry);
    delete entry;
    // Last, because releasing may destroy the target and run its own unscheduling.
    target->release();
}

void GxScheduler::removeUpdateFromHash(UpdateListEntry* listEntry) {
    UpdateHashEntry* element = nullptr;
    GxObject* target = listEntry->target;
    // The node is found again through its target, so a node whose target has no record is left
    // alone.
    HASH_FIND_PTR(hashForUpdates, &target, element);
    if (element == nullptr) return;
    listUnlink(element->list, element->entry);
    delete element->entry;
    HASH_DEL(hashForUpdates, element);
    delete element;
    target->release();
}

void GxScheduler::scheduleSelector(SEL_Schedule selector, GxObject* target, float interval,
                                   unsigned int repeat, float delay, bool paused) {
    if (selector == nullptr || target == nullptr) return;

    TimerHashEntry* entry = nullptr;
    // One record per target holds all of its timers. paused is taken only when the record is
    // created, so a later call leaves an existing record's pause state as it is.
    HASH_FIND_PTR(hashForTimers, &target, entry);
    if (entry == nullptr) {
        entry = new TimerHashEntry();
        entry->target = target;
        target->retain();
        entry->paused = paused;
        HASH_ADD_PTR(hashForTimers, target, entry);
    }

    if (entry->timers == nullptr) {
        entry->timers = gxArrayNew(10);
    } else {
        for (unsigned int i = 0; i < entry->timers->num; ++i) {
            GxTimer* timer = static_cast<GxTimer*>(entry->timers->arr[i]);
            // Scheduling a selector the target already has only changes its interval, and the new
            // repeat and delay are dropped. Example: scheduling with 1.0 and then 0.5 leaves one
            // timer firing every 0.5.
            if (timer->getSelector() == selector) {
                timer->setInterval(interval);
                return;
            }
        }
    }

    GxTimer* timer = new GxTimer(this);
    timer->initWithTarget(target, selector, interval, repeat, delay);
    gxArrayAppendObjectWithResize(entry->timers, timer);
    timer->release();  // the array is its only owner
}

void GxScheduler::priorityIn(UpdateListEntry** list, GxObject* target, int priority, bool paused) {
    UpdateListEntry* listEntry = new UpdateListEntry();
    listEntry->target = target;
    listEntry->priority = priority;
    listEntry->paused = paused;

    // The walk stops at the first greater priority, so equal priorities keep registration order.
    // Example: with -3, -1, -1 in the list, a new -1 lands after both -1 entries and a new -2
    // lands before the first -1.
    UpdateListEntry* before = *list;
    while (before != nullptr && before->priority <= priority) before = before->next;
    if (before == nullptr) {
        listAppend(list, listEntry);
    } else {
        listInsertBefore(list, before, listEntry);
    }

    UpdateHashEntry* element = new UpdateHashEntry();
    element->target = target;
    target->retain();
    element->list = list;
    element->entry = listEntry;
    HASH_ADD_PTR(hashForUpdates, target, element);
}

void GxScheduler::appendIn(UpdateListEntry** list, GxObject* target, bool paused) {
    UpdateListEntry* listEntry = new UpdateListEntry();
    listEntry->target = target;
    // Entries here keep priority 0, and the list is in plain registration order.
    listEntry->paused = paused;
    listAppend(list, listEntry);

    UpdateHashEntry* element = new UpdateHashEntry();
    element->target = target;
    target->retain();
    element->list = list;
    element->entry = listEntry;
    HASH_ADD_PTR(hashForUpdates, target, element);
}

void GxScheduler::scheduleUpdateForTarget(GxObject* target, int priority, bool paused) {
    if (target == nullptr) return;

    UpdateHashEntry* element = nullptr;
    HASH_FIND_PTR(hashForUpdates, &target, element);
    if (element != nullptr) {
        // Re-registering keeps the old priority; it only revives an entry marked for removal.
        element->entry->paused = paused;
        element->entry->markedForDeletion = false;
        return;
    }

    // update runs the negative list, then the zero list, then the positive list.
    if (priority == 0) {
        appendIn(&updates0List, target, paused);
    } else if (priority < 0) {
        priorityIn(&updatesNegList, target, priority, paused);
    } else {
        priorityIn(&updatesPosList, target, priority, paused);
    }
}

void GxScheduler::removeTimerAt(TimerHashEntry* entry, unsigned int index) {
    GxTimer* timer = static_cast<GxTimer*>(entry->timers->arr[index]);
    // Only the first removal of the running timer takes the extra retain, matching the single
    // release in update.
    if (timer == entry->currentTimer && !entry->currentTimerSalvaged) {
        // The running timer outlives its removal until its update returns.
        timer->retain();
        entry->currentTimerSalvaged = true;
    }
    gxArrayRemoveObjectAtIndex(entry->timers, index, true);

    // Keeps the running timer loop from skipping or repeating a timer; unsigned wrap at 0 is
    // undone by the loop's next increment.
    if (entry->timerIndex >= index) entry->timerIndex--;

    // An emptied record is freed at once unless update is walking it. In that case the flag lets
    // update free it after its timers have run.
    if (entry->timers->num == 0) {
        if (currentTarget == entry) {
            currentTargetSalvaged = true;
        } else {
            removeHashElement(entry);
        }
    }
}

void GxScheduler::unscheduleSelector(SEL_Schedule selector, GxObject* target) {
    if (selector == nullptr || target == nullptr) return;

    TimerHashEntry* entry = nullptr;
    HASH_FIND_PTR(hashForTimers, &target, entry);
    if (entry == nullptr || entry->timers == nullptr) return;

    for (unsigned int i = 0; i < entry->timers->num; ++i) {
        GxTimer* timer = static_cast<GxTimer*>(entry->timers->arr[i]);
        if (timer->getSelector() == selector) {
            removeTimerAt(entry, i);
            return;
        }
    }
}

void GxScheduler::unscheduleTimer(GxTimer* timer) {
    GxObject* target = timer->getTarget();
    TimerHashEntry* entry = nullptr;
    HASH_FIND_PTR(hashForTimers, &target, entry);
    if (entry == nullptr || entry->timers == nullptr) return;

    // A timer that is no longer in its target's array is ignored.
    unsigned int index = gxArrayGetIndexOfObject(entry->timers, timer);
    if (index != 0xFFFFFFFFu) removeTimerAt(entry, index);
}

void GxScheduler::unscheduleUpdateForTarget(GxObject* target) {
    if (target == nullptr) return;

    UpdateHashEntry* element = nullptr;
    HASH_FIND_PTR(hashForUpdates, &target, element);
    if (element == nullptr) return;

    // While update walks the lists, the entry is only marked: unlinking it now could free the node
    // update holds as next.
    if (updateHashLocked) {
        element->entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(element->entry);
    }
}

void GxScheduler::unscheduleAllForTarget(GxObject* target) {
    if (target == nullptr) return;

    TimerHashEntry* entry = nullptr;
    HASH_FIND_PTR(hashForTimers, &target, entry);
    if (entry != nullptr) {
        if (entry->timers != nullptr) {
            // The running timer is retained only if it is still in the array and not yet salvaged,
            // so the retain stays paired with update's single release.
            if (entry->currentTimer != nullptr && !entry->currentTimerSalvaged &&
                gxArrayContainsObject(entry->timers, entry->currentTimer)) {
                entry->currentTimer->retain();
                entry->currentTimerSalvaged = true;
            }
            // The array is emptied but kept, because the running timer loop still reads its num.
            gxArrayRemoveAllObjects(entry->timers);
        }
        if (currentTarget == entry) {
            currentTargetSalvaged = true;
        } else {
            removeHashElement(entry);
        }
    }

    // The target's update registration goes too.
    unscheduleUpdateForTarget(target);
}

void GxScheduler::unscheduleAllWithMinPriority(int minPriority) {
    // next is read first because unscheduleAllForTarget can free the current record. Timers of
    // every target are removed whatever minPriority is.
    for (TimerHashEntry* entry = hashForTimers; entry != nullptr;) {
        TimerHashEntry* next = static_cast<TimerHashEntry*>(entry->hh.next);
        unscheduleAllForTarget(entry->target);
        entry = next;
    }

    UpdateListEntry* next = nullptr;
    // Example: with -5, negative entries of priority -5 or higher go, and so do all zero and
    // positive entries; with 3, only positive entries of 3 or more go.
    if (minPriority < 0) {
        for (UpdateListEntry* e = updatesNegList; e != nullptr; e = next) {
            next = e->next;
            if (e->priority >= minPriority) unscheduleUpdateForTarget(e->target);
        }
    }
    if (minPriority <= 0) {
        for (UpdateListEntry* e = updates0List; e != nullptr; e = next) {
            next = e->next;
            unscheduleUpdateForTarget(e->target);
        }
    }
    for (UpdateListEntry* e = updatesPosList; e != nullptr; e = next) {
        next = e->next;
        if (e->priority >= minPriority) unscheduleUpdateForTarget(e->target);
    }
}

void GxScheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(INT_MIN);
}

void GxScheduler::pauseTarget(GxObject* target) {
    if (target == nullptr) return;

    TimerHashEntry* entry = nullptr;
    HASH_FIND_PTR(hashForTimers, &target, entry);
    // Pausing sets flags only on existing registrations. A target with none is unaffected, so
    // pausing before scheduling does not stick.
    if (entry != nullptr) entry->paused = true;

    UpdateHashEntry* element = nullptr;
    HASH_FIND_PTR(hashForUpdates, &target, element);
    if (element != nullptr) element->entry->paused = true;
}

void GxScheduler::resumeTarget(GxObject* target) {
    if (target == nullptr) return;

    TimerHashEntry* entry = nullptr;
    HASH_FIND_PTR(hashForTimers, &target, entry);
    if (entry != nullptr) entry->paused = false;

    UpdateHashEntry* element = nullptr;
    HASH_FIND_PTR(hashForUpdates, &target, element);
    if (element != nullptr) element->entry->paused = false;
}

void GxScheduler::update(float dt) {
    updateHashLocked = true;
    // Example: timeScale 0.5 turns dt 0.016 into 0.008 for every update and timer.
    if (timeScale != 1.0f) dt *= timeScale;

    // The next entry is fetched before the current one runs, so an entry linked in behind the
    // fetched one runs this tick and one linked in before it waits for the next.
    UpdateListEntry** const lists[] = {&updatesNegList, &updates0List, &updatesPosList};
    UpdateListEntry* next = nullptr;
    for (UpdateListEntry** list : lists) {
        for (UpdateListEntry* e = *list; e != nullptr; e = next) {
            next = e->next;
            // Paused and marked entries are skipped but stay linked.
            if (!e->paused && !e->markedForDeletion) e->target->update(dt);
        }
    }

    for (TimerHashEntry* entry = hashForTimers; entry != nullptr;) {
        // currentTarget tells removeTimerAt and unscheduleAllForTarget that this record is being
        // walked, so they leave freeing it to this loop.
        currentTarget = entry;
        currentTargetSalvaged = false;

        if (!entry->paused) {
            // The count is re-read every step: callbacks add and remove timers of this target.
            for (entry->timerIndex = 0; entry->timerIndex < entry->timers->num; ++entry->timerIndex) {
                entry->currentTimer = static_cast<GxTimer*>(entry->timers->arr[entry->timerIndex]);
                entry->currentTimerSalvaged = false;

                entry->currentTimer->update(dt);

                // This release may destroy the timer, which is why currentTimer is cleared right
                // after.
                if (entry->currentTimerSalvaged) entry->currentTimer->release();
                entry->currentTimer = nullptr;
            }
        }

        // next is read before the record can be freed.
        TimerHashEntry* nextEntry = static_cast<TimerHashEntry*>(entry->hh.next);
        // The record is freed only if a removal was asked for during the walk and no timer has
        // been added since.
        if (currentTargetSalvaged && entry->timers->num == 0) removeHashElement(entry);
        entry = nextEntry;
    }

    for (UpdateListEntry** list : lists) {
        for (UpdateListEntry* e = *list; e != nullptr; e = next) {
            next = e->next;
            // Marks set by timer callbacks are honoured here too, before the lock is lifted.
            if (e->markedForDeletion) removeUpdateFromHash(e);
        }
    }

    updateHashLocked = false;
    currentTarget = nullptr;
}

}  // namespace gx
