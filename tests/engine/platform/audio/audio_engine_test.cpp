/*
 * Tests the AudioEngine front end against a loopback OpenAL device. Effects are played by resource
 * name from a temporary bundle, volumes are clamped, sources are paused, resumed and stopped by
 * id, and background music loops and streams. Results below kAuResultMuted are source ids, and
 * stopEffect ignores the sentinel results kAuResultMuted and kAuResultNoSource. Loudness is judged
 * by rendering the device and comparing the RMS against thresholds.
 */
#include "engine/platform/audio/audio_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/files/file_utils.h"
#include "engine/base/object.h"
#include "engine/platform/audio/audio_manager.h"
#include "engine/platform/audio/audio_session.h"
#include "engine/platform/audio/platform_audio_engine.h"
#include "engine/platform/audio/sound_engine.h"
#include "tests/engine/platform/audio/audio_fixture.h"

namespace {

using namespace gxaudio;

class AudioEngineTest : public kxtest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        ::setenv("KRULLEX4_RESOURCES", bundle().c_str(), 1);
        // Writing a placeholder makes the sfx directory exist before any effect is added.
        temp.write("bundle/sfx/.keep", "");
    }
    void TearDown() override {
        // The order matters: the pools go first, then the platform engine, the session and file
        // utils, then the base fixture.
        gx::GxPoolManager::purgePoolManager();  // sound sources go while their engine lives
        platform::AudioEngine::end();
        AuAudioSession::purgeSharedSession();
        gx::GxFileUtils::purgeFileUtils();
        ::unsetenv("KRULLEX4_RESOURCES");
        AudioTest::TearDown();
    }

    std::string bundle() const { return temp.path() + "/bundle"; }
    // Writes a tenth of a second of tone into the bundle; returns the resource name.
    std::string addEffect(const std::string& name) {
        writeTone("bundle/" + name);
        return name;
    }
    AudioEngine* audio() { return AudioEngine::sharedEngine(); }
    // This is the platform sound engine's OpenAL device, which renderRms reads the mix from.
    ALCdevice* device() { return platform::AudioEngine::soundEngine->openALDevice(); }

    // Effect ids are OpenAL source names, so their playing state can be read straight from OpenAL.
    static ALint state(ALuint source) {
        ALint value = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &value);
        return value;
    }
};

TEST_F(AudioEngineTest, TypeInfoIsTheHashOfTheTypeName) {
    // Asking twice shows the value is stable. It equals 0xFDF55C3D, the hash of the mangled name
    // checked below. The hash ignores case, since "ab" and "AB" hash alike.
    EXPECT_EQ(audio()->getClassTypeInfo(), 4260715581u);
    EXPECT_EQ(audio()->getClassTypeInfo(), 4260715581u);
    EXPECT_EQ(gx::gxTypeNameHash("N7gxaudio11AudioEngineE"), 0xFDF55C3Du);
    EXPECT_EQ(gx::gxTypeNameHash(""), 0u);
    EXPECT_EQ(gx::gxTypeNameHash("ab"), gx::gxTypeNameHash("AB"));
}

TEST_F(AudioEngineTest, VolumesAreClampedOnTheWayIn) {
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 1.0f);  // before any music
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 1.0f);
    struct Case {
        float in;
        float stored;
    };
    // NaN is stored as 1, and other values are clamped to 0..1: -0.5 becomes 0, while 2 and 1.5
    // become 1.
    for (const Case& c : {Case{std::numeric_limits<float>::quiet_NaN(), 1.0f}, Case{-0.5f, 0.0f},
                          Case{2.0f, 1.0f}, Case{1.5f, 1.0f}, Case{0.25f, 0.25f}}) {
        audio()->setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), c.stored) << c.in;
        audio()->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), c.stored) << c.in;
    }
}

