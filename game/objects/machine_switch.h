// What a machine reads of the switch that drives it: a Button, a Presser or a laser turner.
// Machines never own their switch; the level's node tree keeps it alive as long as the level.
// A Button also drives the three lamps of a hold button through its first follower.
#pragma once

class MachineSwitch {
public:
    virtual ~MachineSwitch() = default;

    // Pushed in (or switched) now.
    virtual bool switchPressed() const = 0;
    // The state changed in this frame's update of the switch.
    virtual bool switchChanged() const = 0;

    // A hold button springs back and shows lamps.
    virtual bool isHoldButton() const { return false; }
    // Counts a follower; true for the first one, which alone drives the lamps.
    virtual bool addFollower() { return true; }
    // The lamp rule, run by the first follower with its wait timer and its own blink timer.
    virtual void runLamps(float /*waitTimer*/, float* /*blinkTimer*/, float /*dt*/) {}
};
