// Where the texts and controls of a screen are drawn, in world points, for the layout tests:
// each stays on the screen and apart from the others.
#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace gx {
class GxNode;
}

namespace kxtest {

struct Placed {
    std::string text;  // the text drawn, or a control's name
    gx::GxRect rect;   // world points
};

// The node's content box in world points (the box around its four corners).
gx::GxRect worldRect(gx::GxNode* node);
// "(x0, y0)-(x1, y1)".
std::string describe(const gx::GxRect& r);

// Every visible text under a node, with where it is drawn.
void collectTexts(gx::GxNode* node, std::vector<Placed>* out);
// Every visible menu item under a node, named by its tag, with the box around the pictures and
// texts it draws (not its touch area, which may be enlarged beyond them).
void collectControls(gx::GxNode* node, std::vector<Placed>* out);

// The box around the visible pictures and texts a node draws, named `name`; nothing when it
// draws nothing.
void collectDrawn(gx::GxNode* node, const std::string& name, std::vector<Placed>* out);
// The overlap of two boxes; no area when they do not meet.
gx::GxRect intersection(const gx::GxRect& a, const gx::GxRect& b);

// Those of `placed` not wholly beside `screen` (the level selection's other pages lie there), nor,
// when `alsoAbove`, wholly above or below it (the credits' column scrolls in from below).
std::vector<Placed> onScreen(const std::vector<Placed>& placed, const gx::GxRect& screen,
                             bool alsoAbove = false);
// Every one inside `area` (`slack` points of slack; only sideways when `horizontalOnly`), and no
// two of them overlapping by more than a point both ways.
void expectLaidOut(const std::vector<Placed>& placed, const gx::GxRect& area, bool horizontalOnly = false,
                   float slack = 0.5f);

}  // namespace kxtest
