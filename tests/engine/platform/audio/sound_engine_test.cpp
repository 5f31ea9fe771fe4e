/*
 * Checks the sound engine on a rendered device: its 32 OpenAL sources split into groups, a buffer
 * table of 64 entries growing in steps of 16, playing, pausing, stopping and their refusals,
 * master gain and mute, unloading, and sound source objects that lock one source while they live.
 * A play returns the OpenAL source name it used, which the helpers below query directly, or a
 * result code such as kAuResultMuted or kAuResultNoSource when nothing played. The last two tests
 * run without the fixture, one with a failing device opener and one with the default device.
 */
#include "engine/platform/audio/sound_engine.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/base/array.h"
#include "engine/base/integer.h"
#include "engine/base/notification_center.h"
#include "engine/platform/audio/sound_source.h"
#include "tests/engine/platform/audio/audio_fixture.h"

namespace {

using namespace gxaudio;

// Reads the OpenAL playing state of a source name returned by playSound.
ALint sourceState(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Reads the OpenAL buffer name attached to a source; 0 means none is attached.
ALint sourceBuffer(ALuint source) {
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    return buffer;
}

class SoundEngineTest : public kxtest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Built fresh for each test, so groups, buffers and gain start from their defaults.
        engine = new AuSoundEngine();
        ASSERT_TRUE(engine->functioning());
    }
    void TearDown() override {
        AudioTest::TearDown();  // drains autoreleased sources while the engine lives
        engine->release();
    }

    // One second of 16-bit mono silence-free samples, uploaded as `soundId`.
    bool loadTone(int soundId) { return engine->loadBuffer(soundId, writeTone("tone.wav")); }

    AuSoundEngine* engine = nullptr;
};

TEST_F(SoundEngineTest, StartsWithThirtyTwoSourcesInOneGroupAndSixtyFourBuffers) {
    EXPECT_EQ(engine->sourceTotal(), 32);
    EXPECT_EQ(engine->sourceGroupTotal(), 1u);
    EXPECT_EQ(engine->bufferTotal(), 64);
    EXPECT_FLOAT_EQ(engine->masterGain(), 1.0f);
    EXPECT_TRUE(engine->getGainWorks());
    EXPECT_EQ(AuSoundEngine::mixerSampleRate(), 44100.0f);
}

TEST_F(SoundEngineTest, ThirtyThirdPlayTakesTheFirstSourceAndOldIdsStopWhatNowPlays) {
    ASSERT_TRUE(loadTone(0));
    std::vector<uint32_t> ids;
    // Each of the 32 looping plays takes a distinct source from the single default group.
    for (int i = 0; i < 32; ++i) ids.push_back(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true));
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()).size(), 32u);
    for (uint32_t id : ids) EXPECT_EQ(sourceState(id), AL_PLAYING);
    EXPECT_GT(renderRms(engine->openALDevice()), 0.01f);

    // All sources are busy, so the next play wraps round to the first source and plays the new
    // sound on it.
    const uint32_t thirtyThird = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    EXPECT_EQ(thirtyThird, ids[0]);
    EXPECT_EQ(sourceState(thirtyThird), AL_PLAYING);

    // The game still holds ids[0] for its first effect; stopping it ends the 33rd.
    engine->stopSound(ids[0]);
    EXPECT_EQ(sourceState(thirtyThird), AL_STOPPED);
    EXPECT_EQ(sourceState(ids[1]), AL_PLAYING);

    engine->stopAllSounds();
    for (uint32_t id : ids) EXPECT_NE(sourceState(id), AL_PLAYING);
    EXPECT_LT(renderRms(engine->openALDevice()), 1e-4f);
}

