/*
 * Measures where nodes draw, in world points, and checks that those boxes stay inside an area and
 * apart. Each box comes from mapping a local rectangle's four corners to world space and taking
 * their bounds, and sprites use their trimmed quad instead of their content box. The collectors
 * walk the tree depth first, skip hidden subtrees and stop at a label or menu item. onScreen
 * filters the named boxes they produce, and expectLaidOut checks them with Google Test
 * expectations.
 */
#include "tests/game/screens/placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/array.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/node.h"
#include "engine/scene/render/sprite.h"

namespace kxtest {

namespace {

// All four corners are mapped because a rotated or mirrored node can put any of them at an
// extreme: a node at the origin mirrored sideways maps local x 0..w to x -w..0, and the min/max
// keeps the size positive.
gx::GxRect worldBox(gx::GxNode* node, const gx::GxRect& local) {
    const float x0 = local.origin.x, y0 = local.origin.y;
    const float x1 = x0 + local.size.width, y1 = y0 + local.size.height;
    const gx::GxPoint corners[] = {
        node->convertToWorldSpace(gx::GxPoint(x0, y0)), node->convertToWorldSpace(gx::GxPoint(x1, y0)),
        node->convertToWorldSpace(gx::GxPoint(x0, y1)), node->convertToWorldSpace(gx::GxPoint(x1, y1))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const gx::GxPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return gx::GxRect(minX, minY, maxX - minX, maxY - minY);
}

// A sprite's quad: its frame as drawn, without the transparent border its sheet trimmed off.
gx::GxRect quadBox(gx::GxNode* node) {
    auto* sprite = dynamic_cast<gx::GxSprite*>(node);
    // Nodes that are not sprites, and sprites drawn through a batch node, are measured by their
    // content box instead.
    if (!sprite || sprite->getBatchNode()) return worldRect(node);
    const gx::gxVertex3F& bl = sprite->getQuad().bl.vertices;
    const gx::gxVertex3F& tr = sprite->getQuad().tr.vertices;
    // The quad's bottom-left and top-right vertices bound the trimmed picture in the node's own
    // space.
    return worldBox(node, gx::GxRect(bl.x, bl.y, tr.x - bl.x, tr.y - bl.y));
}

}  // namespace

gx::GxRect worldRect(gx::GxNode* node) {
    const gx::GxSize size = node->getContentSize();
    return worldBox(node, gx::GxRect(0, 0, size.width, size.height));
}

// Rounds to whole points: origin (10.4, 20) with size 30 x 5 prints "(10, 20)-(40, 25)".
std::string describe(const gx::GxRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", r.origin.x, r.origin.y,
                  r.origin.x + r.size.width, r.origin.y + r.size.height);
    return text;
}

namespace {

template <class Visit>
void eachChild(gx::GxNode* node, Visit visit) {
    if (gx::GxArray* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            visit(static_cast<gx::GxNode*>(children->objectAtIndex(i)));
}

gx::GxRect unite(const gx::GxRect& a, const gx::GxRect& b) {
    // A first box with no area is replaced by b, so drawnBox's running box starts from the first
    // drawn box and never takes in its starting rectangle.
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    const float x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    const float x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return gx::GxRect(x0, y0, x1 - x0, y1 - y0);
}

// The box around the visible pictures and texts under a node.
void drawnBox(gx::GxNode* node, gx::GxRect* box) {
    // A hidden node hides its whole subtree, so neither it nor its children add to the box.
    if (!node->isVisible()) return;
    const gx::GxSize size = node->getContentSize();
    // Only sprites and labels draw; other nodes add only through their children, and drawing nodes
    // of zero size add nothing.
    const bool draws = dynamic_cast<gx::GxSprite*>(node) || dynamic_cast<gx::GxLabelBMFont*>(node) ||
                       dynamic_cast<gx::GxLabelTTF*>(node);
    if (draws && size.width > 0 && size.height > 0) *box = unite(*box, quadBox(node));
    eachChild(node, [&](gx::GxNode* child) { drawnBox(child, box); });
}

}  // namespace

void collectTexts(gx::GxNode* node, std::vector<Placed>* out) {
    if (!node->isVisible()) return;
    if (auto* bm = dynamic_cast<gx::GxLabelBMFont*>(node)) {
        if (bm->getString()[0] != '\0') out->push_back({bm->getString(), worldRect(node)});
        return;
    }
    if (auto* ttf = dynamic_cast<gx::GxLabelTTF*>(node)) {
        if (ttf->getString()[0] != '\0') out->push_back({ttf->getString(), worldRect(node)});
        return;
    }
    eachChild(node, [&](gx::GxNode* child) { collectTexts(child, out); });
}

void collectDrawn(gx::GxNode* node, const std::string& name, std::vector<Placed>* out) {
    gx::GxRect box;
    drawnBox(node, &box);
    // Only a box with area is added, so a node drawing nothing leaves the list unchanged.
    if (box.size.width > 0 && box.size.height > 0) out->push_back({name, box});
}

void collectControls(gx::GxNode* node, std::vector<Placed>* out) {
    if (!node->isVisible()) return;
    // A menu item counts as one control named by its tag (tag 2702 gives "control 2702"), and
    // items nested under it are not visited separately.
    if (dynamic_cast<gx::GxMenuItem*>(node)) {
        collectDrawn(node, "control " + std::to_string(node->getTag()), out);
        return;
    }
    eachChild(node, [&](gx::GxNode* child) { collectControls(child, out); });
}

gx::GxRect intersection(const gx::GxRect& a, const gx::GxRect& b) {
    const float x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
    const float x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    // Negative extents are clamped to zero: (0, 0, 10, 10) and (8, 5, 10, 10) give (8, 5, 2, 5),
    // and boxes that do not meet give no area.
    return gx::GxRect(x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f));
}

std::vector<Placed> onScreen(const std::vector<Placed>& placed, const gx::GxRect& screen, bool alsoAbove) {
    std::vector<Placed> shown;
    // Sideways overlap with the screen is always required, and vertical overlap only with
    // alsoAbove; the comparisons are strict, so a box that only touches an edge is dropped.
    for (const Placed& p : placed)
        if (p.rect.origin.x < screen.origin.x + screen.size.width &&
            p.rect.origin.x + p.rect.size.width > screen.origin.x &&
            (!alsoAbove || (p.rect.origin.y < screen.origin.y + screen.size.height &&
                            p.rect.origin.y + p.rect.size.height > screen.origin.y)))
            shown.push_back(p);
    return shown;
}

void expectLaidOut(const std::vector<Placed>& placed, const gx::GxRect& area, bool horizontalOnly,
                   float slack) {
    for (const Placed& t : placed) {
        const gx::GxRect& r = t.rect;
        EXPECT_GE(r.origin.x, area.origin.x - slack) << t.text << " " << describe(r);
        EXPECT_LE(r.origin.x + r.size.width, area.origin.x + area.size.width + slack)
            << t.text << " " << describe(r);
        if (horizontalOnly) continue;
        EXPECT_GE(r.origin.y, area.origin.y - slack) << t.text << " " << describe(r);
        EXPECT_LE(r.origin.y + r.size.height, area.origin.y + area.size.height + slack)
            << t.text << " " << describe(r);
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const gx::GxRect& a = placed[i].rect;
            const gx::GxRect& b = placed[j].rect;
            const gx::GxRect both = intersection(a, b);
            // Each pair is compared once, and an overlap counts only when it is more than a point
            // both wide and high, so touching boxes and thin slivers pass.
            EXPECT_FALSE(both.size.width > 1 && both.size.height > 1)
                << "\"" << placed[i].text << "\" " << describe(a) << " overlaps \"" << placed[j].text << "\" "
                << describe(b);
        }
    }
}

}  // namespace kxtest
