// Scene: a window-sized node that ignores its centred anchor for placement.
#include "engine/scene/scene.h"

#include "engine/scene/director.h"

namespace gx {

GxScene::GxScene() {
    ignoreAnchorPointForPosition = true;
    setAnchorPoint(GxPoint(0.5f, 0.5f));
}

GxScene::~GxScene() = default;

GxScene* GxScene::create() {
    GxScene* scene = new GxScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool GxScene::init() {
    GxDirector* director = GxDirector::sharedDirector();
    if (!director) return false;
    setContentSize(director->getWinSize());
    return true;
}

}  // namespace gx
