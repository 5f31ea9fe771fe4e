// The level classes of volume 3 (levels 31-45): their makers, and the call that registers them.
#pragma once

class Level;

void registerVolume3Levels();

Level* makeLevel31(int n);
Level* makeLevel32(int n);
Level* makeLevel33(int n);
Level* makeLevel34(int n);
Level* makeLevel35(int n);
Level* makeLevel36(int n);
Level* makeLevel37(int n);
Level* makeLevel38(int n);
Level* makeLevel39(int n);
Level* makeLevel40(int n);
Level* makeLevel41(int n);
Level* makeLevel42(int n);
Level* makeLevel43(int n);
Level* makeLevel44(int n);
