// The ball in its eight skins, the HUD and achievements, the enemy boxes and the five bosses:
// the sheets Player_01-Player_08, Level, LevelGrad, Achievements, RollBox, TaranBox, NinjaBox,
// AlienBox, BombBox, BoomBox and Boss_1-Boss_5.
#include <cmath>
#include <cstdio>

#include "tools/assets/art/paint.h"
#include "tools/assets/art/recipes.h"

namespace kxart {
namespace {

// Each skin's ground colour: what its name says it is (ball 1 the game's own yellow ball,
// 2 Football, 3 Tennis Ball, 4 Beach Ball, 5 Disco Ball, 6 Pumpkin, 7 Planet, 8 Golden Ball);
// 0 is the plain red ball of the title screen.
Rgb skinColour(int skin) {
    // Skin 1 and any number outside 0 to 8 fall to the default; skins 2 and 4 share a white ground
    // and differ only in what skinPattern draws over it.
    switch (skin) {
        case 0:
            return colour("skin2");
        case 2:
            return colour("white");
        case 3:
            return hex(0xcfe03a);
        case 4:
            return colour("white");
        case 5:
            return colour("silver");
        case 6:
            return hex(0xf08a24);
        case 7:
            return colour("water");
        case 8:
            return colour("gold");
        default:
            return colour("skin1");
    }
}

// A regular polygon path.
void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double turn) {
    // Vertices are spaced 2π/sides apart starting at angle `turn`; the first one opens a new
    // subpath and the rest join it. With sides 5 and turn -π/2 the first vertex points straight
    // up, since cairo's y grows downward, and the others follow every 72°.
    for (int i = 0; i < sides; ++i) {
        const double a = turn + i * 2 * kPi / sides;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// What makes each skin the thing it is named after, drawn over its ground colour.
void skinPattern(cairo_t* cr, double cx, double cy, double r, int skin) {
    // The clip keeps patterns that reach past the ball inside its circle, such as beach-ball
    // wedges drawn out to 3r and football pentagons poking over the rim. The save also covers the
    // source and line width each case sets, so the caller's state comes back at the final restore.
    cairo_save(cr);
    circlePath(cr, cx, cy, r);
    cairo_clip(cr);
    switch (skin) {
        case 2: {  // Football: black pentagons joined by seams
            setColour(cr, colour("black"));
            // The centre pentagon, 0.3r across its corners, points up.
            polygonPath(cr, cx, cy, r * 0.3, 5, -kPi / 2);
            cairo_fill(cr);
            cairo_set_line_width(cr, r * 0.05);
            for (int i = 0; i < 5; ++i) {
                const double a = -kPi / 2 + i * 2 * kPi / 5;
                const double px = cx + r * 0.92 * std::cos(a), py = cy + r * 0.92 * std::sin(a);
                // Outer pentagons sit 0.92r out, each turned by a + π so one corner points at the
                // centre. That corner lies at 0.92r − 0.27r = 0.65r, which is where the seam from
                // the centre pentagon ends, and the rest of each pentagon runs past the rim and is
                // clipped.
                polygonPath(cr, px, py, r * 0.27, 5, a + kPi);
                cairo_fill(cr);
                cairo_move_to(cr, cx + r * 0.3 * std::cos(a), cy + r * 0.3 * std::sin(a));
                cairo_line_to(cr, cx + r * 0.66 * std::cos(a), cy + r * 0.66 * std::sin(a));
                cairo_stroke(cr);
            }
            break;
        }
        case 3:  // Tennis Ball: two white seams curving round the felt
            setColour(cr, colour("white"));
            cairo_set_line_width(cr, r * 0.1);
            // Each seam is an arc of radius 0.95r centred 1.25r outside the ball, so only its
            // inner 0.3r bulges onto the felt; it spans ±π/2.2, about ±82°.
            cairo_arc(cr, cx - r * 1.25, cy, r * 0.95, -kPi / 2.2, kPi / 2.2);
            cairo_stroke(cr);
            cairo_arc(cr, cx + r * 1.25, cy, r * 0.95, kPi - kPi / 2.2, kPi + kPi / 2.2);
            cairo_stroke(cr);
            break;
        case 4: {  // Beach Ball: coloured panels meeting at the pole
            const Rgb panels[] = {colour("laser"), colour("gold"),  colour("waterDeep"),
                                  colour("white"), colour("green"), colour("white")};
            // The pole sits up and to the left of centre. The wedges reach 3r, far past the
            // farthest rim point from the pole (about 1.39r), so together they cover the whole
            // clipped disc.
            const double px = cx - r * 0.25, py = cy - r * 0.3;
            for (int i = 0; i < 6; ++i) {
                const double a0 = i * 2 * kPi / 6, a1 = (i + 1) * 2 * kPi / 6;
                cairo_move_to(cr, px, py);
                cairo_line_to(cr, px + 3 * r * std::cos(a0), py + 3 * r * std::sin(a0));
                cairo_line_to(cr, px + 3 * r * std::cos(a1), py + 3 * r * std::sin(a1));
                cairo_close_path(cr);
                setColour(cr, panels[i]);
                cairo_fill(cr);
            }
            // A white cap hides the point where the six wedges meet.
            circlePath(cr, px, py, r * 0.12);
            setColour(cr, colour("white"));
            cairo_fill(cr);
            break;
        }
        case 5: {  // Disco Ball: a grid of mirror tiles, some catching the light
            // A 7 by 7 grid of tiles, each 2r/7 wide, covers the ball's bounding square, and the
            // clip trims the corner tiles. Each tile is inset 6% and drawn 88% wide, so gaps show
            // between tiles.
            const int n = 7;
            const double tile = 2 * r / n;
            for (int row = 0; row < n; ++row) {
                for (int col = 0; col < n; ++col) {
                    const double shade = hash01(row * 11 + col, 5);
                    // Above 0.8 a tile is white, above 0.45 light metal, otherwise dark silver.
                    const Rgb c = shade > 0.8    ? colour("white")
                                  : shade > 0.45 ? colour("metalLight")
                                                 : colour("silverDark");
                    cairo_rectangle(cr, cx - r + col * tile + tile * 0.06, cy - r + row * tile + tile * 0.06,
                                    tile * 0.88, tile * 0.88);
                    setColour(cr, c);
                    cairo_fill(cr);
                }
            }
            setColour(cr, colour("white"));
            star(cr, cx + r * 0.45, cy - r * 0.5, r * 0.28, r * 0.06, 4);
            cairo_fill(cr);
            break;
        }
        case 6:  // Pumpkin: ribs and a green stalk
            // The rib colour is the pumpkin's own ground from skinColour(6), darkened.
            setColour(cr, darker(skinColour(6), 0.25));
            cairo_set_line_width(cr, r * 0.07);
            // The horizontal scale depends only on |i|, so the five ellipses come out 0.65r,
            // 0.45r, 0.25r, 0.45r and 0.65r wide.
            for (int i = -2; i <= 2; ++i) {
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_scale(cr, 0.25 + 0.2 * std::abs(i), 1.0);
                cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
                // The matrix is restored before stroking because cairo strokes with the transform
                // in force at stroke time; stroking under the squeezed scale would also squeeze
                // the line width.
                cairo_restore(cr);
                cairo_stroke(cr);
            }
            // The stalk runs from 1.05r to 0.75r above centre, so the clip cuts off its top part
            // above the rim.
            cairo_rectangle(cr, cx - r * 0.09, cy - r * 1.05, r * 0.18, r * 0.3);
            setColour(cr, colour("greenDark"));
            cairo_fill(cr);
            break;
        case 7:  // Planet: green land on a blue sea, white clouds
            setColour(cr, colour("green"));
            // Each landmass is a closed blob of two Bézier curves, with the second curve ending
            // where the first began.
            cairo_move_to(cr, cx - r * 0.9, cy - r * 0.3);
            cairo_curve_to(cr, cx - r * 0.5, cy - r * 0.8, cx - r * 0.1, cy - r * 0.5, cx - r * 0.2,
                           cy - r * 0.1);
            cairo_curve_to(cr, cx - r * 0.3, cy + r * 0.3, cx - r * 0.7, cy + r * 0.4, cx - r * 0.9,
                           cy - r * 0.3);
            cairo_fill(cr);
            cairo_move_to(cr, cx + r * 0.2, cy + r * 0.2);
            cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.1, cx + r * 1.0, cy + r * 0.2, cx + r * 0.8,
                           cy + r * 0.6);
            cairo_curve_to(cr, cx + r * 0.6, cy + r * 0.9, cx + r * 0.2, cy + r * 0.7, cx + r * 0.2,
                           cy + r * 0.2);
            cairo_fill(cr);
            setColour(cr, colour("white"), 0.85);
            cairo_set_line_width(cr, r * 0.08);
            cairo_move_to(cr, cx - r * 0.6, cy + r * 0.75);
            cairo_line_to(cr, cx - r * 0.1, cy + r * 0.75);
            cairo_move_to(cr, cx + r * 0.1, cy - r * 0.7);
            cairo_line_to(cr, cx + r * 0.55, cy - r * 0.7);
            cairo_stroke(cr);
            break;
        case 8:  // Golden Ball: a bright sheen and a star
            // The sheen ellipse is built under a shifted, rotated and flattened matrix. The path
            // is already fixed in device space, so restoring before the fill leaves its shape
            // unchanged.
            setColour(cr, colour("white"), 0.55);
            cairo_save(cr);
            cairo_translate(cr, cx - r * 0.4, cy - r * 0.45);
            cairo_rotate(cr, -0.6);
            cairo_scale(cr, 1.0, 0.45);
            cairo_arc(cr, 0, 0, r * 0.35, 0, 2 * kPi);
            cairo_restore(cr);
            cairo_fill(cr);
            setColour(cr, colour("goldDark"));
            star(cr, cx + r * 0.55, cy + r * 0.5, r * 0.25, r * 0.1, 5);
            cairo_fill(cr);
            break;
        default:
            break;
    }
    cairo_restore(cr);
}

// The ball's face for one frame number of its animations.
Face ballFace(int n, double* shakeX, double* tears) {
    // Both outputs are zeroed before any return, so frame 1 and any frame not matched below leave
    // them at zero with the default face.
    Face f;
    *shakeX = 0;
    *tears = 0;
    if (n == 1) return f;
    if (n >= 3 && n <= 7) {
        // Over frames 3 to 7 the smile grows by 0.14 a frame: 0.44 at frame 3 and 0.3 + 5 × 0.14 =
        // 1.0 at frame 7.
        f.smile = 0.3 + (n - 2) * 0.14;
    } else if (n == 20) {
        f.smile = 1;
        f.teeth = true;
        f.open = 0.6;
    } else if (n == 40 || n == 41) {
        // Frame 40 is half open at 0.4 and frame 41 closed, a blink pair.
        f.open = n == 40 ? 0.4 : 0.0;
    } else if (n == 45) {
        f.lookY = -1;
        f.smile = -0.3;
        f.scared = true;
    } else if (n >= 90 && n <= 95) {
        // t runs 0 to 1 over frames 90 to 95. At frame 90 the mouth is fully open with smile −0.2
        // and no tears; at frame 95 it is shut with smile −0.8 and tears at full size.
        double t = (n - 90) / 5.0;
        f.open = 1 - t;
        f.smile = -0.2 - 0.6 * t;
        *tears = t;
    } else if (n >= 118 && n <= 123) {
        // Over frames 118 to 123 the gaze drops from 0 to 1, the smile sinks from −0.2 to −1.0 and
        // the mouth half closes.
        double t = (n - 118) / 5.0;
        f.lookY = t;
        f.smile = -0.2 - 0.8 * t;
        f.open = 1 - 0.5 * t;
    } else if (n >= 134 && n <= 142) {
        f.dizzy = true;
        // The dizzy spin turns 0.8 a frame, from 0 at frame 134 to 6.4 at frame 142.
        f.dizzyTurn = (n - 134) * 0.8;
        f.smile = -0.3;
    } else if ((n >= 147 && n <= 150) || (n >= 194 && n <= 196)) {
        f.scared = true;
        f.smile = -0.6;
        // Frames 147 to 150 sweep the gaze −1, −1/3, 1/3, 1 without shaking. Frames 194 to 196
        // look −1, 0, 1 and shake −0.03, 0.03, −0.03 by odd or even frame number.
        f.lookX = n >= 194 ? (n - 195) : (n - 148.5) / 1.5;
        *shakeX = n >= 194 ? (n % 2 ? 0.03 : -0.03) : 0;
    }
    return f;
}

// The ball bursting (die) or shocked (electro); shared frames across skins.
void drawDying(cairo_t* cr, double w, double h, int n) {
    // r is 42% of the smaller side, so a 96 by 96 frame gives r ≈ 40.3.
    double r = std::min(w, h) * 0.42;
    if (n >= 68 && n <= 89) {
        // Frames 68 to 89 make 22 steps, so t goes 0 to 1 in steps of 1/21. Ten shards, 36° apart
        // and offset 0.3 rad, fly out to 1.1r, shrink from 0.4r to 0.16r, spin 3 rad in all, fade
        // to alpha 0.3 and shift from heart colour to gold.
        double t = (n - 68) / 21.0;
        for (int i = 0; i < 10; ++i) {
            double a = i * 2 * kPi / 10 + 0.3;
            double d = r * 1.1 * t;
            double pr = r * 0.4 * (1 - t * 0.6);
            cairo_save(cr);
            cairo_translate(cr, w / 2 + d * std::cos(a), h / 2 + d * std::sin(a));
            cairo_rotate(cr, a + t * 3);
            star(cr, 0, 0, pr, pr * 0.5, 3);
            // Each shard's path is built in its own translated and rotated frame, then restored so
            // the fill and the outline use the caller's matrix; fill_preserve keeps the path for
            // the stroke.
            cairo_restore(cr);
            setColour(cr, mix(colour("heart"), colour("gold"), t), 1 - t * 0.7);
            cairo_fill_preserve(cr);
            setColour(cr, colour("outline"), 1 - t * 0.7);
            cairo_set_line_width(cr, r * 0.05);
            cairo_stroke(cr);
        }
        // The central flash grows from 0.3r to 1.2r while its alpha falls from 0.7 to 0.
        circlePath(cr, w / 2, h / 2, r * (0.3 + 0.9 * t));
        setColour(cr, colour("gold"), 0.7 * (1 - t));
        cairo_fill(cr);
    } else {
        // Every frame outside 68 to 89 lands here; for the frames 201 to 222 built in
        // addHudSheets, t runs 0 to 1. Even frames flash electric, and odd frames turn from grey
        // toward black as t rises.
        double t = (n - 201) / 21.0;
        bool flash = n % 2 == 0;
        circlePath(cr, w / 2, h / 2, r);
        fillOutlined(cr, flash ? colour("electric") : mix(colour("grey"), colour("black"), t), r * 0.08);
        if (flash) {
            // Ribs of the shocked ball.
            setColour(cr, colour("white"));
            cairo_set_line_width(cr, r * 0.08);
            for (int i = -2; i <= 2; ++i) {
                cairo_move_to(cr, w / 2 - r * 0.6, h / 2 + i * r * 0.25);
                cairo_line_to(cr, w / 2 + r * 0.6, h / 2 + i * r * 0.25);
            }
            // One stroke draws all five rib lines.
            cairo_stroke(cr);
        }
        Face f;
        f.dizzy = true;
        f.dizzyTurn = n * 0.7;
        f.smile = -0.5;
        face(cr, w / 2, h / 2, r * 1.4, f);
        setColour(cr, colour("electric"));
        cairo_set_line_width(cr, r * 0.06);
        // Four zigzag sparks, 90° apart, turn 0.5 rad a frame. Each bends through radii 1.0, 1.12,
        // 1.04 and 1.18 r, spread over 0.45 rad.
        for (int i = 0; i < 4; ++i) {
            double a = i * kPi / 2 + n * 0.5;
            cairo_move_to(cr, w / 2 + r * 1.0 * std::cos(a), h / 2 + r * 1.0 * std::sin(a));
            cairo_line_to(cr, w / 2 + r * 1.12 * std::cos(a + 0.15), h / 2 + r * 1.12 * std::sin(a + 0.15));
            cairo_line_to(cr, w / 2 + r * 1.04 * std::cos(a + 0.3), h / 2 + r * 1.04 * std::sin(a + 0.3));
            cairo_line_to(cr, w / 2 + r * 1.18 * std::cos(a + 0.45), h / 2 + r * 1.18 * std::sin(a + 0.45));
        }
        cairo_stroke(cr);
    }
}

// A box enemy: its kind's body and gear, and a face for the frame number.
void drawBox(cairo_t* cr, double w, double h, const std::string& kind, int n) {
    // The frame ranges below do not overlap, so at most one branch sets the face, and frames
    // outside all of them keep the plain face with smile 0.1.
    double s = std::min(w, h);
    double squash = 1, fade = 1;
    Face f;
    f.smile = 0.1;
    Rgb body = colour(kind);
    if (n >= 132 && n <= 146) {
        // Over frames 132 to 146 the box flattens to 40% of its height and fades to 30%: at frame
        // 139, t = 0.5 gives squash 0.7 and fade 0.65.
        double t = (n - 132) / 14.0;
        squash = 1 - 0.6 * t;
        fade = 1 - 0.7 * t;
        f.dizzy = true;
        f.dizzyTurn = t * 6;
        f.smile = -0.6;
    } else if (n >= 39 && n <= 45) {
        // The gaze sweeps −1 to 1 over frames 39 to 45, passing 0 at frame 42; frames 77 to 83
        // sweep it back while looking up.
        f.lookX = -1 + (n - 39) / 3.0;
    } else if (n >= 77 && n <= 83) {
        f.lookX = 1 - (n - 77) / 3.0;
        f.lookY = -0.5;
    } else if (n >= 5 && n <= 38) {
        f.angry = true;
        f.smile = -0.4;
        // Teeth show only on frames divisible by 3.
        f.teeth = n % 3 == 0;
        f.lookX = std::sin(n * 0.7);
    } else if (n >= 123 && n <= 130) {
        // The mouth flaps with |cos|, fully open at frame 123 and nearly shut around frame 126.
        f.open = std::fabs(std::cos((n - 123) * 0.45));
    } else if (n >= 147) {
        f.angry = true;
        f.teeth = true;
        // From frame 147 the body blends 0.1 a frame toward the laser colour: 0.5 at frame 152,
        // which ends BombBox, and 0.8 at frame 155, which ends TaranBox.
        body = mix(body, colour("laser"), (n - 147) / 10.0);
    } else if (n == 106) {
        body = mix(body, colour("water"), 0.4);
        f.scared = true;
        f.lookY = -1;
    } else if (n == 0) {
        f.open = 0.0;
    }
    // The base stays 0.06s above the frame's bottom edge, so squashing lowers the top. For 72 by
    // 72, bh is 60.48 with y0 at 7.2 when unsquashed; at squash 0.4, bh is 24.19 with y0 at 43.49.
    double bh = s * 0.84 * squash;
    double y0 = h - s * 0.06 - bh;
    double x0 = (w - s * 0.84) / 2;
    // Body, gear and face are drawn into one group and painted with the fade alpha once, so
    // overlapping parts fade as a single picture instead of showing through one another.
    cairo_push_group(cr);
    roundRect(cr, x0, y0, s * 0.84, bh, s * 0.1);
    fillOutlined(cr, body, s * 0.04);
    // Planks for the wooden kinds, rivets for the metal ones.
    if (kind == "rollBox" || kind == "taranBox") {
        setColour(cr, darker(body, 0.25));
        cairo_set_line_width(cr, s * 0.03);
        cairo_move_to(cr, x0 + s * 0.06, y0 + bh * 0.2);
        cairo_line_to(cr, x0 + s * 0.78, y0 + bh * 0.2);
        cairo_move_to(cr, x0 + s * 0.06, y0 + bh * 0.85);
        cairo_line_to(cr, x0 + s * 0.78, y0 + bh * 0.85);
        cairo_stroke(cr);
    }
    if (kind == "taranBox") {
        // A helmet with a ram horn.
        cairo_new_path(cr);
        // From π to 2π is the upper half disc in cairo's downward y, so the helmet sits on the box
        // top.
        cairo_arc(cr, w / 2, y0 + bh * 0.08, s * 0.3, kPi, 2 * kPi);
        fillOutlined(cr, colour("metal"), s * 0.03);
        cairo_move_to(cr, w / 2 + s * 0.25, y0);
        cairo_line_to(cr, w / 2 + s * 0.5, y0 - s * 0.02);
        cairo_line_to(cr, w / 2 + s * 0.28, y0 + s * 0.1);
        fillOutlined(cr, colour("metalLight"), s * 0.02);
    } else if (kind == "ninjaBox") {
        cairo_rectangle(cr, x0, y0 + bh * 0.18, s * 0.84, bh * 0.18);
        setColour(cr, colour("laser"));
        cairo_fill(cr);
        cairo_move_to(cr, x0 + s * 0.84, y0 + bh * 0.22);
        // The headband's tail flutters with sin(n), up to 0.05s.
        cairo_line_to(cr, x0 + s * 0.98, y0 + bh * 0.1 + std::sin(n) * s * 0.05);
        cairo_line_to(cr, x0 + s * 0.95, y0 + bh * 0.35);
        setColour(cr, colour("laser"));
        cairo_fill(cr);
    } else if (kind == "alienBox") {
        setColour(cr, colour("outline"));
        cairo_set_line_width(cr, s * 0.03);
        // For each side, the antenna stroke comes first, then its electric tip; the colour is
        // reset afterwards so the next side's stroke is not electric.
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, w / 2 + side * s * 0.15, y0);
            cairo_line_to(cr, w / 2 + side * s * 0.25, y0 - s * 0.1);
            cairo_stroke(cr);
            circlePath(cr, w / 2 + side * s * 0.25, y0 - s * 0.1, s * 0.04);
            setColour(cr, colour("electric"));
            cairo_fill(cr);
            setColour(cr, colour("outline"));
        }
    } else if (kind == "bombBox") {
        setColour(cr, colour("outline"));
        cairo_set_line_width(cr, s * 0.03);
        cairo_move_to(cr, w / 2, y0);
        cairo_curve_to(cr, w / 2 + s * 0.1, y0 - s * 0.1, w / 2 + s * 0.2, y0 - s * 0.02, w / 2 + s * 0.25,
                       y0 - s * 0.08);
        cairo_stroke(cr);
        // Frame 0 is the unlit fuse, which only BombBox asks for; other frames add a spark whose
        // size steps with n % 3.
        if (n != 0) {
            star(cr, w / 2 + s * 0.25, y0 - s * 0.08, s * 0.06 + (n % 3) * s * 0.01, s * 0.025, 6);
            setColour(cr, colour("gold"));
            cairo_fill(cr);
        }
        text(cr, "TNT", w / 2, y0 + bh * 0.85, s * 0.13, colour("laser"));
    } else if (kind == "boomBox") {
        setColour(cr, darker(body, 0.3));
        // Four spikes, 0.21s apart along the top edge, are gathered into one path and filled
        // together.
        for (int i = 0; i < 4; ++i) {
            double x = x0 + s * (0.1 + 0.21 * i);
            cairo_move_to(cr, x, y0);
            cairo_line_to(cr, x + s * 0.06, y0 - s * 0.08);
            cairo_line_to(cr, x + s * 0.12, y0);
        }
        cairo_fill(cr);
    }
    cairo_save(cr);
    // The face sits at 55% of the body's height and is flattened by the same squash as the body.
    cairo_translate(cr, w / 2, y0 + bh * 0.55);
    cairo_scale(cr, 1, squash);
    face(cr, 0, 0, s * 0.62, f);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, fade);
}

