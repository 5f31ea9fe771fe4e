/*
 * Runs the walking and rolling of a living body. Each update sorts its touching contacts into
 * ground, walls, slopes and crushing pressure, then turns the chosen ground normal into friction,
 * push forces along the surface, air control, spin and jumps. The inputs moveLeft, moveRight and
 * jumpPressed, and onStairs, are read here and must be set before update. onStairs and flatContact
 * last for one update only. The death paths differ: die and crush remove the body, drown adds
 * bubbles and keeps it, and fallIntoPit only marks it dead.
 */
#include "game/objects/live_object.h"

#include <cmath>

#include "engine/scene/particles/particle_system_quad.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "game/level/level.h"
#include "physics/body.h"
#include "physics/chain_shape.h"
#include "physics/collision.h"
#include "physics/contact.h"
#include "physics/edge_shape.h"
#include "physics/fixture.h"
#include "physics/polygon_shape.h"
#include "physics/world.h"

namespace {

// Angle of a normal: 0 straight up, negative leaning toward +x, in (-180, 180].
float normalAngle(float nx, float ny) {
    // Examples: normal (0,1) gives 0, (1,0) gives -90, (-1,0) gives 90, and (0,-1) gives -180,
    // which becomes 180.
    float a = std::atan2(ny, nx) * 57.29578f - 90.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}

// The steepest a contact's normal may lean from straight up for the contact to be ground (degrees).
constexpr float kGroundAngle = 75.0f;
// Rising faster than this past what it touches, a ball is passing it (m/s).
constexpr float kRisingSpeed = 0.5f;
// How near a contact's normal must lie to a side's normal to be that side's, not a corner's.
constexpr float kSideNormalDot = 0.9995f;

bool alongSide(const rbVec2& localNormal, const rbVec2& v1, const rbVec2& v2) {
    // The perpendicular of the segment v1 to v2. A zero-length segment cannot be normalized and
    // counts as no side.
    rbVec2 side(v2.y - v1.y, v1.x - v2.x);
    if (side.Normalize() <= 0.0f) return false;
    // The absolute value accepts either face of the edge.
    return std::fabs(rbDot(localNormal, side)) >= kSideNormalDot;
}

// Whether a contact with that normal (in the shape's own axes) touches the shape at a corner or
// an end, rather than along one of its sides. A round shape has no corners.
bool atCorner(const rbShape& shape, int childIndex, const rbVec2& localNormal) {
    switch (shape.GetType()) {
        case rbShape::e_polygon: {
            const auto& polygon = static_cast<const rbPolygonShape&>(shape);
            // A normal nearly parallel to any face normal is a side contact.
            for (int i = 0; i < polygon.m_count; ++i)
                if (rbDot(localNormal, polygon.m_normals[i]) >= kSideNormalDot) return false;
            return true;
        }
        case rbShape::e_edge: {
            const auto& edge = static_cast<const rbEdgeShape&>(shape);
            return !alongSide(localNormal, edge.m_vertex1, edge.m_vertex2);
        }
        case rbShape::e_chain: {
            rbEdgeShape edge;
            // A chain is tested on the one edge the contact touches, chosen by its child index.
            static_cast<const rbChainShape&>(shape).GetChildEdge(&edge, childIndex);
            return !alongSide(localNormal, edge.m_vertex1, edge.m_vertex2);
        }
        default:
            return false;
    }
}

void resetContactFrictions(rbBody* body) {
    // Contacts already touching keep their old mixed friction until reset; this makes them use the
    // fixture friction just set.
    for (rbContactEdge* e = body->GetContactList(); e; e = e->next) e->contact->ResetFriction();
}

}  // namespace

LiveObject::LiveObject(Level* owner) : GameObject(owner) {}

bool LiveObject::risingPast(const rbFixture* other, int childIndex, const rbVec2& point,
                            const rbVec2& normal) const {
    const rbBody* otherBody = other->GetBody();
    // Velocity of the other body at the contact point, its spin included, so rotating platforms
    // are measured where they are touched.
    const rbVec2 otherAtPoint = otherBody->GetLinearVelocity() +
                                rbCross(otherBody->GetAngularVelocity(), point - otherBody->GetWorldCenter());
    const rbVec2 relative = body->GetLinearVelocity() - otherAtPoint;
    // Up is measured against gravity, so the test also holds with inverted gravity.
    const float up = gravityY() > 0 ? -relative.y : relative.y;
    if (up <= kRisingSpeed) return false;
    // The world normal is turned into the other body's frame, where its shape's vertices and
    // normals are.
    return atCorner(*other->GetShape(), childIndex, rbMulT(otherBody->GetTransform().q, normal));
}

