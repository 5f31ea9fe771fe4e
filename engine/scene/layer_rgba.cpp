// The colour and opacity values of a layer; the arithmetic is shared with GxNodeRGBA.
#include "engine/scene/layer_rgba.h"

#include "engine/scene/node_rgba.h"

namespace gx {

namespace {
const gxColor3B kWhite{255, 255, 255};
}  // namespace

GxLayerRGBA::GxLayerRGBA() = default;

GxLayerRGBA::~GxLayerRGBA() = default;

// Returns null when init fails, deleting the half-built layer. Otherwise the layer is
// autoreleased, so a caller that keeps it must retain it.
GxLayerRGBA* GxLayerRGBA::create() {
    GxLayerRGBA* layer = new GxLayerRGBA();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GxLayerRGBA::init() {
    if (!GxLayer::init()) return false;
    // Real and displayed values start equal, as opaque white. With cascading off they stay equal
    // until a parent pushes a value through updateDisplayedOpacity or updateDisplayedColor.
    displayedOpacity = realOpacity = 255;
    displayedColor = realColor = kWhite;
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

GLubyte GxLayerRGBA::getOpacity() {
    return realOpacity;
}

GLubyte GxLayerRGBA::getDisplayedOpacity() {
    return displayedOpacity;
}

// Both values take the new opacity. The displayed one is recomputed from the parent's only when
// cascading is on, so GxLayerColor's override, which reads the displayed opacity afterwards, sees
// the combined value.
void GxLayerRGBA::setOpacity(GLubyte opacity) {
    realOpacity = displayedOpacity = opacity;
    if (cascadeOpacityEnabled) updateDisplayedOpacity(GxNodeRGBA::parentOpacityOf(this));
}

// The displayed opacity is recomputed whether or not this layer cascades. The flag decides only
// whether the result is passed on to the children.
void GxLayerRGBA::updateDisplayedOpacity(GLubyte parentOpacity) {
    displayedOpacity = GxNodeRGBA::cascadeChannel(realOpacity, parentOpacity);
    if (cascadeOpacityEnabled) GxNodeRGBA::cascadeOpacityToChildren(this, displayedOpacity);
}

bool GxLayerRGBA::isCascadeOpacityEnabled() {
    return cascadeOpacityEnabled;
}

void GxLayerRGBA::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacityEnabled = enabled;
}

const gxColor3B& GxLayerRGBA::getColor() {
    return realColor;
}

const gxColor3B& GxLayerRGBA::getDisplayedColor() {
    return displayedColor;
}

void GxLayerRGBA::setColor(const gxColor3B& color) {
    realColor = displayedColor = color;
    // Same order as setOpacity: store both values, then combine with the parent's colour only when
    // cascading is on.
    if (cascadeColorEnabled) updateDisplayedColor(GxNodeRGBA::parentColorOf(this));
}

void GxLayerRGBA::updateDisplayedColor(const gxColor3B& parentColor) {
    // Copied first: the argument may be a reference to this layer's own displayed colour.
    const gxColor3B parentValue = parentColor;
    displayedColor.r = GxNodeRGBA::cascadeChannel(realColor.r, parentValue.r);
    displayedColor.g = GxNodeRGBA::cascadeChannel(realColor.g, parentValue.g);
    displayedColor.b = GxNodeRGBA::cascadeChannel(realColor.b, parentValue.b);
    if (cascadeColorEnabled) GxNodeRGBA::cascadeColorToChildren(this, displayedColor);
}

bool GxLayerRGBA::isCascadeColorEnabled() {
    return cascadeColorEnabled;
}

void GxLayerRGBA::setCascadeColorEnabled(bool enabled) {
    cascadeColorEnabled = enabled;
}

// The flag is ignored, and isOpacityModifyRGB always reports false.
void GxLayerRGBA::setOpacityModifyRGB(bool) {}

bool GxLayerRGBA::isOpacityModifyRGB() {
    return false;
}

}  // namespace gx
