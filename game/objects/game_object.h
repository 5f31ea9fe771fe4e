// Game objects: everything that lives in a level's physics world (the ball, enemies, scenery,
// machinery). An object binds its level, one body and the body's display node; the display node
// keeps the object alive as its user object, and the level's world step reaches the object
// through its body every frame. Depends on the engine's node and the physics body.
#pragma once

#include <string>

#include "engine/scene/node.h"

class Level;
class rbBody;
class rbJoint;

class GameObject : public gx::GxNode {
public:
    explicit GameObject(Level* level);

    // Links body, display node and object; makes an empty sprite when the body has no node.
    void attachSprite(rbBody* body);

    void update(float dt) override;
    virtual bool isOnScreen();
    bool isOnScreenX();
    bool isTouchingPlayer();

    // How far (metres) this object's origin must be above a one-way platform's origin to land
    // on it; the ball and the enemy boxes use their own.
    virtual float oneWayClearance() const { return 0.0f; }
    // The joint reader hands a joint to the object on its first body (volumes 2 to 4); a blade
    // takes the previous entry's joint instead.
    virtual void takeJoint(rbJoint* /*joint*/, rbJoint* /*previousEntryJoint*/) {}

    gx::GxNode* node = nullptr;
    rbBody* body = nullptr;
    Level* level = nullptr;
    std::string frameName;
};
