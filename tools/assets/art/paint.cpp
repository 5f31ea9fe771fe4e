/*
 * Draws cartoon art with cairo. Colour helpers turn palette names or packed 0xRRGGBB integers into
 * Rgb channels in 0..1. Path builders (rounded rectangles, circles, stars) add sub-paths to the
 * current path, and fill helpers then paint whatever path is pending. So each painter (face, wood,
 * stone, metal, water) builds a path and then fills or strokes it, and that step consumes the
 * path. Grain and speckle placement comes from hash01, which is deterministic, so the same seed
 * gives the same texture.
 */
#include "tools/assets/art/paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "tools/assets/art/palette.h"

namespace kxart {

// Appends an underscore and n zero-padded to four digits, e.g. prefix "tile" and n 7 give
// "tile_0007". Larger values print all their digits.
std::string numbered(const std::string& prefix, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "_%04d", n);
    return prefix + buf;
}

Rgb hex(std::uint32_t rgb) {
    // Unpacks 0xRRGGBB into channels scaled to 0..1, e.g. 0xFF8000 gives r 1.0, g 128/255 ≈ 0.502
    // and b 0. Bits above the low 24 are ignored.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

Rgb colour(const std::string& name) {
    const auto& table = paletteTable();
    auto it = table.find(name);
    // A name missing from the palette table yields magenta rather than failing, so a misspelt name
    // shows up as a vivid colour.
    return it == table.end() ? hex(0xFF00FF) : hex(it->second);
}

Rgb mix(Rgb a, Rgb b, double t) {
    // Per-channel linear interpolation: t 0 returns a and t 1 returns b. t outside 0..1
    // extrapolates without clamping.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb darker(Rgb c, double amount) {
    // amount is the fraction moved toward black, so 0.25 leaves each channel at 75 percent.
    return mix(c, Rgb{0, 0, 0}, amount);
}
Rgb lighter(Rgb c, double amount) {
    return mix(c, Rgb{1, 1, 1}, amount);
}

void setColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Clamps the radius so opposite corners never overlap; a 10 by 4 box with r 5 uses r 2, giving
    // fully round ends.
    r = std::min({r, w / 2, h / 2});
    // A new sub-path stops the first arc from being joined by a line to wherever the current path
    // ended.
    cairo_new_sub_path(cr);
    // Corners go clockwise in cairo's y-down space: top-right, bottom-right, bottom-left,
    // top-left. cairo_arc adds the straight edge from each arc's end to the next arc's start.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

// Fills the pending path, then strokes that same path, because fill_preserve keeps it. The outline
// is centred on the edge, so half the line width covers the fill.
void fillOutlined(cairo_t* cr, Rgb fill, double lineWidth, Rgb line) {
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lineWidth);
    setColour(cr, line);
    cairo_stroke(cr);
}

void fillOutlined(cairo_t* cr, Rgb fill, double lineWidth) {
    fillOutlined(cr, fill, lineWidth, colour("outline"));
}

void fillVertical(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, bool preserve) {
    // The gradient varies along y only, from y0 to y1.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    // preserve keeps the path for a following stroke, as metal needs.
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Emits 2*points vertices kPi/points apart, alternating outer and inner radius. With turn 0 the
// first tip points straight up, since -kPi/2 is up in y-down space.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = turn - kPi / 2 + i * kPi / points;
        double r = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb c, bool bold) {
    // save and restore keep the font and source changes local to this call.
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Centres the ink box rather than the origin on (cx, cy): a box 40 wide with x_bearing 1
    // starts at cx - 21.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    setColour(cr, c);
    cairo_show_text(cr, s.c_str());
    cairo_restore(cr);
}

