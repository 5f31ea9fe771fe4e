/*
 * Tests AuAudioInterruptTargetGroup, which forwards setMute and setEnabled to its members,
 * including nested groups and a long audio source. It applies its current mute to each newcomer at
 * once and skips repeated values. Switches records the last values and counts calls, so both
 * forwarding and suppression can be seen.
 */
#include "engine/platform/audio/audio_interrupt_target_group.h"

#include <gtest/gtest.h>

#include "engine/platform/audio/long_audio_source.h"

namespace {

using namespace gxaudio;

class Switches : public gx::GxObject, public AuAudioInterruptTarget {
public:
    void setMute(bool mute) override {
        this->mute = mute;
        ++calls;
    }
    void setEnabled(bool enabled) override {
        this->enabled = enabled;
        ++calls;
    }
    bool mute = false;
    bool enabled = true;
    int calls = 0;
};

TEST(AudioInterruptTargetGroup, PassesSwitchesOnAndMutesNewcomersAtOnce) {
    auto* group = new AuAudioInterruptTargetGroup();
    auto* first = new Switches();
    auto* inner = new AuAudioInterruptTargetGroup();
    auto* music = new AuLongAudioSource(nullptr);
    group->addAudioInterruptTarget(first);
    group->addAudioInterruptTarget(inner);
    group->setMute(true);
    EXPECT_TRUE(first->mute);
    EXPECT_TRUE(inner->mute());

    auto* late = new Switches();
    group->addAudioInterruptTarget(late);
    EXPECT_TRUE(late->mute);
    // Added after the outer group was muted, the music must pick up the mute through the nested
    // group.
    inner->addAudioInterruptTarget(music);
    EXPECT_TRUE(music->mute());

    const int callsBefore = first->calls;
    group->setMute(true);  // unchanged: nobody hears it
    EXPECT_EQ(first->calls, callsBefore);

    group->removeAudioInterruptTarget(late);
    group->setEnabled(false);
    EXPECT_FALSE(first->enabled);
    EXPECT_FALSE(music->enabled());
    // The removed member keeps its old enabled value.
    EXPECT_TRUE(late->enabled);

    auto* plain = new gx::GxObject();
    group->addAudioInterruptTarget(plain);  // no switches: ignored
    // The count stays at 1, so the group holds no reference to an object it ignored.
    EXPECT_EQ(plain->referenceCount, 1u);
    plain->release();
    group->release();
    late->release();
    first->release();
    inner->release();
    music->release();
}

}  // namespace
