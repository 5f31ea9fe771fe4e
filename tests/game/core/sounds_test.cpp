/*
 * Tests which sound effects and music the game loads and plays for each volume, boss level and
 * screen, using audio files written into bundle/ at setup. Effects are checked through the buffer
 * manager by full path. Music is checked through the background source's file name and through
 * rendered loopback output. enterLevel retains each fake level and TearDown releases them, so the
 * game's level pointer stays valid for the whole test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/audio/audio_engine.h"
#include "engine/platform/audio/audio_manager.h"
#include "engine/platform/audio/audio_session.h"
#include "engine/platform/audio/buffer_manager.h"
#include "engine/platform/audio/long_audio_source.h"
#include "engine/platform/audio/sound_engine.h"
#include "tests/game/core/game_fixture.h"
#include "tools/sound_file_writer.h"

namespace kxtest {
namespace {

class SoundsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        for (EffectList list : {kCommonEffects, kBossEffects, kBoss5Effects}) writeEffects(list);
        for (EffectList list : kVolumeEffects) writeEffects(list);
        // Each music track is 44100 frames of stereo 44.1 kHz AIFC, which is one second of sound.
        for (const char* music : {"menu", "game1", "game2", "game3", "game4", "game5", "boss", "boss3"})
            writeSound(std::string(music) + ".aifc", {kxtools::SoundFileSpec::Container::Aifc, 16, 2, 44100},
                       44100);
    }

    void writeSound(const std::string& name, kxtools::SoundFileSpec format, int frames) {
        ASSERT_TRUE(
            kxtools::writeSoundFile(temp.file("bundle/" + name), format,
                                    kxtools::sineWave(frames, format.channels, format.sampleRate, 440, 0.5f)))
            << name;
    }
    void writeEffects(EffectList list) {
        // Effect lists end at a null name. Each name becomes a mono CAF of 2205 frames at 22050
        // Hz, which is 0.1 s.
        for (EffectList name = list; *name; ++name)
            writeSound(std::string(*name) + ".caf", {kxtools::SoundFileSpec::Container::Caf, 16, 1, 22050},
                       2205);
    }
    static std::string full(const char* effect) {
        return gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(
            (std::string(effect) + ".caf").c_str());
    }
    static bool loaded(const char* effect) {
        // The buffer manager is asked by resolved full path, and kAuNoBuffer means the effect has
        // no buffer, so it is not loaded.
        return gxaudio::platform::AudioEngine::bufferManager->bufferForFile(full(effect), false) !=
               gxaudio::kAuNoBuffer;
    }
    static bool allLoaded(EffectList list) {
        for (EffectList name = list; *name; ++name)
            if (!loaded(*name)) return false;
        return true;
    }
    static bool noneLoaded(EffectList list) {
        for (EffectList name = list; *name; ++name)
            if (loaded(*name)) return false;
        return true;
    }
    static float musicRms() {
        // Music data is refilled first so that the 2048-frame render reflects what the music
        // source is playing now.
        gxaudio::auRefillMusic();
        std::vector<float> out;
        gxaudio::auRenderLoopback(gxaudio::platform::AudioEngine::soundEngine->openALDevice(), 2048, &out);
        double sum = 0;
        for (float v : out) sum += static_cast<double>(v) * v;
        return static_cast<float>(std::sqrt(sum / static_cast<double>(out.size())));
    }
    static std::string playingMusic() {
        gxaudio::AuLongAudioSource* music = gxaudio::platform::AudioEngine::audioManager->backgroundMusic();
        const std::string path = music->audioSourceFilePath();
        // Only the file name after the last slash is kept, for example menu.aifc.
        return path.substr(path.find_last_of('/') + 1);
    }
    gxaudio::AudioEngine* audio() { return gxaudio::AudioEngine::sharedEngine(); }

    FakeLevel* enterLevel(int n) {
        FakeLevel* level = FakeLevel::create(n);
        // The level is retained so it outlives its autorelease until TearDown releases it.
        level->retain();
        held.push_back(level);
        game()->level = level;
        game()->playingLevel = n;
        return level;
    }
    void TearDown() override {
        for (FakeLevel* level : held) level->release();
        GameTest::TearDown();
    }
    std::vector<FakeLevel*> held;
};

TEST_F(SoundsTest, EachVolumeLoadsItsEffectsAndLeavingUnloadsThem) {
    for (int volume = 1; volume <= kVolumeCount; ++volume) {
        SCOPED_TRACE(volume);
        // volume * 15 - 13 picks the second level of each volume, such as 2 and 17, and none of
        // these is a boss level in these tests.
        enterLevel(volume * 15 - 13);
        game()->preloadVolumeEffects();
        EXPECT_TRUE(allLoaded(kVolumeEffects[volume - 1]));
        EXPECT_TRUE(noneLoaded(kBossEffects));
        game()->leaveLevel();
        // Leaving the level unloads the volume effects that preloadVolumeEffects added.
        EXPECT_TRUE(noneLoaded(kVolumeEffects[volume - 1]));
    }
}

TEST_F(SoundsTest, BossLevelsAddTheBossEffectsAndVolumeFiveItsOwnTwo) {
    // Level 30 is a boss level outside volume 5, so the boss effects load but the volume-five pair
    // does not.
    enterLevel(30);
    game()->preloadVolumeEffects();
    EXPECT_TRUE(allLoaded(kBossEffects));
    EXPECT_TRUE(noneLoaded(kBoss5Effects));
    game()->unloadGameResources();
    EXPECT_TRUE(noneLoaded(kBossEffects));

    // Level 75 loads three lists: volume five's effects, the boss effects and its own pair.
    enterLevel(75);
    game()->preloadVolumeEffects();
    EXPECT_TRUE(allLoaded(kVolumeEffects[4]));
    EXPECT_TRUE(allLoaded(kBossEffects));
    EXPECT_TRUE(allLoaded(kBoss5Effects));
    game()->unloadGameResources();
    EXPECT_TRUE(noneLoaded(kBoss5Effects));
    EXPECT_TRUE(noneLoaded(kBossEffects));
}

TEST_F(SoundsTest, LevelMusicPerVolumeAndBoss) {
    const struct {
        int level;
        const char* music;
    } cases[] = {{1, "game1.aifc"},  {16, "game2.aifc"}, {59, "game4.aifc"}, {15, "boss.aifc"},
                 {45, "boss3.aifc"}, {60, "boss.aifc"},  {75, "boss3.aifc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        FakeLevel* level = enterLevel(c.level);
        game()->preloadLevelMusic();
        EXPECT_TRUE(level->musicPreloaded);
        game()->playLevelMusic();
        EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
        EXPECT_EQ(playingMusic(), c.music);
        // Rendered output above 0.01 RMS shows that the track actually sounds.
        EXPECT_GT(musicRms(), 0.01f);
    }
}

TEST_F(SoundsTest, MenuMusicOnMenuScreensAndNothingWhileOtherAudioPlays) {
    // The level screen gets no menu music, while the credits screen is treated as a menu screen.
    game()->currentScreen = kScreenLevel;
    game()->restartMenuMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    game()->currentScreen = kScreenCredits;
    game()->restartMenuMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(playingMusic(), "menu.aifc");
    EXPECT_GT(musicRms(), 0.01f);

    // Once other audio is reported, restarting the menu music stops it, and the level music does
    // not start either.
    gxaudio::AuAudioSession::sharedSession()->setOtherAudioPlaying(true);
    EXPECT_TRUE(otherAudioIsPlaying());
    game()->restartMenuMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    enterLevel(3);
    game()->playLevelMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // The output of the first render is discarded, and only the second must be close to silence.
    musicRms();
    EXPECT_LT(musicRms(), 1e-4f);
}

TEST_F(SoundsTest, TheClickSoundPlays) {
    game()->playClickSound();
    std::vector<float> out;
    gxaudio::auRenderLoopback(gxaudio::platform::AudioEngine::soundEngine->openALDevice(), 1024, &out);
    double peak = 0;
    // The loudest sample over 1024 frames must exceed 0.1 for the click to count as heard.
    for (float v : out) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    EXPECT_GT(peak, 0.1);
}

}  // namespace
}  // namespace kxtest
