// Small helpers the level classes share: what a class reads of its file beyond the entries it
// creates, and the display node an entry's body carries.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/scene/node.h"
#include "game/level/level.h"
#include "game/level/level_validator.h"
#include "game/level/level_values.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/joints/revolute_joint.h"

// What a level class reads of its file beyond the entries its constructor creates (those are
// checked as they are created): entries it looks up only later in play, and joints it takes by
// id (kind 0: any kind). The file is checked for them before anything is built.
inline LevelRequirements levelNeeds(std::initializer_list<std::string> laterEntries,
                                    std::initializer_list<LevelRequirements::Joint> joints = {}) {
    LevelRequirements needs;
    needs.entries.assign(laterEntries.begin(), laterEntries.end());
    needs.joints.assign(joints.begin(), joints.end());
    return needs;
}

inline LevelRequirements jointNeeds(std::initializer_list<LevelRequirements::Joint> joints) {
    return levelNeeds({}, joints);
}

// Laser lines, whose parts and killing body are checked before anything is built.
inline LevelRequirements laserLineNeeds(std::initializer_list<std::string> lines) {
    LevelRequirements needs;
    needs.laserLines.assign(lines.begin(), lines.end());
    return needs;
}

// The sprite (or empty node) an entry's body shows; null for a null body.
inline gx::GxNode* bodyNode(rbBody* body) {
    return body ? static_cast<gx::GxNode*>(body->GetUserData()) : nullptr;
}

// Joint `id` taken as a revolute joint: null when no joint has the id or it is of another type.
inline rbRevoluteJoint* revoluteJoint(Level& level, int id) {
    rbJoint* joint = level.findJoint(id);
    return joint && joint->GetType() == e_revoluteJoint ? static_cast<rbRevoluteJoint*>(joint) : nullptr;
}

// A cart: the cargo body "cargo1" drawn with `cargoFrame` on two steel wheels "wheel1"/"wheel2",
// fixed to it by the level file's joints. Returns the cargo body.
inline rbBody* createCart(Level& level, const std::string& cargoFrame) {
    rbBody* cargo = level.createSpriteWithBody("cargo1", cargoFrame);
    for (const char* wheel : {"wheel1", "wheel2"})
        level.createSpriteWithBody(wheel, "steelWheel")->m_angularDamping = 1.0f;
    return cargo;
}

// A place the level file names (a "place" entry), in points: a script's window or line taken from
// there moves with the level's design instead of pointing where the level no longer goes. A file
// without it is refused.
inline gx::GxPoint namedPlace(Level& level, const std::string& name) {
    const pugi::xml_node e = level.entry(name);
    return gx::GxPoint(level.units().xPoints(attrFloat(e, "x")), level.units().yPoints(attrFloat(e, "y")));
}

// The frame's bottom edge in points.
inline float frameBottom(const Level& level) {
    return level.frame.origin.y;
}

// Reports achievement `id` once, the first frame the ball's position satisfies `reached`; `done`
// remembers that it was reported.
template <class Reached>
void reportOnceWhenBallAt(Level& level, bool& done, int id, Reached reached) {
    if (done || !level.player || !level.player->node) return;
    if (!reached(level.player->node->getPosition())) return;
    done = true;
    level.reportAchievement(id);
}
