// Menu screens, buttons, medals and watches: the sheets Menu, MenuBack, MenuButtons,
// MenuButtonsGrad and Select.
#include <cmath>
#include <cstdio>

#include "tools/assets/art/paint.h"
#include "tools/assets/art/recipes.h"

namespace kxart {
namespace {

// Draws the named glyph centred on cx, cy in a box about s across, in ink, with strokes 0.12 s
// wide; a name not listed draws nothing. The final new_path drops any unused path, so the caller
// starts clean.
void icon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgb ink) {
    setColour(cr, ink);
    cairo_set_line_width(cr, s * 0.12);
    cairo_new_path(cr);
    if (name == "play" || name == "resume") {
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.4);
        cairo_line_to(cr, cx + s * 0.45, cy);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.4);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "pause") {
        cairo_rectangle(cr, cx - s * 0.3, cy - s * 0.35, s * 0.2, s * 0.7);
        cairo_rectangle(cr, cx + s * 0.1, cy - s * 0.35, s * 0.2, s * 0.7);
        cairo_fill(cr);
    } else if (name == "time") {
        circlePath(cr, cx, cy, s * 0.4);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, cy - s * 0.25);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx + s * 0.2, cy + s * 0.1);
        cairo_stroke(cr);
    } else if (name == "mask") {
        circlePath(cr, cx, cy, s * 0.42);
        cairo_fill(cr);
        Face f;
        f.smile = 0.8;
        cairo_save(cr);
        face(cr, cx, cy + s * 0.02, s * 0.7, f);
        cairo_restore(cr);
    } else if (name == "options") {
        // An eight-point cog. Its hub is painted over in the button colour, not cut out, so it
        // reads as a hole only on a button of that colour.
        star(cr, cx, cy, s * 0.45, s * 0.32, 8);
        cairo_fill(cr);
        circlePath(cr, cx, cy, s * 0.14);
        setColour(cr, colour("button"));
        cairo_fill(cr);
    } else if (name == "more") {
        // Three dots 0.3 s apart, filled together.
        for (int i = -1; i <= 1; ++i) circlePath(cr, cx + i * s * 0.3, cy, s * 0.11);
        cairo_fill(cr);
    } else if (name == "twetter") {
        // A small round bird.
        circlePath(cr, cx, cy + s * 0.05, s * 0.3);
        cairo_fill(cr);
        cairo_move_to(cr, cx + s * 0.25, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.48, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.25, cy + s * 0.05);
        cairo_fill(cr);
        cairo_move_to(cr, cx - s * 0.2, cy);
        cairo_curve_to(cr, cx - s * 0.5, cy - s * 0.3, cx - s * 0.1, cy - s * 0.4, cx, cy - s * 0.1);
        cairo_fill(cr);
    } else if (name == "facebook") {
        text(cr, "f", cx, cy, s * 0.85, ink);
    } else if (name == "return" || name == "exit") {
        cairo_move_to(cr, cx + s * 0.35, cy + s * 0.3);
        cairo_curve_to(cr, cx + s * 0.35, cy - s * 0.15, cx, cy - s * 0.15, cx - s * 0.2, cy - s * 0.15);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - s * 0.42, cy - s * 0.15);
        cairo_line_to(cr, cx - s * 0.15, cy - s * 0.4);
        cairo_line_to(cr, cx - s * 0.15, cy + s * 0.1);
        cairo_close_path(cr);
        cairo_fill(cr);
        // exit is the return arrow with a bar added under it.
        if (name == "exit") {
            cairo_rectangle(cr, cx - s * 0.05, cy + s * 0.2, s * 0.4, s * 0.12);
            cairo_fill(cr);
        }
    } else if (name == "arrow") {
        cairo_move_to(cr, cx - s * 0.35, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.35);
        cairo_line_to(cr, cx + s * 0.45, cy);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.35);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.1);
        cairo_line_to(cr, cx - s * 0.35, cy + s * 0.1);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "privacy") {
        cairo_move_to(cr, cx, cy - s * 0.42);
        cairo_line_to(cr, cx + s * 0.35, cy - s * 0.28);
        cairo_curve_to(cr, cx + s * 0.35, cy + s * 0.1, cx + s * 0.15, cy + s * 0.3, cx, cy + s * 0.42);
        cairo_curve_to(cr, cx - s * 0.15, cy + s * 0.3, cx - s * 0.35, cy + s * 0.1, cx - s * 0.35,
                       cy - s * 0.28);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "close") {
        cairo_set_line_width(cr, s * 0.16);
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.3, cy + s * 0.3);
        cairo_move_to(cr, cx + s * 0.3, cy - s * 0.3);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.3);
        cairo_stroke(cr);
    } else if (name == "star") {
        star(cr, cx, cy, s * 0.45, s * 0.2, 5);
        cairo_fill(cr);
    } else if (name == "reset") {
        // The arc runs from -0.3π to 1.5π, 1.8π in all, leaving a 0.2π gap where the arrowhead
        // sits.
        cairo_arc(cr, cx, cy, s * 0.32, -kPi * 0.3, kPi * 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + s * 0.1, cy - s * 0.5);
        cairo_line_to(cr, cx + s * 0.4, cy - s * 0.32);
        cairo_line_to(cr, cx + s * 0.1, cy - s * 0.12);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "soundOn" || name == "soundOff") {
        cairo_move_to(cr, cx - s * 0.4, cy - s * 0.12);
        cairo_line_to(cr, cx - s * 0.2, cy - s * 0.12);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.35);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.35);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.12);
        cairo_line_to(cr, cx - s * 0.4, cy + s * 0.12);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, s * 0.08);
        // soundOn adds two sound arcs spanning ±0.8 radians; soundOff crosses out that space
        // instead.
        if (name == "soundOn") {
            cairo_arc(cr, cx + s * 0.05, cy, s * 0.2, -0.8, 0.8);
            cairo_stroke(cr);
            cairo_arc(cr, cx + s * 0.05, cy, s * 0.36, -0.8, 0.8);
            cairo_stroke(cr);
        } else {
            cairo_move_to(cr, cx + s * 0.15, cy - s * 0.15);
            cairo_line_to(cr, cx + s * 0.42, cy + s * 0.15);
            cairo_move_to(cr, cx + s * 0.42, cy - s * 0.15);
            cairo_line_to(cr, cx + s * 0.15, cy + s * 0.15);
            cairo_stroke(cr);
        }
    } else if (name == "mover") {
        // One arrow pointing right: the move-left control is the same picture mirrored.
        cairo_move_to(cr, cx + s * 0.42, cy);
        cairo_line_to(cr, cx + s * 0.02, cy - s * 0.36);
        cairo_line_to(cr, cx + s * 0.02, cy - s * 0.14);
        cairo_line_to(cr, cx - s * 0.4, cy - s * 0.14);
        cairo_line_to(cr, cx - s * 0.4, cy + s * 0.14);
        cairo_line_to(cr, cx + s * 0.02, cy + s * 0.14);
        cairo_line_to(cr, cx + s * 0.02, cy + s * 0.36);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "jumper") {
        cairo_move_to(cr, cx, cy - s * 0.45);
        cairo_line_to(cr, cx + s * 0.38, cy + s * 0.05);
        cairo_line_to(cr, cx + s * 0.12, cy + s * 0.05);
        cairo_line_to(cr, cx + s * 0.12, cy + s * 0.4);
        cairo_line_to(cr, cx - s * 0.12, cy + s * 0.4);
        cairo_line_to(cr, cx - s * 0.12, cy + s * 0.05);
        cairo_line_to(cr, cx - s * 0.38, cy + s * 0.05);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
}

