// A named behaviour attached to a node through the node's component container. The engine
// defines no concrete component; the code that needs one derives it from here.
#pragma once

#include <string>

#include "engine/base/object.h"

namespace gx {

class GxNode;

class GxComponent : public GxObject {
public:
    explicit GxComponent(const char* name = "");
    ~GxComponent() override;

    // The key the container stores the component under.
    const char* getName() const { return name.c_str(); }
    GxNode* getOwner() const { return owner; }
    void setOwner(GxNode* node) { owner = node; }

    // Called when the component is attached to and detached from a node.
    virtual void onEnter();
    virtual void onExit();

protected:
    // Weak: the node the component is attached to, null when detached.
    GxNode* owner = nullptr;
    std::string name;
};

}  // namespace gx