float LiveObject::gravityY() const {
    // With no level or world, gravity is taken as pointing down.
    return level && level->world ? level->world->GetGravity().y : -1.0f;
}

void LiveObject::update(float dt) {
    GameObject::update(dt);
    slopeOnLeft = slopeOnRight = wallOnLeft = wallOnRight = false;
    groundSpeed = 0.0f;
    stairsSide = 0;
    const float g = gravityY();
    // s flips every normal when gravity points up, so in what follows "up" is always away from
    // gravity.
    const float s = g > 0 ? -1.0f : 1.0f;
    const bool isPlayer = level && level->player == static_cast<void*>(this);

    bool counted = false;
    float chosenX = 0.0f, chosenY = 0.0f;
    bool seenA = false, seenB = false, seenL = false, seenR = false;
    float pressure = 0.0f;
    if (alive && body) {
        for (rbContactEdge* e = body->GetContactList(); e; e = e->next) {
            rbContact* c = e->contact;
            rbBody* other = e->other;
            if (level->isBodyDead(other)) continue;
            if (!c->IsTouching() || !c->IsEnabled()) continue;
            if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
            // Only walkable bodies count; non-player walkers also need bodies that support
            // walkers.
            if (!other->m_walkable) continue;
            if (!isPlayer && !other->m_supportsWalkers) continue;
            rbWorldManifold wm;
            c->GetWorldManifold(&wm);
            float nx = wm.normal.x, ny = wm.normal.y;
            const bool ballIsA = c->GetFixtureA()->GetBody() == body;
            // The manifold normal points from fixture A to B; it is negated when this body is A,
            // so it always points from the other body toward this one.
            if (ballIsA) {
                nx = -nx;
                ny = -ny;
            }
            const rbVec2 worldNormal(nx, ny);
            nx *= s;
            ny *= s;
            // A ball in the air that rises past the end of a plank or a corner grazes it with the
            // contact's normal pointing up, but it is passing it, not standing on it: it must not
            // jump again from there.
            const bool grazing =
                isPlayer && onGround == 0 && std::fabs(normalAngle(nx, ny)) <= kGroundAngle &&
                risingPast(ballIsA ? c->GetFixtureB() : c->GetFixtureA(),
                           ballIsA ? c->GetChildIndexB() : c->GetChildIndexA(), wm.points[0], worldNormal);
            if (!grazing) counted = true;
            // Exactly horizontal normals only; flatContact still lets a jump happen on stairs.
            if (nx == 0.0f) flatContact = true;
            bool forced = false;
            // On stairs a near-vertical wall contact is replaced by a fixed normal built from
            // wallNormal that leans toward the wall's side, and it always wins the choice below.
            if (isPlayer && onStairs && std::fabs(ny) < 0.05f) {
                stairsSide = wm.points[0].x < body->GetPosition().x ? 1 : -1;
                nx = wallNormal * static_cast<float>(stairsSide);
                ny = wallNormal * 1.01f;
                forced = true;
            }
            const float a = normalAngle(nx, ny);
            // Otherwise the contact whose normal points most upward wins. Since chosenY starts at
            // 0, only downward-facing contacts leave the choice at (0,0), whose angle -90 is not
            // ground.
            if (!grazing && (forced || (ny >= chosenY && stairsSide == 0))) {
                chosenX = nx;
                chosenY = ny;
            }
            if (other->m_conveyorSpeed != 0.0f) groundSpeed = other->m_conveyorSpeed;
            // Wall flags take anything steeper than 75 degrees; slope flags take 45 to 90 degrees
            // on each side.
            if (a < -75) wallOnLeft = true;
            if (a > 75) wallOnRight = true;
            if (a > -90 && a < -45) slopeOnLeft = true;
            if (a > 45 && a < 90) slopeOnRight = true;
            // Sorts the contact into bottom (B), top (A), left (L) or right (R), for the crush
            // test below.
            if (std::fabs(a) <= 45)
                seenB = true;
            else if (std::fabs(a) >= 135)
                seenA = true;
            else if (a < 0)
                seenL = true;
            else
                seenR = true;
            // Pressure sums the first manifold point's normal impulse from crushing bodies other
            // than the player's. Any other contact drops the sum to -100, which later crushing
            // contacts add onto.
            const bool pressureCounts = (!level->isBossLevel || level->rules().crushesInBossRoom()) &&
                                        other->GetUserData() && other != level->playerBody() &&
                                        other->m_crushing;
            if (pressureCounts) {
                pressure += std::fabs(c->GetManifold()->points[0].normalImpulse);
            } else {
                pressure = -100.0f;
            }
        }
        // A crush needs pressing from opposite sides, top and bottom or left and right, harder
        // than crushImpulse. The rules can veto it, and crushedWhenPushed forces it.
        bool crushed = ((seenA && seenB) || (seenL && seenR)) && pressure > crushImpulse;
        if (!level->rules().crushes(isPlayer)) crushed = false;
        if (crushedWhenPushed()) crushed = true;
        if (crushed) crush();
    }

    if (alive && body) {
        rbFixture* first = body->GetFixtureList();
        // Friction and damping are reset every frame and changed below only for this frame's case.
        if (first) first->m_friction = groundFriction;
        resetContactFrictions(body);
        body->m_angularDamping = 0.0f;
        landed = steepOnLeft = steepOnRight = false;
        // Grazing-only or no counted contacts mean airborne.
        if (!counted) {
            onGround = 0;
        } else {
            const float a = normalAngle(chosenX, chosenY);
            if (std::fabs(a) <= kGroundAngle) {
                // landed is true only on the frame the body comes down from the air after the jump
                // cooldown ran out.
                landed = onGround == 0 && jumpTimer <= 0;
                steepOnLeft = a < -45;
                steepOnRight = a > 45;
                onGround = 1;
            } else {
                onGround = 0;
                // On a too-steep contact friction drops to zero, so the body slides along it, and
                // fast spin is damped.
                if (first) first->m_friction = 0.0f;
                resetContactFrictions(body);
                if (std::fabs(body->GetAngularVelocity()) > maxSpin) body->m_angularDamping = 0.5f;
            }
        }
        if (!controlEnabled) moveLeft = moveRight = jumpPressed = false;
        const rbVec2 v = body->GetLinearVelocity();
        // Speed relative to a conveyor underfoot, so push limits apply to motion over the belt.
        const float u = v.x - groundSpeed;
        if (onGround && !steepOnLeft && !steepOnRight) {
            float f = pushForce;
            if ((u > 0 && moveRight) || (u < 0 && moveLeft)) {
                const float speed = std::sqrt(u * u + v.y * v.y);
                if (speed > pushFullSpeed) {
                    // Push force fades linearly between pushFullSpeed and pushZeroSpeed when
                    // moving with the input. Example: 4 and 8 at speed 6 halve it, and at 8 or
                    // more it is 0.
                    f = f * (1.0f - (speed - pushFullSpeed) / (pushZeroSpeed - pushFullSpeed));
                    f = std::max(f, 0.0f);
                }
            }
            // The force runs along the surface, perpendicular to the chosen normal. For normal
            // (0,1), moveLeft pushes (-f, 0).
            if (moveLeft) applyForce(-chosenY * f, chosenX * f);
            if (moveRight) applyForce(chosenY * f, -chosenX * f);
            // A forced stairs contact allows a jump only if there was also a flat contact.
            if (jumpPressed && (stairsSide == 0 || flatContact)) jump();
        }
        if (jumpTimer > 0) jumpTimer -= dt;
        if (hurtTimer > 0) hurtTimer -= dt;
        if (body && onGround == 0) {
            // Air control adds force only while the speed in that direction is below airMaxSpeed.
            if (moveLeft && u > -airMaxSpeed) applyForce(-airForce, 0.0f);
            if (moveRight && u < airMaxSpeed) applyForce(airForce, 0.0f);
        }
        if (body) {
            const float w = body->GetAngularVelocity();
            // The rolling torque's sign follows the input and flips with gravity, and it stops
            // growing past maxSpin.
            if (((s > 0 && moveLeft) || (g > 0 && moveRight)) && w < maxSpin) applyTorque(spinTorque);
            if (((s > 0 && moveRight) || (g > 0 && moveLeft)) && w > -maxSpin) applyTorque(-spinTorque);
        }
        // This is where laser hits, which only take 10 health, end in death.
        if (health < 10) die();
    }
    if (bubbles && node) bubbles->setPosition(node->getPosition());
    onStairs = false;
    flatContact = false;
}