// A trophy laid out in fractions of w and h, so any frame size gives the same shape. The handles
// are half circles of radius 0.13 w at 0.3 h on each side: the left from 0.5π to 1.5π, the right
// from -0.5π to 0.5π.
void cup(cairo_t* cr, double w, double h, Rgb body, Rgb dark) {
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.25, h * 0.12);
    cairo_line_to(cr, w * 0.75, h * 0.12);
    cairo_curve_to(cr, w * 0.75, h * 0.5, w * 0.6, h * 0.6, w * 0.55, h * 0.62);
    cairo_line_to(cr, w * 0.55, h * 0.75);
    cairo_line_to(cr, w * 0.7, h * 0.88);
    cairo_line_to(cr, w * 0.3, h * 0.88);
    cairo_line_to(cr, w * 0.45, h * 0.75);
    cairo_line_to(cr, w * 0.45, h * 0.62);
    cairo_curve_to(cr, w * 0.4, h * 0.6, w * 0.25, h * 0.5, w * 0.25, h * 0.12);
    cairo_close_path(cr);
    fillOutlined(cr, body, w * 0.04, dark);
    cairo_set_line_width(cr, w * 0.06);
    setColour(cr, dark);
    cairo_arc(cr, w * 0.25, h * 0.3, w * 0.13, kPi * 0.5, kPi * 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, w * 0.75, h * 0.3, w * 0.13, -kPi * 0.5, kPi * 0.5);
    cairo_stroke(cr);
}

// Covers the whole frame with a vertical blend from top to bottom.
void sky(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, top, h, bottom);
}

// A hill band filled down to the frame's bottom, with 65 points across. Each point takes 0.06 h
// and 0.04 h sines off base * h, so the ridge stays within 0.1 h of it; base 0.7 keeps it between
// 0.6 h and 0.8 h. The seed shifts both sines, so two bands differ.
void hills(cairo_t* cr, double w, double h, double base, Rgb c, double seed) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    for (int i = 0; i <= 64; ++i) {
        double x = w * i / 64.0;
        double y = h * base - h * 0.06 * std::sin(i * 0.21 + seed) - h * 0.04 * std::sin(i * 0.53 + seed * 2);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_fill(cr);
}

