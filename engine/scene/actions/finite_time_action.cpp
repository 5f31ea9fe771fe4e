// Finite-time action: the duration every timed action carries.
#include "engine/scene/actions/finite_time_action.h"

namespace gx {

GxFiniteTimeAction::GxFiniteTimeAction() = default;

GxFiniteTimeAction::~GxFiniteTimeAction() = default;

GxObject* GxFiniteTimeAction::copyWithZone(GxZone* zone) {
    GxZone* ownZone = nullptr;
    GxFiniteTimeAction* copy = nullptr;
    if (zone && zone->copyObject) {
        copy = static_cast<GxFiniteTimeAction*>(zone->copyObject);
    } else {
        copy = new GxFiniteTimeAction();
        zone = ownZone = new GxZone(copy);
    }
    GxAction::copyWithZone(zone);
    copy->duration = duration;
    delete ownZone;
    return copy;
}

GxFiniteTimeAction* GxFiniteTimeAction::reverse() {
    return nullptr;
}

}  // namespace gx
