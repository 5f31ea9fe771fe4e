// The level classes of volume 3 (levels 31-45): their makers, and the call that registers them.
#pragma once

class Level;

void registerVolume3Levels();

