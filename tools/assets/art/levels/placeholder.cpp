// Generic pictures for level frames until the level's own source draws them.
#include <cmath>
#include <cstdio>

#include "game/core/game_tables.h"
#include "tools/assets/art/levels/level_source.h"
#include "tools/assets/art/paint.h"
#include "tools/assets/art/recipes.h"

namespace kxart {
namespace {

// A case-sensitive substring test, so "Wood" and "wood" lead to different branches below.
bool has(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

// Sprites the level shows at the content scale keep their pixel size in both sets.
bool shownAtContentScale(int level, const std::string& name) {
    // Any name holding "water" counts here, waterHide and waterMill included.
    if (has(name, "water")) return true;  // wave frames and their water
    const int volume = volumeOfLevelNumber(level);
    if (volume <= 4 && has(name, "land")) return true;
    if (volume == 2) {
        for (const char* part :
             {"laminaria", "waterHide", "wood", "stumb", "Plat", "plank", "board", "plane", "plat"})
            if (has(name, part)) return true;
    }
    if (level == 44 && (has(name, "top") || has(name, "bossLabel") || has(name, "fonar"))) return true;
    return false;
}

}  // namespace

// Takes the level from the sheet name, or 0 if it does not parse. It then picks a size and a
// drawing from the first branch whose name test matches, so branch order decides names that hold
// several parts. Example: "waterMill_0003" fails the wave test and the plain-water test because of
// "Mill", and lands in the wheel branch as a 256 by 256 wheel.
void addPlaceholderFrame(SheetRecipe& sheet, const std::string& frame) {
    int level = 0;
    std::sscanf(sheet.name.c_str(), "Level_%d", &level);
    const int volume = volumeOfLevelNumber(level);
    double w = 96, h = 64;
    DrawFn draw;
    const std::string n = frame;
    int wave = 0;
    // Numbered water frames are waves: "water_0004" reads 4 after the last underscore and passes
    // 0.4 to water().
    if (has(n, "water") && std::sscanf(n.c_str() + n.rfind('_') + 1, "%d", &wave) == 1 &&
        n.rfind('_') != std::string::npos && !has(n, "waterHide") && !has(n, "waterPlane") &&
        !has(n, "waterMill")) {
        w = 512;
        h = 160;
        draw = [wave](cairo_t* cr, double fw, double fh) { water(cr, 0, 0, fw, fh, wave / 10.0); };
    } else if (n.rfind("water", 0) == 0 && !has(n, "Plane") && !has(n, "Mill")) {
        w = 512;
        h = 160;
        draw = [](cairo_t* cr, double fw, double fh) { water(cr, 0, 0, fw, fh, 0); };
    } else if (has(n, "land")) {
        w = 1024;
        h = 200;
        // A ground strip. The volume picks earth, cave, dark metal or dark stone below, with a
        // grass crust for volumes 1 and 2 and a light metal crust otherwise.
        draw = [volume, n](cairo_t* cr, double fw, double fh) {
            // Ground: a grass or steel top over earth or rock.
            cairo_new_path(cr);
            cairo_move_to(cr, 0, fh);
            for (int i = 0; i <= 32; ++i)
                cairo_line_to(cr, fw * i / 32.0, fh * (0.12 + 0.06 * std::sin(i * 0.7 + n.size())));
            cairo_line_to(cr, fw, fh);
            cairo_close_path(cr);
            Rgb top = volume == 1   ? colour("earth")
                      : volume == 2 ? colour("cave")
                      : volume == 3 ? colour("metalDark")
                                    : colour("stoneDark");
            fillVertical(cr, 0, top, fh, darker(top, 0.4));
            Rgb crust = volume == 1 || volume == 2 ? colour("grass") : colour("metalLight");
            cairo_new_path(cr);
            for (int i = 0; i <= 32; ++i)
                cairo_line_to(cr, fw * i / 32.0, fh * (0.12 + 0.06 * std::sin(i * 0.7 + n.size())));
            setColour(cr, crust);
            cairo_set_line_width(cr, fh * 0.08);
            cairo_stroke(cr);
        };
    } else if (has(n, "wheel") || has(n, "gear") || has(n, "Wood") || has(n, "Mill") || has(n, "ball") ||
               has(n, "roundRampa") || has(n, "nail")) {
        bool mill = has(n, "Mill");
        // Mills are 256 square, balls 64 and the rest 96.
        w = h = mill ? 256 : has(n, "ball") ? 64 : 96;
        bool isBall = has(n, "ball");
        draw = [isBall](cairo_t* cr, double fw, double fh) {
            // The radius is 0.46 of the shorter side; anything but a ball gets four spokes at
            // right angles.
            double r = std::min(fw, fh) * 0.46;
            circlePath(cr, fw / 2, fh / 2, r);
            fillOutlined(cr, isBall ? colour("stone") : colour("wood"), r * 0.08, colour("woodDark"));
            if (!isBall) {
                setColour(cr, colour("woodDark"));
                cairo_set_line_width(cr, r * 0.1);
                for (int i = 0; i < 4; ++i) {
                    double a = i * 3.14159265358979 / 2;
                    cairo_move_to(cr, fw / 2, fh / 2);
                    cairo_line_to(cr, fw / 2 + r * std::cos(a), fh / 2 + r * std::sin(a));
                }
                cairo_stroke(cr);
            }
        };
    } else if (has(n, "box") || has(n, "cargo") || has(n, "basket") || has(n, "key") || has(n, "cabine")) {
        w = h = 72;
        // Volumes 3 and up get metal, the earlier volumes wood.
        bool steel = volume >= 3;
        draw = [steel](cairo_t* cr, double fw, double fh) {
            if (steel)
                metal(cr, 2, 2, fw - 4, fh - 4);
            else
                wood(cr, 2, 2, fw - 4, fh - 4, 5);
        };
    } else if (has(n, "stumb") || has(n, "post") || has(n, "keeper") || has(n, "stopper") ||
               has(n, "pedestal") || has(n, "swingBase") || has(n, "mill") || has(n, "hammer") ||
               has(n, "lift")) {
        w = 64;
        h = 128;
        draw = [](cairo_t* cr, double fw, double fh) { wood(cr, 2, 2, fw - 4, fh - 4, 7); };
    } else if (has(n, "laminaria")) {
        w = 48;
        h = 192;
        draw = [](cairo_t* cr, double fw, double fh) {
            cairo_move_to(cr, fw / 2, fh);
            for (int i = 0; i <= 12; ++i)
                cairo_line_to(cr, fw * (0.5 + 0.3 * std::sin(i * 0.9)), fh * (1 - i / 12.0));
            setColour(cr, colour("grassDark"));
            cairo_set_line_width(cr, fw * 0.25);
            cairo_stroke(cr);
        };
    } else if (has(n, "waterHide")) {
        w = 512;
        h = 64;
        draw = [](cairo_t* cr, double fw, double fh) {
            cairo_rectangle(cr, 0, 0, fw, fh);
            fillVertical(cr, 0, colour("waterDeep"), fh, colour("caveDark"));
        };
    } else if (has(n, "fonar") || has(n, "light")) {
        int k = 0;
        // Reads a number from the last four characters. "fonar_0003" gives k 3 and alpha 0.2 + 0.8
        // * 3 / 6 = 0.6. A k of 7 wraps back to 0.2, and a name with no number keeps k at 0 and
        // alpha at 0.8.
        std::sscanf(n.c_str() + n.size() - 4, "%d", &k);
        w = h = 96;
        draw = [k](cairo_t* cr, double fw, double fh) {
            cairo_pattern_t* p = cairo_pattern_create_radial(fw / 2, fh / 2, 0, fw / 2, fh / 2, fw / 2);
            double a = k ? 0.2 + 0.8 * (k % 7) / 6.0 : 0.8;
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.6, a);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.3, 0);
            cairo_set_source(cr, p);
            cairo_paint(cr);
            cairo_pattern_destroy(p);
        };
    } else if (has(n, "bossLabel")) {
        w = 200;
        h = 64;
        draw = [](cairo_t* cr, double fw, double fh) {
            roundRect(cr, 3, 3, fw - 6, fh - 6, fh * 0.2);
            fillOutlined(cr, colour("laser"), fh * 0.06);
            text(cr, "BOSS", fw / 2, fh / 2, fh * 0.45, colour("white"));
        };
    } else if (has(n, "Back") || has(n, "back") || has(n, "stairs") || has(n, "top")) {
        w = 256;
        h = 160;
        draw = [volume](cairo_t* cr, double fw, double fh) {
            if (volume == 5 || volume == 3)
                stone(cr, 2, 2, fw - 4, fh - 4, 13);
            else {
                wood(cr, 2, 2, fw - 4, fh - 4, 13);
                cairo_rectangle(cr, 0, 0, fw, fh);
                setColour(cr, colour("black"), 0.35);
                cairo_fill(cr);
            }
        };
    } else {
        // Planks, planes, bridges, steps and the rest: a long beam of the volume's material.
        w = has(n, "bridge") || has(n, "step") || has(n, "rope") || has(n, "link") ? 128 : 256;
        // Bridges, steps, ropes and links are 128 wide and other beams 256; all of them are 28
        // high.
        h = 28;
        bool steel = volume >= 3;
        draw = [steel](cairo_t* cr, double fw, double fh) {
            if (steel)
                metal(cr, 1, 1, fw - 2, fh - 2);
            else
                wood(cr, 1, 1, fw - 2, fh - 2, 3);
        };
    }
    // The scale choice uses both the sheet's level and the full frame name, so the same name can
    // keep its pixel size on one level and be scaled on another; "top" frames, for example, keep
    // it only on level 44.
    if (shownAtContentScale(level, n))
        sheet.addSamePixels(n, w, h, draw);
    else
        sheet.add(n, w, h, draw);
}

}  // namespace kxart
