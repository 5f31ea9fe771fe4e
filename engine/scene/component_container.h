// Every node's set of named components: attached and detached by name, updated from the
// node's update in the order they were attached.
#pragma once

#include "engine/base/dictionary.h"

namespace gx {

class GxComponent;
class GxNode;

class GxComponentContainer {
public:
    explicit GxComponentContainer(GxNode* owner);
    virtual ~GxComponentContainer();
    GxComponentContainer(const GxComponentContainer&) = delete;
    GxComponentContainer& operator=(const GxComponentContainer&) = delete;

    // Null for a null name or when nothing, or no component, is stored under it.
    virtual GxComponent* get(const char* name) const;
    // False when a component is already stored under the same name.
    virtual bool add(GxComponent* component);
    virtual bool remove(const char* name);
    // True whenever the container has its dictionary, found or not.
    virtual bool remove(GxComponent* component);
    // Detaches every component, then takes the owner's update off the scheduler.
    virtual void removeAll();
    virtual void visit(float dt);
    bool isEmpty() const;

protected:
    void detach(GxComponent* component, const char* key);

    GxDictionary* components = nullptr;
    // Weak: the node that owns the container.
    GxNode* owner;
};

}  // namespace gx
