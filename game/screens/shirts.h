// The ball-skins screen: eight balls in two rows of four, the locked ones dimmed; a tap on an
// unlocked ball chooses it (the ring moves there), a tap on a locked one says what unlocks it.
// A cup opens the achievements view.
#pragma once

#include "engine/scene/layer.h"

namespace gx {
class GxScene;
class GxSprite;
}  // namespace gx

class Shirts : public gx::GxLayer {
public:
    static gx::GxScene* scene();

    Shirts();
    ~Shirts() override;

    void onBall(gx::GxObject* sender);
    void onReturn(gx::GxObject* sender = nullptr);
    void onAchievements(gx::GxObject* sender = nullptr);

    // The ball of a menu tag (8102 ... 8205), 0 for any other tag.
    static int ballOfTag(int tag);
    // Whether the stored keys unlock a ball now.
    static bool isUnlocked(int ball);

    gx::GxSprite* selectionRing = nullptr;
};
