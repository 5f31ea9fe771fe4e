// Small pieces every menu screen is built from: the design size and edge margin, the menu
// sheets, the full-screen backdrop, the return button, localised row texts in the font the
// language needs, and the one-line scene switch with a transition.
#pragma once

#include "engine/base/geometry.h"

namespace gx {
class GxLayer;
class GxMenu;
class GxMenuItemSprite;
class GxNode;
class GxObject;
class GxScene;
class GxSprite;
}  // namespace gx

namespace screens {

// The design size every layout number of the screens is given for; a screen of another size
// scales those numbers by its own width or height over these.
constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;
// The edge margin, as a fraction of the screen's size, that keeps items clear of a notch.
constexpr float kNotchMargin = 0.02f;
// A grid of buttons (levels, ball skins) steps this fraction of its cell's size from one button
// to the next.
constexpr float kGridStep = 0.875f;

// W and H (design points) and the edge margin factor m (kNotchMargin with a notch, else 0).
struct ScreenSize {
    float W;
    float H;
    float m;
};
ScreenSize screenSize();

// Menu, MenuBack, MenuButtons and MenuButtonsGrad.
void loadMenuSheets();

// A sprite of a frame centred on the screen at the content scale; null when the frame is missing.
gx::GxSprite* addBackdrop(gx::GxNode* layer, const char* frame);

// The "return" button at the lower left (clear of a notch), its hit area 1.5 x 1.5.
gx::GxMenuItemSprite* makeReturnButton(gx::GxObject* target, void (gx::GxObject::*handler)(gx::GxObject*),
                                       int tag);

// The opening every sub-screen shares: the layer initialised, the menu scale and sheets, the
// "back0" backdrop. Returns the screen's size.
ScreenSize openMenuScreen(gx::GxLayer* layer);

// A menu at the origin holding the return button (when its frame exists), added to the layer.
gx::GxMenu* addReturnMenu(gx::GxLayer* layer, void (gx::GxObject::*handler)(gx::GxObject*), int tag);

// A localised text in the font the language needs: with the system face, size 58 (selectable
// entries red); otherwise the bitmap font "titles.fnt" (captions) or "titlesInv.fnt"
// (selectable entries). Null when no label can be made.
gx::GxNode* rowText(const char* key, bool selectable);
// A row's caption (not selectable), placed against its value by placeRow. The text ends in a
// space, which a right-to-left language draws on the far side.
gx::GxNode* rowCaption(const char* key);

// The gap between a row's caption and its value, in points.
constexpr float kRowGap = 24.0f;

// Places a row at height y in reading order, the caption first and then its value (anchored
// here), meeting at x with kRowGap between them, mirrored for a right-to-left language. A
// caption too wide for its side is drawn smaller; a value wider than its side (valueWidth, the
// widest entry it can show) moves the pair towards the other side as far as the caption
// leaves room. What the value still lacks is returned for it to be drawn smaller by.
float placeRow(gx::GxNode* caption, gx::GxNode* value, float valueWidth, float x, float y, bool rtl);
// The room a row's value has at most beside a caption of that width: the screen less its
// margins, the caption and the gap.
float rowValueRoom(gx::GxNode* caption);

// A sprite of a frame, or an empty sprite when the frame is missing (the screen still works).
gx::GxSprite* frameSprite(const char* frame);

}  // namespace screens
