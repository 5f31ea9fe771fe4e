// State of a joint limit, shared by the revolute and prismatic joints.
#pragma once

enum rbLimitState : int {
    e_inactiveLimit = 0,
    e_atLowerLimit = 1,
    e_atUpperLimit = 2,
    e_equalLimits = 3,
};
