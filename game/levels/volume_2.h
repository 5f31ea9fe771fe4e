// The level classes of volume 2 (levels 16-30): their makers, and the call that registers them.
#pragma once

class Level;

void registerVolume2Levels();

