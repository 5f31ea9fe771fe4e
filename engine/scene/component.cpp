// Component base: name and owner bookkeeping; the hooks are the subclass's business.
#include "engine/scene/component.h"

namespace gx {

GxComponent::GxComponent(const char* componentName) : name(componentName ? componentName : "") {}

GxComponent::~GxComponent() = default;

void GxComponent::onEnter() {}

void GxComponent::onExit() {}

}  // namespace gx
