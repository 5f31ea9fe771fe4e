// Colour and opacity cascade of GxNodeRGBA, with the helpers other colour nodes share.
#include "engine/scene/node_rgba.h"

#include "engine/base/array.h"

namespace gx {

namespace {

// The neutral parent colour: cascadeChannel under 255 returns the real channel unchanged, so white
// means no tint from above.
const gxColor3B kWhite{255, 255, 255};

}  // namespace

// A null node gives 0. The walk climbs from the node through every ancestor, and the first hidden
// one gives 0. Otherwise the displayed opacity is scaled to 0 to 1, e.g. 128 gives about 0.502.
float gxDrawnOpacity(GxNode* node) {
    if (!node) return 0.0f;
    for (GxNode* shown = node; shown; shown = shown->getParent())
        if (!shown->isVisible()) return 0.0f;
    auto* rgba = dynamic_cast<GxRGBAProtocol*>(node);
    return rgba ? rgba->getDisplayedOpacity() / 255.0f : 1.0f;
}

GxNodeRGBA::GxNodeRGBA() = default;

GxNodeRGBA::~GxNodeRGBA() = default;

// Returns an autoreleased node, or deletes it directly and returns null when init fails.
GxNodeRGBA* GxNodeRGBA::create() {
    GxNodeRGBA* node = new GxNodeRGBA();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Real and displayed values start equal, as opaque white, with cascading off for both colour and
// opacity.
bool GxNodeRGBA::init() {
    displayedOpacity = realOpacity = 255;
    displayedColor = realColor = kWhite;
    cascadeOpacityEnabled = cascadeColorEnabled = false;
    return true;
}

// A parent of 255 returns the real value, e.g. 200 * 255 / 255 = 200. The product over 255 never
// exceeds 255, so the cast cannot wrap.
GLubyte GxNodeRGBA::cascadeChannel(GLubyte real, GLubyte parent) {
    // Double precision, truncated towards zero: 128 under 128 shows 64.
    return static_cast<GLubyte>(static_cast<double>(real) * static_cast<double>(parent) / 255.0);
}

// node must not be null. A parent that carries no colour, or does not cascade opacity, dims
// nothing.
GLubyte GxNodeRGBA::parentOpacityOf(GxNode* node) {
    GxRGBAProtocol* parent = dynamic_cast<GxRGBAProtocol*>(node->getParent());
    if (parent && parent->isCascadeOpacityEnabled()) return parent->getDisplayedOpacity();
    return 255;
}

gxColor3B GxNodeRGBA::parentColorOf(GxNode* node) {
    GxRGBAProtocol* parent = dynamic_cast<GxRGBAProtocol*>(node->getParent());
    if (parent && parent->isCascadeColorEnabled()) return parent->getDisplayedColor();
    return kWhite;
}

// Each child recomputes its displayed value from its own real value and this one. It passes the
// result further down only if it cascades itself.
void GxNodeRGBA::cascadeOpacityToChildren(GxNode* node, GLubyte opacity) {
    gxForEachRGBAChild(node, [opacity](GxRGBAProtocol* child) { child->updateDisplayedOpacity(opacity); });
}

void GxNodeRGBA::cascadeColorToChildren(GxNode* node, const gxColor3B& color) {
    const gxColor3B value = color;
    gxForEachRGBAChild(node, [&value](GxRGBAProtocol* child) { child->updateDisplayedColor(value); });
}

GLubyte GxNodeRGBA::getOpacity() {
    return realOpacity;
}

GLubyte GxNodeRGBA::getDisplayedOpacity() {
    return displayedOpacity;
}

// The displayed value is reset to the real one first. With cascading off it stays there, and the
// children are not told.
void GxNodeRGBA::setOpacity(GLubyte opacity) {
    realOpacity = displayedOpacity = opacity;
    if (cascadeOpacityEnabled) updateDisplayedOpacity(parentOpacityOf(this));
}

// The result is computed from realOpacity, not from the old displayed value, so repeated cascades
// do not compound. Real 200 under 128 gives 100.39, which truncates to 100.
void GxNodeRGBA::updateDisplayedOpacity(GLubyte parentOpacity) {
    displayedOpacity = cascadeChannel(realOpacity, parentOpacity);
    if (cascadeOpacityEnabled) cascadeOpacityToChildren(this, displayedOpacity);
}

bool GxNodeRGBA::isCascadeOpacityEnabled() {
    return cascadeOpacityEnabled;
}

// Stores the flag only. Displayed values change at the next setOpacity or parent update.
void GxNodeRGBA::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacityEnabled = enabled;
}

const gxColor3B& GxNodeRGBA::getColor() {
    return realColor;
}

const gxColor3B& GxNodeRGBA::getDisplayedColor() {
    return displayedColor;
}

// Works like setOpacity, channel by channel: with cascading on, the parent's displayed colour
// tints the real one and the result is handed to the children.
void GxNodeRGBA::setColor(const gxColor3B& color) {
    realColor = displayedColor = color;
    if (cascadeColorEnabled) updateDisplayedColor(parentColorOf(this));
}

void GxNodeRGBA::updateDisplayedColor(const gxColor3B& parentColor) {
    // Copied first: the argument may be a child's own displayed colour reference.
    const gxColor3B parentValue = parentColor;
    displayedColor.r = cascadeChannel(realColor.r, parentValue.r);
    displayedColor.g = cascadeChannel(realColor.g, parentValue.g);
    displayedColor.b = cascadeChannel(realColor.b, parentValue.b);
    if (cascadeColorEnabled) cascadeColorToChildren(this, displayedColor);
}

bool GxNodeRGBA::isCascadeColorEnabled() {
    return cascadeColorEnabled;
}

void GxNodeRGBA::setCascadeColorEnabled(bool enabled) {
    cascadeColorEnabled = enabled;
}

// Colour is never premultiplied by opacity here: the setter ignores its argument and the query is
// always false.
void GxNodeRGBA::setOpacityModifyRGB(bool) {}

bool GxNodeRGBA::isOpacityModifyRGB() {
    return false;
}

}  // namespace gx
