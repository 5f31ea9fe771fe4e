#include "game/screens/background.h"

#include <cstdio>

#include "engine/scene/director.h"
#include "engine/scene/render/sprite.h"
#include "game/level/level.h"

namespace {

struct Factors {
    float back1, back2;
};
const Factors kFactors[] = {{1.1577f, 1.7448f}, {1.8282f, 1.488f}, {1.5f, 2.3297f}, {1.5f, 0.0f}};

}  // namespace

Background::Background(Level* owner) : level(owner), volume(owner->volume) {
    gx::GxLayer::init();
    autorelease();
    level->background = this;
    char sheet[16];
    std::snprintf(sheet, sizeof sheet, "Back_%02d", volume);
    level->host().loadAtlas(sheet);
    const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
    const float W = size.width, H = size.height;
    const float s = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    const Factors& f = kFactors[(volume >= 1 && volume <= 4 ? volume : 1) - 1];
    const int n = level->levelNumber;
    const bool centred = n == 50 || n == 60;
    back1 = level->makeSprite("back1");
    if (back1) {
        back1->setScale(s * f.back1);
        back1->setAnchorPoint(gx::GxPoint(centred ? 0.5f : 0.0f, volume == 4 ? 0.5f : 1.0f));
        back1->setPosition(gx::GxPoint(centred ? W / 2 : 0, volume == 4 ? H / 2 : H));
        if (n == 60 && H / 2 + 27.2f <= back1->boundingBox().size.height / 2) {
            back1->setPosition(gx::GxPoint(back1->getPosition().x, H / 2 - 27.2f));
        }
        addChild(back1);
    }
    if (volume != 4) {
        back2 = level->makeSprite("back2");
        if (back2) {
            back2->setScale(s * f.back2);
            back2->setAnchorPoint(gx::GxPoint(0, 0));
            back2->setPosition(gx::GxPoint(0, H - 768));
            addChild(back2);
            if (volume == 2) {
                if (gx::GxSprite* copy = level->makeSprite("back2")) {
                    copy->setAnchorPoint(gx::GxPoint(0, 0));
                    copy->setPosition(gx::GxPoint(back2->getContentSize().width - 2, 0));
                    back2->addChild(copy);
                }
            }
        }
    }
    if (!level->isBossLevel && n != 50) {
        update(1.0f / 60);
        scheduleUpdate();
    }
}

void Background::update(float) {
    const float W = gx::GxDirector::sharedDirector()->getWinSize().width;
    const float p = level->cameraProgress;
    if (back1) back1->setPositionX(-p * (back1->boundingBox().size.width - W));
    if (back2) {
        const float k = volume == 2 ? 2.0f : 1.0f;
        back2->setPositionX(-p * (k * back2->boundingBox().size.width - W));
    }
}
