/*
 * Drives the sweeping turret. Each update casts a ray from just outside the turret's body along
 * the current angle and kills the body it hits. It stores the beam in the laser node's own space
 * and places the hit splash, then advances the angle, reversing it with a one-second pause at each
 * limit. draw paints the stored beam through drawBeams, so the beam it shows is the one from the
 * last update. The laser node copies the turret's position and rotation and sits two z-levels
 * below the turret, with the barrel one below.
 */
#include "game/objects/laser.h"

#include <cmath>
#include <cstdint>

#include "engine/scene/director.h"
#include "engine/scene/render/draw_primitives.h"
#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/machine_parts.h"
#include "game/objects/machine_switch.h"
#include "game/objects/player.h"
#include "physics/body.h"

namespace {
// Degrees to radians; the beam angle is kept in degrees.
constexpr float kDegrees = 0.017453292f;
}

// Subtracts the node's position, then rotates the offset by the node's rotation converted to
// radians, so the result needs no further transform when drawn inside the node.
gx::GxPoint levelToNodeSpace(const gx::GxNode* node, const gx::GxPoint& p) {
    const double r = node->getRotation() * 0.017453292519943295;
    const double dx = p.x - node->getPosition().x, dy = p.y - node->getPosition().y;
    return gx::GxPoint(static_cast<float>(dx * std::cos(r) - dy * std::sin(r)),
                       static_cast<float>(dx * std::sin(r) + dy * std::cos(r)));
}

// Fewer than two points make no segment, so nothing is drawn.
void drawBeams(const gx::GxPoint* points, int count, bool polyLine, float coreWidth) {
    if (count < 2) return;
    const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    // One pass at a given width and red component; green, blue and alpha are always full. Widths
    // are halved and multiplied by the content scale factor so they keep their size on
    // high-density screens.
    auto pass = [&](float width, uint8_t r) {
        gx::gxDrawLineWidth(scale * 0.5f * width);
        gx::gxDrawColor4B(r, 255, 255, 255);
        if (polyLine) {
            gx::gxDrawPoly(points, static_cast<unsigned>(count), false);
        } else {
            // Segment mode takes the points in pairs (0-1, 2-3, ...); an odd last point is
            // ignored.
            for (int i = 0; i + 1 < count; i += 2) gx::gxDrawLine(points[i], points[i + 1]);
        }
    };
    // The wide, tinted pass goes first so the white core is painted on top of it.
    pass(10, 102);
    pass(coreWidth, 255);
    // Restores the default width so later primitive drawing is not affected.
    gx::gxDrawLineWidth(1);
}

Laser::Laser(Level* owner, const std::string& mapName, MachineSwitch* sw) : GameObject(owner) {
    attachSprite(level->createSpriteWithBody(mapName, "turrel"));
    const pugi::xml_node e = level->entry(mapName);
    const float R = node ? node->getRotation() : 0.0f;
    const int z = node ? node->getZOrder() : 0;
    // Both limits are turned into beam angles that include the turret's own rotation R, so the
    // sweep turns with the turret.
    limitBAngle = -90.0f - attrFloat(e, "limitB") + R;
    limitAAngle = -90.0f - attrFloat(e, "limitA") + R;
    const int phase = attrInt(e, "phase");
    // Any phase but the two ends starts in the middle of the sweep.
    angle = phase == -1 ? limitBAngle : phase == 1 ? limitAAngle : (limitBAngle + limitAAngle) * 0.5f;
    // A nonzero "direct" sets the sign of the sweep, and "speed" is in degrees per 1/30 s (see the
    // sweep step in update).
    sweepSpeed = attrFloat(e, "speed") * static_cast<float>(-attrInt(e, "direct"));
    switchObject = sw;
    barrel = level->createSprite(mapName, "barrel", false);
    if (barrel) {
        level->reorderChild(barrel, z - 1);
        barrel->setRotation(-92.5f - angle);
    }
    splash = level->createSprite(mapName, "laserSplash_0001", false);
    Level::addAnimation("laser_splash", "laserSplash", "1-4", false, true);
    if (splash) {
        splash->setAnchorPoint(gx::GxPoint(0.55f, 0));
        splash->setVisible(false);
        level->playAnimation(splash, "laser_splash");
    }
    if (node) {
        setPosition(node->getPosition());
        setRotation(R);
    }
    // Added below the turret and the barrel so the beam appears to come out from under them.
    level->addChild(this, z - 2);
}

Laser::~Laser() {
    stopSound();
}

