/*
 * Exercises the shared audio manager on a rendered OpenAL device: background music playing,
 * looping, pausing and preloading, the mute, volume and enable switches, session modes and
 * categories, resign and interruption handling, and the cases of no device and a missing file.
 * Each fixture test reaches the manager through sharedManager, feeds streamed music with
 * auRefillMusic and measures output with renderRms, so a level above 0.01 counts as sound and one
 * below 1e-4 as silence. TearDown ends the manager and purges the shared session, so the next
 * test's sharedManager call builds a fresh manager.
 */
#include "engine/platform/audio/audio_manager.h"

#include <gtest/gtest.h>

#include "engine/base/notification_center.h"
#include "engine/platform/audio/audio_session.h"
#include "engine/platform/audio/sound_engine.h"
#include "tests/engine/platform/audio/audio_fixture.h"

namespace {

using namespace gxaudio;

// Target for the music completion listener; finished only counts calls, so a test can check the
// listener fired exactly once.
class CompletionCounter : public gx::GxObject {
public:
    void finished() { ++count; }
    int count = 0;
};

class AudioManagerTest : public kxtest::AudioTest {
protected:
    // The manager goes before the session it uses, and both go before the base fixture tears down.
    void TearDown() override {
        AuAudioManager::end();
        AuAudioSession::purgeSharedSession();
        AudioTest::TearDown();
    }

    AuAudioManager* manager() { return AuAudioManager::sharedManager(); }
    ALCdevice* device() { return manager()->soundEngine()->openALDevice(); }

    // Renders `seconds` of output in platform-loop sized passes, refilling music before each;
    // returns the level of the last pass.
    float play(float seconds) {
        // One pass is 735 frames, a sixtieth of a second at 44100 Hz, and the extra pass rounds
        // up: 1.0 s gives 60 + 1 = 61 passes and 0.1 s gives 6 + 1 = 7.
        const int passes = static_cast<int>(seconds * 44100.0f / 735.0f) + 1;
        float level = 0.0f;
        for (int i = 0; i < passes; ++i) {
            // Music streams from its file, so a refill comes before each pass to keep its queue
            // fed while rendering.
            auRefillMusic();
            level = renderRms(device(), 735);
        }
        return level;
    }

    // A fifth of a second of music.
    std::string music() {
        return writeTone("music.caf", {kxtools::SoundFileSpec::Container::Caf, 16, 2, 44100}, 8820);
    }
};

TEST_F(AudioManagerTest, LoopingMusicKeepsPlayingAndOnceThroughEndsWithTheCompletionListener) {
    const std::string path = music();
    CompletionCounter counter;
    // The counter's member function is cast to the selector type the manager keeps for completion
    // callbacks.
    manager()->setBackgroundMusicCompletionListener(
        &counter, static_cast<SEL_AuMusicCompletion>(&CompletionCounter::finished));
    manager()->playBackgroundMusic(path, true);
    // Looping is stored as -1 loops and once-through as 0.
    EXPECT_EQ(manager()->backgroundMusic()->numberOfLoops(), -1);
    EXPECT_GT(play(1.0f), 0.01f);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    // A looping track does not complete, so after a whole second the listener has not fired.
    EXPECT_EQ(counter.count, 0);

    manager()->playBackgroundMusic(path, false);
    EXPECT_EQ(manager()->backgroundMusic()->numberOfLoops(), 0);
    // From the restart, 7 passes (about 0.117 s) stay inside the 0.2 s track, and 19 more bring
    // the total to about 0.433 s, past its end, so the last pass is silent and the listener has
    // fired once.
    EXPECT_GT(play(0.1f), 0.01f);
    EXPECT_LT(play(0.3f), 1e-4f);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_EQ(counter.count, 1);
}

TEST_F(AudioManagerTest, PauseResumeStopAndRestart) {
    const std::string path = music();
    manager()->playBackgroundMusic(path, true);
    play(0.1f);
    AuAudioPlayer* player = manager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);

