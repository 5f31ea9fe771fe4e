// The volumes' shared pieces and the level backdrops: Volume_01-Volume_05, Volume_02a and
// Back_01-Back_04. Frame names that level files choose freely (platform pictures, bodies,
// decor) are offered here under plain names the level designs can pick from.
#include <cmath>
#include <cstdio>

#include "game/core/game_tables.h"
#include "tools/assets/art/paint.h"
#include "tools/assets/art/recipes.h"
#include "tools/assets/levels/level_design.h"

namespace kxart {
namespace {

// Wood filling the frame inset by one unit on each side. The plank-shaped frames of every length
// share it, since the length comes only from the w and h each frame passes in.
void plank(cairo_t* cr, double w, double h) {
    wood(cr, 1, 1, w - 2, h - 2);
}

// A spoked wheel sized by the shorter side: rim radius r = 0.46 of it, spokes to 0.9 r, and a
// metal hub of 0.18 r drawn last over the spokes' meeting point. A 40 by 40 frame gives r = 18.4,
// spokes 16.56 long and a hub of radius about 3.3.
void wheel(cairo_t* cr, double w, double h, Rgb rim, int spokes) {
    double r = std::min(w, h) * 0.46;
    circlePath(cr, w / 2, h / 2, r);
    fillOutlined(cr, rim, r * 0.1, darker(rim, 0.4));
    setColour(cr, darker(rim, 0.4));
    cairo_set_line_width(cr, r * 0.1);
    // Spokes are evenly spaced starting at angle 0, pointing right: 4 spokes fall at 0, 90, 180
    // and 270 degrees, 6 fall every 60 degrees.
    for (int i = 0; i < spokes; ++i) {
        double a = i * 2 * kPi / spokes;
        cairo_move_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2 + r * 0.9 * std::cos(a), h / 2 + r * 0.9 * std::sin(a));
    }
    // One stroke draws every spoke with the same darker colour and a width of 0.1 r. It comes
    // after the rim's fill, so the spokes lie on top.
    cairo_stroke(cr);
    circlePath(cr, w / 2, h / 2, r * 0.18);
    fillOutlined(cr, colour("metalLight"), r * 0.05, colour("metalDark"));
}

// A sky gradient over the whole frame, then two hill bands, each filled from a wavy ridge down to
// the bottom edge. The seed shifts the waves, so each backdrop's hills differ.
void backdrop(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, Rgb hillsNear, Rgb hillsFar,
              double seed) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, top, h, bottom);
    for (int layer = 0; layer < 2; ++layer) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        // The far band (layer 0) sits higher, at 0.58 of the height, in hillsFar, and is painted
        // first. The near band at 0.72 is painted over it in hillsNear.
        double base = layer ? 0.72 : 0.58;
        for (int i = 0; i <= 64; ++i) {
            double x = w * i / 64.0;
            // Two sines lift the ridge by at most 0.11 of the height above the band's base. For i
            // = 0, seed 1 and layer 0 it is 0.58h - 0.07h sin 1 - 0.04h sin 1, about 0.487h. The
            // 65 points, i = 0 to 64, span the width.
            cairo_line_to(cr, x,
                          h * base - h * 0.07 * std::sin(i * 0.25 + seed + layer) -
                              h * 0.04 * std::sin(i * 0.61 + seed));
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setColour(cr, layer ? hillsNear : hillsFar);
        cairo_fill(cr);
    }
}

void glowDisc(cairo_t* cr, double w, double h, Rgb c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::min(w, h) / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.35, c.r, c.g, c.b, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// A rounded panel inset 2 units with corners of 0.08 w. Three darker crossbars sit at a quarter, a
// half and three quarters of the height, spanning the middle 70 percent of the width.
void door(cairo_t* cr, double w, double h, Rgb c) {
    roundRect(cr, 2, 2, w - 4, h - 4, w * 0.08);
    fillOutlined(cr, c, std::min(w, h) * 0.05);
    setColour(cr, darker(c, 0.3));
    cairo_set_line_width(cr, std::min(w, h) * 0.04);
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, w * 0.15, h * i / 4.0);
        cairo_line_to(cr, w * 0.85, h * i / 4.0);
    }
    cairo_stroke(cr);
}

// k picks the colour: 0 gold, 1 skin3, and any other value skin2. This is the same order as the
// doors' goldDark, skin3 and skin2, so the lock, key and door of one k match. The key flag chooses
// the key shape over the padlock.
void lockOrKey(cairo_t* cr, double w, double h, int k, bool key) {
    Rgb c = k == 0 ? colour("gold") : k == 1 ? colour("skin3") : colour("skin2");
    if (key) {
        // The key: a ring at 0.28 w, then a shaft and two teeth built as three rectangles in one
        // path and filled together. The ring's hole is painted last, on top, in the outline
        // colour.
        circlePath(cr, w * 0.28, h / 2, h * 0.32);
        fillOutlined(cr, c, h * 0.08);
        cairo_rectangle(cr, w * 0.45, h * 0.42, w * 0.5, h * 0.16);
        cairo_rectangle(cr, w * 0.75, h * 0.5, w * 0.08, h * 0.3);
        cairo_rectangle(cr, w * 0.88, h * 0.5, w * 0.08, h * 0.25);
        fillOutlined(cr, c, h * 0.06);
        circlePath(cr, w * 0.28, h / 2, h * 0.12);
        setColour(cr, colour("outline"));
        cairo_fill(cr);
    } else {
        // Angles pi to 2 pi trace the upper half circle, since y grows downward. The shackle is
        // stroked before the body, so the body covers its two ends.
        cairo_arc(cr, w / 2, h * 0.38, w * 0.28, kPi, 2 * kPi);
        setColour(cr, colour("metalDark"));
        cairo_set_line_width(cr, w * 0.12);
        cairo_stroke(cr);
        roundRect(cr, w * 0.1, h * 0.38, w * 0.8, h * 0.55, w * 0.1);
        fillOutlined(cr, c, w * 0.06);
        circlePath(cr, w / 2, h * 0.6, w * 0.08);
        setColour(cr, colour("outline"));
        cairo_fill(cr);
    }
}