// A frame range with both ends included, since every loop over it uses <=.
struct Range {
    int from, to;
};

// prefix serves as the colour key for the body, the gear kind tested in drawBox and the frame
// name, so each prefix must work in all three roles. Every box frame is 72 by 72, and each lambda
// captures prefix and n by value to draw later.
void addBoxSheet(std::vector<SheetRecipe>& out, const std::string& sheetName, const std::string& prefix,
                 std::initializer_list<Range> ranges) {
    SheetRecipe sheet = makeSheet(sheetName);
    for (const Range& r : ranges) {
        for (int n = r.from; n <= r.to; ++n) {
            sheet.add(numbered(prefix, n), 72, 72,
                      [prefix, n](cairo_t* cr, double w, double h) { drawBox(cr, w, h, prefix, n); });
        }
    }
    if (prefix == "alienBox") {
        // AlienBox's sheet also carries 33 lightning frames, 48 by 192.
        for (int n = 1; n <= 33; ++n) {
            sheet.add(numbered("electric", n), 48, 192, [n](cairo_t* cr, double w, double h) {
                setColour(cr, colour("electric"), 0.9);
                cairo_set_line_width(cr, w * 0.12);
                cairo_move_to(cr, w / 2, 0);
                for (int i = 1; i <= 8; ++i)
                    cairo_line_to(cr, w * (0.5 + 0.4 * (hash01(n, i) - 0.5) * 2), h * i / 8.0);
                // The thick electric stroke keeps its path so a thin white core is stroked along
                // the same line.
                cairo_stroke_preserve(cr);
                setColour(cr, colour("white"));
                cairo_set_line_width(cr, w * 0.04);
                cairo_stroke(cr);
            });
        }
    }
    if (prefix == "boomBox") {
        sheet.add("boomThorn", 40, 40, [](cairo_t* cr, double w, double h) {
            cairo_move_to(cr, 0, h);
            cairo_line_to(cr, w / 2, 0);
            cairo_line_to(cr, w, h);
            cairo_close_path(cr);
            fillOutlined(cr, colour("metalLight"), w * 0.05, colour("metalDark"));
        });
    }
    out.push_back(std::move(sheet));
}

