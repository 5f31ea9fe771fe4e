/*
 * Registers the levels 16 to 30 and implements volume 2's rules: per-level wave scales, each
 * level's own or the shared rules, grass bounds, content-scaled frames, cave strips, decor and a
 * camera lowered on short screens. Two helpers scale nodes by the director's content scale factor.
 */
#include "game/levels/volume_2.h"

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "game/level/level.h"
#include "game/level/level_scene.h"

// A null line is left alone. At content scale 2 and widthScale 1.5, the line gets x scale 3 and y
// scale 1.5.
void scaleTrackLine(gx::GxNode* line, float widthScale) {
    if (!line) return;
    const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    line->setScaleX(scale * widthScale);
    line->setScaleY(scale * 0.75f);
}

void scaleToContent(gx::GxNode* node) {
    if (node) node->setScale(gx::GxDirector::sharedDirector()->getContentScaleFactor());
}

void registerVolume2Levels() {
    registerLevelClass(16, makeLevel16);
    registerLevelClass(17, makeLevel17);
    registerLevelClass(18, makeLevel18);
    registerLevelClass(19, makeLevel19);
    registerLevelClass(20, makeLevel20);
    registerLevelClass(21, makeLevel21);
    registerLevelClass(22, makeLevel22);
    registerLevelClass(23, makeLevel23);
    registerLevelClass(24, makeLevel24);
    registerLevelClass(25, makeLevel25);
    registerLevelClass(26, makeLevel26);
    registerLevelClass(27, makeLevel27);
    registerLevelClass(28, makeLevel28);
    registerLevelClass(29, makeLevel29);
    registerLevelClass(30, makeLevel30);
}

// Only level 28 depends on the water's name: its "water2" scales by 1.2314, and its other waters
// stay at 1.
float Volume2Rules::waterWaveScale(int n, const std::string& water) const {
    switch (n) {
        case 18:
            return 1.03515f;
        case 19:
            return 1.2471f;
        case 21:
            return 1.25586f;
        case 23:
            return 1.3135f;
        case 24:
            return 1.27f;
        case 25:
            return 1.3857f;
        case 26:
            return 1.17334f;
        case 28:
            return water == "water2" ? 1.2314f : 1.0f;
        case 29:
            return 1.2051f;
        default:
            return 1.0f;
    }
}

// Levels 16, 17, 18 and 20 share the volume object. Levels 19 and 21 to 30 have their own rules.
const LevelRules& volume2Rules(int n) {
    static const Volume2Rules rules;
    switch (n) {
        case 19:
            return level19Rules();
        case 21:
            return level21Rules();
        case 22:
            return level22Rules();
        case 23:
            return level23Rules();
        case 24:
            return level24Rules();
        case 25:
            return level25Rules();
        case 26:
            return level26Rules();
        case 27:
            return level27Rules();
        case 28:
            return level28Rules();
        case 29:
            return level29Rules();
        case 30:
            return level30Rules();
        default:
            return rules;
    }
}

// Each call appends the frame's x origin, so the grass bounds grow by one entry per call.
void Volume2Rules::frameRead(Level& level) const {
    level.grassBounds.push_back(level.frame.origin.x);
}

// The match is on substrings and is case-sensitive, so "darkwood2" matches through "wood". A name
// that matches none of the parts is left to the base rules.
bool Volume2Rules::scalesToContent(const std::string& frameName) const {
    for (const char* part :
         {"laminaria", "waterHide", "wood", "stumb", "Plat", "plank", "board", "plane", "plat"}) {
        if (frameName.find(part) != std::string::npos) return true;
    }
    return VolumeRules::scalesToContent(frameName);
}

void Volume2Rules::createScenery(Level& level) const {
    level.createCaveStrips(landOffset_, caveStrips_);
}

void Volume2Rules::jointsRead(Level& level) const {
    level.createVolume2Decor();
}

void Volume2Rules::aimCamera(Level& /*level*/, CameraAim& aim) const {
    // A screen lower than the design sees the caves' floor.
    const float H = aim.screenHeight;
    // At H 640 this moves aim.y down by (768 - 640) / 8 = 16 points. Screens 768 or taller are
    // unchanged.
    if (H < 768) aim.y -= (768 - H) / 8;
}