void Laser::stopSound() {
    stopKeptSound(&soundId);
}

// With no body there is no transform to cast from, so the laser does nothing at all.
void Laser::update(float dt) {
    GameObject::update(dt);
    if (!body) return;
    const float W = level->designWidth();
    const float c = std::cos(angle * kDegrees), s = std::sin(angle * kDegrees);
    // near is the visible start of the beam in node space, 72 points out; far is 2 × the design
    // width, long enough to leave the screen from any point on it.
    const gx::GxPoint near(72 * c, 72 * s);
    const gx::GxPoint far(2 * W * c, 2 * W * s);
    // The ray starts 40 points out, inside the drawn beam's start, and both ends go through the
    // body's transform into world metres.
    const rbVec2 rayStart =
        rbMul(body->GetTransform(), rbVec2(40 * c / kPointsPerMetre, 40 * s / kPointsPerMetre));
    const rbVec2 rayEnd =
        rbMul(body->GetTransform(), rbVec2(far.x / kPointsPerMetre, far.y / kPointsPerMetre));
    // No switch means always on; with a switch, pressing it turns the beam off.
    on = !switchObject || !switchObject->switchPressed();
    bool hit = false;
    float splashAngle = 0.0f;
    gx::GxPoint endPoint;
    if (on) {
        const BeamHit h = castBeam(level->world, rayStart, rayEnd);
        if (h.hit) {
            hit = true;
            endPoint = gx::GxPoint(h.point.x * kPointsPerMetre, h.point.y * kPointsPerMetre);
            // Converts the hit normal to a sprite rotation: radians to degrees, negated because
            // sprite rotation runs the other way, then offset by 90.
            splashAngle = std::atan2(h.normal.y, h.normal.x) * -57.29578f + 90;
            killByBeam(level, h.body);
        } else {
            endPoint = gx::GxPoint(rayEnd.x * kPointsPerMetre, rayEnd.y * kPointsPerMetre);
        }
        beamStart = near;
        // When off, endPoint stays at the origin, which fearAndSound never uses because it checks
        // on first.
        beamEnd = levelToNodeSpace(this, endPoint);
        const double R = node ? node->getRotation() : 0.0;
        if (barrel) barrel->setRotation(static_cast<float>(-92.5 - static_cast<double>(angle) + R));
    }
    if (splash) {
        splash->setVisible(hit);
        if (on) {
            splash->setPosition(endPoint);
            splash->setRotation(splashAngle);
        }
    }
    // Equal limits mean a fixed turret that never sweeps.
    if (limitBAngle != limitAAngle) {
        if (pauseTimer > 0) {
            pauseTimer -= dt;
        } else {
            // Example: sweepSpeed 2 at dt 1/30 moves the angle 2 degrees.
            angle += sweepSpeed * dt * 30;
        }
        // Reverses only when moving outward past a limit, so the frame after a flip, while the
        // angle is still beyond it, cannot flip it back. The 1-second pause then holds the beam
        // still.
        if ((angle > limitAAngle && sweepSpeed > 0) || (angle < limitBAngle && sweepSpeed < 0)) {
            sweepSpeed = -sweepSpeed;
            pauseTimer = 1.0f;
        }
    }
    fearAndSound(endPoint.x);
}

void Laser::fearAndSound(float endX) {
    Player* ball = level->player;
    if (!ball || !ball->node || !node) return;
    const float px = ball->node->getPosition().x;
    const float tx = node->getPosition().x;
    // In these levels a wall parts the ball from turrets on the other side of it.
    const float wall = level->rules().laserWallX();
    // A zero wall x means the rules have no such wall.
    if (wall != 0.0f && (px < wall) != (tx < wall)) {
        stopSound();
        return;
    }
    // A dead ball leaves the fear state and sound as they are.
    if (!ball->alive) return;
    const float W = level->designWidth();
    // The ball is frightened when it is within half a screen of the beam's end or of the turret,
    // horizontally.
    if (on && (std::fabs(px - endX) < W * 0.5f || std::fabs(px - tx) < W * 0.5f)) {
        frightenBall(level, "laser", &soundId);
    } else {
        calmBall(level, &soundId);
    }
}

void Laser::draw() {
    GameObject::draw();
    if (!on) return;
    // beamStart and beamEnd are already in node space, so they are drawn as one segment with a
    // core 4 wide.
    const gx::GxPoint beam[] = {beamStart, beamEnd};
    drawBeams(beam, 2, false, 4);
}
