// The level classes of volume 2 (levels 16-30): their makers, and the call that registers them.
#pragma once

#include "engine/scene/director.h"
#include "engine/scene/render/sprite.h"
#include "game/levels/volume_rules.h"

class Level;

void registerVolume2Levels();

// A saw's track line: `widthScale` wide and three quarters high, both at the content scale.
void scaleTrackLine(gx::GxNode* line, float widthScale);
// The content scale as a uniform scale (pictures that keep their pixel size at both scales).
void scaleToContent(gx::GxNode* node);

Level* makeLevel16(int n);
Level* makeLevel17(int n);
Level* makeLevel18(int n);
Level* makeLevel19(int n);
Level* makeLevel20(int n);
Level* makeLevel21(int n);
Level* makeLevel22(int n);
Level* makeLevel23(int n);
Level* makeLevel24(int n);
Level* makeLevel25(int n);
Level* makeLevel26(int n);
Level* makeLevel27(int n);
Level* makeLevel28(int n);
Level* makeLevel29(int n);
Level* makeLevel30(int n);

// The rules of volume-2 level n: its own, or the volume's.
const LevelRules& volume2Rules(int n);
const LevelRules& level19Rules();
const LevelRules& level21Rules();
const LevelRules& level22Rules();
const LevelRules& level23Rules();
const LevelRules& level24Rules();
const LevelRules& level25Rules();
const LevelRules& level26Rules();
const LevelRules& level27Rules();
const LevelRules& level28Rules();
const LevelRules& level29Rules();
const LevelRules& level30Rules();
