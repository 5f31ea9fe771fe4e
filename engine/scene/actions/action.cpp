// Base action: start, stop and copy bookkeeping shared by every action class.
#include "engine/scene/actions/action.h"

namespace gx {

GxAction::GxAction() = default;

GxAction::~GxAction() = default;

GxObject* GxAction::copyWithZone(GxZone* zone) {
    // The base level is the last of the chain, so it needs no zone of its own.
    GxAction* copy = (zone && zone->copyObject) ? static_cast<GxAction*>(zone->copyObject) : new GxAction();
    copy->tag = tag;
    return copy;
}

void GxAction::update(float) {}

bool GxAction::isDone() {
    return true;
}

void GxAction::startWithTarget(GxNode* node) {
    originalTarget = node;
    target = node;
}

void GxAction::stop() {
    target = nullptr;
}

void GxAction::step(float) {}

}  // namespace gx
