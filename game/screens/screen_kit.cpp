#include "game/screens/screen_kit.h"

#include <string>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "game/core/game.h"
#include "game/core/localization.h"

namespace screens {

ScreenSize screenSize() {
    const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
    return {size.width, size.height, Game::sharedGame()->hasNotch ? kNotchMargin : 0.0f};
}

void loadMenuSheets() {
    Game* game = Game::sharedGame();
    for (const char* sheet : {"Menu", "MenuBack", "MenuButtons", "MenuButtonsGrad"}) game->loadAtlas(sheet);
}

gx::GxSprite* frameSprite(const char* frame) {
    if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame))
        return gx::GxSprite::createWithSpriteFrameName(frame);
    gx::GxLog("screen frame %s is missing", frame);
    return gx::GxSprite::create();
}

gx::GxSprite* addBackdrop(gx::GxNode* layer, const char* frame) {
    const ScreenSize s = screenSize();
    gx::GxSprite* back = frameSprite(frame);
    back->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    back->setPosition(gx::GxPoint(s.W / 2, s.H / 2));
    back->setScale(gx::GxDirector::sharedDirector()->getContentScaleFactor());
    layer->addChild(back);
    return back;
}

gx::GxMenuItemSprite* makeReturnButton(gx::GxObject* target, void (gx::GxObject::*handler)(gx::GxObject*),
                                       int tag) {
    const ScreenSize s = screenSize();
    gx::GxMenuItemSprite* item = Game::sharedGame()->createMenuButton("return");
    if (!item) return nullptr;
    item->setTarget(target, handler);
    item->setPosition(
        gx::GxPoint((s.m * s.W + 60) * s.H / kDesignHeight, (s.m * s.H + 60) * s.H / kDesignHeight));
    item->setTag(tag);
    Game::resizeMenuItem(item, 1.5f, 1.5f);
    return item;
}

ScreenSize openMenuScreen(gx::GxLayer* layer) {
    layer->gx::GxLayer::init();
    Game::sharedGame()->applyMenuScale();
    loadMenuSheets();
    addBackdrop(layer, "back0");
    return screenSize();
}

gx::GxMenu* addReturnMenu(gx::GxLayer* layer, void (gx::GxObject::*handler)(gx::GxObject*), int tag) {
    gx::GxMenu* menu = gx::GxMenu::create();
    menu->setAnchorPoint(gx::GxPoint(0, 0));
    menu->setPosition(gx::GxPoint(0, 0));
    if (gx::GxMenuItemSprite* ret = makeReturnButton(layer, handler, tag)) menu->addChild(ret);
    layer->addChild(menu);
    return menu;
}

namespace {

gx::GxNode* rowLabel(const char* text, bool selectable) {
    if (Game::sharedGame()->needsSystemFont()) {
        gx::GxLabelTTF* label = gx::GxLabelTTF::create(text, "HelveticaNeue-CondensedBlack", 58);
        if (label && selectable) label->setFontFillColor(gx::gxColor3B{204, 51, 51});
        return label;
    }
    return gx::GxLabelBMFont::create(text, selectable ? "titlesInv.fnt" : "titles.fnt");
}

}  // namespace

gx::GxNode* rowText(const char* key, bool selectable) {
    return rowLabel(localize(key, nullptr), selectable);
}

gx::GxNode* rowCaption(const char* key) {
    return rowLabel((std::string(localize(key, nullptr)) + " ").c_str(), false);
}

}  // namespace screens
