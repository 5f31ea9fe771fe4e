// The frames of the designed levels (assets/levels), drawn from the same shapes their level files
// give the bodies: a shape's picture covers its outline's bounding box, and the level file
// anchors it at the body's origin.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "tools/assets/art/levels/level_source.h"
#include "tools/assets/art/paint.h"
#include "tools/assets/art/recipes.h"
#include "tools/assets/levels/level_design.h"

namespace kxart {
namespace {

using kxlevels::Pt;
using kxlevels::Shape;

constexpr double kScale = 1.6;  // points per map unit

void outlinePath(cairo_t* cr, const std::vector<Pt>& pts, double ox, double oy) {
    cairo_new_path(cr);
    for (const Pt& p : pts) cairo_line_to(cr, (p.x - ox) * kScale, (p.y - oy) * kScale);
    cairo_close_path(cr);
}

// The factory floor: steel with a grid of rivets and a bright edge along the walkable top.
void drawSteelGround(cairo_t* cr, const Shape& s) {
    const std::vector<Pt>& top = s.outline;
    const size_t topCount = top.size() - 2;
    outlinePath(cr, s.outline, s.minX, s.minY);
    fillVertical(cr, 0, colour("metal"), s.height() * kScale, colour("metalDark"), true);
    cairo_save(cr);
    cairo_clip(cr);
    const double w = s.width() * kScale, h = s.height() * kScale;
    setColour(cr, colour("metalDark"), 0.5);
    cairo_set_line_width(cr, 2);
    for (double x = 48; x < w; x += 96) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h);
    }
    cairo_stroke(cr);
    for (double x = 24; x < w; x += 96) {
        for (double y = 24; y < h; y += 64) {
            circlePath(cr, x, y, 3.5);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    for (size_t i = 0; i < topCount; ++i)
        cairo_line_to(cr, (top[i].x - s.minX) * kScale, (top[i].y - s.minY) * kScale);
    setColour(cr, colour("metalLight"));
    cairo_set_line_width(cr, 10);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, colour("metalDark"), 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void drawGround(cairo_t* cr, const Shape& s, double seed) {
    const std::vector<Pt>& top = s.outline;
    const size_t topCount = top.size() - 2;  // the outline ends with the two bottom corners
    outlinePath(cr, s.outline, s.minX, s.minY);
    const bool rock = s.style == "rock" || s.style == "stone";
    if (s.style == "metal") {
        drawSteelGround(cr, s);
        return;
    }
    const Rgb upper = rock ? colour("stone") : colour("earth");
    const Rgb lower = rock ? colour("stoneDark") : colour("earthDark");
    fillVertical(cr, 0, upper, s.height() * kScale, lower, true);
    cairo_save(cr);
    cairo_clip(cr);
    // Pebbles in the soil, the same for every build.
    const int pebbles = static_cast<int>(s.width() * s.height() / 1800) + 4;
    for (int i = 0; i < std::min(pebbles, 400); ++i) {
        const double x = s.width() * kScale * hash01(static_cast<int>(seed) * 31 + i, 7);
        const double y = s.height() * kScale * hash01(static_cast<int>(seed) * 31 + i, 11);
        circlePath(cr, x, y, 3 + 5 * hash01(i, 13));
        setColour(cr, i % 3 ? darker(upper, 0.2) : lighter(upper, 0.15), 0.5);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The walkable top: a band of grass (or a light crust on rock) along the outline.
    cairo_new_path(cr);
    for (size_t i = 0; i < topCount; ++i)
        cairo_line_to(cr, (top[i].x - s.minX) * kScale, (top[i].y - s.minY) * kScale);
    setColour(cr, rock ? colour("stoneLight") : colour("grass"));
    cairo_set_line_width(cr, 14);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, rock ? colour("stone") : colour("grassDark"), 0.6);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void drawCircle(cairo_t* cr, const Shape& s) {
    const double c = (s.diameter / 2 + 2) * kScale, r = s.diameter / 2 * kScale;
    circlePath(cr, c, c, r);
    if (s.style == "ball") {
        cairo_pattern_t* p = cairo_pattern_create_radial(c - r * 0.35, c - r * 0.35, r * 0.1, c, c, r);
        const Rgb a = colour("stoneLight"), b = colour("stoneDark");
        cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setColour(cr, colour("outline"));
        cairo_set_line_width(cr, std::max(1.5, r * 0.06));
        cairo_stroke(cr);
        return;
    }
    const bool steel = s.style == "metal";
    fillOutlined(cr, steel ? colour("metal") : colour("wood"), std::max(2.0, r * 0.1),
                 steel ? colour("metalDark") : colour("woodDark"));
    // Spokes show the wheel turning.
    setColour(cr, steel ? colour("metalDark") : colour("woodDark"));
    cairo_set_line_width(cr, std::max(2.0, r * 0.12));
    for (int i = 0; i < 3; ++i) {
        const double a = i * kPi / 3;
        cairo_move_to(cr, c - r * 0.85 * std::cos(a), c - r * 0.85 * std::sin(a));
        cairo_line_to(cr, c + r * 0.85 * std::cos(a), c + r * 0.85 * std::sin(a));
    }
    cairo_stroke(cr);
    circlePath(cr, c, c, r * 0.18);
    fillOutlined(cr, colour("metal"), std::max(1.0, r * 0.05), colour("metalDark"));
}

void drawPolygon(cairo_t* cr, const Shape& s, double seed) {
    const double w = s.width() * kScale, h = s.height() * kScale;
    outlinePath(cr, s.outline, s.minX, s.minY);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    if (s.style == "stone" || s.style == "rock") {
        stone(cr, -8, -8, w + 16, h + 16, seed);
    } else if (s.style == "metal") {
        metal(cr, -4, -4, w + 8, h + 8);
    } else if (s.style == "rope") {
        cairo_rectangle(cr, 0, 0, w, h);
        setColour(cr, colour("woodLight"));
        cairo_fill(cr);
        setColour(cr, colour("woodDark"));
        cairo_set_line_width(cr, 2);
        for (double x = -h; x < w; x += 8) {
            cairo_move_to(cr, x, h);
            cairo_line_to(cr, x + h, 0);
        }
        cairo_stroke(cr);
    } else {
        wood(cr, -6, -6, w + 12, h + 12, seed);
    }
    cairo_restore(cr);
    outlinePath(cr, s.outline, s.minX, s.minY);
    setColour(cr, s.style == "metal" ? colour("metalDark") : colour("outline"), 0.9);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void drawDecor(cairo_t* cr, const Shape& s) {
    const double w = s.width() * kScale, h = s.height() * kScale;
    if (s.style == "leaf") {
        // Water weed: three swaying stalks.
        for (int k = 0; k < 3; ++k) {
            cairo_new_path(cr);
            const double base = w * (0.25 + 0.25 * k);
            cairo_move_to(cr, base, h);
            for (int i = 1; i <= 12; ++i)
                cairo_line_to(cr, base + w * 0.15 * std::sin(i * 0.8 + k),
                              h * (1 - i / 12.0 * (0.7 + 0.1 * k)));
            setColour(cr, k == 1 ? colour("grass") : colour("grassDark"), 0.85);
            cairo_set_line_width(cr, std::max(3.0, w * 0.08));
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    } else if (s.style == "label") {
        roundRect(cr, 3, 3, w - 6, h * 0.6, h * 0.1);
        fillOutlined(cr, colour("woodLight"), 3, colour("woodDark"));
        cairo_rectangle(cr, w / 2 - 5, h * 0.6, 10, h * 0.4 - 3);
        fillOutlined(cr, colour("wood"), 2, colour("woodDark"));
        text(cr, "BOSS", w / 2, h * 0.33, h * 0.28, colour("heartDark"));
    } else {
        // Background planks: a darker wooden frame behind the play.
        wood(cr, 2, 2, w - 4, h - 4, 5);
        cairo_rectangle(cr, 0, 0, w, h);
        setColour(cr, colour("black"), 0.35);
        cairo_fill(cr);
    }
}

// A factory lamp: a steel cap and a bulb whose glow follows the frame's number (NAME_0001 ...),
// brightest in the middle of the run, so the frames in order make it pulse.
void drawLamp(cairo_t* cr, const Shape& s) {
    const double w = s.width() * kScale, h = s.height() * kScale;
    const size_t underscore = s.name.rfind('_');
    const int step = underscore == std::string::npos ? 1 : std::atoi(s.name.c_str() + underscore + 1);
    const double glow = 0.3 + 0.7 * std::sin(kPi * std::clamp(step - 1, 0, 13) / 13.0);
    circlePath(cr, w / 2, h * 0.62, std::min(w, h) * 0.36);
    setColour(cr, colour("gold"), 0.25 + 0.75 * glow);
    cairo_fill(cr);
    cairo_rectangle(cr, w * 0.2, 0, w * 0.6, h * 0.3);
    fillOutlined(cr, colour("metal"), 2, colour("metalDark"));
}

void drawWater(cairo_t* cr, const Shape& s, int wave) {
    const double w = s.width() * kScale, h = s.height() * kScale;
    if (wave == 0) {
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, colour("water"), h, colour("waterDeep"));
        return;
    }
    water(cr, 0, 0, w, h, wave / 10.0);
}

// A shape's picture, drawn in points over its bounding box; `shiftX` moves the view for the
// pieces of a long strip.
DrawFn shapeDrawing(std::shared_ptr<const Shape> s, double shiftX, int seed, int wave = 0) {
    return [s, shiftX, seed, wave](cairo_t* cr, double, double) {
        cairo_translate(cr, -shiftX, 0);
        switch (s->kind) {
            case Shape::Kind::Ground:
                drawGround(cr, *s, seed);
                break;
            case Shape::Kind::Circle:
                drawCircle(cr, *s);
                break;
            case Shape::Kind::Water:
                drawWater(cr, *s, wave);
                break;
            default:
                if (s->style == "lamp")
                    drawLamp(cr, *s);
                else if (s->style == "leaf" || s->style == "label" || s->style == "back")
                    drawDecor(cr, *s);
                else
                    drawPolygon(cr, *s, seed);
        }
    };
}

std::string sheetName(int level, const std::string& letter) {
    char name[32];
    std::snprintf(name, sizeof name, "Level_%02d%s", level, letter.c_str());
    return name;
}

// The level shows these frames at the content scale (it scales them itself), so they keep the
// same pixels in both sets: water, ground strips in volumes 1-4, volume 2's wooden world, level
// 44's roof and lamps, and the track lines.
bool shownAtContentScale(int level, const Shape& shape) {
    const std::string& name = shape.name;
    auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    if (shape.kind == Shape::Kind::Water) return true;
    if (level <= 60 && has("land")) return true;
    if (level > 15 && level <= 30)
        for (const char* part :
             {"laminaria", "waterHide", "wood", "stumb", "Plat", "plank", "board", "plane", "plat"})
            if (has(part)) return true;
    if (level == 44 && (has("top") || has("bossLabel") || has("fonar"))) return true;
    for (int lined : {17, 18, 22, 24, 27, 30})
        if (level == lined && has("line")) return true;
    return (level == 22 && name == "close1") || (level == 29 && name == "bossLabel");
}

}  // namespace

std::string addDesignedLevelSheets(const kxlevels::LevelDesign& design, std::vector<SheetRecipe>& out) {
    LevelSheets sheets;
    int seed = design.number * 100;
    for (const Shape& shape : design.shapes) {
        ++seed;
        // Shapes that are only ever bodies have no picture.
        // Lamp frames are an animation's steps: drawn whether or not an entry shows them.
        bool shown = shape.style == "lamp";
        for (const kxlevels::Entry& e : design.entries)
            shown = shown || (e.shape == shape.name && e.form != kxlevels::Entry::Form::Hidden);
        if (!shown) continue;
        std::string letter = shape.sheet;
        // Ground strips go to the level's "a" sheet where the level has one.
        if (letter.empty() && shape.name.find("land") != std::string::npos &&
            knownSheet(sheetName(design.number, "a")))
            letter = "a";
        if (letter == "main") letter = "";
        const std::string name = sheetName(design.number, letter);
        if (!knownSheet(name))
            return "level " + std::to_string(design.number) + ": shape \"" + shape.name + "\" goes to " +
                   name + ", a sheet the game never loads";
        SheetRecipe& sheet = sheets.sheet(name);
        auto s = std::make_shared<const Shape>(shape);
        const double w = shape.width() * 1.6, h = shape.height() * 1.6;
        const bool samePixels = shownAtContentScale(design.number, shape);
        auto add = [&](const std::string& frame, double fw, DrawFn draw) {
            if (samePixels)
                sheet.addSamePixels(frame, fw, h, std::move(draw));
            else
                sheet.add(frame, fw, h, std::move(draw));
        };
        if (w > kxlevels::kMaxFramePoints) {
            const std::vector<double> offsets = kxlevels::stripPieceOffsets(design.number, shape.name, w);
            for (size_t k = 0; k < offsets.size(); ++k) {
                const double pieceW = std::min(kxlevels::kMaxFramePoints, w - offsets[k]);
                if (pieceW <= 0)
                    return "level " + std::to_string(design.number) + ": strip \"" + shape.name +
                           "\" is too short for its pieces";
                const std::string frame = k == 0 ? shape.name : shape.name + static_cast<char>('a' + k - 1);
                add(frame, pieceW, shapeDrawing(s, offsets[k], seed));
            }
        } else {
            add(shape.name, w, shapeDrawing(s, 0, seed));
        }
        if (shape.kind == Shape::Kind::Water) {
            // The wave strip on the surface, ten frames.
            auto surface = std::make_shared<Shape>(shape);
            surface->maxY = surface->minY + 20;
            for (int n = 1; n <= 10; ++n)
                sheet.addSamePixels(numbered(shape.name, n), w, 20 * 1.6, shapeDrawing(surface, 0, seed, n));
        }
    }
    std::vector<SheetRecipe> made = sheets.take();
    // The level loads each of its sheets by name: none may be left without a frame.
    for (const char* letter : {"", "a", "b", "w"}) {
        const std::string name = sheetName(design.number, letter);
        bool present = false;
        for (const SheetRecipe& r : made) present = present || (r.name == name && !r.frames.empty());
        if (knownSheet(name) && !present)
            return "level " + std::to_string(design.number) + ": the game loads " + name +
                   " but no shape of the design is drawn there (give one \"sheet " + letter + "\")";
    }
    for (SheetRecipe& r : made) out.push_back(std::move(r));
    return {};
}

}  // namespace kxart