// Draws two eyes, mirrored by side -1 and +1, then optional brows, then the mouth; every size
// scales with width. An open value at or below 0.05 draws a closed-lid curve instead of an eye.
void face(cairo_t* cr, double cx, double cy, double width, const Face& f) {
    const Rgb ink = colour("outline");
    const double eyeR = width * (f.scared ? 0.2 : 0.17);
    const double eyeDx = width * 0.24;
    const double eyeY = cy - width * 0.12;
    cairo_set_line_width(cr, width * 0.05);
    for (int side = -1; side <= 1; side += 2) {
        double ex = cx + side * eyeDx;
        if (f.open > 0.05) {
            cairo_save(cr);
            cairo_translate(cr, ex, eyeY);
            // Squashes the eye vertically by open, with a floor of 0.08. Restoring before
            // fillOutlined keeps the squashed path but draws the outline at even width.
            cairo_scale(cr, 1, std::max(0.08, f.open));
            circlePath(cr, 0, 0, eyeR);
            cairo_restore(cr);
            fillOutlined(cr, colour("white"), width * 0.04, ink);
            if (f.dizzy) {
                cairo_save(cr);
                cairo_translate(cr, ex, eyeY);
                cairo_rotate(cr, f.dizzyTurn * side);
                cairo_new_path(cr);
                // 41 points whose angle grows 0.45 rad per step, about three turns, while the
                // radius grows linearly to 0.8 of the eye radius.
                for (int i = 0; i <= 40; ++i) {
                    double a = i * 0.45, r = eyeR * 0.8 * i / 40.0;
                    cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
                }
                setColour(cr, ink);
                cairo_set_line_width(cr, width * 0.03);
                cairo_stroke(cr);
                cairo_restore(cr);
            } else {
                // The pupil is smaller when scared and shrinks as the lid closes: open 0.5 gives a
                // factor of 0.8. A lookX of 1 moves it 80 percent of the gap between pupil and
                // rim. The vertical shift is scaled by open so the pupil stays inside the squashed
                // eye.
                double pr = eyeR * (f.scared ? 0.3 : 0.5) * std::min(1.0, f.open + 0.3);
                double px = ex + f.lookX * (eyeR - pr) * 0.8;
                double py = eyeY + f.lookY * (eyeR - pr) * 0.8 * f.open;
                circlePath(cr, px, py, pr);
                setColour(cr, ink);
                cairo_fill(cr);
                // The highlight sits up and to the left of the pupil centre.
                circlePath(cr, px - pr * 0.35, py - pr * 0.35, pr * 0.3);
                setColour(cr, colour("white"));
                cairo_fill(cr);
            }
        } else {
            // Closed lid: a curved line.
            cairo_new_path(cr);
            cairo_move_to(cr, ex - eyeR, eyeY);
            cairo_curve_to(cr, ex - eyeR / 2, eyeY + eyeR * 0.6, ex + eyeR / 2, eyeY + eyeR * 0.6, ex + eyeR,
                           eyeY);
            setColour(cr, ink);
            cairo_stroke(cr);
        }
        if (f.angry) {
            cairo_new_path(cr);
            // Inner ends low: a frown, not a worry.
            cairo_move_to(cr, ex - side * eyeR * 1.2, eyeY - eyeR * 0.9);
            cairo_line_to(cr, ex + side * eyeR * 1.1, eyeY - eyeR * 1.6);
            setColour(cr, ink);
            cairo_set_line_width(cr, width * 0.07);
            cairo_stroke(cr);
        }
    }
    // Mouth: a curve whose bend follows the smile; wide open for teeth.
    const double my = cy + width * 0.2, mw = width * 0.28;
    cairo_new_path(cr);
    if (f.teeth) {
        roundRect(cr, cx - mw, my - width * 0.06, 2 * mw, width * 0.14, width * 0.04);
        fillOutlined(cr, colour("white"), width * 0.04, ink);
        // Three dividers split the mouth box into four teeth.
        for (int i = 1; i < 4; ++i) {
            double x = cx - mw + 2 * mw * i / 4;
            cairo_move_to(cr, x, my - width * 0.06);
            cairo_line_to(cr, x, my + width * 0.08);
        }
        cairo_set_line_width(cr, width * 0.025);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, cx - mw, my);
        // smile offsets the control points: positive bends down into a smile in y-down space,
        // negative into a frown, and zero gives a straight line.
        cairo_curve_to(cr, cx - mw / 2, my + f.smile * width * 0.2, cx + mw / 2, my + f.smile * width * 0.2,
                       cx + mw, my);
        setColour(cr, ink);
        cairo_set_line_width(cr, width * 0.05);
        cairo_stroke(cr);
    }
}

