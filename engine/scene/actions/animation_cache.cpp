// The shared animation store.
#include "engine/scene/actions/animation_cache.h"

#include "engine/base/dictionary.h"
#include "engine/base/log.h"
#include "engine/scene/actions/animation.h"

namespace gx {

namespace {

// Made on first use by sharedAnimationCache and set back to null by the purge.
GxAnimationCache* s_sharedAnimationCache = nullptr;

}  // namespace

GxAnimationCache::GxAnimationCache() = default;

GxAnimationCache::~GxAnimationCache() {
    if (animations_) animations_->release();
}

GxAnimationCache* GxAnimationCache::sharedAnimationCache() {
    if (!s_sharedAnimationCache) {
        // The cache keeps the reference from new until purgeSharedAnimationCache releases it.
        s_sharedAnimationCache = new GxAnimationCache();
        s_sharedAnimationCache->init();
    }
    return s_sharedAnimationCache;
}

void GxAnimationCache::purgeSharedAnimationCache() {
    if (!s_sharedAnimationCache) return;
    // Forget the cache first: an animation's destructor must never find a half-destroyed one.
    GxAnimationCache* cache = s_sharedAnimationCache;
    s_sharedAnimationCache = nullptr;
    cache->release();
}

bool GxAnimationCache::init() {
    // Guarded so a second init keeps the existing dictionary and the animations in it.
    if (!animations_) animations_ = new GxDictionary();
    return true;
}

void GxAnimationCache::addAnimation(GxAnimation* animation, const char* name) {
    if (!animation || !name) {
        GxLog("GxAnimationCache: an animation needs both an object and a name");
        return;
    }
    // The dictionary is keyed by the name as given; a second add under the same name replaces the
    // first.
    animations_->setObject(animation, name);
}

void GxAnimationCache::removeAnimationByName(const char* name) {
    if (!name) return;
    animations_->removeObjectForKey(name);
}

GxAnimation* GxAnimationCache::animationByName(const char* name) {
    if (!name) return nullptr;
    // The cast holds because addAnimation, which takes only GxAnimation pointers, is the only
    // place objects are stored.
    return static_cast<GxAnimation*>(animations_->objectForKey(name));
}

}  // namespace gx
