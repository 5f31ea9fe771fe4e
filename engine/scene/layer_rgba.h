// A layer with a colour and an opacity that can cascade to its children, like GxNodeRGBA:
// the base of colour layers and menus.
#pragma once

#include "engine/scene/layer.h"
#include "engine/scene/rgba_protocol.h"

namespace gx {

class GxLayerRGBA : public GxLayer, public GxRGBAProtocol {
public:
    GxLayerRGBA();
    ~GxLayerRGBA() override;

    static GxLayerRGBA* create();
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

protected:
    GLubyte displayedOpacity = 255;
    GLubyte realOpacity = 255;
    gxColor3B displayedColor{255, 255, 255};
    gxColor3B realColor{255, 255, 255};
    bool cascadeOpacityEnabled = false;
    bool cascadeColorEnabled = false;
};

}  // namespace gx
