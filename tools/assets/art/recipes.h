// The recipes of every sheet the game loads. Shared sheets (menus, HUD, ball skins, enemies,
// bosses, volumes, backdrops) are drawn here; the per-level sheets come from level sources
// (levels/level_source.h).
#pragma once

#include <string>
#include <vector>

#include "tools/assets/art/sheet.h"

namespace kxart {

// A sheet named as the game names it, with the pixel format and premultiplication the game
// creates its texture with.
SheetRecipe makeSheet(const std::string& name);
// False for names the game never loads.
bool knownSheet(const std::string& name);

void addMenuSheets(std::vector<SheetRecipe>& out);
void addHudSheets(std::vector<SheetRecipe>& out);
void addPlayerSheets(std::vector<SheetRecipe>& out);
void addEnemySheets(std::vector<SheetRecipe>& out);
void addBossSheets(std::vector<SheetRecipe>& out);
void addVolumeSheets(std::vector<SheetRecipe>& out);

// Shared drawings some recipes reuse.
void drawBall(cairo_t* cr, double w, double h, int skin, int frame);
void drawMedal(cairo_t* cr, double w, double h, int kind);
void drawWatch(cairo_t* cr, double w, double h, int kind);
void drawButton(cairo_t* cr, double w, double h, const std::string& icon, bool pressed);

}  // namespace kxart