// A plaque inset 3 units with corners of 0.2 h, with white text 0.45 h tall centred on it. For the
// 160 by 56 exit label the text is 25.2 units tall.
void label(cairo_t* cr, double w, double h, const std::string& s, Rgb c) {
    roundRect(cr, 3, 3, w - 6, h - 6, h * 0.2);
    fillOutlined(cr, c, h * 0.06);
    text(cr, s, w / 2, h / 2, h * 0.45, colour("white"));
}

}  // namespace

// Appends ten sheets in order: Volume_01, Volume_02, Volume_02a, Volume_03, Volume_04, Volume_05,
// then Back_01 to Back_04. Each sheet takes its format from makeSheet by name. The drawing
// functions are stored, not run, so lambdas capture loop values by value: writeSheet calls them
// after this function has returned.
void addVolumeSheets(std::vector<SheetRecipe>& out) {
    // Volume 1: plain wood, stone and grass pieces the level designs can use.
    SheetRecipe v1 = makeSheet("Volume_01");
    v1.add("vol1_plank", 256, 32, plank);
    v1.add("vol1_crate", 80, 80, [](cairo_t* cr, double w, double h) { wood(cr, 2, 2, w - 4, h - 4, 2); });
    v1.add("vol1_rock", 128, 96, [](cairo_t* cr, double w, double h) { stone(cr, 2, 2, w - 4, h - 4, 4); });
    v1.add("vol1_flower", 32, 48, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, w * 0.45, h * 0.4, w * 0.1, h * 0.6);
        setColour(cr, colour("grassDark"));
        cairo_fill(cr);
        star(cr, w / 2, h * 0.3, w * 0.4, w * 0.2, 6);
        fillOutlined(cr, colour("skin2"), w * 0.05);
    });
    out.push_back(std::move(v1));

    // Volume 2: the cave, its grass and mushrooms, and the machinery of the forest levels.
    SheetRecipe v2 = makeSheet("Volume_02");
    // Four discs of radius 0.36 h (28.8 pixels here) at x = 0.18, 0.39, 0.60 and 0.81 of the
    // width. They sit alternately at 0.62 and 0.50 of the height and are filled together as one
    // path.
    v2.addSamePixels("bushLev", 160, 80, [](cairo_t* cr, double w, double h) {
        for (int i = 0; i < 4; ++i)
            circlePath(cr, w * (0.18 + 0.21 * i), h * (0.62 - 0.12 * (i % 2)), h * 0.36);
        setColour(cr, colour("grassDark"));
        cairo_fill(cr);
    });
    for (int k = 1; k <= 2; ++k) {
        // mush1 is 96 by 110 pixels with a laser-coloured cap; mush2 is 56 by 64 with a bronze
        // cap.
        v2.addSamePixels("mush" + std::to_string(k), k == 1 ? 96 : 56, k == 1 ? 110 : 64,
                         [k](cairo_t* cr, double w, double h) {
                             cairo_rectangle(cr, w * 0.38, h * 0.45, w * 0.24, h * 0.55);
                             fillOutlined(cr, colour("panel"), w * 0.04);
                             // Clears the path, so the cap's arc starts a subpath of its own
                             // instead of being joined by a line to a leftover current point.
                             cairo_new_path(cr);
                             cairo_arc(cr, w / 2, h * 0.5, w * 0.46, kPi, 2 * kPi);
                             cairo_close_path(cr);
                             fillOutlined(cr, k == 1 ? colour("laser") : colour("bronze"), w * 0.04);
                             for (int i = 0; i < 3; ++i) {
                                 circlePath(cr, w * (0.3 + 0.2 * i), h * (0.3 + 0.06 * (i % 2)), w * 0.06);
                                 setColour(cr, colour("white"));
                                 cairo_fill(cr);
                             }
                         });
    }
    // A strip of 61 points. Odd ones are blade tips between 0.1 and 0.4 of the height from the
    // top, set by hash01(i, 7); even ones are notches at 0.6. The bottom edge closes the shape.
    v2.addSamePixels("grass", 372, 48, [](cairo_t* cr, double w, double h) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 60; ++i)
            cairo_line_to(cr, w * i / 60.0, i % 2 ? h * (0.1 + 0.3 * hash01(i, 7)) : h * 0.6);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        fillVertical(cr, 0, colour("grass"), h, colour("grassDark"));
    });
    for (int k = 0; k < 2; ++k) {
        // land1 (k 0) and land1a (k 1) share the look. k shifts the first hash argument of the
        // pebble positions by 40, so the pebbles sit differently, while the radii, from hash01(i,
        // 13), are the same in both.
        v2.addSamePixels(k ? "land1a" : "land1", 1024, 200, [k](cairo_t* cr, double w, double h) {
            // The forest floor the levels stand on: the strip's top edge is the ground line (the
            // levels' hidden "land1" bodies run along it) and it is solid down to its foot, with
            // a mossy crust on top and pebbles in the soil.
            cairo_rectangle(cr, 0, 0, w, h);
            fillVertical(cr, 0, colour("cave"), h, colour("caveDark"));
            for (int i = 0; i < 40; ++i) {
                // Pebble centres lie between 0.25 and 0.95 of the height, with radii of 3 to 9
                // pixels. They are drawn at alpha 0.45, so the soil gradient shows through.
                circlePath(cr, w * hash01(i + k * 40, 3), h * (0.25 + 0.7 * hash01(i + k * 40, 5)),
                           3 + 6 * hash01(i, 13));
                setColour(cr, colour("stoneDark"), 0.45);
                cairo_fill(cr);
            }
            cairo_rectangle(cr, 0, 0, w, h * 0.06);
            setColour(cr, colour("grassDark"));
            cairo_fill(cr);
        });
    }
    v2.add("line", 256, 8, [](cairo_t* cr, double w, double h) {
        // A corner radius of half the height turns both ends into full semicircles.
        roundRect(cr, 0, 0, w, h, h / 2);
        setColour(cr, colour("woodDark"));
        cairo_fill(cr);
    });
    v2.add("blade", 128, 128, [](cairo_t* cr, double w, double h) {
        // Sixteen points with an inner radius of 0.36 w, close to the outer 0.48 w, give a toothed
        // disc rather than a star.
        star(cr, w / 2, h / 2, w * 0.48, w * 0.36, 16);
        fillOutlined(cr, colour("metalLight"), w * 0.02, colour("metalDark"));
        circlePath(cr, w / 2, h / 2, w * 0.12);
        fillOutlined(cr, colour("metalDark"), w * 0.02);
    });
    v2.add("beam", 320, 28, plank);
    v2.add("door", 48, 200, [](cairo_t* cr, double w, double h) { door(cr, w, h, colour("woodDark")); });
    // The array order matters: hold is true for the first two entries and right for the even
    // indices. So index 0 is hold-right, 1 hold-left, 2 right and 3 left.
    const char* buttons[] = {"buttonHoldRight", "buttonHoldLeft", "buttonRight", "buttonLeft"};
    for (int i = 0; i < 4; ++i) {
        bool hold = i < 2, right = i % 2 == 0;
        v2.add(buttons[i], 40, 64, [hold, right](cairo_t* cr, double w, double h) {
            // The housing takes 60 percent of the width, and the cap lies toward the facing side.
            // For a right button the housing spans 0 to 0.6 w and the cap 0.5 w to 0.95 w.
            roundRect(cr, right ? 0 : w * 0.4, 0, w * 0.6, h, w * 0.1);
            fillOutlined(cr, colour("metal"), w * 0.06, colour("metalDark"));
            roundRect(cr, right ? w * 0.5 : w * 0.05, h * 0.2, w * 0.45, h * 0.6, w * 0.15);
            fillOutlined(cr, hold ? colour("gold") : colour("laser"), w * 0.06);
        });
    }
    for (int n = 1; n <= 3; ++n) {
        v2.add(numbered("light", n), 64, 64, [n](cairo_t* cr, double w, double h) {
            glowDisc(cr, w, h, n == 1 ? colour("greyDark") : n == 2 ? colour("gold") : colour("laser"));
        });
    }
    for (int k = 1; k <= 3; ++k) {
        v2.add("platform" + std::to_string(k), 96.0 * k + 64, 32, plank);
    }
    out.push_back(std::move(v2));

    SheetRecipe v2a = makeSheet("Volume_02a");
    v2a.add("vol2_leaf", 64, 40, [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, 0, h / 2);
        // The upper and lower edges are two cubic curves between the mid-height points at each
        // side. Their control points lie above and below the frame, which gives the leaf its
        // bulge.
        cairo_curve_to(cr, w * 0.3, -h * 0.2, w * 0.7, -h * 0.2, w, h / 2);
        cairo_curve_to(cr, w * 0.7, h * 1.2, w * 0.3, h * 1.2, 0, h / 2);
        fillOutlined(cr, colour("grass"), 2, colour("grassDark"));
    });
    v2a.add("vol2_rope", 16, 200, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, w * 0.3, 0, w * 0.4, h);
        setColour(cr, colour("woodLight"));
        cairo_fill(cr);
    });
    out.push_back(std::move(v2a));

    // Volume 3: the factory's steel.
    SheetRecipe v3 = makeSheet("Volume_03");
    v3.add("chain", 24, 40, [](cairo_t* cr, double w, double h) {
        roundRect(cr, w * 0.15, h * 0.05, w * 0.7, h * 0.9, w * 0.35);
        setColour(cr, colour("metalDark"));
        cairo_set_line_width(cr, w * 0.2);
        cairo_stroke(cr);
    });
    v3.add("steelPlank", 256, 32, [](cairo_t* cr, double w, double h) { metal(cr, 1, 1, w - 2, h - 2); });
    v3.add("sphere", 96, 96, [](cairo_t* cr, double w, double h) {
        circlePath(cr, w / 2, h / 2, w * 0.46);
        // The gradient's inner circle is offset up and left of centre, so the white highlight sits
        // there and the sphere darkens toward its edge.
        cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.35, h * 0.35, 2, w / 2, h / 2, w * 0.46);
        cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.4, 0.48);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    // An endless strip: the belt clips it to its own span, the arrows point right (the belt
    // mirrors it to push left).
    v3.add("conveer", kBeltSpan + 2 * kBeltTravel, 40, [](cairo_t* cr, double w, double h) {
        // The belt band covers y 1 to h - 1. The two rails are 3 wide at 2.5 from the top and
        // bottom, covering y 1 to 4 and h - 4 to h - 1, inside the band.
        cairo_rectangle(cr, 0, 1, w, h - 2);
        setColour(cr, colour("metalDark"));
        cairo_fill(cr);
        setColour(cr, colour("black"));
        cairo_set_line_width(cr, 3);
        for (double y : {2.5, h - 2.5}) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
        }
        cairo_stroke(cr);
        setColour(cr, colour("gold"));
        // Chevrons repeat every kBeltTravel / kBeltArrowsPerTravel points. Each spans 0.3 to 0.6
        // of its period and points right. The loop runs one period past the width, so the right
        // edge still ends in a chevron cut by the frame.
        const double period = kBeltTravel / kBeltArrowsPerTravel;
        for (double x = 0; x < w + period; x += period) {
            cairo_move_to(cr, x + period * 0.3, h * 0.2);
            cairo_line_to(cr, x + period * 0.6, h * 0.5);
            cairo_line_to(cr, x + period * 0.3, h * 0.8);
        }
        cairo_stroke(cr);
    });
    v3.add("conveerWheel", 40, 40,
           [](cairo_t* cr, double w, double h) { wheel(cr, w, h, colour("metal"), 4); });
    v3.add("smallWheel", 48, 48,
           [](cairo_t* cr, double w, double h) { wheel(cr, w, h, colour("metal"), 5); });
    v3.add("bigWheel", 128, 128,
           [](cairo_t* cr, double w, double h) { wheel(cr, w, h, colour("metal"), 6); });
    v3.add("turrel", 96, 64, [](cairo_t* cr, double w, double h) {
        cairo_new_path(cr);
        cairo_arc(cr, w / 2, h * 0.9, w * 0.4, kPi, 2 * kPi);
        cairo_close_path(cr);
        fillOutlined(cr, colour("metal"), 3, colour("metalDark"));
        circlePath(cr, w / 2, h * 0.6, h * 0.1);
        setColour(cr, colour("laser"));
        cairo_fill(cr);
    });
    // The turret turns its barrel about the frame's centre by -92.5 degrees minus the beam's angle,
    // so the tube is drawn from the centre downward, 2.5 degrees toward the left, to lie along
    // the beam, as long as the beam's first 72 points.
    v3.add("barrel", 28, 152, [](cairo_t* cr, double w, double h) {
        // The tube starts 8 units above the turning centre, so the pivot lies inside it, and it is
        // 0.64 w wide. The save and restore keep the turn from reaching anything drawn later in
        // the frame.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, 2.5 * kPi / 180);
        metal(cr, -w * 0.32, -8, w * 0.64, h / 2 + 2);
        cairo_restore(cr);
    });
    v3.add("turrelWheel", 56, 56,
           [](cairo_t* cr, double w, double h) { wheel(cr, w, h, colour("metalDark"), 3); });
    v3.add("bigButton", 96, 40, [](cairo_t* cr, double w, double h) {
        // The cap spans 0 to 0.6 h. The metal base is drawn afterwards from 0.5 h down, so it
        // hides the cap's lower tenth.
        roundRect(cr, w * 0.2, 0, w * 0.6, h * 0.6, h * 0.3);
        fillOutlined(cr, colour("laser"), 3);
        metal(cr, 0, h * 0.5, w, h * 0.5);
    });
    v3.add("press", 128, 96, [](cairo_t* cr, double w, double h) {
        metal(cr, 2, 2, w - 4, h - 4);
        setColour(cr, colour("gold"));
        for (int i = 0; i < 6; ++i) {
            cairo_move_to(cr, w * i / 6.0, h * 0.8);
            cairo_line_to(cr, w * (i + 0.5) / 6.0, h * 0.8);
            cairo_line_to(cr, w * (i + 0.2) / 6.0, h * 0.95);
        }
        cairo_fill(cr);
    });
    // The piston between a hammer's patch and its head, stretched to the stroke: shaded across
    // only, so that stretching it keeps its look.
    v3.add("pressRod", 16, 32, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 1, 0, w - 2, h);
        // The gradient varies only along x: dark at x 1, light at 0.35 of the way, dark again at w
        // - 1. Every row is therefore alike.
        cairo_pattern_t* p = cairo_pattern_create_linear(1, 0, w - 1, 0);
        const Rgb dark = colour("metalDark"), light = colour("metalLight");
        cairo_pattern_add_color_stop_rgb(p, 0, dark.r, dark.g, dark.b);
        cairo_pattern_add_color_stop_rgb(p, 0.35, light.r, light.g, light.b);
        cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    v3.add("pressPatch", 40, 160, [](cairo_t* cr, double w, double h) { metal(cr, w * 0.2, 0, w * 0.6, h); });
    v3.add("pressBase", 160, 48, [](cairo_t* cr, double w, double h) { metal(cr, 1, 1, w - 2, h - 2); });
    out.push_back(std::move(v3));

    // Volume 4: the space station.
    SheetRecipe v4 = makeSheet("Volume_04");
    for (int k = 0; k < 2; ++k) {
        // Four rings of radius 0.46, 0.36, 0.26 and 0.16 w, each stroked on its own at alpha 0.35,
        // 0.5, 0.65 and 0.8, so the inner rings show stronger. teleportIn is green and teleportOut
        // is skin4.
        v4.add(k ? "teleportIn" : "teleportOut", 128, 128, [k](cairo_t* cr, double w, double h) {
            for (int ring = 0; ring < 4; ++ring) {
                circlePath(cr, w / 2, h / 2, w * (0.46 - ring * 0.1));
                setColour(cr, k ? colour("green") : colour("skin4"), 0.35 + ring * 0.15);
                cairo_set_line_width(cr, w * 0.04);
                cairo_stroke(cr);
            }
        });
    }
    for (int n = 1; n <= 4; ++n) {
        v4.add(numbered("speedUp", n), 96, 64, [n](cairo_t* cr, double w, double h) {
            for (int i = 0; i < 3; ++i) {
                double x = w * (0.1 + 0.28 * i);
                cairo_move_to(cr, x, h * 0.1);
                cairo_line_to(cr, x + w * 0.25, h / 2);
                cairo_line_to(cr, x, h * 0.9);
                // The lit chevron is the one where (i + n) % 4 == 0. Frame 1 has none lit; frames
                // 2, 3 and 4 light chevrons 2, 1 and 0, so the light steps from right to left.
                setColour(cr, colour("gold"), (i + n) % 4 == 0 ? 1.0 : 0.35);
                cairo_set_line_width(cr, h * 0.14);
                cairo_stroke(cr);
            }
        });
        v4.add(numbered("gravity", n), 80, 80, [n](cairo_t* cr, double w, double h) {
            circlePath(cr, w / 2, h / 2, w * 0.42);
            fillOutlined(cr, colour("skin4"), w * 0.04);
            cairo_save(cr);
            cairo_translate(cr, w / 2, h / 2);
            // The arrow points up before the turn and is turned n quarter turns clockwise on
            // screen: frame 1 points right, 2 down, 3 left and 4 back up.
            cairo_rotate(cr, n * kPi / 2);
            cairo_move_to(cr, 0, -h * 0.3);
            cairo_line_to(cr, w * 0.2, 0);
            cairo_line_to(cr, -w * 0.2, 0);
            cairo_close_path(cr);
            cairo_rectangle(cr, -w * 0.07, 0, w * 0.14, h * 0.25);
            setColour(cr, colour("white"));
            cairo_fill(cr);
            cairo_restore(cr);
        });
    }
    const std::pair<int, int> decor[] = {{1, 8}, {2, 2}, {3, 9}, {4, 11}};
    // Frame counts per group: decor_1 has 8, decor_2 has 2, decor_3 has 9 and decor_4 has 11.
    for (const auto& [d, count] : decor) {
        for (int n = 1; n <= count; ++n) {
            // d is copied through an init-capture because structured bindings could not be
            // captured by name before C++20.
            v4.add(numbered("decor_" + std::to_string(d), n), 64, 64,
                   [d = d, n](cairo_t* cr, double w, double h) {
                       // Blinking panels, antennas and screens: one lit element moves along.
                       metal(cr, 2, 2, w - 4, h - 4);
                       for (int i = 0; i < 4; ++i) {
                           // Odd groups set their four lamps in a row at half height; even groups
                           // set them on a slope from 0.3 to 0.6 of the height. Lamp i is lit when
                           // (n + i) % 4 == 0, so the lit lamp moves one place left each frame and
                           // comes round again every four frames.
                           circlePath(cr, w * (0.2 + 0.2 * i), h * (d % 2 ? 0.5 : 0.3 + 0.1 * i), w * 0.07);
                           Rgb lit = d == 1   ? colour("green")
                                     : d == 2 ? colour("laser")
                                     : d == 3 ? colour("electric")
                                              : colour("gold");
                           setColour(cr, (n + i) % 4 == 0 ? lit : colour("metalDark"));
                           cairo_fill(cr);
                       }
                   });
        }
    }
    v4.add("decor_5", 96, 64, [](cairo_t* cr, double w, double h) { metal(cr, 2, 2, w - 4, h - 4); });
    v4.add("balk110", 176, 24, [](cairo_t* cr, double w, double h) { metal(cr, 1, 1, w - 2, h - 2); });
    for (int n = 1; n <= 4; ++n) {
        v4.add(numbered("splashRound", n), 48, 48, [n](cairo_t* cr, double w, double h) {
            // The glow's box grows with n, and its centre and radius grow with it. In the 48-unit
            // frame, n 1 gives a box of 33.6 centred at 16.8 with radius 16.8, while n 4 fills the
            // frame centred at 24.
            glowDisc(cr, w * (0.6 + 0.1 * n), h * (0.6 + 0.1 * n), colour("laser"));
        });
        v4.add(numbered("splashEmitter", n), 40, 40, [n](cairo_t* cr, double w, double h) {
            // The splash star's outer radius grows from 0.34 to 0.46 w over frames 1 to 4, and its
            // turn grows by 0.25 each frame.
            star(cr, w / 2, h / 2, w * (0.3 + 0.04 * n), w * 0.12, 6, n * 0.25);
            setColour(cr, colour("laserGlow"));
            cairo_fill(cr);
        });
    }
    for (int k = 0; k < 2; ++k) {
        v4.add(k ? "laserEmitterLeft" : "laserEmitter", 48, 40, [k](cairo_t* cr, double w, double h) {
            // laserEmitter has its body on the left 70 percent and its lens at 0.75 w;
            // laserEmitterLeft mirrors both.
            metal(cr, k ? w * 0.3 : 0, 2, w * 0.7, h - 4);
            circlePath(cr, k ? w * 0.25 : w * 0.75, h / 2, h * 0.2);
            setColour(cr, colour("laser"));
            cairo_fill(cr);
        });
    }
    v4.add("laserOff", 48, 48, [](cairo_t* cr, double w, double h) {
        circlePath(cr, w / 2, h / 2, w * 0.42);
        fillOutlined(cr, colour("greyDark"), w * 0.05);
    });
    v4.add("laserOffTimer", 48, 48, [](cairo_t* cr, double w, double h) {
        circlePath(cr, w / 2, h / 2, w * 0.42);
        fillOutlined(cr, colour("gold"), w * 0.05);
        drawWatch(cr, w, h, 3);
    });
    v4.add("exitLabel", 160, 56,
           [](cairo_t* cr, double w, double h) { label(cr, w, h, "EXIT", colour("green")); });
    v4.add("arrow13", 96, 64, [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, 0, h * 0.3);
        cairo_line_to(cr, w * 0.6, h * 0.3);
        cairo_line_to(cr, w * 0.6, 0);
        cairo_line_to(cr, w, h / 2);
        cairo_line_to(cr, w * 0.6, h);
        cairo_line_to(cr, w * 0.6, h * 0.7);
        cairo_line_to(cr, 0, h * 0.7);
        cairo_close_path(cr);
        fillOutlined(cr, colour("gold"), 3);
    });
    // Volume_05 has its own bossLabel in the boss5 colour, so the same frame name looks different
    // in each sheet.
    v4.add("bossLabel", 200, 64,
           [](cairo_t* cr, double w, double h) { label(cr, w, h, "BOSS", colour("laser")); });
    for (int k = 1; k <= 3; ++k) {
        // movePlatform widths follow the platform rule (160, 256 and 352); steelBody is 64 high
        // and 64, 128 or 192 wide.
        v4.add("movePlatform" + std::to_string(k), 96.0 * k + 64, 32,
               [](cairo_t* cr, double w, double h) { metal(cr, 1, 1, w - 2, h - 2); });
        v4.add("steelBody" + std::to_string(k), 64.0 * k, 64,
               [](cairo_t* cr, double w, double h) { metal(cr, 1, 1, w - 2, h - 2); });
    }
    // The hull pieces the teleport levels are built from (their collision boxes come from the
    // same table): riveted plates with a warning stripe along the walkable top.
    for (const kxlevels::SharedPiece& piece : kxlevels::sharedPieces()) {
        // Only volume-4 pieces get frames here, each 1.6 times the piece's size; a piece of 100 by
        // 20 would give a 160 by 32 frame.
        if (piece.volume != 4) continue;
        v4.add(piece.frame, piece.w * 1.6, piece.h * 1.6, [](cairo_t* cr, double w, double h) {
            metal(cr, 0, 0, w, h);
            // The gold stripe is 6 units deep, or 0.2 h on frames under 30 high. Rivets start 8 in
            // from the left and 6 below the stripe, repeat every 24 units, and stop short of 4
            // from the right and bottom edges.
            const double band = std::min(6.0, h * 0.2);
            cairo_rectangle(cr, 0, 0, w, band);
            setColour(cr, colour("gold"));
            cairo_fill(cr);
            setColour(cr, colour("metalDark"));
            for (double x = 8; x < w - 4; x += 24) {
                for (double y = band + 6; y < h - 4; y += 24) {
                    circlePath(cr, x, y, 2);
                    cairo_fill(cr);
                }
            }
            // The border is stroked 1.5 wide at an inset of 0.75, so its outer edge lies exactly
            // on the frame's edge.
            cairo_rectangle(cr, 0.75, 0.75, w - 1.5, h - 1.5);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        });
    }
    out.push_back(std::move(v4));

    // Volume 5: the dungeon.
    SheetRecipe v5 = makeSheet("Volume_05");
    // The cave's tiles are laid one point apart from a whole tile (the level overlaps them by a
    // point): the bricks repeat three across and four down in that step, so no seam shows.
    v5.add("back5", 256, 256, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        setColour(cr, colour("caveDark"));
        cairo_fill(cr);
        // Bricks step by the tile's step, (w - 1) / 3 = 85 by (h - 1) / 4 = 63.75, with odd rows
        // shifted half a brick. Column -1 fills the gap that shift leaves at the left edge.
        const double bw = (w - 1) / 3, bh = (h - 1) / 4;
        for (int row = 0; row <= 4; ++row) {
            for (int col = -1; col <= 3; ++col) {
                const double x = (col + (row % 2) * 0.5) * bw, y = row * bh;
                roundRect(cr, x + 2, y + 2, bw - 4, bh - 4, 6);
                // The shade uses the column and row folded back into the repeat, so bricks one
                // step apart match across the seam: column -1 shades like column 2, column 3 like
                // column 0, and row 4 like row 0.
                const int wrapCol = ((col % 3) + 3) % 3;
                setColour(cr, mix(colour("cave"), colour("stoneDark"), 0.25 * hash01(row % 4, wrapCol)));
                cairo_fill(cr);
            }
        }
    });
    // The rock around the cave, laid as the bricks are: stones that wrap round the tile's step.
    v5.add("rock5", 256, 256, [](cairo_t* cr, double w, double h) {
        const Rgb rock = darker(colour("stoneDark"), 0.55);
        cairo_rectangle(cr, 0, 0, w, h);
        setColour(cr, rock);
        cairo_fill(cr);
        // Each of the nine stones is drawn at nine offsets: unmoved, and one step of 255 to each
        // side and diagonally. A stone cut by one edge therefore comes back in at the opposite
        // edge.
        const double sw = w - 1, sh = h - 1;
        for (int i = 0; i < 9; ++i) {
            // Stone radii run from 0.07 to 0.15 of the step, about 18 to 38 units.
            const double cx = sw * hash01(i, 71), cy = sh * hash01(i, 72),
                         r = sw * (0.07 + 0.08 * hash01(i, 73));
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    cairo_save(cr);
                    cairo_translate(cr, cx + dx * sw, cy + dy * sh);
                    // The 0.7 squash applies only while the circle is traced. Restoring before the
                    // fill keeps the flattened shape but strokes the outline 2 wide and
                    // unsquashed.
                    cairo_scale(cr, 1.0, 0.7);
                    circlePath(cr, 0, 0, r);
                    cairo_restore(cr);
                    fillOutlined(cr, mix(rock, colour("stoneDark"), 0.35), 2, darker(rock, 0.4));
                }
            }
        }
    });
    for (int n = 1; n <= 4; ++n) {
        v5.add(numbered("bat", n), 80, 48, [n](cairo_t* cr, double w, double h) {
            // Wing lift by frame: 0 for frame 1, -0.3 for frame 2, 0.3 for frame 3 and 0.4 for
            // frame 4. The wing tips therefore sit at 0.3, 0, 0.6 and 0.7 of the height, and both
            // wings go into one path.
            double flap = n == 4 ? 0.4 : n == 1 ? 0 : (n == 2 ? -0.3 : 0.3);
            for (int sgn = -1; sgn <= 1; sgn += 2) {
                cairo_move_to(cr, w / 2, h * 0.5);
                cairo_line_to(cr, w / 2 + sgn * w * 0.48, h * (0.3 + flap));
                cairo_line_to(cr, w / 2 + sgn * w * 0.3, h * 0.7);
                cairo_line_to(cr, w / 2 + sgn * w * 0.15, h * 0.6);
                cairo_close_path(cr);
            }
            setColour(cr, colour("black"));
            cairo_fill(cr);
            circlePath(cr, w / 2, h * 0.5, h * 0.22);
            setColour(cr, colour("black"));
            cairo_fill(cr);
            for (int sgn = -1; sgn <= 1; sgn += 2) {
                circlePath(cr, w / 2 + sgn * h * 0.08, h * 0.47, h * 0.05);
                setColour(cr, n == 1 ? colour("greyDark") : colour("gold"));
                cairo_fill(cr);
            }
        });
    }
    v5.add("thorn", 64, 48, [](cairo_t* cr, double w, double h) {
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, w * i / 3.0, h);
            cairo_line_to(cr, w * (i + 0.5) / 3.0, 0);
            cairo_line_to(cr, w * (i + 1) / 3.0, h);
            cairo_close_path(cr);
        }
        fillOutlined(cr, colour("metalLight"), 2, colour("metalDark"));
    });
    const char* doors[] = {"door0", "door1", "door2", "door1Long", "door1Middle"};
    for (const char* d : doors) {
        std::string name = d;
        // Heights are 320 for door1Long, 260 for door1Middle and 200 for the rest. door0 takes
        // colour 0, door2 colour 2, and the three door1 variants colour 1, matching lock0 to lock2
        // and key0 to key2 below.
        double height = name == "door1Long" ? 320 : name == "door1Middle" ? 260 : 200;
        int k = name == "door0" ? 0 : name == "door2" ? 2 : 1;
        v5.add(name, 48, height, [k](cairo_t* cr, double w, double h) {
            door(cr, w, h, k == 0 ? colour("goldDark") : k == 1 ? colour("skin3") : colour("skin2"));
        });
    }
    for (int k = 0; k <= 2; ++k) {
        v5.add("lock" + std::to_string(k), 40, 48,
               [k](cairo_t* cr, double w, double h) { lockOrKey(cr, w, h, k, false); });
        v5.add("key" + std::to_string(k), 64, 32,
               [k](cairo_t* cr, double w, double h) { lockOrKey(cr, w, h, k, true); });
    }
    v5.add("steelWheel", 64, 64,
           [](cairo_t* cr, double w, double h) { wheel(cr, w, h, colour("metal"), 5); });
    v5.add("steelCargo", 192, 64, [](cairo_t* cr, double w, double h) { metal(cr, 1, 1, w - 2, h - 2); });
    v5.add("thornCargo", 192, 96, [](cairo_t* cr, double w, double h) {
        // Six spikes rise from 0.42 h, just inside the box's top at 0.4 h, to the top edge. They
        // are filled after the box, so they overlap its rim.
        metal(cr, 1, h * 0.4, w - 2, h * 0.6 - 1);
        for (int i = 0; i < 6; ++i) {
            cairo_move_to(cr, w * i / 6.0, h * 0.42);
            cairo_line_to(cr, w * (i + 0.5) / 6.0, 0);
            cairo_line_to(cr, w * (i + 1) / 6.0, h * 0.42);
        }
        fillOutlined(cr, colour("metalLight"), 2, colour("metalDark"));
    });
    v5.add("frontCargo", 192, 96, [](cairo_t* cr, double w, double h) {
        // The wooden part overlaps the metal from 0.3 to 0.35 of the height and is drawn second,
        // so it sits in front.
        metal(cr, 1, h * 0.3, w - 2, h * 0.7 - 1);
        wood(cr, w * 0.1, 0, w * 0.8, h * 0.35);
    });
    for (int n = 1; n <= 2; ++n) {
        v5.add(numbered("emitter", n), 64, 64, [n](cairo_t* cr, double w, double h) {
            stone(cr, 2, 2, w - 4, h - 4, 11);
            circlePath(cr, w / 2, h / 2, w * 0.18);
            setColour(cr, n == 1 ? colour("caveDark") : colour("laser"));
            cairo_fill(cr);
        });
    }
    v5.add("bullet", 24, 24, [](cairo_t* cr, double w, double h) {
        circlePath(cr, w / 2, h / 2, w * 0.4);
        fillOutlined(cr, colour("laser"), w * 0.1, colour("gold"));
    });
    v5.add("bossLabel", 200, 64,
           [](cairo_t* cr, double w, double h) { label(cr, w, h, "BOSS", colour("boss5")); });
    for (int k = 1; k <= 3; ++k) {
        // Rock widths are 64, 128 and 192, with stone seeds 21 to 23. The torch flame's outer
        // radius grows from 0.4 to 0.5 w and its turn by 0.4 with k.
        v5.add("rock" + std::to_string(k), 64.0 * k, 64,
               [k](cairo_t* cr, double w, double h) { stone(cr, 1, 1, w - 2, h - 2, k + 20); });
        v5.add("torch" + std::to_string(k), 32, 80, [k](cairo_t* cr, double w, double h) {
            cairo_rectangle(cr, w * 0.4, h * 0.4, w * 0.2, h * 0.6);
            setColour(cr, colour("woodDark"));
            cairo_fill(cr);
            star(cr, w / 2, h * 0.25, w * (0.35 + 0.05 * k), w * 0.18, 5, k * 0.4);
            setColour(cr, colour("gold"));
            cairo_fill(cr);
        });
    }
    out.push_back(std::move(v5));

    // Backdrops: shown at the content scale, so the same pixels in both sets.
    struct Back {
        const char* sheet;
        const char* top;
        const char* bottom;
        const char* near;
        const char* far;
        bool second;
    };
    const Back backs[] = {{"Back_01", "sky", "skyLow", "grassDark", "grass", true},
                          {"Back_02", "cave", "greenDark", "caveDark", "grassDark", true},
                          {"Back_03", "factory", "metal", "metalDark", "stoneDark", true},
                          {"Back_04", "night", "nightLow", "black", "skin4", false}};
    // seed is raised before use, so Back_01 to Back_04 draw with seeds 1 to 4. The lambdas capture
    // it and a copy of the entry by value because they run when writeSheet renders the frames,
    // after backs and seed are gone.
    int seed = 0;
    for (const Back& b : backs) {
        SheetRecipe sheet = makeSheet(b.sheet);
        ++seed;
        Back copy = b;
        sheet.addSamePixels("back1", 1024, 512, [copy, seed](cairo_t* cr, double w, double h) {
            backdrop(cr, w, h, colour(copy.top), colour(copy.bottom), colour(copy.near), colour(copy.far),
                     seed);
            // The backdrop without a second frame gets 120 white dots in the top 60 percent of its
            // height, radii 0.7 to 2.0 units, at alpha 0.8.
            if (!copy.second) {
                for (int i = 0; i < 120; ++i) {
                    circlePath(cr, w * hash01(i, 51), h * 0.6 * hash01(i, 52), 0.7 + 1.3 * hash01(i, 53));
                    setColour(cr, colour("white"), 0.8);
                    cairo_fill(cr);
                }
            }
        });
        if (b.second) {
            // A 49-point ridge, sine plus hash01(i, seed), whose height runs from 0.15 to 0.65 of
            // the frame measured from the top. It is filled to the bottom in the near hill colour
            // darkened by 0.2.
            sheet.addSamePixels("back2", 1024, 256, [copy, seed](cairo_t* cr, double w, double h) {
                cairo_new_path(cr);
                cairo_move_to(cr, 0, h);
                for (int i = 0; i <= 48; ++i) {
                    cairo_line_to(cr, w * i / 48.0,
                                  h * (0.35 + 0.2 * std::sin(i * 0.4 + seed) + 0.1 * hash01(i, seed)));
                }
                cairo_line_to(cr, w, h);
                cairo_close_path(cr);
                setColour(cr, darker(colour(copy.near), 0.2));
                cairo_fill(cr);
            });
        }
        out.push_back(std::move(sheet));
    }
}

}  // namespace kxart
