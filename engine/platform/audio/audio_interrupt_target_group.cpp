/*
 * Keeps a list of targets that share one mute switch and one enabled switch: each setter stores
 * the new value and passes it to every member, and a target takes on the group's current values as
 * it joins.
 */
#include "engine/platform/audio/audio_interrupt_target_group.h"

namespace gxaudio {

AuAudioInterruptTargetGroup::AuAudioInterruptTargetGroup() : children_(new gx::GxArray()) {
    children_->initWithCapacity(32);
}

AuAudioInterruptTargetGroup::~AuAudioInterruptTargetGroup() {
    children_->release();
}

void AuAudioInterruptTargetGroup::addAudioInterruptTarget(gx::GxObject* target) {
    auto* switches = dynamic_cast<AuAudioInterruptTarget*>(target);
    // Only interrupt targets reach the list, which is why the setter loops can use the cast result
    // without checking it.
    if (switches == nullptr) return;
    switches->setMute(mute_);
    switches->setEnabled(enabled_);
    children_->addObject(target);
}

void AuAudioInterruptTargetGroup::removeAudioInterruptTarget(gx::GxObject* target) {
    children_->removeObject(target);
}

void AuAudioInterruptTargetGroup::setMute(bool mute) {
    // An unchanged value returns early, so members are not touched again.
    if (mute == mute_) return;
    mute_ = mute;
    for (uint32_t i = 0; i < children_->count(); ++i)
        dynamic_cast<AuAudioInterruptTarget*>(children_->objectAtIndex(i))->setMute(mute);
}

void AuAudioInterruptTargetGroup::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    for (uint32_t i = 0; i < children_->count(); ++i)
        dynamic_cast<AuAudioInterruptTarget*>(children_->objectAtIndex(i))->setEnabled(enabled);
}

}  // namespace gxaudio
