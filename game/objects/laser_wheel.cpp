/*
 * Runs the four-beam wheel. Each update sets the joint's motor speed and copies the body node's
 * position and rotation onto the laser node. It then casts four rays at right angles from the
 * body, kills what they hit and places one splash per beam. draw paints the stored beam ends, and
 * nothing turns or fires until takeJoint has supplied a revolute joint.
 */
#include "game/objects/laser_wheel.h"

#include <cmath>

#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/laser.h"
#include "game/objects/machine_parts.h"
#include "game/objects/machine_switch.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/joints/revolute_joint.h"

LaserWheel::LaserWheel(Level* owner, const std::string& mapName, MachineSwitch* sw) : GameObject(owner) {
    attachSprite(level->createSpriteWithBody(mapName, "turrelWheel"));
    motorSpeed = -attrFloat(level->entry(mapName), "speed");
    switchObject = sw;
    Level::addAnimation("laser_splash", "laserSplash", "1-4", false, true);
    for (gx::GxSprite*& splash : splashes) {
        splash = level->createSprite(mapName, "laserSplash_0001", false);
        if (!splash) continue;
        splash->setAnchorPoint(gx::GxPoint(0.55f, 0));
        splash->setVisible(false);
        level->playAnimation(splash, "laser_splash");
    }
    if (node) {
        setPosition(node->getPosition());
        setRotation(node->getRotation());
    }
    level->addChild(this, (node ? node->getZOrder() : 0) - 2);
}

LaserWheel::~LaserWheel() {
    stopSound();
}

void LaserWheel::takeJoint(rbJoint* j, rbJoint* /*previousEntryJoint*/) {
    // Joints other than revolute ones are ignored, leaving the wheel idle.
    if (auto* r = asRevolute(j)) joint = r;
}

void LaserWheel::stopSound() {
    stopKeptSound(&soundId);
}

void LaserWheel::update(float dt) {
    GameObject::update(dt);
    if (!joint || !body || !node) return;
    joint->SetMotorSpeed(motorSpeed);
    // The laser node follows the body's node each frame, so beams stored in node space turn with
    // the wheel.
    setPosition(node->getPosition());
    setRotation(node->getRotation());
    on = !switchObject || !switchObject->switchPressed();
    const float W = level->designWidth();
    if (on) {
        for (int i = 0; i < 4; ++i) {
            // Beam i points at i × 90 degrees in the body's frame.
            const float a = static_cast<float>(i) * 1.5707964f;
            const float c = std::cos(a), s = std::sin(a);
            // far is one design width out; it stays the beam's end when nothing is hit.
            const gx::GxPoint far(W * c, W * s);
            const rbVec2 rayEnd =
                rbMul(body->GetTransform(), rbVec2(far.x / kPointsPerMetre, far.y / kPointsPerMetre));
            beamStarts[i] = gx::GxPoint(72 * c, 72 * s);
            beamEnds[i] = far;
            // Unlike the turret, the ray starts at the body's position, while the drawn beam
            // starts 72 points out.
            const BeamHit h = castBeam(level->world, body->GetPosition(), rayEnd);
            gx::GxSprite* splash = splashes[i];
            if (h.hit) {
                const gx::GxPoint p(h.point.x * kPointsPerMetre, h.point.y * kPointsPerMetre);
                killByBeam(level, h.body);
                beamEnds[i] = levelToNodeSpace(this, p);
                if (splash) {
                    splash->setVisible(true);
                    splash->setPosition(p);
                    splash->setRotation(std::atan2(h.normal.y, h.normal.x) * -57.29578f + 90);
                }
            } else if (splash) {
                splash->setVisible(false);
            }
        }
    }
    Player* ball = level->player;
    if (!ball || !ball->node || !ball->alive) return;
    // The ball is frightened while the wheel is on and within one design width horizontally; a
    // dead ball changes nothing.
    if (on && std::fabs(ball->node->getPosition().x - node->getPosition().x) < W) {
        frightenBall(level, "laser", &soundId);
    } else {
        calmBall(level, &soundId);
    }
}

void LaserWheel::draw() {
    GameObject::draw();
    if (!on) return;
    gx::GxPoint beams[8];
    for (int i = 0; i < 4; ++i) {
        beams[2 * i] = beamStarts[i];
        beams[2 * i + 1] = beamEnds[i];
    }
    // Eight points drawn as four separate segments with a core 4 wide.
    drawBeams(beams, 8, false, 4);
}