// A pining boss's two tears, running down from under its eyes: `size` is the boss's body across,
// `top` where the tears start.
void drawBossTears(cairo_t* cr, double cx, double top, double size, int n) {
    // Both tears get the same length, set by n % 6: 0.05 of the size at 0 up to 0.15 at 5. The two
    // rectangles sit at ±0.17 of the size and are filled together at the end.
    for (int sgn = -1; sgn <= 1; sgn += 2) {
        const double len = size * (0.05 + 0.02 * (n % 6));
        cairo_rectangle(cr, cx + sgn * size * 0.17 - size * 0.03, top, size * 0.06, len);
    }
    setColour(cr, colour("water"), 0.85);
    cairo_fill(cr);
}

// Boss 5 rolls on its body, a regular octagon: its picture is that octagon, filling the frame
// (the outline's outer edge on the body's edge), with horn studs and rivets kept inside it.
void drawRollingBoss(cairo_t* cr, double w, double h, const Face& f, double tint, int n,
                     const std::string& mood) {
    const double s = std::min(w, h);
    const double line = s * 0.035;
    // The stroke is centred on the path, so pulling the apothem in by half the line width puts the
    // outline's outer edge on the frame edge. half = apothem × tan(π/8) is half an octagon side:
    // for s = 180, line is 6.3, apothem 86.85 and half about 35.97.
    const double apothem = s / 2 - line / 2;
    const double half = apothem * std::tan(kPi / 8);
    const double cx = w / 2, cy = h / 2;
    const double corners[8][2] = {{apothem, half},   {half, apothem},   {-half, apothem}, {-apothem, half},
                                  {-apothem, -half}, {-half, -apothem}, {half, -apothem}, {apothem, -half}};
    cairo_new_path(cr);
    // After cairo_new_path the first line_to has no current point, so cairo treats it as a
    // move_to, and the eight corners trace the octagon in order.
    for (const auto& c : corners) cairo_line_to(cr, cx + c[0], cy + c[1]);
    cairo_close_path(cr);
    fillOutlined(cr, mix(colour("boss5"), colour("laser"), tint), line);
    for (const auto& c : corners) {
        // Rivets sit at 80% of each corner's offset, inside the body.
        circlePath(cr, cx + c[0] * 0.8, cy + c[1] * 0.8, s * 0.025);
        setColour(cr, darker(colour("boss5"), 0.45));
        cairo_fill(cr);
    }
    for (int sgn = -1; sgn <= 1; sgn += 2) {
        cairo_move_to(cr, cx + sgn * s * 0.1, cy - s * 0.3);
        cairo_line_to(cr, cx + sgn * s * 0.3, cy - s * 0.38);
        cairo_line_to(cr, cx + sgn * s * 0.24, cy - s * 0.22);
        cairo_close_path(cr);
        fillOutlined(cr, colour("stoneLight"), s * 0.015);
    }
    face(cr, cx, cy + s * 0.08, s * 0.5, f);
    // Tears start at the face's centre, with 0.7s as their spread.
    if (mood == "pine") drawBossTears(cr, cx, cy + s * 0.08, s * 0.7, n);
}

