// Component container: a name-keyed dictionary of retained components.
#include "engine/scene/component_container.h"

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace gx {

GxComponentContainer::GxComponentContainer(GxNode* node) : owner(node) {}

GxComponentContainer::~GxComponentContainer() {
    if (components) components->release();
}

GxComponent* GxComponentContainer::get(const char* name) const {
    // Before the first add there is no dictionary, so every lookup gives null; an object under the
    // name that is not a component also gives null through the cast.
    if (!name || !components) return nullptr;
    return dynamic_cast<GxComponent*>(components->objectForKey(std::string(name)));
}

bool GxComponentContainer::add(GxComponent* component) {
    if (!component) return false;
    // The dictionary is made and retained on the first add; the destructor holds the only release.
    if (!components) {
        components = GxDictionary::create();
        components->retain();
    }
    // A duplicate name is refused: the stored component stays, and the new one gets no owner and
    // no onEnter.
    if (dynamic_cast<GxComponent*>(components->objectForKey(std::string(component->getName())))) {
        return false;
    }
    // The owner is set before storing and onEnter runs last, so the hook sees its node and finds
    // itself in the container.
    component->setOwner(owner);
    components->setObject(component, std::string(component->getName()));
    component->onEnter();
    return true;
}

// The dictionary's reference is the container's only one, so dropping the entry is the one
// release; the component is held across its onExit so the hook cannot outlive it.
void GxComponentContainer::detach(GxComponent* component, const char* key) {
    component->retain();
    component->onExit();
    component->setOwner(nullptr);
    components->removeObjectForKey(std::string(key));
    component->release();
}

bool GxComponentContainer::remove(const char* name) {
    if (!components || !name) return false;
    GxComponent* component = dynamic_cast<GxComponent*>(components->objectForKey(std::string(name)));
    if (!component) return false;
    detach(component, name);
    return true;
}

bool GxComponentContainer::remove(GxComponent* component) {
    if (!components) return false;
    // A null component reports success with nothing removed.
    if (!component) return true;
    GX_DICT_FOREACH(components, element) {
        if (element->getObject() == component) {
            const std::string key = element->getStrKey();
            detach(component, key.c_str());
            // Stops at the first match because detach has just changed the dictionary being
            // walked.
            break;
        }
    }
    return true;
}

void GxComponentContainer::removeAll() {
    if (!components) return;
    std::vector<GxComponent*> detached;
    // Each component is retained before removeAllObjects drops the dictionary's reference, so none
    // is freed before its onExit below.
    GX_DICT_FOREACH(components, element) {
        if (GxComponent* component = dynamic_cast<GxComponent*>(element->getObject())) {
            component->retain();
            detached.push_back(component);
        }
    }
    components->removeAllObjects();
    for (GxComponent* component : detached) {
        // The hooks run only once the dictionary is empty, so any hook that looks at the container
        // finds nothing left.
        component->onExit();
        component->setOwner(nullptr);
        component->release();
    }
    if (owner) owner->unscheduleUpdate();
}

void GxComponentContainer::visit(float dt) {
    if (!components) return;
    GX_DICT_FOREACH(components, element) {
        // Every stored object is updated with the same dt, components or not.
        if (GxObject* object = element->getObject()) object->update(dt);
    }
}

bool GxComponentContainer::isEmpty() const {
    return !components || components->count() == 0;
}

}  // namespace gx
