// The interface of nodes that carry a colour and an opacity. Each keeps the value set on it
// (real) and the value it shows (displayed: real times what its parent displays); with
// cascading on, a change is pushed down to the children that implement this interface.
#pragma once

#include <GLES2/gl2.h>

#include "engine/scene/types.h"

namespace gx {

class GxRGBAProtocol {
public:
    virtual void setColor(const gxColor3B& color) = 0;
    virtual const gxColor3B& getColor() = 0;
    virtual const gxColor3B& getDisplayedColor() = 0;
    virtual GLubyte getDisplayedOpacity() = 0;
    virtual GLubyte getOpacity() = 0;
    virtual void setOpacity(GLubyte opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() = 0;
    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool enabled) = 0;
    virtual void updateDisplayedColor(const gxColor3B& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool enabled) = 0;
    virtual void updateDisplayedOpacity(GLubyte parentOpacity) = 0;

protected:
    ~GxRGBAProtocol() = default;
};

}  // namespace gx