void drawBoss(cairo_t* cr, double w, double h, int boss, const std::string& mood, int n) {
    double s = std::min(w, h);
    Face f;
    double bob = 0, tint = 0;
    // Each mood sets the face, the vertical bob and the laser tint; any other mood string leaves
    // them at their defaults. The base bob and gaze follow sin(nπ/3), one cycle over six frames,
    // matching base frames 1 to 6.
    if (mood == "base") {
        bob = std::sin(n * kPi / 3) * 0.03;
        f.lookX = std::sin(n * kPi / 3) * 0.4;
    } else if (mood == "static") {
        f.lookX = std::cos(n * 0.7);
        f.lookY = std::sin(n * 0.7) * 0.5;
    } else if (mood == "angry") {
        f.angry = true;
        f.teeth = true;
        // Angry bosses pulse between tint 0.1 and 0.4 and jump ±0.02 on alternate frames.
        tint = 0.25 + 0.15 * std::sin(n);
        bob = (n % 2 ? 0.02 : -0.02);
    } else if (mood == "tired") {
        f.open = 0.25 + 0.25 * std::sin(n * 0.6);
        f.smile = -0.3;
        bob = 0.04;
    } else if (mood == "pine") {
        f.open = 0.1 + 0.05 * (n % 3);
        f.smile = -0.8;
    }
    // Boss 5 has its own octagon drawing and returns before the square body.
    if (boss == 5) {
        drawRollingBoss(cr, w, h, f, tint, n, mood);
        return;
    }
    // The colour key is "boss" followed by the number, such as "boss3".
    Rgb body = mix(colour("boss" + std::to_string(boss)), colour("laser"), tint);
    // The body is 0.8s square, with its bottom 0.05s above the frame edge, and a positive bob
    // moves it down. At 128 pixels, side is 102.4, x0 is 12.8 and y0 is 19.2; the tired bob of
    // 0.04 adds 5.12.
    double side = s * 0.8, x0 = (w - side) / 2, y0 = h - side - s * 0.05 + bob * s;
    roundRect(cr, x0, y0, side, side, s * 0.1);
    fillOutlined(cr, body, s * 0.035);
    switch (boss) {
        case 1:  // crowned crate
            setColour(cr, colour("gold"));
            cairo_move_to(cr, x0 + side * 0.2, y0);
            cairo_line_to(cr, x0 + side * 0.25, y0 - side * 0.2);
            cairo_line_to(cr, x0 + side * 0.4, y0 - side * 0.08);
            cairo_line_to(cr, x0 + side * 0.5, y0 - side * 0.25);
            cairo_line_to(cr, x0 + side * 0.6, y0 - side * 0.08);
            cairo_line_to(cr, x0 + side * 0.75, y0 - side * 0.2);
            cairo_line_to(cr, x0 + side * 0.8, y0);
            cairo_close_path(cr);
            fillOutlined(cr, colour("gold"), s * 0.02, colour("goldDark"));
            break;
        case 2:  // masked ninja
            cairo_rectangle(cr, x0, y0 + side * 0.2, side, side * 0.16);
            setColour(cr, colour("laser"));
            cairo_fill(cr);
            break;
        case 3:  // riveted steel
            for (int i = 0; i < 4; ++i) {
                // i % 2 picks the right column and i / 2 the bottom row: i = 0 is top left, 1 top
                // right, 2 bottom left and 3 bottom right.
                circlePath(cr, x0 + side * (i % 2 ? 0.9 : 0.1), y0 + side * (i / 2 ? 0.9 : 0.1), side * 0.04);
                setColour(cr, colour("metalDark"));
                cairo_fill(cr);
            }
            break;
        case 4:  // alien antennas
            for (int sgn = -1; sgn <= 1; sgn += 2) {
                cairo_move_to(cr, w / 2 + sgn * side * 0.2, y0);
                cairo_line_to(cr, w / 2 + sgn * side * 0.32, y0 - side * 0.18);
                setColour(cr, colour("outline"));
                cairo_set_line_width(cr, s * 0.025);
                cairo_stroke(cr);
                circlePath(cr, w / 2 + sgn * side * 0.32, y0 - side * 0.18, side * 0.05);
                setColour(cr, colour("electric"));
                cairo_fill(cr);
            }
            break;
        default:  // horns
            for (int sgn = -1; sgn <= 1; sgn += 2) {
                cairo_move_to(cr, w / 2 + sgn * side * 0.3, y0 + side * 0.05);
                cairo_line_to(cr, w / 2 + sgn * side * 0.45, y0 - side * 0.2);
                cairo_line_to(cr, w / 2 + sgn * side * 0.15, y0 + side * 0.02);
                fillOutlined(cr, colour("stoneLight"), s * 0.02);
            }
            break;
    }
    face(cr, w / 2, y0 + side * 0.55, side * 0.7, f);
    if (mood == "tired") {
        // The tired sweat drop slides down 0.05 side a frame, repeating every four frames.
        circlePath(cr, x0 + side * 0.9, y0 + side * (0.2 + 0.05 * (n % 4)), side * 0.05);
        setColour(cr, colour("water"));
        cairo_fill(cr);
    }
    if (mood == "pine") drawBossTears(cr, w / 2, y0 + side * 0.5, side, n);
}

}  // namespace

