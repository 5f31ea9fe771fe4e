// A node with a colour and an opacity that can cascade to its children: the base of
// sprites, atlas nodes, menu items and the other tinted or faded nodes.
#pragma once

#include "engine/scene/node.h"
#include "engine/scene/rgba_protocol.h"

namespace gx {

// Calls fn on every child of node that takes colour and opacity, in array order. The bound is
// re-checked so that a child's override cannot send the walk past the end.
template <typename Fn>
void gxForEachRGBAChild(GxNode* node, Fn fn) {
    GxArray* children = node ? node->getChildren() : nullptr;
    if (!children) return;
    gxArray* data = children->data;
    const uint32_t count = data->num;
    for (uint32_t i = 0; i < count && i < data->num; ++i) {
        GxObject* child = data->arr[i];
        if (!child) break;
        if (auto* rgba = dynamic_cast<GxRGBAProtocol*>(child)) fn(rgba);
    }
}

// How opaque a node is drawn over what is behind it, 0 to 1: the opacity it is displayed with
// (its own under every fade cascaded down to it), or 0 while it or anything it hangs from is
// hidden. A node that carries no opacity of its own draws opaque.
float gxDrawnOpacity(GxNode* node);
// A control drawn fainter than this is not seen, and a touch passes it by.
constexpr float kGxSeenOpacity = 0.1f;
inline bool gxIsSeen(GxNode* node) {
    return gxDrawnOpacity(node) >= kGxSeenOpacity;
}

class GxNodeRGBA : public GxNode, public GxRGBAProtocol {
public:
    GxNodeRGBA();
    ~GxNodeRGBA() override;

    static GxNodeRGBA* create();
    bool init() override;

    GLubyte getOpacity() override;
    GLubyte getDisplayedOpacity() override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool enabled) override;
    const gxColor3B& getColor() override;
    const gxColor3B& getDisplayedColor() override;
    void setColor(const gxColor3B& color) override;
    void updateDisplayedColor(const gxColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool enabled) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override;

    // Shared with the other colour-carrying node kinds: the displayed channel for a real one
    // under a parent's displayed one.
    static GLubyte cascadeChannel(GLubyte real, GLubyte parent);
    // The parent's displayed opacity when it cascades opacity, else 255.
    static GLubyte parentOpacityOf(GxNode* node);
    // The parent's displayed colour when it cascades colour, else white.
    static gxColor3B parentColorOf(GxNode* node);
    // Hands the displayed value on to every child that carries a colour.
    static void cascadeOpacityToChildren(GxNode* node, GLubyte opacity);
    static void cascadeColorToChildren(GxNode* node, const gxColor3B& color);

protected:
    GLubyte displayedOpacity = 255;
    GLubyte realOpacity = 255;
    gxColor3B displayedColor{255, 255, 255};
    gxColor3B realColor{255, 255, 255};
    bool cascadeColorEnabled = false;
    bool cascadeOpacityEnabled = false;
};

}  // namespace gx