TEST_F(SoundEngineTest, PlayRefusals) {
    ASSERT_TRUE(loadTone(0));
    // Buffer problems report kAuResultMuted, while group problems report kAuResultNoSource.
    EXPECT_EQ(engine->playSound(1, 0, 1, 0, 1, false), kAuResultMuted);     // empty buffer
    EXPECT_EQ(engine->playSound(-1, 0, 1, 0, 1, false), kAuResultMuted);    // outside the table
    EXPECT_EQ(engine->playSound(500, 0, 1, 0, 1, false), kAuResultMuted);   // outside the table
    EXPECT_EQ(engine->playSound(0, 1, 1, 0, 1, false), kAuResultNoSource);  // no such group

    const uint32_t looping = engine->playSound(0, 0, 1, 0, 1, true);
    engine->setSourceGroupEnabled(0, true);  // the flag silences the group
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    // Setting the flag also stops what the group is playing.
    EXPECT_EQ(sourceState(looping), AL_STOPPED);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kAuResultMuted);
    engine->setSourceGroupEnabled(0, false);

    const uint32_t again = engine->playSound(0, 0, 1, 0, 1, true);
    // Disabling the engine stops the playing source and refuses new plays until it is enabled
    // again.
    engine->setEnabled(false);
    EXPECT_EQ(sourceState(again), AL_STOPPED);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kAuResultMuted);
    engine->setEnabled(true);
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), kAuResultMuted);

    // Stopping, pausing or resuming a result code is harmless.
    engine->stopSound(kAuResultMuted);
    engine->pauseSound(kAuResultNoSource);
    engine->resumeSound(kAuResultNoSource);
    // The result codes passed to stop, pause and resume must not reach OpenAL as source names, so
    // no AL error is raised.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundEngineTest, MuteAndVolumeKeepTheEffectsVolume) {
    engine->setMasterGain(0.5f);
    engine->setMute(true);
    // Mute leaves the stored effects volume untouched; only the listener gain goes to 0.
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);

    engine->setMute(true);
    // A gain set while muted is stored and reported, while the listener stays at 0 until unmute
    // applies the stored 0.3.
    engine->setMasterGain(0.3f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.3f);
    ALfloat listener = -1.0f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.3f);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.3f);
}

TEST_F(SoundEngineTest, VolumeAndMuteScaleEffectsAlreadyPlaying) {
    ASSERT_TRUE(loadTone(0));
    engine->playSound(0, 0, 1, 0, 1, true);
    const float full = renderRms(engine->openALDevice());
    ASSERT_GT(full, 0.01f);
    engine->setMasterGain(0.5f);
    renderRms(engine->openALDevice());  // let the gain ramp settle
    // Half the master gain halves the RMS of a sound already playing, within 0.05 of the ratio.
    EXPECT_NEAR(renderRms(engine->openALDevice()) / full, 0.5f, 0.05f);
    engine->setMute(true);
    renderRms(engine->openALDevice());
    EXPECT_LT(renderRms(engine->openALDevice()), 1e-4f);
    engine->setMute(false);
    engine->setMasterGain(0.0f);
    renderRms(engine->openALDevice());
    EXPECT_LT(renderRms(engine->openALDevice()), 1e-4f);
}

TEST_F(SoundEngineTest, BufferTableGrowsInStepsOfSixteen) {
    const short samples[4] = {0, 1000, 0, -1000};
    struct Case {
        int soundId;
        int total;
    };
    // Id 10 fits the 64 entries; id 64 grows the table to 80, id 80 to 96 and id 100 to 112, the
    // next multiple of 16 above each id.
    for (const Case& c : {Case{10, 64}, Case{64, 80}, Case{80, 96}, Case{100, 112}}) {
        EXPECT_TRUE(engine->loadBufferFromData(c.soundId, const_cast<short*>(samples), AL_FORMAT_MONO16,
                                               sizeof samples, 44100));
        EXPECT_EQ(engine->bufferTotal(), c.total) << c.soundId;
        EXPECT_TRUE(engine->validateBufferId(c.soundId));
    }
    // Earlier ids survive the growth.
    EXPECT_TRUE(engine->validateBufferId(10));
    // A negative id and null data are refused, and the null load still marks entry 3 as failed.
    EXPECT_FALSE(engine->loadBufferFromData(-1, const_cast<short*>(samples), AL_FORMAT_MONO16, 8, 44100));
    EXPECT_FALSE(engine->loadBufferFromData(3, nullptr, AL_FORMAT_MONO16, 8, 44100));
    EXPECT_EQ(engine->bufferState(3), kAuBufferFailed);
}

TEST_F(SoundEngineTest, DurationSizeAndFrequency) {
    std::vector<short> second(44100, 100);
    // 88200 bytes of 16-bit mono are 44100 frames, one second at 44100 Hz.
    ASSERT_TRUE(engine->loadBufferFromData(2, second.data(), AL_FORMAT_MONO16, 88200, 44100));
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(2), 1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(2), 88200);
    EXPECT_EQ(engine->bufferFrequencyInHertz(2), 44100);
    // Stereo 16-bit has 4 bytes per frame, so 88200 bytes are 22050 frames, again one second at
    // 22050 Hz.
    ASSERT_TRUE(engine->loadBufferFromData(2, second.data(), AL_FORMAT_STEREO16, 88200, 22050));
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(2), 1.0f);
    // Entry 3 holds no loaded sound and -4 is outside the table; each query then returns -1.
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(3), -1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(3), -1);
    EXPECT_EQ(engine->bufferFrequencyInHertz(-4), -1);
}