double hash01(int a, int b) {
    // Mixes both inputs with multiply and xor-shift steps that wrap in 32-bit unsigned arithmetic.
    // The low 24 bits are divided by 2^24, so the result lies in [0, 1).
    std::uint32_t h =
        static_cast<std::uint32_t>(a) * 2654435761u ^ (static_cast<std::uint32_t>(b) + 0x9e3779b9u);
    h ^= h >> 15;
    h *= 0x2c1b3c6dU;
    h ^= h >> 12;
    h *= 0x297a2d39U;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

void wood(cairo_t* cr, double x, double y, double w, double h, double seed) {
    // The board shape is built again for the clip because the stroke in fillOutlined consumed the
    // first one. The clip keeps grain and highlight inside the board.
    roundRect(cr, x, y, w, h, std::min(w, h) * 0.15);
    fillOutlined(cr, colour("wood"), std::max(1.0, std::min(w, h) * 0.06), colour("woodDark"));
    cairo_save(cr);
    roundRect(cr, x, y, w, h, std::min(w, h) * 0.15);
    cairo_clip(cr);
    setColour(cr, colour("woodDark"), 0.55);
    cairo_set_line_width(cr, std::max(0.8, std::min(w, h) * 0.03));
    // Grain runs along the longer side.
    bool horizontal = w >= h;
    int lines = 3;
    for (int i = 1; i <= lines; ++i) {
        double t = i / (lines + 1.0);
        // wobble lies in -0.05..0.05 and shifts each line from t 0.25, 0.5 or 0.75. seed*7 is
        // truncated, so seeds closer than about 1/7 can give identical grain.
        double wobble = (hash01(static_cast<int>(seed * 7) + i, 3) - 0.5) * 0.1;
        cairo_new_path(cr);
        if (horizontal) {
            double yy = y + h * (t + wobble);
            cairo_move_to(cr, x + w * 0.05, yy);
            cairo_curve_to(cr, x + w * 0.35, yy - h * 0.08, x + w * 0.65, yy + h * 0.08, x + w * 0.95, yy);
        } else {
            double xx = x + w * (t + wobble);
            cairo_move_to(cr, xx, y + h * 0.05);
            cairo_curve_to(cr, xx - w * 0.08, y + h * 0.35, xx + w * 0.08, y + h * 0.65, xx, y + h * 0.95);
        }
        cairo_stroke(cr);
    }
    setColour(cr, colour("woodLight"), 0.5);
    // Highlight band on the top or left 18 percent.
    if (horizontal)
        cairo_rectangle(cr, x, y, w, h * 0.18);
    else
        cairo_rectangle(cr, x, y, w * 0.18, h);
    cairo_fill(cr);
    cairo_restore(cr);
}

void stone(cairo_t* cr, double x, double y, double w, double h, double seed) {
    roundRect(cr, x, y, w, h, std::min(w, h) * 0.2);
    fillOutlined(cr, colour("stone"), std::max(1.0, std::min(w, h) * 0.05), colour("stoneDark"));
    cairo_save(cr);
    roundRect(cr, x, y, w, h, std::min(w, h) * 0.2);
    cairo_clip(cr);
    // Twice the aspect ratio, at least 2, capped at 40 by the loop: a 60 by 20 stone gets
    // 1200/400*2 = 6 speckles.
    int n = std::max(2, static_cast<int>(w * h / (std::min(w, h) * std::min(w, h)) * 2));
    for (int i = 0; i < std::min(n, 40); ++i) {
        double px = x + w * hash01(static_cast<int>(seed * 13) + i, 1);
        double py = y + h * hash01(static_cast<int>(seed * 13) + i, 2);
        // The size hash ignores seed, so speckle sizes repeat across stones while positions vary.
        double r = std::min(w, h) * (0.08 + 0.1 * hash01(i, 5));
        circlePath(cr, px, py, r);
        setColour(cr, i % 2 ? colour("stoneLight") : colour("stoneDark"), 0.45);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void metal(cairo_t* cr, double x, double y, double w, double h) {
    roundRect(cr, x, y, w, h, std::min(w, h) * 0.12);
    fillVertical(cr, y, colour("metalLight"), y + h, colour("metal"), true);
    setColour(cr, colour("metalDark"));
    cairo_set_line_width(cr, std::max(1.0, std::min(w, h) * 0.06));
    cairo_stroke(cr);
    double r = std::min(w, h) * 0.08;
    for (double fx : {0.12, 0.88}) {
        for (double fy : {0.25, 0.75}) {
            // When the plate is near square (neither side 1.5 times the other), the lower rivets
            // are skipped, leaving two at the top. Elongated plates get four.
            if (w < h * 1.5 && fy > 0.5 && h < w * 1.5) continue;
            circlePath(cr, x + w * fx, y + h * fy, r);
            setColour(cr, colour("metalDark"));
            cairo_fill(cr);
        }
    }
}

void water(cairo_t* cr, double x, double y, double w, double h, double phase) {
    cairo_new_path(cr);
    // Amplitude is 8 percent of height, capped at 6. There are three waves across the width, and a
    // phase of 1 shifts them one full cycle.
    double amp = std::min(h * 0.08, 6.0);
    cairo_move_to(cr, x, y + h);
    cairo_line_to(cr, x, y + amp);
    for (int i = 0; i <= 32; ++i) {
        double t = i / 32.0;
        cairo_line_to(cr, x + w * t, y + amp + amp * std::sin(2 * kPi * (t * 3 + phase)));
    }
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    Rgb a = colour("water"), b = colour("waterDeep");
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, 0.9);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // A light crest line.
    cairo_new_path(cr);
    // Resamples the same 33 wave points because the fill consumed the path. The first line_to on
    // an empty path acts as a move.
    for (int i = 0; i <= 32; ++i) {
        double t = i / 32.0;
        cairo_line_to(cr, x + w * t, y + amp + amp * std::sin(2 * kPi * (t * 3 + phase)));
    }
    setColour(cr, colour("white"), 0.7);
    cairo_set_line_width(cr, std::max(1.0, amp * 0.5));
    cairo_stroke(cr);
}

}  // namespace kxart
