// Finite-time action: the duration every timed action carries.
#include "engine/scene/actions/finite_time_action.h"

#include "engine/scene/actions/copy_target.h"

namespace gx {

GxFiniteTimeAction::GxFiniteTimeAction() = default;

GxFiniteTimeAction::~GxFiniteTimeAction() = default;

GxObject* GxFiniteTimeAction::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxAction>(this, zone, [&](GxFiniteTimeAction* copy) { copy->duration = duration; });
}

GxFiniteTimeAction* GxFiniteTimeAction::reverse() {
    return nullptr;
}

}  // namespace gx