void drawBall(cairo_t* cr, double w, double h, int skin, int frame) {
    double shakeX = 0, tears = 0;
    // Drawing order is body, outline, skin pattern, face, tears, then bubbles, so each layer
    // covers the one before it.
    Face f = ballFace(frame, &shakeX, &tears);
    double r = std::min(w, h) * 0.45;
    // shakeX is a fraction of the width: 0.03 in a 64 pixel frame moves the ball 1.92 pixels.
    double cx = w / 2 + shakeX * w, cy = h / 2;
    circlePath(cr, cx, cy, r);
    Rgb base = skinColour(skin);
    // The scared frame 45 tints the ground 35% toward water.
    if (frame == 45) base = mix(base, colour("water"), 0.35);
    // The gradient runs from a small highlight circle up and to the left (radius 0.1r) out to the
    // full ball, light to dark.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
    Rgb light = lighter(base, 0.35), dark = darker(base, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, p);
    // fill_preserve keeps the circle for the outline stroke. Destroying the pattern right away is
    // fine because cairo_set_source holds its own reference.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColour(cr, colour("outline"));
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    // The outline is 0.08r wide and centred on r, so its inner edge is at 0.96r; the pattern's
    // clip stops exactly there.
    skinPattern(cr, cx, cy, r * 0.96, skin);
    face(cr, cx, cy, r * 1.35, f);
    if (tears > 0) {
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            // As tears goes from 0 to 1, each tear drops from 0.05r to 0.45r below centre and
            // grows from radius 0.04r to 0.12r.
            circlePath(cr, cx + sgn * r * 0.32, cy + r * (0.05 + 0.4 * tears), r * 0.08 * (0.5 + tears));
            setColour(cr, colour("water"));
            cairo_fill(cr);
        }
    }
    if (frame == 45) {
        // Three bubbles rise up and to the right, each larger than the last.
        for (int i = 0; i < 3; ++i) {
            circlePath(cr, cx + r * (0.5 + 0.15 * i), cy - r * (0.9 + 0.25 * i), r * (0.08 + 0.03 * i));
            setColour(cr, colour("white"), 0.8);
            cairo_set_line_width(cr, r * 0.03);
            cairo_stroke(cr);
        }
    }
}

