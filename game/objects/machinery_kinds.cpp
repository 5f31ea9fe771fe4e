/*
 * Fills the level's kind table with makers that build each machine from its entry name. Switched
 * kinds also receive the entry's switch object as a MachineSwitch. Assigning by key replaces any
 * maker already stored under the same name.
 */
#include "game/objects/machinery_kinds.h"

#include "game/objects/blade.h"
#include "game/objects/emitter.h"
#include "game/objects/hammer.h"
#include "game/objects/laser.h"
#include "game/objects/laser_line.h"
#include "game/objects/laser_turner.h"
#include "game/objects/laser_wheel.h"
#include "game/objects/lift.h"
#include "game/objects/machine_switch.h"
#include "game/objects/move_platform.h"
#include "game/objects/platform.h"
#include "game/objects/trolley.h"

namespace {

// A switch object that cannot drive machines counts as none.
MachineSwitch* switchOf(const ObjectArgs& args) {
    return dynamic_cast<MachineSwitch*>(args.switchObject);
}

// Returns a maker that passes the name and the switch. The switch is null when the entry names
// none, or names one that is not a MachineSwitch.
template <class T>
ObjectMaker switched() {
    return [](Level& level, const ObjectArgs& args) -> GameObject* {
        return new T(&level, args.name, switchOf(args));
    };
}

template <class T>
ObjectMaker plain() {
    return [](Level& level, const ObjectArgs& args) -> GameObject* { return new T(&level, args.name); };
}

}  // namespace

void registerMachineryKinds(std::map<std::string, ObjectMaker>& kinds) {
    kinds["Platform"] = switched<Platform>();
    kinds["MovePlatform"] = plain<MovePlatform>();
    kinds["Lift"] = switched<Lift>();
    kinds["Hammer"] = switched<Hammer>();
    kinds["Trolley"] = switched<Trolley>();
    kinds["Laser"] = switched<Laser>();
    kinds["LaserWheel"] = switched<LaserWheel>();
    kinds["LaserTurner"] = plain<LaserTurner>();
    // A laser line takes only a LaserTurner, so any other switch object, even a MachineSwitch,
    // reaches it as null.
    kinds["LaserLine"] = [](Level& level, const ObjectArgs& args) -> GameObject* {
        return new LaserLine(&level, args.name, dynamic_cast<LaserTurner*>(args.switchObject));
    };
    kinds["Blade"] = plain<Blade>();
    kinds["Emitter"] = plain<Emitter>();
}
