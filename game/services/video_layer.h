// The full-screen video "window": a layer above the running scene that shows a decoded video
// as a texture filling the screen (cropped to keep its shape), plays its sound track in the
// music's OpenAL context, and takes every touch for itself. It advances with the frame time
// the scheduler gives it, so a headless run with a fixed frame time plays it exactly.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/layer.h"
#include "game/services/video_decoder.h"

namespace gx {
class GxSprite;
class GxTexture2D;
}  // namespace gx

namespace gxaudio {
class AuStreamSource;
}  // namespace gxaudio

class VideoLayer : public gx::GxLayer {
public:
    // Autoreleased; `onTap` runs at every touch-down, `onFinished` once after the last frame.
    static VideoLayer* create(std::unique_ptr<VideoDecoder> decoder, bool muted, const gx::GxSize& size,
                              std::function<void()> onTap, std::function<void()> onFinished);
    ~VideoLayer() override;

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    // Runs when the scene under the video goes away while the video still plays, so the owner
    // can put the layer over the new scene.
    void setOnDetached(std::function<void()> onDetached) { onDetached_ = std::move(onDetached); }
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;

    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    // Drops the callbacks and silences the sound: the owner is done with this layer.
    void stop();

    // How many pictures reached the texture so far, and whether the sound plays.
    int framesShown() const { return framesShown_; }
    bool hasSoundSource() const { return sound_ != nullptr; }
    gx::GxTexture2D* texture() const { return texture_; }

private:
    bool initWithDecoder(std::unique_ptr<VideoDecoder> decoder, bool muted, const gx::GxSize& size);
    void show(const VideoDecoder::Frame& frame);
    void feedSound();

    std::unique_ptr<VideoDecoder> decoder_;
    gx::GxTexture2D* texture_ = nullptr;
    gx::GxSprite* picture_ = nullptr;
    VideoDecoder::Frame next_;
    bool haveNext_ = false;
    double clock_ = 0;
    double lastShown_ = 0;
    int framesShown_ = 0;
    bool paused_ = false;
    bool finished_ = false;
    std::function<void()> onTap_;
    std::function<void()> onFinished_;
    std::function<void()> onDetached_;

    // Sound: a stream in the music context.
    std::unique_ptr<gxaudio::AuStreamSource> sound_;
};