TEST_F(AudioEngineTest, EffectsPlayByNameOnDistinctSourcesAndFollowTheEffectsVolume) {
    const std::string boom = addEffect("sfx/boom.wav");
    // Passing true twice for the same file must give two different sources that both play.
    const unsigned a = audio()->playEffect(boom.c_str(), true);
    const unsigned b = audio()->playEffect(boom.c_str(), true);
    ASSERT_LT(a, kAuResultMuted);
    ASSERT_LT(b, kAuResultMuted);
    EXPECT_NE(a, b);
    EXPECT_EQ(state(a), AL_PLAYING);
    EXPECT_EQ(state(b), AL_PLAYING);
    EXPECT_GT(renderRms(device()), 0.01f);

    audio()->setEffectsVolume(0.0f);
    // The first render after the volume change is discarded; only the second must be near silent.
    renderRms(device());
    EXPECT_LT(renderRms(device()), 1e-4f);
    audio()->setEffectsVolume(1.0f);

    audio()->pauseAllEffects();
    EXPECT_EQ(state(a), AL_PAUSED);
    audio()->resumeAllEffects();
    EXPECT_EQ(state(a), AL_PLAYING);
    audio()->stopEffect(a);
    EXPECT_EQ(state(a), AL_STOPPED);
    EXPECT_EQ(state(b), AL_PLAYING);
    // Sentinel results passed to stopEffect are ignored and leave the real sources playing.
    audio()->stopEffect(kAuResultMuted);
    audio()->stopEffect(kAuResultNoSource);
    EXPECT_EQ(state(b), AL_PLAYING);
    audio()->stopAllEffects();
    EXPECT_EQ(state(b), AL_STOPPED);
}

TEST_F(AudioEngineTest, AMissingEffectIsMutedAndRetriedOnTheNextCall) {
    EXPECT_EQ(audio()->playEffect("sfx/late.wav", false), kAuResultMuted);
    audio()->preloadEffect("sfx/late.wav");
    // Without this purge, the play after the file appears could still resolve the name as missing.
    gx::GxFileUtils::sharedFileUtils()->purgeCachedEntries();  // the name was looked up while missing
    addEffect("sfx/late.wav");
    EXPECT_LT(audio()->playEffect("sfx/late.wav", false), kAuResultMuted);
    // A null name is also muted rather than played.
    EXPECT_EQ(audio()->playEffect(nullptr, false), kAuResultMuted);
}

TEST_F(AudioEngineTest, UnloadingAPlayingEffectStopsItAndItLoadsAgainLater) {
    const std::string boom = addEffect("sfx/boom.wav");
    audio()->preloadEffect(boom.c_str());
    const unsigned id = audio()->playEffect(boom.c_str(), true);
    ASSERT_LT(id, kAuResultMuted);
    audio()->unloadEffect(boom.c_str());
    EXPECT_EQ(state(id), AL_STOPPED);
    EXPECT_LT(renderRms(device()), 1e-4f);
    EXPECT_LT(audio()->playEffect(boom.c_str(), false), kAuResultMuted);
}

TEST_F(AudioEngineTest, MusicByNameWithStopIgnoringItsArgument) {
    temp.write("bundle/music/.keep", "");
    // This writes one second of 16-bit stereo CAF at 44100 Hz, that is, 44100 frames.
    writeTone("bundle/music/theme.caf", {kxtools::SoundFileSpec::Container::Caf, 16, 2, 44100}, 44100);
    audio()->preloadBackgroundMusic("music/theme.caf");
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // Both stop modes run, and each must silence the device.
    for (bool release : {false, true}) {
        audio()->playBackgroundMusic("music/theme.caf", true);
        EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
        // Music is streamed, so its buffers are refilled before each render is measured.
        auRefillMusic();
        EXPECT_GT(renderRms(device()), 0.01f);
        audio()->stopBackgroundMusic(release);
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
        auRefillMusic();
        EXPECT_LT(renderRms(device()), 1e-4f);
    }
    audio()->playBackgroundMusic("music/theme.caf");
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    // Called without the loop flag, the music reports a loop count of 0.
    EXPECT_EQ(platform::AudioEngine::audioManager->backgroundMusic()->numberOfLoops(), 0);

    audio()->setBackgroundMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 1.0f);
}

TEST_F(AudioEngineTest, PlatformSwitchesReachEffectsAndMusic) {
    platform::AudioEngine* engine = platform::AudioEngine::sharedEngine();
    const std::string boom = addEffect("sfx/boom.wav");
    const std::string full = gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(boom.c_str());
    // While the engine is disabled, playEffect returns kAuResultMuted instead of a source.
    engine->setEnabled(false);
    EXPECT_EQ(engine->playEffect(full, false), kAuResultMuted);
    engine->setEnabled(true);
    // Mute is passed down to both the audio manager and the sound engine.
    engine->setMute(true);
    EXPECT_TRUE(platform::AudioEngine::audioManager->mute());
    EXPECT_TRUE(platform::AudioEngine::soundEngine->mute());
    engine->setMute(false);
    AuSoundSource* source = engine->soundSourceForFile(full);
    EXPECT_NE(source, nullptr);
    // A file that does not exist gives no sound source.
    EXPECT_EQ(engine->soundSourceForFile(temp.file("absent.wav")), nullptr);
    EXPECT_TRUE(engine->willPlayBackgroundMusic());
}

}  // namespace
