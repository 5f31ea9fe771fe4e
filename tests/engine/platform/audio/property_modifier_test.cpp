/*
 * Checks the property modifiers that drive a target's value along an interpolation curve: the pan,
 * pitch or gain of a sound source, the engine's master gain and the music volume. Each modify(t)
 * call sets the target property to the curve's value at t, and with setStopTargetWhenComplete on,
 * a call at t = 1 also stops the target. The base modifier keeps its settings and a reference to
 * its target but sets nothing.
 */
#include "engine/platform/audio/property_modifier.h"

#include <gtest/gtest.h>

#include "engine/platform/audio/audio_manager.h"
#include "engine/platform/audio/audio_session.h"
#include "engine/platform/audio/sound_engine.h"
#include "engine/platform/audio/sound_source.h"
#include "tests/engine/platform/audio/audio_fixture.h"

namespace {

using namespace gxaudio;

class PropertyModifierTest : public kxtest::AudioTest {
protected:
    void TearDown() override {
        gx::GxPoolManager::purgePoolManager();  // sound sources go while their engine lives
        AuAudioManager::end();
        AuAudioSession::purgeSharedSession();
        AudioTest::TearDown();
    }
    AuSoundEngine* engine() { return AuAudioManager::sharedManager()->soundEngine(); }
};

TEST_F(PropertyModifierTest, SoundSourceModifiersDriveTheirPropertyAndStopAtTheEnd) {
    ASSERT_TRUE(engine()->loadBuffer(0, writeTone("tone.wav")));
    AuSoundSource* source = engine()->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    // Looping keeps the source playing, so only the fader's stop flag can end it below.
    source->setLooping(true);
    ASSERT_TRUE(source->play());

    auto* panner = new AuSoundSourcePanner(source, kAuInterpolationLinear, -1.0f, 1.0f);
    // Linear from -1 to 1 at 0.25 gives -1 + 0.25 × 2 = -0.5, and the modifier reads the same
    // value back.
    panner->modify(0.25f);
    EXPECT_FLOAT_EQ(source->pan(), -0.5f);
    EXPECT_FLOAT_EQ(panner->_getTargetProperty(), -0.5f);
    panner->release();

    auto* bender = new AuSoundSourcePitchBender(source, kAuInterpolationSCurve, 1.0f, 2.0f);
    // The S-curve is 0.5 at its midpoint, so pitch becomes 1 + 0.5 × 1 = 1.5.
    bender->modify(0.5f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    bender->release();

    auto* fader = new AuSoundSourceFader(source, kAuInterpolationLinear, 1.0f, 0.0f);
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(source->gain(), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    // Changing the end value between calls retargets the same modifier.
    fader->setEndValue(0.2f);
    fader->modify(1.0f);  // without the stop flag the sound goes on
    EXPECT_FLOAT_EQ(source->gain(), 0.2f);
    EXPECT_TRUE(source->isPlaying());
    fader->setStopTargetWhenComplete(true);
    fader->setEndValue(0.0f);
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(source->gain(), 0.0f);
    // With the flag set, reaching t = 1 stops the source as well as setting its gain to 0.
    EXPECT_FALSE(source->isPlaying());
    fader->release();
}

TEST_F(PropertyModifierTest, EngineAndMusicFaders) {
    ASSERT_TRUE(engine()->loadBuffer(0, writeTone("tone.wav")));
    const uint32_t id = engine()->playSound(0, 0, 1, 0, 1, true);
    auto* engineFader = new AuSoundEngineFader(engine(), kAuInterpolationLinear, 1.0f, 0.0f);
    // Linear 1 to 0 at 0.75 sets the master gain to 1 − 0.75 = 0.25.
    engineFader->modify(0.75f);
    EXPECT_FLOAT_EQ(engine()->masterGain(), 0.25f);
    engineFader->setStopTargetWhenComplete(true);
    engineFader->modify(1.0f);
    EXPECT_FLOAT_EQ(engine()->masterGain(), 0.0f);
    ALint state = 0;
    // The played id is an OpenAL source name, so its state shows that stopping the engine stopped
    // the looping sound.
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    engineFader->release();

    AuAudioManager* manager = AuAudioManager::sharedManager();
    manager->playBackgroundMusic(
        writeTone("music.caf", {kxtools::SoundFileSpec::Container::Caf, 16, 1, 44100}), true);
    auto* musicFader =
        new AuLongAudioSourceFader(manager->backgroundMusic(), kAuInterpolationLinear, 1.0f, 0.0f);
    musicFader->modify(0.5f);
    EXPECT_FLOAT_EQ(manager->backgroundMusic()->volume(), 0.5f);
    // The fader sets the volume on both the long audio source and its player.
    EXPECT_FLOAT_EQ(manager->backgroundMusic()->audioSourcePlayer()->volume(), 0.5f);
    musicFader->setStopTargetWhenComplete(true);
    musicFader->modify(1.0f);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // Stopping the music through the fader leaves it paused rather than stopped.
    EXPECT_TRUE(manager->backgroundMusic()->paused());
    musicFader->release();
}

TEST_F(PropertyModifierTest, TheBaseModifierKeepsItsValuesAndDrivesNothing) {
    auto* target = new gx::GxObject();
    auto* modifier = new AuPropertyModifier(target, kAuInterpolationLinear, 0.0f, 1.0f);
    // The modifier holds a reference to its target, raising the count from 1 to 2, and its release
    // gives it back.
    EXPECT_EQ(target->referenceCount, 2u);
    modifier->setInterpolationType(kAuInterpolationExponential);
    EXPECT_EQ(modifier->interpolationType(), kAuInterpolationExponential);
    modifier->setStartValue(2.0f);
    EXPECT_FLOAT_EQ(modifier->startValue(), 2.0f);
    modifier->setStopTargetWhenComplete(true);
    modifier->modify(1.0f);
    // The base class drives no property, so it reads 0 even after modify at t = 1.
    EXPECT_FLOAT_EQ(modifier->_getTargetProperty(), 0.0f);
    modifier->release();
    EXPECT_EQ(target->referenceCount, 1u);
    target->release();
}

}  // namespace
