/*
 * Builds and drives the saw. The constructor reads the track limits and the starting direction
 * from the level entry, then moves the sprite under a clipping node whose stencil covers the
 * track. takeJoint supplies the prismatic joint, and update needs it, the body and the node. Each
 * frame, update manages the sound and the ball's fear, turns back near the track ends, drives the
 * motor, spins the body to match its speed, and walks the body's contacts to cut living objects or
 * remove beams. A cut beam starts beamCutTimer, and after 1 s the level is asked about a reset.
 */
#include "game/objects/blade.h"

#include "engine/scene/clipping_node.h"
#include "engine/scene/particles/particle_system_quad.h"
#include "engine/scene/render/draw_node.h"
#include "engine/scene/render/texture2d.h"
#include "game/level/level.h"
#include "game/objects/machine_parts.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/contact.h"
#include "physics/joints/prismatic_joint.h"

namespace {
constexpr int kBeamTag = 500;
}

Blade::Blade(Level* owner, const std::string& mapName) : GameObject(owner) {
    attachSprite(level->createSpriteWithBody(mapName, "blade"));
    const pugi::xml_node e = level->entry(mapName);
    trackMinX = static_cast<float>(attrFloat(e, "x1") * 1.6);
    trackMaxX = static_cast<float>(attrFloat(e, "x2") * 1.6);
    // The phase is truncated to an int. A phase of 0 gives a motor speed of 0, and neither turning
    // check below ever fires for it.
    direction = static_cast<int>(attrFloat(e, "phase"));
    if (!node) return;
    // Only the part above the track shows: from the saw's centre line up to 100 points above
    // it, over the track widened by 100 points on both sides.
    gx::GxDrawNode* stencil = gx::GxDrawNode::create();
    // Example: limits of 160 and 960 give w = 800, so the stencil spans -100 to 900 relative to
    // trackMinX.
    const float w = trackMaxX - trackMinX;
    const gx::GxPoint shape[] = {{-100, 0}, {w + 100, 0}, {w + 100, 100}, {-100, 100}};
    stencil->drawPolygon(shape, 4, gx::gxColor4F{0, 0, 0, 1}, 0, gx::gxColor4F{0, 0, 0, 1});
    stencil->setAnchorPoint(gx::GxPoint(0, 0));
    stencil->setPosition(gx::GxPoint(trackMinX, node->getPosition().y));
    gx::GxClippingNode* clip = gx::GxClippingNode::create(stencil);
    if (!clip) return;
    clip->setAnchorPoint(gx::GxPoint(0, 0));
    clip->setPosition(gx::GxPoint(0, 0));
    const int z = node->getZOrder();
    // Retaining the node keeps it alive between leaving its old parent, with cleanup, and joining
    // the clip at its old z order.
    node->retain();
    node->removeFromParentAndCleanup(true);
    level->addChild(clip, z);
    clip->addChild(node);
    node->release();
}

Blade::~Blade() {
    stopSound();
}

void Blade::takeJoint(rbJoint* /*joint*/, rbJoint* previousEntryJoint) {
    // The joint is kept only if it is prismatic; otherwise it stays null and update does nothing.
    if (auto* p = asPrismatic(previousEntryJoint)) joint = p;
}

void Blade::stopSound() {
    stopKeptSound(&soundId);
}

void Blade::calm() {
    // calm acts only while the loop sound plays. It also resets the ball's sprite frame, so the
    // afraid look ends with the sound.
    if (soundId == 0) return;
    if (level->player) level->player->resetSpriteFrame();
    stopSound();
}

bool Blade::isOnScreen() {
    if (!node) return false;
    const gx::GxRect b = node->boundingBox();
    const float L = level->getPosition().x;
    // The bounding box is shifted by the level's x position and tested against the design width
    // minus a 32-point margin on each side.
    return b.origin.x + b.size.width + L > 32 && b.origin.x + L < level->designWidth() - 32;
}

void Blade::update(float dt) {
    GameObject::update(dt);
    if (!active || !joint || !body || !node) return;
    Player* ball = level->player;
    if (isOnScreen()) {
        // silenced is set once the saw touches the ball, so after that the loop never starts
        // again.
        if (soundId == 0 && !silenced) soundId = level->playSound("circular_saw_loop", true);
        // The afraid animation starts only when the ball runs no other action, so it is not
        // restarted every frame.
        if (ball && ball->alive && !ball->resetSuggested && !Level::hasRunningActions(ball->node)) {
            level->playAnimation(ball->node, "pl_afraid");
        }
    } else if (level->isBossLevel) {
        calm();
    } else if (ball && ball->node &&
               (ball->node->getPosition().x < trackMinX - 200 ||
                ball->node->getPosition().x > trackMaxX + 200)) {
        calm();
    }
    const double x = node->getPosition().x;
    // The saw turns 256 points inside each limit. Each check tests the current direction, so the
    // turn is not undone in the next frame.
    if (x < trackMinX + 256.0 && direction == -1) direction = 1;
    if (x > trackMaxX - 256.0 && direction == 1) direction = -1;
    joint->SetMotorSpeed(-5.0f * static_cast<float>(direction));
    // The spin is the negated horizontal speed, so the saw rolls with its travel.
    if (body->GetType() != rb_staticBody) body->SetAngularVelocity(-body->GetLinearVelocity().x);
    for (rbContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        if (!edge->contact->IsTouching() || !edge->contact->IsEnabled()) continue;
        rbBody* other = edge->other;
        if (level->isBodyDead(other)) continue;
        auto* otherNode = static_cast<gx::GxNode*>(other->GetUserData());
        if (!otherNode) continue;
        // Every living object touched is cut; touching the ball also silences the saw for good.
        if (auto* living = dynamic_cast<LiveObject*>(otherNode->getUserObject())) {
            if (living == ball) {
                calm();
                silenced = true;
            }
            living->cutByBlade();
        } else if (otherNode->getTag() == kBeamTag) {
            cutBeam(other, otherNode, dt);
        }
    }
    // cutBeam starts this timer by adding dt, and from then on it grows every frame.
    if (beamCutTimer > 0) {
        beamCutTimer += dt;
        if (beamCutTimer > 1.0f && ball && ball->node) {
            const gx::GxPoint p = ball->node->getPosition();
            const float H = level->designHeight();
            level->suggestReset(p.x < 2240 || (p.x < 2560 && p.y < H + 352));
        }
    }
}

void Blade::cutBeam(rbBody* beam, gx::GxNode* beamNode, float dt) {
    level->playEffect("circiular_wood_action");
    // The particle pixel format is set as a global default and is not restored here.
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);
    if (gx::GxParticleSystemQuad* chips = level->makeParticles("beam.plist")) {
        chips->setPositionType(gx::kGxPositionTypeRelative);
        chips->setPosition(beamNode->getPosition());
        level->addChild(chips, node->getZOrder() + 1, -1);
    }
    // The body goes at the end of the level's walk; its node leaves the scene now.
    level->destroyBody(beam);
    beamNode->removeFromParentAndCleanup(true);
    beamCutTimer += dt;
}
