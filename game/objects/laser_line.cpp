/*
 * Builds a fixed laser from the child elements of its map entry, in order, up to kMaxPoints of
 * them. Each element becomes an emitter or a splash sprite, and its position becomes the next
 * point of the drawn poly-line. The splash tag series covers both the splash sprites and each
 * emitter's glow, so update can show or hide them all by index. Killing is done through the
 * contacts of a level body the line takes over. moveBy shifts the line, its body and every tagged
 * sprite together.
 */
#include "game/objects/laser_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/laser.h"
#include "game/objects/laser_turner.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/contact.h"

LaserLine::LaserLine(Level* owner, const std::string& mapName, LaserTurner* sw) : GameObject(owner) {
    const gx::GxNode* ball = level->player ? level->player->node : nullptr;
    const int ballZ = ball ? ball->getZOrder() : 0;
    int z = ballZ;
    switchObject = sw;
    // Tags are multiples of the entry's animation tag, so update and moveBy can find this line's
    // sprites again with getChildByTag.
    splashTagBase = 100 * Level::animationTag(mapName);
    emitterTagBase = 200 * Level::animationTag(mapName);
    Level::addAnimation("emitterEnergy", "splashEmitter", "1-4", false, true);
    Level::addAnimation("splashEnergy", "splashRound", "1-4", false, true);
    const pugi::xml_node e = level->entry(mapName);
    for (pugi::xml_node part = e.first_child(); part && pointCount < kMaxPoints; part = part.next_sibling()) {
        if (part.type() != pugi::node_element) continue;
        const std::string partName = part.name();
        gx::GxSprite* sprite = nullptr;
        if (partName.find("splash") != std::string::npos) {
            sprite = level->createSprite(partName, "splashRound_0001", false);
            if (sprite) {
                // Splashes sit just below the ball.
                level->reorderChild(sprite, ballZ - 1);
                level->playAnimation(sprite, "splashEnergy");
                sprite->setTag(splashTagBase + splashCount);
            }
        } else {
            const float dx = attrFloat(level->entry(partName), "dx");
            // A "dx" below 0.5 picks the left-facing emitter sprite.
            sprite = level->createSprite(partName, dx < 0.5f ? "laserEmitterLeft" : "laserEmitter", false);
            if (sprite) {
                sprite->setTag(emitterTagBase + emitterCount);
                if (gx::GxSprite* glow = level->makeSprite("splashEmitter_0001")) {
                    level->playAnimation(glow, "emitterEnergy");
                    glow->setPosition(sprite->getPosition());
                    const float rot = sprite->getRotation();
                    // An emitter with no rotation of its own gets a glow facing its side: 180
                    // degrees for left emitters, 0 otherwise. A rotated emitter passes its
                    // rotation on.
                    glow->setRotation(std::fabs(rot) < 0.1f ? (dx < 0.5f ? 180.0f : 0.0f) : rot);
                    // The glow takes the current splash-series tag; splashCount is advanced for
                    // emitters too, so glows and splashes share one index range.
                    level->addChild(glow, sprite->getZOrder() + 1, splashTagBase + splashCount);
                }
            }
            ++emitterCount;
        }
        ++splashCount;
        if (sprite) {
            // z tracks the lowest sprite z-order so the line can be added beneath all of its
            // sprites.
            z = std::min(z, sprite->getZOrder());
            points[pointCount] = sprite->getPosition();
        } else {
            // Without a sprite the point comes from the part's own "x" and "y", converted to
            // points.
            const pugi::xml_node p = level->entry(partName);
            points[pointCount] = gx::GxPoint(level->units().xPoints(attrFloat(p, "x")),
                                             level->units().yPoints(attrFloat(p, "y")));
        }
        ++pointCount;
    }
    // The line takes the body over: its contacts kill, its old node stays in the scene.
    if (rbBody* b = level->findBody(attrText(e, "body"))) {
        body = b;
        node = level->makeEmptyNode();
        // The new node points back to this line, so the body's contacts resolve to the line, not
        // to its old owner.
        node->setUserObject(this);
        level->setBodyNode(body, node);
    }
    // At the origin the points, which are in level coordinates, draw where they are; moveBy
    // changes this offset later.
    setPosition(gx::GxPoint(0, 0));
    level->addChild(this, z - 1);
    // Sets on and glow visibility right away, before the first frame.
    update(0.0f);
}

float LaserLine::lineX() const {
    // The first point shifted by the offset moveBy has built up; 0 when the line has no points.
    return (pointCount > 0 ? points[0].x : 0.0f) + getPosition().x;
}

void LaserLine::update(float dt) {
    GameObject::update(dt);
    const float W = level->designWidth();
    if (level->isBossLevel) {
        // In a boss level the line is live only while its first point is within 8 points beyond
        // either screen edge.
        on = lineX() > -8 && lineX() < W + 8;
    } else {
        on = !switchObject || !switchObject->switchedOff;
    }
    for (int i = 0; i < splashCount; ++i) {
        if (gx::GxNode* glow = level->getChildByTag(splashTagBase + i)) glow->setVisible(on);
    }
    if (on && body) {
        for (rbContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
            if (!edge->contact->IsTouching() || !edge->contact->IsEnabled()) continue;
            if (level->isBodyDead(edge->other)) continue;
            auto* living = dynamic_cast<LiveObject*>(level->objectOfBody(edge->other));
            if (!living || !living->alive) continue;
            // killByLaser takes 10 health; LiveObject::update then kills anything left below 10.
            // In a boss level only the player is harmed.
            if (!level->isBossLevel || living == level->player) living->killByLaser();
        }
    }
    // A timed turner that is off blinks while its timer runs.
    if (switchObject && switchObject->switchedOff && switchObject->offTimer > 0) {
        if (blinkTimer >= 0) {
            blinkTimer -= dt;
        } else {
            // The wait until the next blink is the square root of 0.05 × the time left, so
            // blinking quickens toward the end: 5 s left gives 0.5 s, 0.2 s left gives 0.1 s.
            blinkTimer = static_cast<float>(std::sqrt(static_cast<double>(switchObject->offTimer) * 0.05));
            if (switchObject->node) switchObject->node->setVisible(!switchObject->node->isVisible());
            level->playEffect("flashlight_blink");
        }
    }
}

void LaserLine::draw() {
    GameObject::draw();
    if (on) drawBeams(points, pointCount, true, 2);
}

void LaserLine::moveBy(float dx) {
    setPositionX(getPosition().x + dx);
    // The body's x is set to the line's offset, its y is kept and its angle reset to 0.
    if (body) body->SetTransform(rbVec2(getPosition().x / kPointsPerMetre, body->GetPosition().y), 0.0f);
    // Moves the splashes and emitter glows, which share the splash tags.
    for (int i = 0; i < splashCount; ++i) {
        if (gx::GxNode* n = level->getChildByTag(splashTagBase + i)) n->setPositionX(n->getPosition().x + dx);
    }
    for (int i = 0; i < emitterCount; ++i) {
        if (gx::GxNode* n = level->getChildByTag(emitterTagBase + i))
            n->setPositionX(n->getPosition().x + dx);
    }
}