// Three overlapping circles, filled as one path in 90 percent white, around x, y.
void cloud(cairo_t* cr, double x, double y, double s) {
    setColour(cr, colour("white"), 0.9);
    circlePath(cr, x, y, s * 0.5);
    circlePath(cr, x + s * 0.45, y + s * 0.1, s * 0.38);
    circlePath(cr, x - s * 0.45, y + s * 0.12, s * 0.34);
    cairo_fill(cr);
}

// The trunk is 0.1 height wide and 0.45 height tall, standing on ground. The crown's top is at
// ground - 0.92 height, and its side circles reach 0.38 height on either side of x. A tree of
// height h therefore fits a frame 0.76 h wide and h tall when ground is the bottom edge.
void tree(cairo_t* cr, double x, double ground, double height, Rgb leaves) {
    cairo_rectangle(cr, x - height * 0.05, ground - height * 0.45, height * 0.1, height * 0.45);
    setColour(cr, colour("woodDark"));
    cairo_fill(cr);
    circlePath(cr, x, ground - height * 0.62, height * 0.3);
    circlePath(cr, x - height * 0.18, ground - height * 0.5, height * 0.2);
    circlePath(cr, x + height * 0.18, ground - height * 0.5, height * 0.2);
    setColour(cr, leaves);
    cairo_fill(cr);
}

}  // namespace

// A round button with a shadow 0.04 s below its face. Pressing moves the face and icon down by the
// same 0.04 s, so the face settles onto the shadow, and swaps in the pressed colours. Example: a
// 150 play button has a face of radius 66 and an icon box of 75.
void drawButton(cairo_t* cr, double w, double h, const std::string& name, bool pressed) {
    double s = std::min(w, h);
    double dy = pressed ? s * 0.04 : 0;
    circlePath(cr, w / 2, h / 2 + s * 0.04, s * 0.45);
    setColour(cr, colour("outline"), 0.35);
    cairo_fill(cr);
    circlePath(cr, w / 2, h / 2 + dy, s * 0.44);
    Rgb top = pressed ? colour("buttonPressed") : lighter(colour("button"), 0.2);
    Rgb bottom = pressed ? darker(colour("buttonPressed"), 0.2) : colour("buttonDark");
    fillVertical(cr, h * 0.05, top, h * 0.95, bottom, true);
    setColour(cr, colour("outline"));
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
    icon(cr, name, w / 2, h / 2 + dy, s * 0.5, pressed ? colour("panel") : colour("white"));
}

// kind 1 is bronze, 2 silver, and any other value gold. The medal has a ribbon from the top edge
// and a disk at 0.62 h of radius 0.34 s with a star. Below it are kind white dots at 0.9 h,
// centred, so kind 3 puts them at -0.14 s, 0 and +0.14 s from the middle.
void drawMedal(cairo_t* cr, double w, double h, int kind) {
    Rgb c = kind == 1 ? colour("bronze") : kind == 2 ? colour("silver") : colour("gold");
    Rgb d = kind == 1 ? colour("bronzeDark") : kind == 2 ? colour("silverDark") : colour("goldDark");
    double s = std::min(w, h);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.3, 0);
    cairo_line_to(cr, w * 0.45, h * 0.45);
    cairo_line_to(cr, w * 0.55, h * 0.45);
    cairo_line_to(cr, w * 0.7, 0);
    cairo_close_path(cr);
    setColour(cr, colour("heart"));
    cairo_fill(cr);
    circlePath(cr, w / 2, h * 0.62, s * 0.34);
    fillOutlined(cr, c, s * 0.05, d);
    star(cr, w / 2, h * 0.62, s * 0.2, s * 0.09, 5);
    setColour(cr, d);
    cairo_fill(cr);
    for (int i = 0; i < kind; ++i) {
        circlePath(cr, w / 2 + (i - (kind - 1) / 2.0) * s * 0.14, h * 0.9, s * 0.04);
        setColour(cr, colour("white"));
        cairo_fill(cr);
    }
}

// Uses the same metal choice as the medal. The long hand points straight up, and the short hand's
// end moves right by 0.05 s per kind step: 0.1 s for kind 1 and 0.2 s for kind 3, so each watch
// shows a different time.
void drawWatch(cairo_t* cr, double w, double h, int kind) {
    Rgb c = kind == 1 ? colour("bronze") : kind == 2 ? colour("silver") : colour("gold");
    Rgb d = kind == 1 ? colour("bronzeDark") : kind == 2 ? colour("silverDark") : colour("goldDark");
    double s = std::min(w, h);
    cairo_rectangle(cr, w * 0.43, h * 0.04, w * 0.14, h * 0.14);
    setColour(cr, d);
    cairo_fill(cr);
    circlePath(cr, w / 2, h * 0.56, s * 0.4);
    fillOutlined(cr, c, s * 0.06, d);
    circlePath(cr, w / 2, h * 0.56, s * 0.29);
    setColour(cr, colour("white"));
    cairo_fill(cr);
    setColour(cr, colour("outline"));
    cairo_set_line_width(cr, s * 0.05);
    cairo_move_to(cr, w / 2, h * 0.56);
    cairo_line_to(cr, w / 2, h * 0.56 - s * 0.22);
    cairo_move_to(cr, w / 2, h * 0.56);
    cairo_line_to(cr, w / 2 + s * 0.05 * (kind + 1), h * 0.56 + s * 0.05);
    cairo_stroke(cr);
}