void addPlayerSheets(std::vector<SheetRecipe>& out) {
    // These ranges are the frames ballFace gives a special face, plus frame 1, for 38 frames per
    // skin.
    const Range frames[] = {{1, 1},   {3, 7},     {20, 20},   {40, 41},   {45, 45},
                            {90, 95}, {118, 123}, {134, 142}, {147, 150}, {194, 196}};
    for (int skin = 1; skin <= 8; ++skin) {
        char name[32];
        // %02d pads the skin number, so skin 3 gives sheet "Player_03" and frame names built from
        // "player_03".
        std::snprintf(name, sizeof name, "Player_%02d", skin);
        SheetRecipe sheet = makeSheet(name);
        std::snprintf(name, sizeof name, "player_%02d", skin);
        for (const Range& r : frames) {
            for (int n = r.from; n <= r.to; ++n) {
                sheet.add(numbered(name, n), 64, 64,
                          [skin, n](cairo_t* cr, double w, double h) { drawBall(cr, w, h, skin, n); });
            }
        }
        out.push_back(std::move(sheet));
    }
}

void addHudSheets(std::vector<SheetRecipe>& out) {
    SheetRecipe level = makeSheet("Level");
    for (int k = 1; k <= 2; ++k) {
        // Heart 1 is full; heart 2 is lighter with a larger highlight. The outline runs from the
        // bottom tip round each lobe to the notch at 0.25h and back.
        level.add(numbered("heart", k), 48, 44, [k](cairo_t* cr, double w, double h) {
            cairo_new_path(cr);
            cairo_move_to(cr, w / 2, h * 0.92);
            cairo_curve_to(cr, -w * 0.1, h * 0.45, w * 0.15, -h * 0.1, w / 2, h * 0.25);
            cairo_curve_to(cr, w * 0.85, -h * 0.1, w * 1.1, h * 0.45, w / 2, h * 0.92);
            cairo_close_path(cr);
            fillOutlined(cr, k == 1 ? colour("heart") : lighter(colour("heart"), 0.3), w * 0.06,
                         colour("heartDark"));
            circlePath(cr, w * 0.32, h * 0.32, w * (k == 1 ? 0.08 : 0.12));
            setColour(cr, colour("white"), 0.8);
            cairo_fill(cr);
        });
        level.add(numbered("blackHeart", k), 48, 44, [k](cairo_t* cr, double w, double h) {
            cairo_new_path(cr);
            cairo_move_to(cr, w / 2, h * 0.92);
            cairo_curve_to(cr, -w * 0.1, h * 0.45, w * 0.15, -h * 0.1, w / 2, h * 0.25);
            cairo_curve_to(cr, w * 0.85, -h * 0.1, w * 1.1, h * 0.45, w / 2, h * 0.92);
            cairo_close_path(cr);
            // The boss's hearts stand on any backdrop, light or dark: a deep violet heart with a
            // light rim, and an empty frame that stays dark with the same rim.
            fillOutlined(cr, k == 1 ? hex(0x7a1fa8) : colour("black"), w * 0.09, colour("white"));
            if (k == 1) {
                circlePath(cr, w * 0.32, h * 0.32, w * 0.08);
                setColour(cr, colour("white"), 0.8);
                cairo_fill(cr);
            } else {
                // The empty frame gets a crack zigzagging from the notch to the bottom tip.
                setColour(cr, colour("grey"));
                cairo_set_line_width(cr, w * 0.05);
                cairo_move_to(cr, w / 2, h * 0.25);
                cairo_line_to(cr, w * 0.42, h * 0.5);
                cairo_line_to(cr, w * 0.56, h * 0.62);
                cairo_line_to(cr, w / 2, h * 0.9);
                cairo_stroke(cr);
            }
        });
    }
    for (int k = 1; k <= 3; ++k) {
        level.add(numbered("medal", k), 40, 50,
                  [k](cairo_t* cr, double w, double h) { drawMedal(cr, w, h, k); });
        level.add(numbered("watch", k), 44, 50,
                  [k](cairo_t* cr, double w, double h) { drawWatch(cr, w, h, k); });
    }
    const char* hudButtons[] = {"pause", "resume", "reset", "exit", "soundOff", "soundOn", "mover", "jumper"};
    for (const char* b : hudButtons) {
        std::string icon = b;
        // mover and jumper are 120 pixels and the other buttons 72. Frame 1 passes false and frame
        // 3 passes true.
        double size = (icon == "mover" || icon == "jumper") ? 120 : 72;
        level.add(numbered(b, 1), size, size,
                  [icon](cairo_t* cr, double w, double h) { drawButton(cr, w, h, icon, false); });
        level.add(numbered(b, 3), size, size,
                  [icon](cairo_t* cr, double w, double h) { drawButton(cr, w, h, icon, true); });
    }
    for (int n = 1; n <= 32; ++n) {
        level.add(numbered("checkFlag", n), 60, 48, [n](cairo_t* cr, double w, double h) {
            // The flag rises and waves as it is raised.
            double t = (n - 1) / 31.0;
            double wave = std::sin(n * 0.6) * h * 0.06;
            cairo_new_path(cr);
            cairo_move_to(cr, 0, h * 0.1);
            cairo_curve_to(cr, w * 0.3, h * 0.1 - wave, w * 0.6, h * 0.1 + wave, w * 0.95, h * 0.12);
            cairo_line_to(cr, w * 0.95, h * 0.8);
            cairo_curve_to(cr, w * 0.6, h * 0.8 + wave, w * 0.3, h * 0.8 - wave, 0, h * 0.8);
            cairo_close_path(cr);
            fillOutlined(cr, mix(colour("laser"), colour("green"), t), w * 0.04);
            star(cr, w * 0.45, h * 0.45, h * 0.2, h * 0.09, 5);
            setColour(cr, colour("white"));
            cairo_fill(cr);
        });
    }
    level.add("checkStick", 12, 160, [](cairo_t* cr, double w, double h) {
        roundRect(cr, w * 0.2, 0, w * 0.6, h, w * 0.3);
        fillOutlined(cr, colour("metalLight"), w * 0.12, colour("metalDark"));
    });
    level.add("star", 56, 56, [](cairo_t* cr, double w, double h) {
        star(cr, w / 2, h / 2, w * 0.46, w * 0.22, 5);
        fillOutlined(cr, colour("gold"), w * 0.05, colour("goldDark"));
        Face f;
        f.smile = 0.6;
        face(cr, w / 2, h * 0.55, w * 0.35, f);
    });
    // The dying and shocked frames live once in the Level sheet, not per skin, because drawDying
    // takes no skin. Burst frames are 96 pixels and shocked frames 80.
    for (int n = 68; n <= 89; ++n) {
        level.add(numbered("player", n), 96, 96,
                  [n](cairo_t* cr, double w, double h) { drawDying(cr, w, h, n); });
    }
    for (int n = 201; n <= 222; ++n) {
        level.add(numbered("player", n), 80, 80,
                  [n](cairo_t* cr, double w, double h) { drawDying(cr, w, h, n); });
    }
    for (int n = 1; n <= 4; ++n) {
        level.add(numbered("laserSplash", n), 48, 48, [n](cairo_t* cr, double w, double h) {
            // Going outward, the gradient runs from opaque white at the centre through the laser
            // colour at 0.3, at alpha 0.9, to a fully transparent glow at the rim.
            cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
            Rgb glow = colour("laserGlow"), core = colour("laser");
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
            cairo_pattern_add_color_stop_rgba(p, 0.3, core.r, core.g, core.b, 0.9);
            cairo_pattern_add_color_stop_rgba(p, 1, glow.r, glow.g, glow.b, 0);
            cairo_set_source(cr, p);
            // The star's outer radius grows from 0.39w at frame 1 to 0.51w at frame 4.
            star(cr, w / 2, h / 2, w * (0.35 + 0.04 * n), w * 0.15, 6, n * 0.3);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        });
    }
    out.push_back(std::move(level));

    SheetRecipe grad = makeSheet("LevelGrad");
    grad.add("bar", 300, 28, [](cairo_t* cr, double w, double h) {
        // The bar is inset 2 pixels and shaded gold, then silver, then bronze from left to right.
        roundRect(cr, 2, 2, w - 4, h - 4, h * 0.45);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
        Rgb g = colour("gold"), s = colour("silver"), b = colour("bronze");
        cairo_pattern_add_color_stop_rgb(p, 0, g.r, g.g, g.b);
        cairo_pattern_add_color_stop_rgb(p, 0.5, s.r, s.g, s.b);
        cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setColour(cr, colour("outline"));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    });
    grad.add("grink", 20, 40, [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, w / 2, h * 0.95);
        cairo_line_to(cr, w * 0.05, h * 0.3);
        cairo_line_to(cr, w * 0.95, h * 0.3);
        cairo_close_path(cr);
        fillOutlined(cr, colour("white"), w * 0.08);
    });
    out.push_back(std::move(grad));

    SheetRecipe ach = makeSheet("Achievements");
    for (int n = 1; n <= 80; ++n) {
        ach.add(numbered("ach", n), 64, 64, [n](cairo_t* cr, double w, double h) {
            // A badge: the volume's colour ring, a symbol and the number's pips.
            Rgb ring = colour(std::string("skin") + std::to_string(1 + (n - 1) % 8));
            circlePath(cr, w / 2, h / 2, w * 0.46);
            fillOutlined(cr, ring, w * 0.04);
            circlePath(cr, w / 2, h / 2, w * 0.34);
            setColour(cr, colour("panel"));
            cairo_fill(cr);
            int kind = ((n - 1) / 8) % 5;
            setColour(cr, darker(ring, 0.35));
            if (kind == 0)
                star(cr, w / 2, h / 2, w * 0.25, w * 0.11, 5);
            else if (kind == 1)
                circlePath(cr, w / 2, h / 2, w * 0.18);
            else if (kind == 2)
                roundRect(cr, w * 0.33, h * 0.33, w * 0.34, h * 0.34, w * 0.05);
            else if (kind == 3)
                star(cr, w / 2, h / 2, w * 0.25, w * 0.2, 8);
            else {
                cairo_move_to(cr, w / 2, h * 0.27);
                cairo_line_to(cr, w * 0.72, h * 0.68);
                cairo_line_to(cr, w * 0.28, h * 0.68);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
            text(cr, std::to_string(n), w / 2, h * 0.5, w * 0.18, colour("white"));
        });
    }
    out.push_back(std::move(ach));
}