void LiveObject::jump() {
    if (jumpTimer > 0 || !body) return;
    const float vy = body->GetLinearVelocity().y;
    // Rising faster than 2 shrinks the jump. Example: vy 5 gives 0.5, the lowest value the
    // non-gravity rule keeps.
    const float scale = vy > 2 ? 1.0f - (vy - 2.0f) / 6.0f : 1.0f;
    body->SetAwake(true);
    bool setMode = true;
    if (level && level->player == static_cast<void*>(this))
        setMode = level->inJumpZone(node->getPosition().x);
    float v;
    if (!level->rules().jumpsAgainstGravity()) {
        v = std::max(scale, 0.5f) * jumpSpeed;
    } else if (gravityY() <= 0) {
        // Rules that jump against gravity take the current vertical speed into account, mirrored
        // for upward gravity.
        v = vy > 0 ? jumpSpeed - vy : jumpSpeed;
    } else {
        v = vy < 0 ? vy - jumpSpeed : -jumpSpeed;
    }
    if (setMode) {
        if (body->GetType() != rb_staticBody) body->SetLinearVelocity(rbVec2(body->GetLinearVelocity().x, v));
    } else {
        applyImpulse(0.0f, v);
    }
    // The cooldown stops jump and landed from firing again right away.
    jumpTimer = jumpCooldown;
}

