// The interfaces of nodes that draw with a blend function, and of those that also draw one
// texture: sprites, batch nodes and atlas nodes.
#pragma once

#include "engine/scene/types.h"

namespace gx {

class GxTexture2D;

class GxBlendProtocol {
public:
    virtual void setBlendFunc(gxBlendFunc blendFunc) = 0;
    virtual gxBlendFunc getBlendFunc() = 0;

protected:
    ~GxBlendProtocol() = default;
};

class GxTextureProtocol : public GxBlendProtocol {
public:
    virtual GxTexture2D* getTexture() = 0;
    virtual void setTexture(GxTexture2D* texture) = 0;

protected:
    ~GxTextureProtocol() = default;
};

}  // namespace gx
