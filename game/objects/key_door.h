// A locked door of the cave levels that opens when the ball touches one of its keys: the keys fly
// into the door, the lock turns, the door fades and becomes passable. Key door 0 is the level's
// exit: once it is open, the level is won as soon as the ball leaves the screen. A door whose
// check-point was already reached is built open, silently.
#pragma once

#include <string>
#include <vector>

#include "game/objects/game_object.h"

namespace gx {
class GxSprite;
}

class KeyDoor : public GameObject {
public:
    KeyDoor(Level* level, int doorIndex);

    void update(float dt) override;
    void unlock(bool animate);
    void open(bool silent);
    void onDoorFaded();

    gx::GxSprite* lock = nullptr;
    std::vector<std::string> keyNames;
    std::vector<gx::GxNode*> keyNodes;
    std::vector<rbBody*> keyBodies;
    bool isOpen = false;
    bool unlocked = false;
    bool isExit = false;
    int doorIndex = 0;
    int checkPointNeeded = 0;
};
