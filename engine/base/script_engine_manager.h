// Holder of an optional script engine, consulted by the engine's script hooks. No engine is
// ever installed, so every hook finds none and does nothing; the handler entries exist for
// the script touch registration of layers, which nothing calls.
#pragma once

#include "engine/base/object.h"

namespace gx {

class GxScriptEngineProtocol;

class GxScriptEngineManager {
public:
    static GxScriptEngineManager* sharedManager();

    GxScriptEngineProtocol* getScriptEngine() const { return scriptEngine; }

private:
    GxScriptEngineManager() = default;

    GxScriptEngineProtocol* scriptEngine = nullptr;
};

class GxScriptHandlerEntry : public GxObject {
public:
    int getHandler() const { return handler; }
    int getEntryId() const { return entryId; }

protected:
    explicit GxScriptHandlerEntry(int handler);

    int handler;
    int entryId;
};

class GxTouchScriptHandlerEntry : public GxScriptHandlerEntry {
public:
    static GxTouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int priority,
                                             bool swallowsTouches);

    bool isMultiTouches() const { return multiTouches; }
    int getPriority() const { return priority; }
    bool getSwallowsTouches() const { return swallowsTouches; }

private:
    GxTouchScriptHandlerEntry(int handler, bool isMultiTouches, int priority, bool swallowsTouches);

    bool multiTouches;
    int priority;
    bool swallowsTouches;
};

}  // namespace gx
