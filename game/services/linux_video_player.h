// The full-screen video player on Linux: decodes the bundle's clip (name + "." + type) and
// shows it in a VideoLayer above the running scene, with the game on the video screen (5)
// until the clip ends or is skipped. Three taps skip an introduction ("intro...") video; the
// controller's activate presses skip any video through the game's focus handling. When the
// video stops the game goes on to the screen chosen in advance, exactly once per video; a
// stop without a running video does nothing. A clip that is missing or cannot be decoded is
// reported with its file name and the game goes straight on.
#pragma once

#include <memory>
#include <string>

#include "game/core/video_player.h"

class VideoLayer;

class LinuxVideoPlayer : public VideoPlayer {
public:
    // Taps that skip an introduction.
    static constexpr int kSkipTaps = 3;

    ~LinuxVideoPlayer() override;

    void playVideo(const std::string& name, const std::string& type, int nextScreen) override;
    void stopVideo() override;
    void pauseVideo() override;
    void resumeVideo() override;

    // The full-screen touch-down over the video.
    void movieWindowTouched();
    void videoFinished();

    bool isPlaying() const { return layer_ != nullptr; }
    bool isIntro() const { return isIntro_; }
    VideoLayer* layer() const { return layer_; }
    // The process-wide tap count toward skipping an introduction.
    static int tapCount();

private:
    // Puts the playing layer over the running scene again.
    void reattach(VideoLayer* layer);
    // Takes the layer off the screen, without going on.
    void closeLayer();

    VideoLayer* layer_ = nullptr;
    bool isIntro_ = false;
    int next_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
