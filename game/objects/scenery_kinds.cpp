/*
 * Fills the level's kind table with one maker per scenery kind name; each maker builds its object
 * from the parsed entry's name, number or switch object. Assigning by name replaces any maker
 * already stored under the same name.
 */
#include "game/objects/scenery_kinds.h"

#include "game/objects/button.h"
#include "game/objects/conveer.h"
#include "game/objects/door.h"
#include "game/objects/graviton.h"
#include "game/objects/key_door.h"
#include "game/objects/precipice.h"
#include "game/objects/presser.h"
#include "game/objects/speed_up.h"
#include "game/objects/stairs.h"
#include "game/objects/star.h"
#include "game/objects/water.h"

void registerSceneryKinds(std::map<std::string, ObjectMaker>& kinds) {
    kinds["Water"] = [](Level& level, const ObjectArgs& a) -> GameObject* {
        // The entry's number serves as the flow speed for water and, cast to int, as the index for
        // stars, pits and key doors.
        return new Water(&level, a.name, a.number);
    };
    kinds["Star"] = [](Level& level, const ObjectArgs& a) -> GameObject* {
        return new Star(&level, static_cast<int>(a.number));
    };
    kinds["Precipice"] = [](Level& level, const ObjectArgs& a) -> GameObject* {
        return new Precipice(&level, static_cast<int>(a.number));
    };
    kinds["SpeedUp"] = [](Level& level, const ObjectArgs& a) -> GameObject* {
        return new SpeedUp(&level, a.name);
    };
    kinds["Graviton"] = [](Level& level, const ObjectArgs& a) -> GameObject* {
        return new Graviton(&level, a.name);
    };
    kinds["Stairs"] = [](Level& level, const ObjectArgs& a) -> GameObject* {
        return new Stairs(&level, a.name);
    };
    kinds["Conveer"] = [](Level& level, const ObjectArgs& a) -> GameObject* {
        // A switch object of another type, or none, makes the dynamic_cast give null, so the
        // conveyor gets no presser.
        return new Conveer(&level, a.name, dynamic_cast<Presser*>(a.switchObject));
    };
    kinds["Button"] = [](Level& level, const ObjectArgs& a) -> GameObject* {
        return new Button(&level, a.name);
    };
    kinds["Presser"] = [](Level& level, const ObjectArgs& a) -> GameObject* {
        return new Presser(&level, a.name);
    };
    kinds["Door"] = [](Level& level, const ObjectArgs& a) -> GameObject* {
        // Likewise the door gets a null button unless the switch object is a Button.
        return new Door(&level, a.name, dynamic_cast<Button*>(a.switchObject));
    };
    kinds["KeyDoor"] = [](Level& level, const ObjectArgs& a) -> GameObject* {
        return new KeyDoor(&level, static_cast<int>(a.number));
    };
}