void LiveObject::markDead() {
    // Idempotent, so a second death does nothing.
    if (!alive) return;
    alive = false;
    health = 0;
}

void LiveObject::removeBodyOnDeath() {
    if (body && level) level->destroyBody(body);
    body = nullptr;
}

void LiveObject::die() {
    if (!alive) return;
    // The body goes before the object is marked dead, and only once, because of the alive check.
    removeBodyOnDeath();
    markDead();
}

void LiveObject::crush() {
    die();
}

void LiveObject::drown() {
    if (!alive) return;
    if (level && node) {
        // Changes the default pixel format for all textures loaded from now on.
        gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);
        bubbles = level->makeParticles("bubbles.plist");
        if (bubbles) {
            bubbles->setPositionType(gx::kGxPositionTypeRelative);
            bubbles->setPosition(node->getPosition());
            level->addChild(bubbles, node->getZOrder() + 1, -1);
        }
    }
    markDead();
}

void LiveObject::fallIntoPit() {
    // The body is kept.
    if (alive) markDead();
}

void LiveObject::bounceOffEnemy() {
    hurtTimer = hurtTime;
}

void LiveObject::hurtByEnemy() {
    takeDamage(10);
}

void LiveObject::takeDamage(float amount) {
    health -= amount;
    // Health is clamped at zero, and a blow that does not kill starts the hurt timer.
    if (health <= 0) {
        health = 0;
        die();
    } else {
        hurtTimer = hurtTime;
    }
}

void LiveObject::cutByBlade() {
    die();
}

void LiveObject::killByLaser() {
    // Death is left to update's check of health below 10.
    if (alive) health -= 10;
}

void LiveObject::applyImpulse(float x, float y) {
    if (!body || body->GetType() != rb_dynamicBody) return;
    body->SetAwake(true);
    // Scaled by mass, so x and y are a change of velocity; non-dynamic bodies are left alone.
    body->ApplyLinearImpulse(body->GetMass() * rbVec2(x, y), body->GetWorldCenter());
}

void LiveObject::applyForce(float x, float y) {
    if (!body || body->GetType() != rb_dynamicBody) return;
    body->SetAwake(true);
    // Scaled by mass, so the arguments are an acceleration.
    body->ApplyForce(body->GetMass() * rbVec2(x, y), body->GetWorldCenter());
}

void LiveObject::applyTorque(float t) {
    if (!body || body->GetType() != rb_dynamicBody) return;
    body->SetAwake(true);
    body->ApplyTorque(body->GetMass() * t);
}

void LiveObject::resetSpriteFrame() {
    if (!alive || !node) return;
    // Stops running animations, then shows the frameName frame if the node is a sprite and that
    // frame is cached.
    node->stopAllActions();
    auto* sprite = dynamic_cast<gx::GxSprite*>(node);
    gx::GxSpriteFrame* frame =
        gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str());
    if (sprite && frame) sprite->setDisplayFrame(frame);
}
