// Components: attaching by name, detaching, updating through the node, and what removing
// them all does to the node's update registration.
#include "engine/scene/component_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/component.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace gx {
namespace {

// Logs "<name>.enter", "<name>.exit" and "<name>.update" for each call, so tests can compare the
// exact order of calls.
class ProbeComponent : public GxComponent {
public:
    ProbeComponent(const char* name, std::vector<std::string>* log) : GxComponent(name), log(log) {}
    void onEnter() override { log->push_back(std::string(getName()) + ".enter"); }
    void onExit() override { log->push_back(std::string(getName()) + ".exit"); }
    void update(float) override { log->push_back(std::string(getName()) + ".update"); }
    std::vector<std::string>* log;
};

class CountingNode : public GxNode {
public:
    // Counts the node's own scheduled updates, then lets the base class update the components.
    void update(float dt) override {
        ++updates;
        GxNode::update(dt);
    }
    int updates = 0;
};

TEST(ComponentContainerTest, AddsByNameAndRefusesADuplicateName) {
    std::vector<std::string> log;
    GxNode* node = new GxNode();
    GxComponentContainer* container = node->getComponentContainer();
    EXPECT_TRUE(container->isEmpty());
    EXPECT_EQ(container->get("a"), nullptr);
    // Looking up a null name gives null rather than failing.
    EXPECT_EQ(container->get(nullptr), nullptr);

    auto* a = new ProbeComponent("a", &log);
    auto* twin = new ProbeComponent("a", &log);
    EXPECT_TRUE(node->addComponent(a));
    EXPECT_EQ(a->getOwner(), node);
    // Adding takes one reference next to the creator's, so the count is 2.
    EXPECT_EQ(a->referenceCount, 2u);
    // A second component with a name already in use is refused: it gets no owner and its onEnter
    // is not called.
    EXPECT_FALSE(node->addComponent(twin));
    EXPECT_EQ(twin->getOwner(), nullptr);
    EXPECT_EQ(container->get("a"), a);
    EXPECT_FALSE(container->isEmpty());
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter"}));

    // Removing an unknown name returns false and changes nothing.
    EXPECT_FALSE(node->removeComponent("missing"));
    EXPECT_TRUE(node->removeComponent("a"));
    EXPECT_EQ(a->getOwner(), nullptr);
    EXPECT_EQ(a->referenceCount, 1u);  // exactly the container's reference was dropped
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit"}));

    // By object: true whenever the container has its dictionary, found or not.
    EXPECT_TRUE(node->removeComponent(twin));
    EXPECT_TRUE(node->addComponent(twin));
    EXPECT_TRUE(node->removeComponent(twin));
    // Adding and removing the same object leaves only the test's reference.
    EXPECT_EQ(twin->referenceCount, 1u);

    a->release();
    twin->release();
    node->release();
}

TEST(ComponentContainerTest, NodeUpdatesComponentsInTheOrderTheyWereAdded) {
    std::vector<std::string> log;
    GxNode* node = new GxNode();
    auto* b = new ProbeComponent("b", &log);
    auto* a = new ProbeComponent("a", &log);
    // b is added before a, so the log shows that updates follow the order of insertion, not the
    // names.
    node->addComponent(b);
    node->addComponent(a);
    // From here on the node's container is the components' only owner.
    b->release();
    a->release();
    log.clear();
    node->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b.update", "a.update"}));
    log.clear();
    node->release();  // the destructor detaches them
    EXPECT_EQ(log, (std::vector<std::string>{"b.exit", "a.exit"}));
}

TEST(ComponentContainerTest, RemoveAllTakesTheOwnersUpdateOffTheSchedulerOnlyWhenItHadComponents) {
    std::vector<std::string> log;
    GxScheduler* scheduler = GxDirector::sharedDirector()->getScheduler();
    CountingNode* node = new CountingNode();
    // The node has to be running for its scheduled update to fire.
    node->onEnter();
    node->scheduleUpdate();
    node->removeAllComponents();  // never had a dictionary: the scheduler is left alone
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 1);

    auto* c = new ProbeComponent("c", &log);
    node->addComponent(c);
    c->release();
    // Removing every component after one was added also takes the node's update off the scheduler,
    // so the count stays at 1.
    node->removeAllComponents();
    EXPECT_TRUE(node->getComponentContainer()->isEmpty());
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"c.enter", "c.exit"}));
    node->onExit();
    node->release();
}

TEST(ComponentContainerTest, NodeWithComponentsOutlivingItsOnlySchedulerIsDestroyedSafely) {
    std::vector<std::string> log;
    GxNode* node = new GxNode();
    // A scheduler owned by this node alone, not the director's, so it is destroyed together with
    // the node.
    GxScheduler* own = new GxScheduler();
    node->setScheduler(own);
    own->release();  // the node holds the only reference
    auto* c = new ProbeComponent("c", &log);
    node->addComponent(c);
    c->release();
    node->release();  // detaching the component still reaches the scheduler
    EXPECT_EQ(log, (std::vector<std::string>{"c.enter", "c.exit"}));
}

}  // namespace
}  // namespace gx
