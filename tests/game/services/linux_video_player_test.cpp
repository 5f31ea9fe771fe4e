/*
 * Pixel-level tests of the Linux video player on a real GL surface of 256 by 192. A fake clock,
 * advanced only by frame(), drives playback, so pictures and clip ends fall on predictable frames.
 * Clips are generated into a temporary bundle directory named through an environment variable. The
 * level selection builder is replaced by a counter, so the tests can check that a video's end
 * builds the next scene exactly once. Taps go in through the view's touch handlers and keys
 * through SDL events, and both feed the player's skip rules.
 */
#include "game/services/linux_video_player.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/base/files/file_utils.h"
#include "engine/base/text_utils.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "game/core/game.h"
#include "game/services/linux_services.h"
#include "game/services/video_decoder.h"
#include "game/services/video_layer.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"
#include "tests/game/services/artefact.h"
#include "tests/game/services/clip_writer.h"
#include "tests/support/sdl_input.h"
#include "tests/support/temp_dir.h"

namespace {

// A view that reports GL as ready and does nothing on swap or end. The drawing stays in the
// PixelGlTest context, which the tests read back with gl().pixel.
class SurfaceView : public gx::GxEGLViewProtocol {
public:
    SurfaceView(float w, float h) { setFrameSize(w, h); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Read by the time source installed in SetUp, which splits it into seconds and microseconds.
// frame() is the only place that advances it.
int64_t g_clockMicros = 0;

// A game on a 256 x 192 surface showing a grey scene, with the Linux player installed, a clip
// bundle in a temporary directory, and the level selection counting how often it is built.
class LinuxVideoPlayerTest : public kxtest::PixelGlTest {
protected:
    int width() const override { return 256; }
    int height() const override { return 192; }

    void SetUp() override {
        kxtest::PixelGlTest::SetUp();
        setenv("XDG_DATA_HOME", (temp_.path() + "/xdg").c_str(), 1);
        setenv("KRULLEX4_RESOURCES", (temp_.path() + "/bundle").c_str(), 1);
        // Purged after the environment changes above, so the file utilities start over with the
        // new bundle directory.
        gx::GxFileUtils::purgeFileUtils();
        // Starts at one second, which the time source turns into {1, 0}.
        g_clockMicros = 1000000;
        gx::gxSetTimeSource([] {
            return gx::GxTimeValue{g_clockMicros / 1000000, static_cast<int32_t>(g_clockMicros % 1000000)};
        });
        director()->setOpenGLView(&view_);
        game_ = Game::sharedGame();
        game_->setVideoPlayer(std::make_unique<LinuxVideoPlayer>());
        game_->setSceneBuilder(kScreenLevelSelect, [this](int) {
            ++levelSelectBuilds_;
            return gx::GxScene::create();
        });
        gx::GxScene* scene = gx::GxScene::create();
        scene->addChild(gx::GxLayerColor::create(gx::gxColor4B{128, 128, 128, 255}));
        director()->runWithScene(scene);
        // One loop without advancing the clock, so the grey scene is showing before any test
        // begins.
        frame(0);
    }
    // The shared game goes first. After director()->end(), the director gets one more mainLoop.
    // The fake clock and file utilities are reset only after that.
    void TearDown() override {
        Game::purgeSharedGame();
        director()->end();
        director()->mainLoop();
        gx::gxSetTimeSource({});
        gx::GxFileUtils::purgeFileUtils();
        unsetenv("KRULLEX4_RESOURCES");
        kxtest::PixelGlTest::TearDown();
    }

    static gx::GxDirector* director() { return gx::GxDirector::sharedDirector(); }
    LinuxVideoPlayer& player() { return *static_cast<LinuxVideoPlayer*>(game_->videoPlayer()); }
    void writeClip(const std::string& name, int frames) {
        std::filesystem::create_directories(temp_.path() + "/bundle");
        // 64 by 48 pictures at 12 per second, so the frame count sets the length: 12 frames last
        // one second and 24 last two.
        ASSERT_TRUE(kxtest::writeClip(temp_.path() + "/bundle/" + name + ".3gp", 64, 48, frames, 12,
                                      kxtest::rainbow, true));
    }
    // Rounds to whole microseconds: 1/60 s gives 16666.67 + 0.5, which truncates to 16667.
    void frame(double seconds = 1.0 / 60) {
        g_clockMicros += static_cast<int64_t>(seconds * 1e6 + 0.5);
        director()->mainLoop();
    }
    // A touch that begins and ends at the centre, (128, 96), with id 1.
    void tap() {
        int id[1] = {1};
        float x[1] = {128}, y[1] = {96};
        view_.handleTouchesBegin(1, id, x, y);
        view_.handleTouchesEnd(1, id, x, y);
    }
    kxtest::Rgba centre() { return gl().pixel(width() / 2, height() / 2); }

    kxtest::TempDir temp_;
    SurfaceView view_{256, 192};
    Game* game_ = nullptr;
    int levelSelectBuilds_ = 0;
};

TEST_F(LinuxVideoPlayerTest, AClipPlaysToItsEndAndTheNextSceneIsBuiltOnce) {
    writeClip("boss1", 12);  // one second at 12 frames per second
    game_->videoPlayer()->playVideo("boss1", "3gp", 4);
    ASSERT_TRUE(player().isPlaying());
    EXPECT_EQ(game_->currentScreen, kScreenVideo);
    EXPECT_FALSE(player().isIntro());

    frame();
    EXPECT_TRUE(kxtest::nearColor(centre(), kxtest::Rgba{250, 10, 10, 255}, 16)) << centre();
    // Thirteen frames of 16667 µs come to about 0.217 s. At 12 pictures per second that is 2.6
    // picture lengths, so picture index 2, the third, is showing in blue.
    for (int i = 0; i < 12; ++i) frame();  // t = 0.22 s: the third picture
    EXPECT_TRUE(kxtest::nearColor(centre(), kxtest::Rgba{10, 10, 250, 255}, 16)) << centre();
    kxtest::writeFramebufferPng(gl(), "video_third_frame");
    // The picture fills the whole screen, corners included.
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(0, 0), kxtest::Rgba{10, 10, 250, 255}, 16)) << gl().pixel(0, 0);

