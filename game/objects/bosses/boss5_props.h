// The props of the last boss fight: the trigger that drops a stone on the boss and later becomes
// the key, the stone itself, the stairs and their decor, and the finale's cage, princess and
// wall guns; also the boss's fan of bullets. The props know the level only; the boss decides
// when each of them acts. Bodies end through the level's deferred destruction, because the boss
// runs them from inside the level's walk over bodies.
#pragma once

#include <vector>

namespace gx {
class GxNode;
class GxSprite;
}  // namespace gx
class Level;
class rbBody;

class Boss5Props {
public:
    explicit Boss5Props(Level* level) : level_(level) {}

    // The trigger ("dangerStones") or, with the finale under way (`keyForm`), the key ("key0")
    // parked off the world; without the finale also the stairs and their decor, and the trigger
    // on its right-hand spot.
    void build(bool keyForm);

    // The ball touches the trigger or the key this frame.
    bool ballTouchesKey() const;
    // The trigger jumps to the other side of the room.
    void moveTriggerAcross();
    // The key moves to the side away from the ball and blinks.
    void offerKey();
    void parkKey();
    bool keyParked() const;
    // The trigger turns into the key: frame "key0", three blinks in a second.
    void showKey();
    void blinkKey();

    void dropStone();
    void removeStone();
    // A stone exists, the boss is within 150 points of the middle and the stone within 150
    // points of the boss's height.
    bool stoneHits(const gx::GxNode& boss) const;

    // The boss is dead: the stairs leave the world and their decor blinks away.
    void removeStairs();
    // On: the six wall guns, the cage and the frightened princess appear (once). Off: the guns
    // fall silent and the princess smiles.
    void setFinale(bool on);
    // One frame of the finale: the cage comes down to its stop height; once it is down the key
    // is offered while it is parked and no touch has been made yet.
    void runCage(int keyHits);
    // The last key touch: the key leaves, the cage disappears and its body ends.
    void openCage();
    // Ten bullets in a fan over the boss, only while the ball is alive.
    void fireBulletFan(const gx::GxNode& boss);

    gx::GxNode* keyNode = nullptr;
    rbBody* keyBody = nullptr;
    gx::GxNode* stoneNode = nullptr;
    rbBody* stoneBody = nullptr;
    gx::GxNode* cageNode = nullptr;
    rbBody* cageBody = nullptr;
    gx::GxNode* princessNode = nullptr;
    rbBody* princessBody = nullptr;
    bool finaleOn = false;
    // Owned by the level; listed here so that the boss's death can blink them away.
    std::vector<gx::GxSprite*> stairsDecor;

private:
    void placeKey(float x, float y);

    Level* level_;
};