    manager()->pauseBackgroundMusic();
    // The position is read from the player after pausing; the 7 passes rendered above put it at
    // about 0.117 s, hence more than 0.05.
    const double pausedAt = player->currentTime();
    EXPECT_GT(pausedAt, 0.05);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    // While paused, refills and renders give silence, and resume must continue within 0.02 s of
    // the paused position.
    EXPECT_LT(play(0.1f), 1e-4f);
    manager()->resumeBackgroundMusic();
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_NEAR(player->currentTime(), pausedAt, 0.02);
    EXPECT_GT(play(0.1f), 0.01f);

    manager()->stopBackgroundMusic();
    manager()->resumeBackgroundMusic();  // not paused: nothing
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    manager()->playBackgroundMusic(path, true);
    play(0.1f);
    // Preloading the playing file pauses it at the start; playing it again starts over.
    manager()->preloadBackgroundMusic(path);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    // Preloading the path already loaded keeps the same player object.
    EXPECT_EQ(manager()->backgroundMusic()->audioSourcePlayer(), player);
    EXPECT_NEAR(player->currentTime(), 0.0, 1e-6);
    manager()->playBackgroundMusic(path, true);
    // 4 passes of 735 frames move the position to about 0.067 s, so a position under 0.02
    // afterwards shows the second play restarted it.
    play(0.05f);
    manager()->playBackgroundMusic(path, true);
    EXPECT_LT(player->currentTime(), 0.02);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, EffectsVolumeAndEffectsMuteLeaveMusicAlone) {
    manager()->playBackgroundMusic(music(), true);
    play(0.1f);
    // A first render lets the level settle before the reference is taken; each later measurement
    // likewise follows a settling render.
    const float before = play(0.1f);
    ASSERT_GT(before, 0.01f);
    // Zero effects gain and engine mute act on effects only, so the music level must stay within 5
    // percent of the reference.
    manager()->soundEngine()->setMasterGain(0.0f);
    play(0.1f);
    EXPECT_NEAR(play(0.1f), before, before * 0.05f);
    manager()->soundEngine()->setMute(true);
    EXPECT_NEAR(play(0.1f), before, before * 0.05f);

    // The music volume does scale it.
    manager()->backgroundMusic()->setVolume(0.5f);
    play(0.1f);
    // Half the music volume halves the RMS level, within 0.05 of the ratio.
    EXPECT_NEAR(play(0.1f) / before, 0.5f, 0.05f);
}

TEST_F(AudioManagerTest, MuteSilencesMusicAndEffectsAndKeepsTheirVolumes) {
    AuLongAudioSource* channel = manager()->audioSourceForChannel(1);
    // The background-music flag separates the manager's music source from the numbered channels.
    EXPECT_FALSE(channel->backgroundMusic());
    EXPECT_TRUE(manager()->backgroundMusic()->backgroundMusic());
    // Muting before load and play must keep the channel silent from its first pass.
    channel->setMute(true);
    channel->load(music());
    channel->setNumberOfLoops(-1);
    channel->play();
    EXPECT_LT(play(0.1f), 1e-4f);
    channel->setMute(false);
    EXPECT_GT(play(0.1f), 0.01f);

    manager()->soundEngine()->setMasterGain(0.4f);
    // Manager mute silences music and effects together, yet it must leave the channel volume at 1
    // and the engine gain at 0.4, so unmuting restores both.
    manager()->setMute(true);
    EXPECT_LT(play(0.1f), 1e-4f);
    EXPECT_FLOAT_EQ(channel->volume(), 1.0f);
    manager()->setMute(false);
    EXPECT_GT(play(0.1f), 0.01f);
    EXPECT_FLOAT_EQ(manager()->soundEngine()->masterGain(), 0.4f);

    // Disabling pauses and rewinds every channel.
    manager()->setEnabled(false);
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_FALSE(manager()->soundEngine()->enabled());
    // After disabling, play on the channel is refused and it stays not playing.
    channel->play();
    EXPECT_FALSE(channel->isPlaying());
}