    // Taps on a boss video do nothing.
    for (int i = 0; i < 5; ++i) tap();
    EXPECT_TRUE(player().isPlaying());
    // A boss video leaves the tap count at 0, so taps cannot pile up toward a skip.
    EXPECT_EQ(LinuxVideoPlayer::tapCount(), 0);

    // The 13 frames already run are counted. The cap of 200 makes a video that never ends fail the
    // test instead of hanging it.
    int frames = 13;
    while (player().isPlaying() && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_FALSE(player().isPlaying());
    // One second of video at 60 frames per second, give or take the last picture's length.
    EXPECT_NEAR(frames, 60, 2);
    EXPECT_EQ(levelSelectBuilds_, 1);
    // Stopping again, or with no video, goes nowhere.
    game_->videoPlayer()->stopVideo();
    game_->videoPlayer()->stopVideo();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(levelSelectBuilds_, 1);
}

TEST_F(LinuxVideoPlayerTest, EveryPictureOfAClipReachesTheTexture) {
    writeClip("boss2", 12);
    game_->videoPlayer()->playVideo("boss2", "3gp", 4);
    VideoLayer* layer = player().layer();
    ASSERT_NE(layer, nullptr);
    // Kept alive past the end of playback, so framesShown can still be read when the player is
    // done with the layer. It is balanced by the release below.
    layer->retain();
    // Frames of exactly one picture's length.
    while (player().isPlaying()) frame(1.0 / 12);
    EXPECT_EQ(layer->framesShown(), 12);
    layer->release();
}

// intro2 lasts 0.25 s, and two taps do not skip it. The count of 2 survives into intro3, where one
// more tap makes three and stops it at once, resetting the count to 0.
TEST_F(LinuxVideoPlayerTest, ThreeTapsSkipIntroductionsAndTheCountCarriesOver) {
    writeClip("intro2", 3);
    writeClip("intro3", 24);
    game_->videoPlayer()->playVideo("intro2", "3gp", 4);
    EXPECT_TRUE(player().isIntro());
    tap();
    tap();
    EXPECT_TRUE(player().isPlaying());
    while (player().isPlaying()) frame();  // it ends by itself
    EXPECT_EQ(levelSelectBuilds_, 1);
    EXPECT_EQ(LinuxVideoPlayer::tapCount(), 2);
    for (int i = 0; i < 40; ++i) frame();  // the level selection fades in

    game_->videoPlayer()->playVideo("intro3", "3gp", 4);
    frame();
    tap();  // the third tap counted stops this one at once
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(LinuxVideoPlayer::tapCount(), 0);
    EXPECT_EQ(levelSelectBuilds_, 2);
}

// A missing clip logs its file name and moves to the next scene once. The stopVideo that follows
// must not build that scene again.
TEST_F(LinuxVideoPlayerTest, AMissingOrBrokenClipGoesStraightOnOnce) {
    testing::internal::CaptureStdout();
    game_->videoPlayer()->playVideo("intro9", "3gp", 4);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("intro9.3gp: "), std::string::npos) << log;
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(levelSelectBuilds_, 1);
    game_->videoPlayer()->stopVideo();
    EXPECT_EQ(levelSelectBuilds_, 1);

    temp_.write("bundle/boss3.3gp", "not a video");
    game_->videoPlayer()->playVideo("boss3", "3gp", 4);
    EXPECT_EQ(levelSelectBuilds_, 2);