TEST_F(SoundEngineTest, UnloadStopsAndDetachesEverySourceHoldingTheBuffer) {
    ASSERT_TRUE(loadTone(0));
    const uint32_t playing = engine->playSound(0, 0, 1, 0, 1, true);
    // A source that holds the buffer without the engine having recorded it, as a play that
    // failed after attaching leaves it.
    const ALuint stray = engine->sourceIdAt(5);
    ALint name = 0;
    alGetSourcei(playing, AL_BUFFER, &name);
    alSourcei(stray, AL_BUFFER, name);
    ASSERT_EQ(alGetError(), AL_NO_ERROR);

    // Unloading empties the entry and detaches the buffer from both the recorded source and the
    // stray one, stopping the one that was playing.
    EXPECT_TRUE(engine->unloadBuffer(0));
    EXPECT_EQ(engine->bufferState(0), kAuBufferEmpty);
    EXPECT_EQ(sourceState(playing), AL_STOPPED);
    EXPECT_EQ(sourceBuffer(playing), 0);
    EXPECT_EQ(sourceBuffer(stray), 0);
    // 64 is one past the last entry of the table, so there is nothing to unload.
    EXPECT_FALSE(engine->unloadBuffer(64));
    // The fresh entry loads again.
    EXPECT_TRUE(loadTone(0));
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), kAuResultMuted);
}

TEST_F(SoundEngineTest, PlayTakingAPausedSourceSwitchesItToTheNewSound) {
    ASSERT_TRUE(loadTone(0));
    ASSERT_TRUE(engine->loadBuffer(1, writeTone("other.wav")));
    const int one = 1;
    // One group of a single source, so every play has to take that same source.
    ASSERT_TRUE(engine->defineSourceGroups(&one, 1));
    const uint32_t first = engine->playSound(0, 0, 1, 0, 1, true);
    engine->pauseAllSounds();
    ASSERT_EQ(sourceState(first), AL_PAUSED);
    // The only source is paused, so the new play takes it and switches it to sound 1.
    const uint32_t second = engine->playSound(1, 0, 1, 0, 1, true);
    ASSERT_EQ(second, first);
    EXPECT_EQ(sourceState(second), AL_PLAYING);
    // The source holds the second sound now: unloading the first leaves it playing.
    EXPECT_TRUE(engine->unloadBuffer(0));
    EXPECT_EQ(sourceState(second), AL_PLAYING);
    EXPECT_NE(sourceBuffer(second), 0);
    EXPECT_TRUE(engine->unloadBuffer(1));
    EXPECT_EQ(sourceBuffer(second), 0);
}

TEST_F(SoundEngineTest, PauseAndResume) {
    ASSERT_TRUE(loadTone(0));
    const uint32_t id = engine->playSound(0, 0, 1, 0, 1, true);
    engine->pauseSound(id);
    EXPECT_EQ(sourceState(id), AL_PAUSED);
    engine->resumeSound(id);
    EXPECT_EQ(sourceState(id), AL_PLAYING);
    engine->stopSound(id);
    engine->resumeSound(id);  // only paused sources resume
    EXPECT_EQ(sourceState(id), AL_STOPPED);
    const uint32_t other = engine->playSound(0, 0, 1, 0, 1, true);
    engine->pauseAllSounds();
    // Resuming all restarts only sources that were paused; the stopped id stays stopped.
    engine->resumeAllSounds();
    EXPECT_EQ(sourceState(other), AL_PLAYING);
    EXPECT_EQ(sourceState(id), AL_STOPPED);
}

TEST_F(SoundEngineTest, NonInterruptibleGroupWithEverySourcePlayingRefusesAndKeepsItsPosition) {
    ASSERT_TRUE(loadTone(0));
    gx::GxArray* counts = new gx::GxArray();
    // The three entries define groups of 2, 0 and 30 sources, 32 in all.
    counts->initWithCapacity(2);
    counts->addObject(gx::GxInteger::create(2));
    counts->addObject(gx::GxArray::create());  // not a number: counts as 0
    counts->addObject(gx::GxInteger::create(30));
    ASSERT_TRUE(engine->defineSourceGroups(counts));
    counts->release();
    ASSERT_EQ(engine->sourceGroupTotal(), 3u);
    EXPECT_EQ(engine->playSound(0, 1, 1, 0, 1, false), kAuResultNoSource);  // empty group

    engine->setSourceGroupNonInterruptible(0, true);
    engine->setSourceGroupNonInterruptible(7, true);  // ignored
    const uint32_t a = engine->playSound(0, 0, 1, 0, 1, true);
    const uint32_t b = engine->playSound(0, 0, 1, 0, 1, true);
    EXPECT_NE(a, b);
    // nextIndex is the group's rotation position, and a refused play must leave it where it was.
    const int before = engine->sourceGroup(0)->nextIndex;
    // Both sources of group 0 are looping and the group is non-interruptible, so a third play is
    // refused.
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, true), kAuResultNoSource);
    EXPECT_EQ(engine->sourceGroup(0)->nextIndex, before);
    engine->stopSound(b);
    // Stopping b frees its source, which the next play takes.
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, true), b);
    // The third group's sources follow the first group's.
    EXPECT_EQ(engine->playSound(0, 2, 1, 0, 1, false), engine->sourceIdAt(2));

    const int tooMany[2] = {20, 13};
    // 20 + 13 = 33 sources exceed the 32 the engine has, so the groups are not redefined and the
    // three existing groups remain.
    EXPECT_FALSE(engine->defineSourceGroups(tooMany, 2));
    EXPECT_EQ(engine->sourceGroupTotal(), 3u);
}