TEST_F(AudioManagerTest, OtherAudioAtStartKeepsMusicQuietUntilReactivatedWithout) {
    // Other audio is reported before this test first reaches the manager, so the manager's setup
    // sees it.
    AuAudioSession::sharedSession()->setOtherAudioPlaying(true);
    // The default mode allows music only without other audio; with other audio it picks the
    // ambient category and withholds music.
    EXPECT_EQ(manager()->mode(), kAuModeEffectsPlusMusicIfNoOtherAudio);
    EXPECT_FALSE(manager()->willPlayBackgroundMusic());
    EXPECT_EQ(AuAudioSession::sharedSession()->category(), kAuSessionCategoryAmbient);
    manager()->playBackgroundMusic(music(), true);
    // The track is still loaded, so a player exists, but it does not start.
    EXPECT_NE(manager()->backgroundMusic()->audioSourcePlayer(), nullptr);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    AuAudioSession::sharedSession()->setOtherAudioPlaying(false);
    manager()->applicationDidBecomeActive();  // never resigned: nothing
    EXPECT_FALSE(manager()->willPlayBackgroundMusic());
    // Resigning alone keeps the ambient category; other audio is examined again only on the
    // following activation.
    manager()->applicationWillResignActive();
    EXPECT_EQ(AuAudioSession::sharedSession()->category(), kAuSessionCategoryAmbient);
    manager()->applicationDidBecomeActive();
    EXPECT_TRUE(manager()->willPlayBackgroundMusic());
    // With no other audio, activation allows music and moves the session to solo ambient.
    EXPECT_EQ(AuAudioSession::sharedSession()->category(), kAuSessionCategorySoloAmbient);
    // A second call does not re-examine other audio.
    AuAudioSession::sharedSession()->setOtherAudioPlaying(true);
    manager()->applicationDidBecomeActive();
    EXPECT_TRUE(manager()->willPlayBackgroundMusic());
}

TEST_F(AudioManagerTest, ModesChooseCategoryAndMusic) {
    struct Case {
        int mode;
        const char* category;
        bool music;
    };
    // Each mode sets the session category and whether music will play; mode 7, outside the named
    // modes, is expected to act like effects plus music.
    for (const Case& c : {Case{kAuModeEffectsOnly, kAuSessionCategoryAmbient, false},
                          Case{kAuModeEffectsPlusMusic, kAuSessionCategorySoloAmbient, true},
                          Case{kAuModeMediaPlayback, kAuSessionCategoryPlayback, true},
                          Case{kAuModePlayAndRecord, kAuSessionCategoryPlayAndRecord, true},
                          Case{7, kAuSessionCategorySoloAmbient, true}}) {
        manager()->setMode(c.mode);
        EXPECT_EQ(AuAudioSession::sharedSession()->category(), c.category) << c.mode;
        EXPECT_EQ(manager()->willPlayBackgroundMusic(), c.music) << c.mode;
    }
}

TEST_F(AudioManagerTest, StopAndResumeOnResignBringsPlayingChannelsBack) {
    // With stop-and-resume, resign pauses the channels that are playing and marks them system
    // paused, and activation resumes only those.
    manager()->setResignBehavior(kAuResignStopAndResume, true);
    manager()->playBackgroundMusic(music(), true);
    play(0.05f);
    // Posting the notification by name drives the manager the same way the application would.
    gx::GxNotificationCenter::sharedNotificationCenter()->postNotification(
        "UIApplicationWillResignActiveNotification");
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager()->backgroundMusic()->systemPaused());
    // Channel 1 was not playing at resign, so it is not marked and activation will not start it.
    EXPECT_FALSE(manager()->audioSourceForChannel(1)->systemPaused());
    gx::GxNotificationCenter::sharedNotificationCenter()->postNotification(
        "UIApplicationDidBecomeActiveNotification");
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_FALSE(manager()->backgroundMusic()->systemPaused());
    gx::GxNotificationCenter::sharedNotificationCenter()->postNotification(
        "UIApplicationWillTerminateNotification");
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, AMissingMusicFilePlaysNothingSilently) {
    // The file does not exist, so no player is created, and each music call below must then do
    // nothing.
    manager()->playBackgroundMusic(temp.file("absent.caf"), true);
    EXPECT_EQ(manager()->backgroundMusic()->audioSourcePlayer(), nullptr);
    EXPECT_EQ(manager()->backgroundMusic()->state(), 1);
    manager()->pauseBackgroundMusic();
    manager()->resumeBackgroundMusic();
    manager()->rewindBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_LT(play(0.05f), 1e-4f);
}