    // Without the module that decodes videos a good clip goes straight on too, saying why.
    writeClip("boss4", 12);
    const std::string module = temp_.path() + "/elsewhere/libkx_video.so";
    // Points the decoder at a module path that does not exist. The log is expected to name both
    // the missing module and the path searched. Setting the empty path afterwards lets the next
    // play find the module.
    VideoDecoder::setModulePath(module);
    testing::internal::CaptureStdout();
    game_->videoPlayer()->playVideo("boss4", "3gp", 4);
    log = testing::internal::GetCapturedStdout();
    VideoDecoder::setModulePath("");
    EXPECT_NE(log.find("boss4.3gp: videos cannot be decoded without the module libkx_video.so"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(module), std::string::npos) << log;
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(levelSelectBuilds_, 3);
    // With it found again the same clip plays.
    game_->videoPlayer()->playVideo("boss4", "3gp", 4);
    EXPECT_TRUE(player().isPlaying());
}

// Pausing holds the picture for 120 frames (two seconds) while the player still counts as playing.
// After resume, 0.1 s is more than one picture length of 0.083 s, so exactly one more picture is
// shown.
TEST_F(LinuxVideoPlayerTest, PausedVideosHoldTheirPictureAndResumeWhereTheyStopped) {
    writeClip("boss4", 12);
    game_->videoPlayer()->playVideo("boss4", "3gp", 4);
    frame(0.1);
    int shown = player().layer()->framesShown();
    game_->videoPlayer()->pauseVideo();
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_TRUE(player().isPlaying());
    EXPECT_EQ(player().layer()->framesShown(), shown);
    game_->videoPlayer()->resumeVideo();
    frame(0.1);
    EXPECT_EQ(player().layer()->framesShown(), shown + 1);
}

// With the music volume at 0, the layer is made without a sound source.
TEST_F(LinuxVideoPlayerTest, WithTheMusicOffTheVideoIsSilent) {
    writeClip("boss5", 6);
    gxaudio::AudioEngine::sharedEngine()->setBackgroundMusicVolume(0);
    game_->videoPlayer()->playVideo("boss5", "3gp", 4);
    ASSERT_TRUE(player().isPlaying());
    EXPECT_FALSE(player().layer()->hasSoundSource());
}

}  // namespace

namespace {

// After a scene replacement, the video layer must be on the new running scene. The frame count
// starts at 4, for the one frame before the replacement and the three after it.
TEST_F(LinuxVideoPlayerTest, TheVideoStaysOnTopWhenTheSceneUnderItIsReplaced) {
    writeClip("boss1", 12);
    game_->videoPlayer()->playVideo("boss1", "3gp", 4);
    frame();
    director()->replaceScene(gx::GxScene::create());
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_TRUE(player().isPlaying());
    EXPECT_EQ(player().layer()->getParent(), director()->getRunningScene());
    int frames = 4;
    while (player().isPlaying() && frames < 200) {
        frame();
        ++frames;
    }
    // The tolerance is one frame wider than in the first test.
    EXPECT_NEAR(frames, 60, 3);
    EXPECT_EQ(levelSelectBuilds_, 1);
}

}  // namespace

namespace {

// Sends a key press followed by its release.
void pressKey(SDL_Keycode sym) {
    kxtest::sendKey(sym, true);
    kxtest::sendKey(sym, false);
}

// Starts SDL's event and controller subsystems before the controller bridge looks for controllers.
// They are shut down only after the base TearDown has purged the game.
class VideoKeysTest : public LinuxVideoPlayerTest {
protected:
    void SetUp() override {
        LinuxVideoPlayerTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        game_->setControllerBridge(std::make_unique<LinuxControllerBridge>());
        game_->controllers()->lookForControllers();
    }
    void TearDown() override {
        LinuxVideoPlayerTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }
};

// With no focus, every key press counts as a tap, the arrow included. So the third press stops the
// introduction.
TEST_F(VideoKeysTest, WithNothingFocusedKeysCountAsTapsOnAnIntroduction) {
    writeClip("intro1", 24);
    game_->videoPlayer()->playVideo("intro1", "3gp", 4);
    frame();
    pressKey(SDLK_RETURN);
    pressKey(SDLK_RIGHT);
    EXPECT_TRUE(player().isPlaying());
    pressKey(SDLK_RETURN);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(levelSelectBuilds_, 1);
}

// The earlier arrow press marks the keyboard as in use, and focusTag is left set. The first Return
// does not stop the video, but the second stops even a boss video, which ignores taps.
TEST_F(VideoKeysTest, WithAFocusTheSecondActivatePressStopsAnyVideo) {
    writeClip("boss2", 24);
    pressKey(SDLK_LEFT);     // the keyboard was in use on the menu before
    game_->focusTag = 1202;  // left over from that menu
    game_->videoPlayer()->playVideo("boss2", "3gp", 4);
    frame();
    pressKey(SDLK_RETURN);
    EXPECT_TRUE(player().isPlaying());
    pressKey(SDLK_RETURN);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(levelSelectBuilds_, 1);
}

}  // namespace