void addEnemySheets(std::vector<SheetRecipe>& out) {
    // Each kind lists only the frames it uses. BombBox starts at 0 for its unlit fuse, and
    // TaranBox and BombBox run past 146 into the angry tint frames.
    addBoxSheet(out, "RollBox", "rollBox", {{1, 1}, {39, 45}, {77, 83}, {106, 106}, {132, 146}});
    addBoxSheet(out, "TaranBox", "taranBox", {{1, 1}, {5, 10}, {28, 30}, {106, 106}, {132, 146}, {147, 155}});
    addBoxSheet(out, "NinjaBox", "ninjaBox",
                {{1, 1}, {5, 10}, {28, 30}, {39, 45}, {77, 83}, {106, 106}, {123, 130}, {132, 146}});
    addBoxSheet(out, "AlienBox", "alienBox",
                {{1, 1}, {5, 10}, {28, 30}, {39, 45}, {77, 83}, {123, 130}, {132, 146}});
    addBoxSheet(out, "BombBox", "bombBox",
                {{0, 1}, {5, 10}, {28, 30}, {39, 45}, {77, 83}, {123, 130}, {132, 152}});
    addBoxSheet(out, "BoomBox", "boomBox", {{1, 1}, {5, 38}, {39, 45}, {77, 83}, {132, 146}});
}

