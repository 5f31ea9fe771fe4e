/*
 * Supplies the layout helpers the menu screens share; each reads the window size and notch margin
 * through screenSize when it is called. openMenuScreen is the usual first step of a screen's
 * constructor, and addReturnMenu and makeReturnButton add the way back. Row texts come as TTF or
 * bitmap labels, depending on the language. placeRow lines up a caption and its value against a
 * meeting point, shrinking or shifting them to stay inside the margins.
 */
#include "game/screens/screen_kit.h"

#include <algorithm>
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

// A missing frame is logged and replaced by an empty sprite, so callers always get a sprite to
// position.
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
    // Both coordinates scale by H over the design height: on a 1024 × 768 screen with a notch the
    // button sits at (80.48, 75.36), without one at (60, 60).
    item->setPosition(
        gx::GxPoint((s.m * s.W + 60) * s.H / kDesignHeight, (s.m * s.H + 60) * s.H / kDesignHeight));
    item->setTag(tag);
    Game::resizeMenuItem(item, 1.5f, 1.5f);
    return item;
}

ScreenSize openMenuScreen(gx::GxLayer* layer) {
    // Order matters: the layer is initialised before anything is added to it, and the sheets are
    // loaded before the backdrop frame is looked up.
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
        Game::letter(label, selectable ? Game::Lettering::kEntry : Game::Lettering::kCaption);
        return label;
    }
    return gx::GxLabelBMFont::create(text, selectable ? "titlesInv.fnt" : "titles.fnt");
}

}  // namespace

gx::GxNode* rowText(const char* key, bool selectable) {
    return rowLabel(localize(key, nullptr), selectable);
}

gx::GxNode* rowCaption(const char* key) {
    // The temporary string lives until the end of the full expression, so its text stays valid for
    // the whole rowLabel call.
    return rowLabel((std::string(localize(key, nullptr)) + " ").c_str(), false);
}

namespace {

// The margin a row keeps from the screen's sides.
float rowMargin() {
    const ScreenSize s = screenSize();
    return s.m * s.W + 30;
}

float drawnWidth(gx::GxNode* node) {
    // Includes the node's horizontal scale, so a caption already shrunk by placeRow counts at its
    // smaller size; a null node counts as 0.
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}

}  // namespace

float rowValueRoom(gx::GxNode* caption) {
    // With W = 1024 and no notch each margin is 30, so a 300-wide caption leaves 1024 − 60 − 24 −
    // 300 = 640.
    return screenSize().W - 2 * rowMargin() - kRowGap - drawnWidth(caption);
}

float placeRow(gx::GxNode* caption, gx::GxNode* value, float valueWidth, float x, float y, bool rtl) {
    const float W = screenSize().W, margin = rowMargin(), half = kRowGap / 2;
    // Distances from x in the caption's direction and in the value's.
    const float captionSide = rtl ? W - margin - x - half : x - half - margin;
    const float valueSide = rtl ? x - half - margin : W - margin - x - half;
    // The caption is shrunk to exactly its side's room, and only when that side has positive room.
    if (caption && drawnWidth(caption) > captionSide && captionSide > 0)
        caption->setScale(caption->getScale() * captionSide / drawnWidth(caption));
    // Left to right, W = 1024, no notch, x = 562: captionSide = 520 and valueSide = 420. A value
    // 500 wide lacks 80, and a 300-wide caption leaves 220 spare. The pair therefore moves 80
    // towards the caption, x becomes 482 and 0 is returned.
    const float lacking = valueWidth - valueSide;
    const float shift =
        lacking > 0 ? std::min(lacking, std::max(captionSide - drawnWidth(caption), 0.0f)) : 0;
    x += rtl ? shift : -shift;
    const float toCaption = rtl ? half : -half;
    if (caption) {
        // Each node is anchored on its edge nearest the meeting point, so caption and value grow
        // away from the gap.
        caption->setAnchorPoint(gx::GxPoint(rtl ? 0 : 1, 0.5f));
        caption->setPosition(gx::GxPoint(x + toCaption, y));
    }
    if (value) {
        value->setAnchorPoint(gx::GxPoint(rtl ? 1 : 0, 0.5f));
        value->setPosition(gx::GxPoint(x - toCaption, y));
    }
    return std::max(lacking - shift, 0.0f);
}

}  // namespace screens
