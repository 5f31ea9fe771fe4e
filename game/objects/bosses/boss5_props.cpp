/*
 * Creates the last fight's props through the level and moves them by setting body transforms in
 * metres, then syncing their sprite nodes. The trigger and the key share one body, `keyBody`;
 * `showKey` only swaps its frame. A parked key sits at (-100, -100) metres and `keyParked`
 * recognises it by a y below -50, so those two must change together. Removed bodies go to the
 * level's `destroyBody` and their pointers are nulled, so `removeStone` may be called again and
 * `runCage` can tell an opened cage by a null body.
 */
#include "game/objects/bosses/boss5_props.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/objects/emitter.h"
#include "game/objects/game_object.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/circle_shape.h"
#include "physics/contact.h"
#include "physics/fixture.h"
#include "physics/world.h"

namespace {

// Each body carries its scene node as user data; a null body yields a null node.
gx::GxNode* nodeOf(rbBody* body) {
    return body ? static_cast<gx::GxNode*>(body->GetUserData()) : nullptr;
}

constexpr int kStairsCount = 2;
constexpr int kGunCount = 6;

}  // namespace

// With `keyForm` the key is parked at once and neither stairs nor decor are built.
void Boss5Props::build(bool keyForm) {
    keyBody = level_->createSpriteWithBody("bossKey", keyForm ? "key0" : "dangerStones");
    keyNode = nodeOf(keyBody);
    if (keyForm) {
        parkKey();
        return;
    }
    for (int i = 0; i < kStairsCount; ++i) level_->createStairs("stairs_" + std::to_string(i));
    // Scans "decor_1", "decor_2", … up to the first missing entry, keeping only those whose image
    // name contains "stairs".
    for (int i = 1; i <= 499; ++i) {
        const std::string name = "decor_" + std::to_string(i);
        if (!level_->hasEntry(name)) break;
        const std::string image = attrText(level_->entry(name), "image");
        if (image.find("stairs") == std::string::npos) continue;
        if (gx::GxSprite* sprite = level_->createSprite(name, image, false)) stairsDecor.push_back(sprite);
    }
    // The height is given in points from the top of the design area and converted to metres.
    placeKey(19.0f, (level_->designHeight() - 240.0f) / kPointsPerMetre);
}

void Boss5Props::placeKey(float x, float y) {
    if (!keyBody) return;
    keyBody->SetTransform(rbVec2(x, y), keyBody->GetAngle());
    Level::syncNodeWithBody(keyNode, keyBody);
}

bool Boss5Props::ballTouchesKey() const {
    rbBody* ball = level_->playerBody();
    if (!keyBody || !ball) return false;
    // Only a contact that is both touching and enabled counts, so a contact disabled this step
    // does not register a touch.
    for (rbContactEdge* e = keyBody->GetContactList(); e; e = e->next) {
        if (e->other == ball && e->contact->IsTouching() && e->contact->IsEnabled()) return true;
    }
    return false;
}

void Boss5Props::moveTriggerAcross() {
    if (!keyNode) return;
    // The node position is in points and the target in metres: a trigger at x = 300 points jumps
    // to 19 m, and one at 600 points jumps to 2.33 m.
    const float x = keyNode->getPosition().x < 512.0f ? 19.0f : 2.3333333f;
    placeKey(x, (level_->designHeight() - 240.0f) / kPointsPerMetre);
}

void Boss5Props::offerKey() {
    const Player* ball = level_->player;
    // Without a ball or its node the ball counts as on the right, so the key goes to 5 m.
    const bool ballLeft = ball && ball->node && ball->node->getPosition().x < 512.0f;
    blinkKey();
    placeKey(ballLeft ? 16.333334f : 5.0f, (level_->designHeight() - 480.0f) / kPointsPerMetre);
}

void Boss5Props::parkKey() {
    placeKey(-100.0f, -100.0f);
}

bool Boss5Props::keyParked() const {
    return keyBody && keyBody->GetPosition().y < -50.0f;
}

void Boss5Props::showKey() {
    auto* sprite = dynamic_cast<gx::GxSprite*>(keyNode);
    gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("key0");
    if (sprite && frame) sprite->setDisplayFrame(frame);
    blinkKey();
}

void Boss5Props::blinkKey() {
    if (keyNode) keyNode->runAction(gx::GxBlink::create(1.0f, 3));
}

void Boss5Props::dropStone() {
    removeStone();
    stoneBody = level_->createSpriteWithBodyNamed("stone");
    stoneNode = nodeOf(stoneBody);
    if (!stoneBody) return;
    // A static body can be neither woken nor spun; the damping is set in either case.
    if (stoneBody->GetType() != rb_staticBody) {
        stoneBody->SetAwake(true);
        stoneBody->SetAngularVelocity(3.0f);
    }
    stoneBody->m_linearDamping = 0.5f;
}

void Boss5Props::removeStone() {
    if (!stoneBody) return;
    // The node leaves its parent before the body goes, so nothing is left drawing a body that no
    // longer exists.
    if (stoneNode && stoneNode->getParent()) stoneNode->removeFromParentAndCleanup(true);
    level_->destroyBody(stoneBody);
    stoneBody = nullptr;
    stoneNode = nullptr;
}