void addBossSheets(std::vector<SheetRecipe>& out) {
    constexpr int kBoss5Size = 180;
    for (int boss = 1; boss <= 5; ++boss) {
        SheetRecipe sheet = makeSheet("Boss_" + std::to_string(boss));
        struct Mood {
            const char* name;
            int from, to;
        };
        // Every boss has base 1 to 6. Boss 3 has ten static frames and boss 5 none, and boss 5 has
        // no tired frames. Angry runs to 12 for boss 3 and 13 for boss 5, and pine to 11 for both,
        // where the others get 6 and 21.
        std::vector<Mood> moods = {{"base", 1, 6}};
        if (boss == 3)
            moods.push_back({"static", 1, 10});
        else if (boss != 5)
            moods.push_back({"static", 1, 6});
        moods.push_back({"angry", 1, boss == 3 ? 12 : boss == 5 ? 13 : 6});
        if (boss != 5) moods.push_back({"tired", 10, 19});
        moods.push_back({"pine", 1, boss == 3 || boss == 5 ? 11 : 21});
        // Frame names join the prefix and mood, such as "boss2_" + "angry", and number them.
        const std::string prefix = "boss" + std::to_string(boss) + "_";
        for (const Mood& m : moods) {
            std::string mood = m.name;
            for (int n = m.from; n <= m.to; ++n) {
                // Boss 5's frame is its body's octagon across the flats (112 map units).
                const int size = boss == 5 ? kBoss5Size : 128;
                sheet.add(
                    numbered(prefix + mood, n), size, size,
                    [boss, mood, n](cairo_t* cr, double w, double h) { drawBoss(cr, w, h, boss, mood, n); });
            }
        }
        if (boss == 5) {
            sheet.add("dangerStones", 120, 80, [](cairo_t* cr, double w, double h) {
                // Four stones, 0.22w apart, alternate between two heights.
                for (int i = 0; i < 4; ++i)
                    stone(cr, w * (0.05 + 0.22 * i), h * (0.3 + 0.2 * (i % 2)), w * 0.22, h * 0.5, i);
            });
            sheet.add("stone", 64, 56,
                      [](cairo_t* cr, double w, double h) { stone(cr, 3, 3, w - 6, h - 6, 9); });
            sheet.add("cage", 140, 160, [](cairo_t* cr, double w, double h) {
                setColour(cr, colour("metalDark"));
                cairo_set_line_width(cr, w * 0.04);
                // Seven bars, 0.14w apart, share one stroke; both rails are built into one path
                // and outlined together.
                for (int i = 0; i <= 6; ++i) {
                    cairo_move_to(cr, w * (0.08 + 0.14 * i), h * 0.1);
                    cairo_line_to(cr, w * (0.08 + 0.14 * i), h * 0.95);
                }
                cairo_stroke(cr);
                roundRect(cr, w * 0.04, h * 0.04, w * 0.92, h * 0.08, w * 0.03);
                roundRect(cr, w * 0.04, h * 0.9, w * 0.92, h * 0.08, w * 0.03);
                fillOutlined(cr, colour("metal"), w * 0.02, colour("metalDark"));
            });
            const Range girl[] = {{2, 2}, {35, 38}, {67, 69}, {82, 84}, {111, 113}};
            for (const Range& r : girl) {
                for (int n = r.from; n <= r.to; ++n) {
                    sheet.add(numbered("player_girl", n), 64, 64, [n](cairo_t* cr, double w, double h) {
                        double r0 = w * 0.42;
                        circlePath(cr, w / 2, h / 2, r0);
                        fillOutlined(cr, colour("girl"), r0 * 0.08);
                        // A bow on top.
                        setColour(cr, colour("heart"));
                        cairo_move_to(cr, w / 2, h * 0.12);
                        cairo_line_to(cr, w * 0.32, h * 0.02);
                        cairo_line_to(cr, w * 0.32, h * 0.2);
                        cairo_close_path(cr);
                        cairo_move_to(cr, w / 2, h * 0.12);
                        cairo_line_to(cr, w * 0.68, h * 0.02);
                        cairo_line_to(cr, w * 0.68, h * 0.2);
                        cairo_close_path(cr);
                        cairo_fill(cr);
                        Face f;
                        // The girl smiles 0.3 before frame 67, frowns at −0.5 from 67 to 81 and
                        // beams at 0.9 from 82. She is scared on frames 35 to 38, and on 111 to
                        // 113 her mouth opens 0.3, 0.6 and 0.9.
                        f.smile = n >= 82 ? 0.9 : n >= 67 ? -0.5 : 0.3;
                        f.scared = n >= 35 && n <= 38;
                        f.open = n >= 111 ? 0.3 * (n - 110) : 1;
                        f.lookX = std::sin(n);
                        face(cr, w / 2, h / 2, r0 * 1.3, f);
                    });
                }
            }
        }
        out.push_back(std::move(sheet));
    }
}

}  // namespace kxart
