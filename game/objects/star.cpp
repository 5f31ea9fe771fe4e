/*
 * Spins a star back and forth until the player touches it; then it hides, adds its points while a
 * copy flies along a Bezier curve to the top-right counter, and raises the session's all-time star
 * total, reporting an achievement at each multiple of 25, 50 and 75 plus the star's own
 * achievement from the map. The collected flag limits this to once per star.
 */
#include "game/objects/star.h"

#include <cmath>

#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/director.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/core/stored_numbers.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/objects/player.h"

namespace {

float distance(const gx::GxPoint& a, const gx::GxPoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

Star::Star(Level* owner, int index) : GameObject(owner) {
    starName = "star" + std::to_string(index);
    attachSprite(level->createSpriteWithBody(starName, "star"));
    if (node) {
        node->runAction(gx::GxRepeatForever::create(gx::GxSequence::create(
            gx::GxRotateTo::create(0.66f, 13), gx::GxRotateTo::create(0.66f, -13), nullptr)));
    }
    pugi::xml_node e = level->mapRoot().child(starName.c_str());
    // Without an ach attribute the value stays 0 and no extra achievement is reported.
    if (hasAttr(e, "ach")) achievement = attrInt(e, "ach");
    // If the player or its node is not built yet, the star keeps its z order.
    if (level->rules().starsOverBall() && node && level->player && level->player->node) {
        node->setZOrder(level->player->node->getZOrder() + 1);
    }
}

void Star::update(float dt) {
    GameObject::update(dt);
    if (collected || !isTouchingPlayer()) return;
    collected = true;
    level->playEffect("star");
    const gx::GxPoint p = node ? node->getPosition() : gx::GxPoint();
    if (node) {
        node->stopAllActions();
        node->setVisible(false);
    }
    flyToCounter(p);

    int& total = level->session().totalStars;
    // The increment saturates rather than wrapping; a total of 75 reports 53 and 55, and 150
    // reports all three.
    total = stored::saturatingIncrement(total);
    if (total % 25 == 0) level->reportAchievement(53);
    if (total % 50 == 0) level->reportAchievement(54);
    if (total % 75 == 0) level->reportAchievement(55);
    if (achievement > 0) level->reportAchievement(achievement);
    level->starsTaken += 1;
    level->session().rememberedObjects.insert(starName);
}

void Star::flyToCounter(const gx::GxPoint& from) {
    const float W = level->designWidth(), H = level->designHeight();
    const gx::GxPoint s = level->convertToWorldSpace(from);
    gx::gxBezierConfig path;
    // The path starts at the star's world position, bends up and right, and ends 200 left of and
    // 40 below the design's top-right corner.
    path.controlPoint_1 = gx::GxPoint(s.x + (W - s.x) * 0.5f, s.y + 50);
    path.controlPoint_2 = gx::GxPoint(W - 250, H - 0.75f * (H - s.y));
    path.endPosition = gx::GxPoint(W - 200, H - 40);
    // The duration is the length of the control polygon closed at the top-right corner, in design
    // widths: a length of 960 on a 480-wide design takes 2 seconds; the score call gets the same
    // time.
    const float t = (distance(s, path.controlPoint_1) + distance(path.controlPoint_1, path.controlPoint_2) +
                     distance(path.controlPoint_2, gx::GxPoint(W, H))) /
                    W;
    level->addScore(points, level->isBeyondCheckpoint(starName), t);

    gx::GxScene* scene = gx::GxDirector::sharedDirector()->getRunningScene();
    gx::GxSprite* flying = level->makeSprite("star");
    // Without a running scene or a star sprite the score is still added but nothing flies.
    if (!scene || !flying) return;
    flying->setPosition(s);
    scene->addChild(flying);
    flying->runAction(gx::GxSequence::create(
        gx::GxSpawn::create(gx::GxFadeTo::create(t, 80), gx::GxBezierTo::create(t, path), nullptr),
        gx::GxRemoveSelf::create(true), nullptr));
}
