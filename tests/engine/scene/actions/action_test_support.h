// Shared pieces of the action tests: a node driven by the director's action manager with
// exact frame times, and an interval action that records every call made on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_manager.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace gx {
namespace testing_support {

// Records start, update(t) and stop, in order, into a shared log; keeps the updates apart too.
class RecordingAction : public GxActionInterval {
public:
    static RecordingAction* create(const std::string& name, float seconds, std::vector<std::string>* log) {
        auto* action = new RecordingAction();
        action->initWithDuration(seconds);
        action->name = name;
        action->log = log;
        action->autorelease();
        return action;
    }

    GxObject* copyWithZone(GxZone*) override {
        auto* copy = new RecordingAction();
        copy->initWithDuration(duration);
        copy->name = name + "'";
        copy->log = log;
        return copy;
    }
    void startWithTarget(GxNode* node) override {
        GxActionInterval::startWithTarget(node);
        if (log) log->push_back(name + ":start");
    }
    void update(float t) override {
        updates.push_back(t);
        if (log) log->push_back(name + ":" + format(t));
    }
    void stop() override {
        if (log) log->push_back(name + ":stop");
        GxActionInterval::stop();
    }
    GxFiniteTimeAction* reverse() override { return create(name + "~", duration, log); }

    static std::string format(float t) {
        char text[32];
        snprintf(text, sizeof text, "%g", static_cast<double>(t));
        return text;
    }

    std::string name;
    std::vector<std::string>* log = nullptr;
    std::vector<float> updates;
};

// A node under the director's action manager; tick() steps that manager by an exact dt.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = GxDirector::sharedDirector()->getActionManager();
        node = new GxNode();
    }
    void TearDown() override {
        node->stopAllActions();
        node->release();
    }

    // Runs the action as a running node would: not paused, stepped from the next tick.
    template <typename T>
    T* run(T* action) {
        manager->addAction(action, node, false);
        return action;
    }
    void tick(float dt) { manager->update(dt); }
    unsigned int running() { return manager->numberOfRunningActionsInTarget(node); }

    GxActionManager* manager = nullptr;
    GxNode* node = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace testing_support
}  // namespace gx
