#include "game/levels/volume_2.h"

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "game/level/level_scene.h"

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