// Builds MenuBack, Menu, MenuButtons, MenuButtonsGrad and Select in that order, pushing each once
// its frames are added. The frame lambdas capture what they need by value, so they do not depend
// on this function's locals when they run.
void addMenuSheets(std::vector<SheetRecipe>& out) {
    SheetRecipe back = makeSheet("MenuBack");
    // A daytime backdrop: a sun at upper right and two clouds. Below are hill bands at 0.7 and
    // 0.82 of the height and six trees 0.17 w apart, their ground alternating between 0.74 h and
    // 0.77 h.
    back.addSamePixels("back", 1024, 768, [](cairo_t* cr, double w, double h) {
        sky(cr, w, h, colour("sky"), colour("skyLow"));
        circlePath(cr, w * 0.82, h * 0.18, h * 0.09);
        setColour(cr, colour("gold"));
        cairo_fill(cr);
        cloud(cr, w * 0.18, h * 0.2, h * 0.12);
        cloud(cr, w * 0.55, h * 0.12, h * 0.09);
        hills(cr, w, h, 0.7, colour("grass"), 0.5);
        hills(cr, w, h, 0.82, colour("grassDark"), 2.0);
        for (int i = 0; i < 6; ++i)
            tree(cr, w * (0.08 + i * 0.17), h * (0.74 + 0.03 * (i % 2)), h * 0.22, colour("greenDark"));
    });
    // The backdrop of the sub-screens is dark: the texts drawn on it are white, grey, blue and
    // red in the system font without an outline, and every one of them needs the contrast.
    back.addSamePixels("back0", 1024, 768, [](cairo_t* cr, double w, double h) {
        sky(cr, w, h, hex(0x1c2238), hex(0x0f1220));
        // Forty faint circles; hash01 of the index, with a different second argument each time,
        // gives each circle's x, y and size.
        for (int i = 0; i < 40; ++i) {
            circlePath(cr, w * hash01(i, 1), h * hash01(i, 2), h * (0.03 + 0.08 * hash01(i, 3)));
            setColour(cr, colour("white"), 0.05);
            cairo_fill(cr);
        }
        hills(cr, w, h, 0.9, hex(0x262d4a), 1.0);
    });
    out.push_back(std::move(back));

    SheetRecipe menu = makeSheet("Menu");
    // The title is drawn twice: a dark copy offset by (3, 4) under the white one forms a drop
    // shadow.
    menu.add("label", 560, 180, [](cairo_t* cr, double w, double h) {
        roundRect(cr, w * 0.04, h * 0.12, w * 0.92, h * 0.76, h * 0.3);
        fillOutlined(cr, colour("button"), h * 0.04);
        text(cr, "KRULLEX", w / 2 + 3, h / 2 + 4, h * 0.42, colour("outline"));
        text(cr, "KRULLEX", w / 2, h / 2, h * 0.42, colour("white"));
        circlePath(cr, w * 0.1, h * 0.25, h * 0.14);
        fillOutlined(cr, colour("skin1"), h * 0.03);
    });
    menu.add("red", 260, 260, [](cairo_t* cr, double w, double h) { drawBall(cr, w, h, 0, 20); });
    menu.add("black", 260, 260, [](cairo_t* cr, double w, double h) {
        roundRect(cr, w * 0.08, h * 0.08, w * 0.84, h * 0.84, w * 0.12);
        fillOutlined(cr, colour("ninjaBox"), w * 0.04);
        cairo_rectangle(cr, w * 0.08, h * 0.28, w * 0.84, h * 0.14);
        setColour(cr, colour("laser"));
        cairo_fill(cr);
        Face f;
        f.angry = true;
        f.smile = -0.2;
        face(cr, w / 2, h * 0.55, w * 0.6, f);
    });
    menu.add("ZTQ_Logo", 360, 140, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 4, 4, w - 8, h - 8, h * 0.2);
        fillOutlined(cr, colour("night"), 4, colour("white"));
        star(cr, h * 0.5, h * 0.5, h * 0.32, h * 0.14, 5);
        setColour(cr, colour("gold"));
        cairo_fill(cr);
        text(cr, "ZTQ", w * 0.6, h * 0.45, h * 0.42, colour("white"));
        text(cr, "games", w * 0.6, h * 0.78, h * 0.18, colour("gold"), false);
    });
    menu.add("engine_logo", 220, 110, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 3, 3, w - 6, h - 6, 14);
        fillOutlined(cr, colour("metalDark"), 3, colour("metalLight"));
        star(cr, h * 0.45, h * 0.5, h * 0.3, h * 0.22, 8);
        setColour(cr, colour("metalLight"));
        cairo_fill(cr);
        text(cr, "gx", w * 0.65, h * 0.42, h * 0.38, colour("white"));
        text(cr, "2D engine", w * 0.65, h * 0.76, h * 0.15, colour("metalLight"), false);
    });
    menu.add("physics_logo", 220, 110, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 3, 3, w - 6, h - 6, 14);
        fillOutlined(cr, colour("greenDark"), 3, colour("green"));
        circlePath(cr, h * 0.35, h * 0.62, h * 0.18);
        setColour(cr, colour("gold"));
        cairo_fill(cr);
        cairo_rectangle(cr, h * 0.5, h * 0.2, h * 0.3, h * 0.3);
        setColour(cr, colour("skin3"));
        cairo_fill(cr);
        text(cr, "rb", w * 0.68, h * 0.42, h * 0.38, colour("white"));
        text(cr, "physics", w * 0.68, h * 0.76, h * 0.15, colour("green"), false);
    });
    // character_01 through character_08, one per ball skin, each 150 square.
    for (int skin = 1; skin <= 8; ++skin) {
        char name[32];
        std::snprintf(name, sizeof name, "character_%02d", skin);
        menu.add(name, 150, 150, [skin](cairo_t* cr, double w, double h) { drawBall(cr, w, h, skin, 1); });
    }
    // The chosen ball's mark: a green ring with a tick in a badge at its lower right, out beyond
    // where the focus ring (a yellow band between dark edges, which may stand on the same ball)
    // is drawn. The ring keeps the size of the 170-point mark it replaces.
    menu.add("circle", 210, 210, [](cairo_t* cr, double w, double h) {
        // Every size here is in units of a 210-wide frame, so the mark scales with the width it is
        // drawn at. The ring's outer edge is 76.5 + 4.25 = 80.75 units from the centre. The badge
        // centre is at (178.5, 178.5), about 104 units from the centre, with a radius of 17.85, so
        // the badge stays clear of the ring.
        const double unit = w / 210;
        circlePath(cr, w / 2, h / 2, 76.5 * unit);
        setColour(cr, colour("green"));
        cairo_set_line_width(cr, 8.5 * unit);
        cairo_stroke(cr);
        const double bx = w * 0.85, by = h * 0.85, br = w * 0.085;
        circlePath(cr, bx, by, br);
        setColour(cr, colour("green"));
        // fill_preserve keeps the badge circle as the path, so the white stroke can outline it.
        cairo_fill_preserve(cr);
        setColour(cr, colour("white"));
        cairo_set_line_width(cr, 2.5 * unit);
        cairo_stroke(cr);
        cairo_move_to(cr, bx - br * 0.5, by);
        cairo_line_to(cr, bx - br * 0.1, by + br * 0.45);
        cairo_line_to(cr, bx + br * 0.55, by - br * 0.4);
        // The round caps and joins take effect only from the tick onward; the badge outline was
        // already stroked.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 5.0 * unit);
        cairo_stroke(cr);
    });
    menu.add("achCup", 90, 90,
             [](cairo_t* cr, double w, double h) { cup(cr, w, h, colour("gold"), colour("goldDark")); });
    out.push_back(std::move(menu));

    SheetRecipe buttons = makeSheet("MenuButtons");
    // Each icon name with the side length of its square frame.
    const std::pair<const char*, double> menuButtons[] = {
        {"play", 150},    {"time", 110},  {"mask", 110},   {"options", 84}, {"more", 84},  {"twetter", 84},
        {"facebook", 84}, {"return", 84}, {"privacy", 84}, {"arrow", 90},   {"close", 70}, {"star", 84}};
    // Every icon gives two frames, numbered 1 for the resting button and 3 for the pressed one.
    for (const auto& [name, size] : menuButtons) {
        std::string icon = name;
        buttons.add(numbered(name, 1), size, size,
                    [icon](cairo_t* cr, double w, double h) { drawButton(cr, w, h, icon, false); });
        buttons.add(numbered(name, 3), size, size,
                    [icon](cairo_t* cr, double w, double h) { drawButton(cr, w, h, icon, true); });
    }
    // Two shirts centred at 0.3 w and 0.7 w. Each is drawn from a scale s of 0.38 w, reaches s
    // below y and carries a round badge.
    buttons.add("shirts", 200, 150, [](cairo_t* cr, double w, double h) {
        for (int i = 0; i < 2; ++i) {
            double x = w * (0.3 + 0.4 * i), y = h * 0.1;
            double s = w * 0.38;
            cairo_new_path(cr);
            cairo_move_to(cr, x - s * 0.2, y);
            cairo_line_to(cr, x - s * 0.5, y + s * 0.2);
            cairo_line_to(cr, x - s * 0.38, y + s * 0.4);
            cairo_line_to(cr, x - s * 0.28, y + s * 0.32);
            cairo_line_to(cr, x - s * 0.28, y + s * 1.0);
            cairo_line_to(cr, x + s * 0.28, y + s * 1.0);
            cairo_line_to(cr, x + s * 0.28, y + s * 0.32);
            cairo_line_to(cr, x + s * 0.38, y + s * 0.4);
            cairo_line_to(cr, x + s * 0.5, y + s * 0.2);
            cairo_line_to(cr, x + s * 0.2, y);
            cairo_curve_to(cr, x + s * 0.1, y + s * 0.12, x - s * 0.1, y + s * 0.12, x - s * 0.2, y);
            cairo_close_path(cr);
            fillOutlined(cr, i ? colour("skin3") : colour("skin2"), w * 0.015);
            circlePath(cr, x, y + s * 0.55, s * 0.16);
            fillOutlined(cr, colour("skin1"), w * 0.01);
        }
    });
    for (int mood = 1; mood <= 5; ++mood) {
        buttons.add("mood_" + std::to_string(mood), 90, 90, [mood](cairo_t* cr, double w, double h) {
            circlePath(cr, w / 2, h / 2, w * 0.44);
            // Mood 1 is full heart colour and mood 5 full gold, in quarter steps between. The
            // smile runs from -0.9 to 0.9 in steps of 0.45, and only mood 1 frowns angrily.
            fillOutlined(cr, mix(colour("heart"), colour("gold"), (mood - 1) / 4.0), w * 0.04);
            Face f;
            f.smile = -0.9 + (mood - 1) * 0.45;
            f.angry = mood == 1;
            face(cr, w / 2, h / 2, w * 0.7, f);
        });
    }
    // Points right: the dialogs stand it right of what it steps and turn a copy for the left.
    buttons.add("pressArraw", 80, 100, [](cairo_t* cr, double w, double h) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.95, h / 2);
        cairo_line_to(cr, w * 0.5, h * 0.15);
        cairo_line_to(cr, w * 0.5, h * 0.35);
        cairo_line_to(cr, w * 0.05, h * 0.35);
        cairo_line_to(cr, w * 0.05, h * 0.65);
        cairo_line_to(cr, w * 0.5, h * 0.65);
        cairo_line_to(cr, w * 0.5, h * 0.85);
        cairo_close_path(cr);
        fillOutlined(cr, colour("green"), w * 0.05);
    });
    out.push_back(std::move(buttons));

    SheetRecipe grad = makeSheet("MenuButtonsGrad");
    // Nine-slice pictures: corners stay, the middle stretches, so they are drawn plain.
    grad.add("alertDialog", 240, 200, [](cairo_t* cr, double w, double h) {
        // A shadow copy offset 2 right and 4 down, then the panel itself.
        roundRect(cr, 6, 8, w - 12, h - 12, 36);
        setColour(cr, colour("outline"), 0.3);
        cairo_fill(cr);
        roundRect(cr, 4, 4, w - 12, h - 12, 36);
        fillVertical(cr, 0, colour("panel"), h, colour("panelDark"), true);
        setColour(cr, colour("outline"));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    });
    grad.add("greenBut", 160, 64, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 3, 3, w - 6, h - 6, h * 0.4);
        fillVertical(cr, 0, lighter(colour("green"), 0.25), h, colour("greenDark"), true);
        setColour(cr, colour("outline"));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    grad.add("greyBut", 160, 64, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 3, 3, w - 6, h - 6, h * 0.4);
        fillVertical(cr, 0, lighter(colour("grey"), 0.25), h, colour("greyDark"), true);
        setColour(cr, colour("outline"));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    out.push_back(std::move(grad));

    SheetRecipe select = makeSheet("Select");
    // The level selection only stretches the night sky across, so it is drawn screen-high.
    select.add("space", 512, 768, [](cairo_t* cr, double w, double h) {
        sky(cr, w, h, colour("night"), colour("nightLow"));
        // 180 stars of radius 0.6 to 2.0 and opacity 0.5 to 1, each taken from hash01 of its
        // index.
        for (int i = 0; i < 180; ++i) {
            circlePath(cr, w * hash01(i, 11), h * hash01(i, 12), 0.6 + 1.4 * hash01(i, 13));
            setColour(cr, colour("white"), 0.5 + 0.5 * hash01(i, 14));
            cairo_fill(cr);
        }
    });
    // Large enough to stand round the level buttons of the page in front of it, not behind one.
    select.add("moon", 520, 520, [](cairo_t* cr, double w, double h) {
        circlePath(cr, w / 2, h / 2, w * 0.45);
        fillOutlined(cr, colour("skyLow"), w * 0.02, colour("stoneLight"));
        // Five craters, kept within the middle 0.3 to 0.7 of the disk's box.
        for (int i = 0; i < 5; ++i) {
            circlePath(cr, w * (0.3 + 0.4 * hash01(i, 21)), h * (0.3 + 0.4 * hash01(i, 22)),
                       w * (0.04 + 0.05 * hash01(i, 23)));
            setColour(cr, colour("stoneLight"));
            cairo_fill(cr);
        }
    });
    select.add("factory", 512, 200, [](cairo_t* cr, double w, double h) {
        setColour(cr, colour("factory"));
        // Six blocks, each w / 6 plus one unit wide so neighbours overlap and no gap shows; their
        // heights alternate between 0.35 h and 0.45 h. Each block gets a chimney and a lit window,
        // and the colour is set back to factory after the window.
        for (int i = 0; i < 6; ++i) {
            double x = w * i / 6.0;
            cairo_rectangle(cr, x, h * (0.35 + 0.1 * (i % 2)), w / 6.0 + 1, h);
            cairo_fill(cr);
            cairo_rectangle(cr, x + w * 0.03, h * 0.1, w * 0.025, h * 0.3);
            cairo_fill(cr);
            setColour(cr, colour("gold"), 0.8);
            cairo_rectangle(cr, x + w * 0.06, h * 0.6, w * 0.03, h * 0.1);
            cairo_fill(cr);
            setColour(cr, colour("factory"));
        }
    });
    for (int i = 0; i < 3; ++i) {
        // The left trees are 420, 380 and 340 high, the right ones 400, 370 and 340, each frame
        // 0.8 as wide as it is high. The crown spans 0.76 of the height, so it fits.
        const double lh = 420 - 40 * i, rh = 400 - 30 * i;
        select.add("treeL" + std::to_string(i), lh * 0.8, lh, [i](cairo_t* cr, double w, double h) {
            tree(cr, w / 2, h, h, mix(colour("greenDark"), colour("grass"), i * 0.3));
        });
        select.add("treeR" + std::to_string(i), rh * 0.8, rh, [i](cairo_t* cr, double w, double h) {
            tree(cr, w / 2, h, h, mix(colour("grassDark"), colour("grass"), i * 0.25));
        });
    }
    select.add("grass", 512, 90, [](cairo_t* cr, double w, double h) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        // 81 points alternating between 0.1 h and 0.45 h form the blade tips.
        for (int i = 0; i <= 80; ++i) cairo_line_to(cr, w * i / 80.0, i % 2 ? h * 0.1 : h * 0.45);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        fillVertical(cr, 0, colour("grass"), h, colour("grassDark"));
    });
    select.add("bush", 300, 120, [](cairo_t* cr, double w, double h) {
        // Five circles of radius 0.4 h spread from 0.15 w to 0.85 w, every other one raised by
        // 0.15 h.
        for (int i = 0; i < 5; ++i)
            circlePath(cr, w * (0.15 + 0.175 * i), h * (0.6 - 0.15 * (i % 2)), h * 0.4);
        setColour(cr, colour("grassDark"));
        cairo_fill(cr);
    });
    select.add("menuBack5", 256, 256, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        setColour(cr, colour("cave"));
        cairo_fill(cr);
        // The page lays the tiles edge to edge: a spot that leaves one side comes back at the
        // other, so no seam shows between them.
        for (int i = 0; i < 12; ++i) {
            // Nine copies of each spot, shifted by a whole tile in each direction.
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    circlePath(cr, w * (hash01(i, 31) + dx), h * (hash01(i, 32) + dy),
                               w * (0.05 + 0.08 * hash01(i, 33)));
                    setColour(cr, colour("caveDark"), 0.6);
                    cairo_fill(cr);
                }
            }
        }
    });
    select.add("circleGrad", 256, 256, [](cairo_t* cr, double w, double h) {
        // A warm glow whose opacity falls from 0.9 at the centre to 0 at half the width, so the
        // corners stay clear.
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.6, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.6, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    select.add("menuBackStone", 300, 160,
               [](cairo_t* cr, double w, double h) { stone(cr, 4, 4, w - 8, h - 8, 3); });
    select.add("menuSkull", 90, 90, [](cairo_t* cr, double w, double h) {
        circlePath(cr, w / 2, h * 0.42, w * 0.36);
        cairo_rectangle(cr, w * 0.3, h * 0.55, w * 0.4, h * 0.35);
        fillOutlined(cr, colour("stoneLight"), w * 0.04);
        circlePath(cr, w * 0.36, h * 0.45, w * 0.1);
        circlePath(cr, w * 0.64, h * 0.45, w * 0.1);
        setColour(cr, colour("outline"));
        cairo_fill(cr);
    });
    select.add("menuGround", 512, 120, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, h * 0.2, w, h * 0.8);
        // An earth band from 0.2 h down, sprinkled with 20 dark stones between 0.3 h and 0.9 h.
        fillVertical(cr, h * 0.2, colour("earth"), h, colour("earthDark"));
        for (int i = 0; i < 20; ++i) {
            circlePath(cr, w * hash01(i, 41), h * (0.3 + 0.6 * hash01(i, 42)), h * 0.06);
            setColour(cr, colour("stoneDark"), 0.6);
            cairo_fill(cr);
        }
    });
    select.add("menuChain", 40, 240, [](cairo_t* cr, double w, double h) {
        for (int i = 0; i < 6; ++i) {
            cairo_save(cr);
            // Six links, every other one squeezed to half width, so the chain alternates between
            // flat and edge-on. The link path is built under the scale but stroked after
            // cairo_restore, so its 0.12 w line width is not squeezed.
            cairo_translate(cr, w / 2, h * (i + 0.5) / 6);
            cairo_scale(cr, i % 2 ? 0.5 : 1.0, 1.0);
            roundRect(cr, -w * 0.35, -h / 10.0, w * 0.7, h / 5.0, w * 0.3);
            cairo_restore(cr);
            setColour(cr, colour("metalDark"));
            cairo_set_line_width(cr, w * 0.12);
            cairo_stroke(cr);
        }
    });
    for (int k = 0; k < 2; ++k) {
        // k 1 gives menuSpiderNetA, hung from the top right corner with spokes from π/2 to π. k 0
        // gives menuSpiderNetB, hung from the top left with spokes from 0 to π/2.
        select.add(k ? "menuSpiderNetA" : "menuSpiderNetB", 220, 220, [k](cairo_t* cr, double w, double h) {
            setColour(cr, colour("white"), 0.75);
            cairo_set_line_width(cr, 1.5);
            const double cx = k ? w : 0, cy = 0;
            for (int i = 0; i <= 6; ++i) {
                double a = (k ? kPi / 2 : 0) + i * (kPi / 2) / 6;
                cairo_move_to(cr, cx, cy);
                // The two sign factors cancel, so each spoke ends at w * cos(a) across; for the A
                // net that points left, because cos is not positive there.
                cairo_line_to(cr, cx + std::cos(a) * w * (k ? -1 : 1) * (k ? -1 : 1), cy + std::sin(a) * h);
            }
            cairo_stroke(cr);
            // Five rings at r / 5.5 of the frame, each a seven-point polyline across the spokes.
            for (int r = 1; r <= 5; ++r) {
                cairo_new_path(cr);
                for (int i = 0; i <= 6; ++i) {
                    double a = (k ? kPi / 2 : 0) + i * (kPi / 2) / 6;
                    cairo_line_to(cr, cx + std::cos(a) * w * r / 5.5, cy + std::sin(a) * h * r / 5.5);
                }
                cairo_stroke(cr);
            }
        });
    }
    select.add("tee0", 24, 24, [](cairo_t* cr, double w, double h) {
        // tee0 is a white dot with a grey rim; tee1, drawn just after it, is a slightly larger dot
        // in the button colour.
        circlePath(cr, w / 2, h / 2, w * 0.35);
        fillOutlined(cr, colour("white"), w * 0.08, colour("greyDark"));
    });
    select.add("tee1", 28, 28, [](cairo_t* cr, double w, double h) {
        circlePath(cr, w / 2, h / 2, w * 0.4);
        fillOutlined(cr, colour("button"), w * 0.08);
    });
    for (int k = 1; k <= 2; ++k) {
        // levBtn1 uses the panel colours; levBtn2 uses the button colours, with its face dropped
        // by 0.03 h towards the shadow.
        select.add("levBtn" + std::to_string(k), 130, 130, [k](cairo_t* cr, double w, double h) {
            roundRect(cr, w * 0.06, h * 0.08, w * 0.88, h * 0.88, w * 0.2);
            setColour(cr, colour("outline"), 0.35);
            cairo_fill(cr);
            roundRect(cr, w * 0.05, h * 0.04 + (k == 2 ? h * 0.03 : 0), w * 0.88, h * 0.86, w * 0.2);
            fillVertical(cr, 0, k == 1 ? colour("panel") : colour("button"), h,
                         k == 1 ? colour("panelDark") : colour("buttonDark"), true);
            setColour(cr, colour("outline"));
            cairo_set_line_width(cr, w * 0.04);
            cairo_stroke(cr);
        });
    }
    for (int k = 1; k <= 3; ++k) {
        // Kinds 1 to 3 give bronze, silver and gold medal and watch frames.
        select.add(numbered("medal", k), 48, 60,
                   [k](cairo_t* cr, double w, double h) { drawMedal(cr, w, h, k); });
        select.add(numbered("watch", k), 52, 60,
                   [k](cairo_t* cr, double w, double h) { drawWatch(cr, w, h, k); });
    }
    select.add("timeCup", 90, 90, [](cairo_t* cr, double w, double h) {
        cup(cr, w, h, colour("silver"), colour("silverDark"));
        // The translate moves the origin so that a gold watch at 0.4 of the frame size lands on
        // the cup's bowl at (0.3 w, 0.12 h).
        cairo_translate(cr, w * 0.3, h * 0.12);
        drawWatch(cr, w * 0.4, h * 0.4, 3);
    });
    out.push_back(std::move(select));
}

}  // namespace kxart
