// The script-engine holder and script handler entries.
#include "engine/base/script_engine_manager.h"

namespace gx {

namespace {
int lastEntryId = 0;
}

GxScriptEngineManager* GxScriptEngineManager::sharedManager() {
    static GxScriptEngineManager manager;
    return &manager;
}

// Removing a handler from the script engine is the only destructor work an entry would have,
// and there is never an engine, so entries need no destructor of their own.
GxScriptHandlerEntry::GxScriptHandlerEntry(int aHandler) : handler(aHandler), entryId(++lastEntryId) {}

GxTouchScriptHandlerEntry::GxTouchScriptHandlerEntry(int aHandler, bool isMulti, int aPriority, bool swallows)
    : GxScriptHandlerEntry(aHandler), multiTouches(isMulti), priority(aPriority), swallowsTouches(swallows) {}

GxTouchScriptHandlerEntry* GxTouchScriptHandlerEntry::create(int handler, bool isMultiTouches, int priority,
                                                             bool swallowsTouches) {
    auto* entry = new GxTouchScriptHandlerEntry(handler, isMultiTouches, priority, swallowsTouches);
    entry->autorelease();
    return entry;
}

}  // namespace gx
