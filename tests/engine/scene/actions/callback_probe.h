// A game-object stand-in whose methods the callback actions call; each call is logged.
#pragma once

#include <string>
#include <vector>

#include "engine/base/object.h"
#include "engine/scene/actions/action_instant.h"

namespace gx {
namespace testing_support {

class Callee : public GxObject {
public:
    Callee(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}

    void hit() { log->push_back(name); }
    void hitNode(GxNode* node) {
        lastNode = node;
        log->push_back(name);
    }
    void hitNodeData(GxNode* node, void* data) {
        lastNode = node;
        lastData = data;
        log->push_back(name);
    }

    // An autoreleased action calling hit(); the callee is held by the action only.
    static GxCallFunc* call(const std::string& name, std::vector<std::string>* log) {
        auto* callee = new Callee(name, log);
        GxCallFunc* action = GxCallFunc::create(callee, static_cast<SEL_CallFunc>(&Callee::hit));
        callee->release();
        return action;
    }

    std::string name;
    std::vector<std::string>* log;
    GxNode* lastNode = nullptr;
    void* lastData = nullptr;
};

}  // namespace testing_support
}  // namespace gx
