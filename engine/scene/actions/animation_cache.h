// The process-wide store of animations by name. The game builds its animations once at
// start-up, files them here and looks them up by name wherever a sprite is animated; the
// director's purge empties the store.
#pragma once

#include "engine/base/object.h"

namespace gx {

class GxAnimation;
class GxDictionary;

class GxAnimationCache : public GxObject {
public:
    GxAnimationCache();
    ~GxAnimationCache() override;

    static GxAnimationCache* sharedAnimationCache();
    // Releases the cache and every animation only it held; the next use starts an empty one.
    static void purgeSharedAnimationCache();

    bool init();

    // Retains the animation; one already stored under the name is replaced and released.
    // A null animation or name is refused.
    void addAnimation(GxAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    // Not retained for the caller; null when nothing is stored under the name.
    GxAnimation* animationByName(const char* name);

private:
    GxDictionary* animations_ = nullptr;
};

}  // namespace gx
