// A conveyor belt: a static body whose surface moves. The contact listener turns the body's
// conveyor speed into the tangent speed of its contacts, and the belt also pushes dynamic bodies
// slower than itself. A belt driven by a big floor button speeds toward its full speed while the
// button is pressed and toward the opposite full speed while it is not. The strip scrolls, the
// rolls and wheels turn, and the machine hums while the ball is near. The strip is drawn only
// over the belt's own span, its arrows pointing the way the belt pushes.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "game/objects/game_object.h"

namespace gx {
class GxSprite;
}
class Presser;

class Conveer : public GameObject {
public:
    Conveer(Level* level, const std::string& name, Presser* switchObject);
    ~Conveer() override;

    void update(float dt) override;

    float speed = 0.0f;
    float maxSpeed = 0.0f;
    Presser* switchObject = nullptr;
    gx::GxSprite* belt = nullptr;
    float beltStartX = 0.0f;
    float beltTravel = 0.0f;
    std::vector<gx::GxSprite*> wheels;
    std::vector<gx::GxSprite*> rolls;
    unsigned loopSoundId = 0;
    // Where the strip shows, in the level's points.
    gx::GxRect beltClip;

private:
    void stopLoop();
    void clipBelt(pugi::xml_node visArea);
    void pointArrows();
};
