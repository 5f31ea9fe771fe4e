// The level classes of volume 5 (levels 61-75): their makers, and the call that registers them.
#pragma once

class Level;

void registerVolume5Levels();