TEST_F(AudioManagerTest, AFailedPlayDuringAnInterruptionRestoresTheContext) {
    int initialised = 0;
    // Local observer that counts initialised notifications through a pointer to the test's
    // counter.
    struct Listener : gx::GxObject {
        int* count;
        void heard(gx::GxObject*) { ++*count; }
    } listener;
    listener.count = &initialised;
    // Registered before this test first reaches the manager, so creating the manager posts exactly
    // one notification to it.
    gx::GxNotificationCenter::sharedNotificationCenter()->addObserver(
        &listener, gx::gxNotificationSelector(&Listener::heard), kAuN_AudioManagerInitialised, nullptr);
    AuSoundEngine* engine = manager()->soundEngine();
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(AuAudioManager::sharedManagerState(), kAuManagerInitialised);
    ASSERT_TRUE(engine->loadBuffer(0, writeTone("hit.wav")));

    // An interruption deactivates the session and clears the current OpenAL context.
    AuAudioSession::sharedSession()->beginInterruption();
    EXPECT_TRUE(manager()->interrupted());
    EXPECT_FALSE(AuAudioSession::sharedSession()->isActive());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kAuResultNoSource);
    // The failure's notification made the manager take the context back.
    EXPECT_FALSE(manager()->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    EXPECT_TRUE(AuAudioSession::sharedSession()->isActive());
    // Back in the context, the play yields a source id, which compares below the result codes.
    EXPECT_LT(engine->playSound(0, 0, 1, 0, 1, false), kAuResultMuted);

    // Activation that fails at first is retried.
    AuAudioSession::sharedSession()->beginInterruption();
    // The first activation at the end of the interruption fails and the retry succeeds, so two
    // attempts are counted and the context is current again.
    AuAudioSession::sharedSession()->failNextActivations(1);
    const int attempts = AuAudioSession::sharedSession()->activationAttempts();
    AuAudioSession::sharedSession()->endInterruption();
    EXPECT_EQ(AuAudioSession::sharedSession()->activationAttempts(), attempts + 2);
    EXPECT_TRUE(AuAudioSession::sharedSession()->isActive());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    // The listener lives on the stack, so it is removed from the shared center before the test
    // returns; walking backwards keeps the indices still to be visited valid after each removal.
    gx::GxArray* observers = gx::GxNotificationCenter::sharedNotificationCenter()->getObservers();
    for (uint32_t i = observers->count(); i-- > 0;)
        if (static_cast<gx::GxNotificationObserver*>(observers->objectAtIndex(i))->getTarget() == &listener)
            observers->removeObjectAtIndex(i);
}

TEST(AudioManagerWithoutDevice, MusicAndEffectsAreQuietlyUnavailable) {
    // The failing opener makes the engine start without a device; the opener is reset to nullptr
    // at the end so later tests open the default device.
    auSetDeviceOpener(auFailingDeviceOpener());
    AuAudioManager* manager = AuAudioManager::sharedManager();
    EXPECT_FALSE(manager->soundEngine()->functioning());
    manager->playBackgroundMusic("anything.caf", true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // Refilling with no device and no player must be harmless.
    auRefillMusic();
    // With no fixture here, the manager and session are torn down by hand.
    AuAudioManager::end();
    AuAudioSession::purgeSharedSession();
    auSetDeviceOpener(nullptr);
}

}  // namespace