TEST_F(SoundEngineTest, SoundSourceObjectsLockTheirSourceWhileTheyLive) {
    ASSERT_TRUE(loadTone(0));
    const int two = 2;
    ASSERT_TRUE(engine->defineSourceGroups(&two, 1));
    // The object locks one of the group's two sources, leaving the other for plain plays.
    AuSoundSource* source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    // The retain is balanced by the release before the pool purge below, which then frees both
    // objects.
    source->retain();
    EXPECT_EQ(source->soundId(), 0);
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(source->gain(), 1.0f);
    EXPECT_FALSE(source->looping());
    EXPECT_GT(source->durationInSeconds(), 0.09f);

    // Plays rotate over the one source that is left.
    const uint32_t p1 = engine->playSound(0, 0, 1, 0, 1, false);
    const uint32_t p2 = engine->playSound(0, 0, 1, 0, 1, false);
    // Both plain plays land on the one unlocked source.
    EXPECT_EQ(p1, p2);
    EXPECT_NE(p1, source->sourceId());
    // No second object can be had while the first lives and the other source is taken too.
    AuSoundSource* second = engine->soundSourceForSound(0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine->soundSourceForSound(0, 0), nullptr);

    source->setLooping(true);
    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    source->setGain(0.4f);
    source->setMute(true);
    // Mute leaves the stored gain as it was, and a gain set while muted is reported at once.
    EXPECT_FLOAT_EQ(source->gain(), 0.4f);
    source->setGain(0.6f);
    source->setMute(false);
    EXPECT_FLOAT_EQ(source->gain(), 0.6f);
    source->setPan(0.25f);
    EXPECT_FLOAT_EQ(source->pan(), 0.25f);
    // Disabling stops the locked source and makes its play fail.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play());

    const ALuint locked = source->sourceId();
    source->release();
    gx::GxPoolManager::purgePoolManager();  // both objects go; their sources are free again
    std::set<uint32_t> seen;
    // Two plays in the group of two reach both sources, one of them the source the object had
    // locked.
    for (int i = 0; i < 2; ++i) seen.insert(engine->playSound(0, 0, 1, 0, 1, false));
    EXPECT_TRUE(seen.count(locked));
}

TEST(SoundEngineWithoutDevice, IsNotFunctioningAndInert) {
    // The failing opener leaves the engine without a device; every call below must be harmless and
    // masterGain keeps its default of 1.
    gxaudio::auSetDeviceOpener(gxaudio::auFailingDeviceOpener());
    auto* engine = new AuSoundEngine();
    EXPECT_FALSE(engine->functioning());
    const short samples[2] = {1, 2};
    EXPECT_FALSE(engine->loadBufferFromData(0, const_cast<short*>(samples), AL_FORMAT_MONO16, 4, 44100));
    EXPECT_FALSE(engine->loadBuffer(0, "/nonexistent.wav"));
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kAuResultMuted);
    EXPECT_EQ(engine->soundSourceForSound(0, 0), nullptr);
    engine->stopSound(1);
    engine->pauseAllSounds();
    engine->resumeAllSounds();
    engine->setMute(true);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 1.0f);
    EXPECT_FALSE(engine->unloadBuffer(0));
    engine->release();
    // Reset so later tests open the default device.
    gxaudio::auSetDeviceOpener(nullptr);
}

TEST(SoundEngineWithoutDevice, DefaultDeviceFailsCleanlyWithoutASoundCard) {
    // With a sound card the default device works; either way the engine must be consistent.
    gxaudio::auSetDeviceOpener(nullptr);
    auto* engine = new AuSoundEngine();
    if (engine->functioning()) {
        EXPECT_EQ(engine->sourceTotal(), 32);
    } else {
        // Without a device the engine has no OpenAL context and its plays are muted.
        EXPECT_EQ(engine->openALContext(), nullptr);
        EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kAuResultMuted);
    }
    engine->release();
}

}  // namespace
