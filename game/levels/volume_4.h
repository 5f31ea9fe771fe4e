// The level classes of volume 4 (levels 46-60): their makers, and the call that registers them.
#pragma once

class Level;

void registerVolume4Levels();

