/*
 * Plays a decoded clip inside a layer. create runs initWithDecoder, which decodes the first frame
 * into a texture sprite scaled to cover the layer, opens a sound stream unless muted or silent,
 * takes touches and schedules update. Each update adds dt to the clock, shows the newest frame
 * that is due, hands over the decoded sound, and runs onFinished once after the last frame has had
 * its duration. stop drops the callbacks and the sound, onEnter schedules the update again, and
 * onExit reports that the layer was detached.
 */
#include "game/services/video_layer.h"

#include <algorithm>

#include "engine/platform/audio/stream_source.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/texture2d.h"

namespace {

constexpr int kSoundBuffers = 6;
// A tenth of a second of stereo sound per buffer.
constexpr size_t kSamplesPerBuffer = VideoDecoder::kSampleRate / 10 * VideoDecoder::kChannels;
// Above every menu (-128) and the game service's overlay: a video takes every touch.
constexpr int kVideoTouchPriority = -2000;

}  // namespace

VideoLayer* VideoLayer::create(std::unique_ptr<VideoDecoder> decoder, bool muted, const gx::GxSize& size,
                               std::function<void()> onTap, std::function<void()> onFinished) {
    auto* layer = new VideoLayer();
    layer->onTap_ = std::move(onTap);
    layer->onFinished_ = std::move(onFinished);
    // Not yet autoreleased, so a failure deletes the layer here; a clip without even one frame
    // gives null.
    if (!layer->initWithDecoder(std::move(decoder), muted, size)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

VideoLayer::~VideoLayer() {
    if (texture_ != nullptr) texture_->release();
}

bool VideoLayer::initWithDecoder(std::unique_ptr<VideoDecoder> decoder, bool muted, const gx::GxSize& size) {
    if (!init() || decoder == nullptr) return false;
    decoder_ = std::move(decoder);
    setContentSize(size);
    // The first frame must exist: it gives the texture its pixels.
    haveNext_ = decoder_->nextFrame(&next_);
    if (!haveNext_) return false;

    texture_ = new gx::GxTexture2D();
    const int w = decoder_->width(), h = decoder_->height();
    if (!texture_->initWithData(next_.rgba.data(), gx::kGxTexturePixelFormat_RGBA8888,
                                static_cast<unsigned>(w), static_cast<unsigned>(h),
                                gx::GxSize(static_cast<float>(w), static_cast<float>(h)))) {
        return false;
    }
    picture_ = gx::GxSprite::createWithTexture(texture_);
    if (picture_ == nullptr) return false;
    // Fill the screen and crop what sticks out, keeping the picture's shape.
    const float scale = std::max(size.width / static_cast<float>(w), size.height / static_cast<float>(h));
    picture_->setScale(scale);
    picture_->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
    addChild(picture_);

    if (!muted && decoder_->hasSound()) {
        sound_ = gxaudio::AuStreamSource::openInMusicContext(VideoDecoder::kSampleRate, kSamplesPerBuffer,
                                                             kSoundBuffers);
    }
    setTouchMode(gx::kGxTouchesOneByOne);
    setTouchPriority(kVideoTouchPriority);
    setTouchEnabled(true);
    scheduleUpdate();
    // The first frame goes up at once and the next one is decoded ahead, so update only has to
    // compare its time with the clock.
    show(next_);
    haveNext_ = decoder_->nextFrame(&next_);
    return true;
}

void VideoLayer::show(const VideoDecoder::Frame& frame) {
    texture_->updatePixels(frame.rgba.data());
    lastShown_ = frame.time;
    ++framesShown_;
}

void VideoLayer::update(float dt) {
    if (paused_ || finished_) return;
    clock_ += dt;
    // The newest picture that is due; pictures already late are skipped, not shown.
    bool due = false;
    VideoDecoder::Frame latest;
    // E.g. frames at 0.04 and 0.08 with the clock at 0.1: both are due, only 0.08 is shown and
    // 0.04 is skipped. The 1e-9 absorbs rounding in the summed dt.
    while (haveNext_ && next_.time <= clock_ + 1e-9) {
        latest = std::move(next_);
        due = true;
        haveNext_ = decoder_->nextFrame(&next_);
    }
    if (due) show(latest);
    feedSound();
    // The last frame keeps its full duration on screen: shown at 2.0 with 1/25 s per frame, the
    // clip ends once the clock reaches 2.04.
    if (!haveNext_ && clock_ + 1e-9 >= lastShown_ + decoder_->frameDuration()) {
        finished_ = true;
        // The callback is copied and the layer retained because the callback may call stop(),
        // which clears onFinished_, or remove the layer from its parent.
        auto onFinished = onFinished_;
        retain();
        if (onFinished) onFinished();
        release();
    }
}

void VideoLayer::feedSound() {
    // Sound is taken on every update, so it is handed over whether or not a stream exists; with
    // none, it is dropped.
    std::vector<int16_t> fresh = decoder_->takeSound();
    if (sound_) sound_->feed(fresh, paused_);
}

void VideoLayer::setPaused(bool paused) {
    // While paused, update returns early, so the clock and the pictures stop with the sound.
    paused_ = paused;
    if (!sound_) return;
    if (paused) {
        sound_->pause();
    } else {
        sound_->play();
    }
}

bool VideoLayer::touchBegan(gx::GxTouch*, gx::GxEvent*) {
    // Copied for the same reason as onFinished: the tap handler may stop this layer.
    auto onTap = onTap_;
    if (onTap) onTap();
    // Returning true claims the touch, so nothing under the video receives it.
    return true;
}

void VideoLayer::stop() {
    onTap_ = nullptr;
    onFinished_ = nullptr;
    onDetached_ = nullptr;
    sound_.reset();
}

void VideoLayer::onEnter() {
    gx::GxLayer::onEnter();
    // A scene that left with clean-up took the update with it.
    if (!finished_) scheduleUpdate();
}

void VideoLayer::onExit() {
    gx::GxLayer::onExit();
    // Copied because the callback may reattach this layer or clear the callbacks while it runs.
    auto onDetached = onDetached_;
    if (onDetached) onDetached();
}
