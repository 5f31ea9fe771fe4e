#include "game/services/video_layer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

#include "engine/platform/audio/audio_manager.h"
#include "engine/platform/audio/sound_engine.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/texture2d.h"

namespace {

constexpr int kSoundBuffers = 6;
// A tenth of a second of stereo sound per buffer.
constexpr size_t kSamplesPerBuffer = VideoDecoder::kSampleRate / 10 * VideoDecoder::kChannels;
// Above every menu (-128) and the game service's overlay: a video takes every touch.
constexpr int kVideoTouchPriority = -2000;

// The music context current on this thread for the scope; the effects context stays as it is.
class ContextScope {
public:
    explicit ContextScope(void* context) : previous_(alcGetThreadContext()) {
        alcSetThreadContext(static_cast<ALCcontext*>(context));
    }
    ~ContextScope() { alcSetThreadContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ALCcontext* previous_;
};

}  // namespace

VideoLayer* VideoLayer::create(std::unique_ptr<VideoDecoder> decoder, bool muted, const gx::GxSize& size,
                               std::function<void()> onTap, std::function<void()> onFinished) {
    auto* layer = new VideoLayer();
    layer->onTap_ = std::move(onTap);
    layer->onFinished_ = std::move(onFinished);
    if (!layer->initWithDecoder(std::move(decoder), muted, size)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

VideoLayer::~VideoLayer() {
    closeSound();
    if (texture_ != nullptr) texture_->release();
}

bool VideoLayer::initWithDecoder(std::unique_ptr<VideoDecoder> decoder, bool muted, const gx::GxSize& size) {
    if (!init() || decoder == nullptr) return false;
    decoder_ = std::move(decoder);
    setContentSize(size);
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
        gxaudio::AuSoundEngine* engine = gxaudio::AuAudioManager::sharedManager()->soundEngine();
        context_ = engine != nullptr ? engine->musicContext() : nullptr;
        if (context_ != nullptr) {
            ContextScope scope(context_);
            alGetError();
            alGenSources(1, &source_);
            allBuffers_.resize(kSoundBuffers);
            alGenBuffers(kSoundBuffers, allBuffers_.data());
            if (alGetError() != AL_NO_ERROR) {
                closeSound();
            } else {
                alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
                alSourcef(source_, AL_GAIN, 1.0f);
                freeBuffers_ = allBuffers_;
            }
        }
    }
    setTouchMode(gx::kGxTouchesOneByOne);
    setTouchPriority(kVideoTouchPriority);
    setTouchEnabled(true);
    scheduleUpdate();
    show(next_);
    haveNext_ = decoder_->nextFrame(&next_);
    return true;
}

void VideoLayer::show(const VideoDecoder::Frame& frame) {
    gx::gxGLBindTexture2D(texture_->getName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, decoder_->width(), decoder_->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    frame.rgba.data());
    lastShown_ = frame.time;
    ++framesShown_;
}

void VideoLayer::update(float dt) {
    if (paused_ || finished_) return;
    clock_ += dt;
    // The newest picture that is due; pictures already late are skipped, not shown.
    bool due = false;
    VideoDecoder::Frame latest;
    while (haveNext_ && next_.time <= clock_ + 1e-9) {
        latest = std::move(next_);
        due = true;
        haveNext_ = decoder_->nextFrame(&next_);
    }
    if (due) show(latest);
    feedSound();
    if (!haveNext_ && clock_ + 1e-9 >= lastShown_ + decoder_->frameDuration()) {
        finished_ = true;
        auto onFinished = onFinished_;
        retain();
        if (onFinished) onFinished();
        release();
    }
}

void VideoLayer::feedSound() {
    std::vector<int16_t> fresh = decoder_->takeSound();
    if (source_ == 0) return;
    pendingSound_.insert(pendingSound_.end(), fresh.begin(), fresh.end());
    ContextScope scope(context_);
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        freeBuffers_.push_back(buffer);
    }
    std::vector<int16_t> chunk;
    while (!freeBuffers_.empty() && !pendingSound_.empty()) {
        size_t n = std::min(kSamplesPerBuffer, pendingSound_.size());
        chunk.assign(pendingSound_.begin(), pendingSound_.begin() + static_cast<std::ptrdiff_t>(n));
        pendingSound_.erase(pendingSound_.begin(), pendingSound_.begin() + static_cast<std::ptrdiff_t>(n));
        ALuint buffer = freeBuffers_.back();
        freeBuffers_.pop_back();
        alBufferData(buffer, AL_FORMAT_STEREO16, chunk.data(), static_cast<ALsizei>(n * sizeof(int16_t)),
                     VideoDecoder::kSampleRate);
        alSourceQueueBuffers(source_, 1, &buffer);
    }
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && !paused_) {
        ALint queued = 0;
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
        if (queued > 0) alSourcePlay(source_);
    }
}

void VideoLayer::setPaused(bool paused) {
    paused_ = paused;
    if (source_ == 0) return;
    ContextScope scope(context_);
    if (paused) {
        alSourcePause(source_);
    } else {
        alSourcePlay(source_);
    }
}

bool VideoLayer::touchBegan(gx::GxTouch*, gx::GxEvent*) {
    auto onTap = onTap_;
    if (onTap) onTap();
    return true;
}

void VideoLayer::stop() {
    onTap_ = nullptr;
    onFinished_ = nullptr;
    onDetached_ = nullptr;
    closeSound();
}

void VideoLayer::onEnter() {
    gx::GxLayer::onEnter();
    // A scene that left with clean-up took the update with it.
    if (!finished_) scheduleUpdate();
}

void VideoLayer::onExit() {
    gx::GxLayer::onExit();
    auto onDetached = onDetached_;
    if (onDetached) onDetached();
}

void VideoLayer::closeSound() {
    if (source_ == 0 && allBuffers_.empty()) return;
    ContextScope scope(context_);
    if (source_ != 0) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
    }
    if (!allBuffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(allBuffers_.size()), allBuffers_.data());
    source_ = 0;
    allBuffers_.clear();
    freeBuffers_.clear();
    pendingSound_.clear();
}