bool Boss5Props::stoneHits(const gx::GxNode& boss) const {
    if (!stoneBody || !stoneNode) return false;
    const gx::GxPoint b = boss.getPosition();
    // Tests the boss's x against the middle of the design width, not against the stone's x; only
    // the heights of stone and boss are compared.
    return std::fabs(b.x - level_->designWidth() / 2) < 150.0f &&
           std::fabs(stoneNode->getPosition().y - b.y) < 150.0f;
}

void Boss5Props::removeStairs() {
    const float H = level_->designHeight();
    for (GameObject* stairs : level_->stairs) {
        // The stairs are moved far out of the world rather than destroyed, so the level's `stairs`
        // list stays valid.
        if (stairs && stairs->body) stairs->body->SetTransform(rbVec2(8000.0f, H - 8000.0f), 0.0f);
    }
    for (gx::GxSprite* sprite : stairsDecor) {
        sprite->runAction(gx::GxSequence::create(gx::GxDelayTime::create(2.0f), gx::GxBlink::create(2.0f, 4),
                                                 gx::GxRemoveSelf::create(true), nullptr));
    }
    // The sprites remove themselves; nothing may reach them through this list afterwards.
    stairsDecor.clear();
}

void Boss5Props::setFinale(bool on) {
    // Acts only on a change of state; a repeated call with the same value does nothing more than
    // store it.
    if (on && !finaleOn) {
        for (int i = 0; i < kGunCount; ++i) level_->createEmitter("emitter_" + std::to_string(i));
        cageBody = level_->createSpriteWithBodyNamed("cage");
        cageNode = nodeOf(cageBody);
        princessBody = level_->createSpriteWithBody("princessBall", "player_girl_0002");
        princessNode = nodeOf(princessBody);
        Level::addAnimation("princess_smile", "player_girl", "2", false, true);
        Level::addAnimation("princess_afraid", "player_girl",
                            "35-37, 60=38, 67-68, 30=69, 82-83, 60=84, 111-112, 30=113", false, true);
        level_->playAnimation(princessNode, "princess_afraid");
    } else if (!on && finaleOn) {
        // Treats the first six emitters as the wall guns, clamped to the emitters actually
        // present; a 9999 s fire timer keeps them silent.
        const size_t guns = std::min<size_t>(kGunCount, level_->emitters.size());
        for (size_t i = 0; i < guns; ++i) {
            if (auto* gun = dynamic_cast<Emitter*>(level_->emitters[i])) gun->fireTimer = 9999.0f;
        }
        Level::stopAnimation(princessNode, "princess_afraid");
        level_->playAnimation(princessNode, "princess_smile");
    }
    finaleOn = on;
}

void Boss5Props::runCage(int keyHits) {
    // An opened cage has no body any more: the finale has nothing left to lower.
    if (!cageBody) return;
    const float layerY = level_->placedViewY();
    // For example, a design height of 768 and a view y of 100 give 768 − 272 − 50 = 446 points,
    // converted to metres.
    const float stopY = (level_->designHeight() - 272.0f - 0.5f * layerY) / kPointsPerMetre;
    const bool movable = cageBody->GetType() != rb_staticBody;
    if (cageBody->GetPosition().y <= stopY) {
        if (movable) cageBody->SetLinearVelocity(rbVec2(0.0f, 0.0f));
        // Runs every frame, but `offerKey` moves the key off its parked spot, so it is offered
        // once for each time it is parked.
        if (keyParked() && keyHits == 3) offerKey();
    } else if (movable) {
        cageBody->SetAwake(true);
        cageBody->SetLinearVelocity(rbVec2(0.0f, -1.0f));
    }
}

void Boss5Props::openCage() {
    parkKey();
    if (cageNode) cageNode->setVisible(false);
    level_->destroyBody(cageBody);
    cageBody = nullptr;
}

void Boss5Props::fireBulletFan(const gx::GxNode& boss) {
    const Player* ball = level_->player;
    if (!ball || !ball->alive) return;
    const gx::GxPoint at = boss.getPosition();
    for (int i = 0; i < 10; ++i) {
        // For i = 0 to 9 the angle runs from −π/2 − π/16 to π/2 + π/16 in steps of π/8. With sine
        // used for x and cosine for y, the bullets form an arc 120 points around the boss, through
        // its top.
        const double a = (i - 0.5) * 3.141592653589793 * 0.125 - 3.141592653589793 / 2;
        const float s = static_cast<float>(std::sin(a)), c = static_cast<float>(std::cos(a));
        gx::GxNode* bullet = level_->makeSprite("bullet");
        if (!bullet) bullet = level_->makeEmptyNode();
        bullet->setPosition(gx::GxPoint(at.x + 120.0f * s, at.y + 120.0f * c - 25.0f));
        bullet->setRotation(static_cast<float>(a * 57.29577951308232));
        // One z-order below the boss, so the bullets appear from behind it.
        level_->addChild(bullet, boss.getZOrder() - 1);

        createBulletBody(*level_, bullet, static_cast<float>(a), s, c, 3.0f, 0xFFC9);
    }
}
