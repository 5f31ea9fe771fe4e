// A node that draws its children only where its stencil node would draw (or, inverted, only
// where it would not), through the GL stencil buffer. Clipping nodes nest: each level takes
// one bit of the stencil buffer, and content is drawn only where every enclosing level let
// it through.
#pragma once

#include "engine/scene/node.h"

namespace gx {

class GxClippingNode : public GxNode {
public:
    GxClippingNode();
    ~GxClippingNode() override;

    // Null when initialisation fails.
    static GxClippingNode* create(GxNode* stencil);

    // Without a stencil.
    bool init() override;
    virtual bool init(GxNode* stencil);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

    void setInverted(bool value) { inverted = value; }
    bool isInverted() const { return inverted; }
    GxNode* getStencil() const { return stencil; }
    float getAlphaThreshold() const { return alphaThreshold; }

protected:
    // The visit once the stencil buffer is there (or known to be missing).
    void visitWithStencil();
    // The window pixels the stencil covers (x, y, width, height) when it is one draw node's
    // axis-aligned rectangle seen without turning: what the scissor can clip to instead.
    bool scissorBox(int box[4]);

    // Placed in this node's space like a child, but never a child.
    GxNode* stencil = nullptr;
    // Below 1, only stencil pixels with a greater alpha count.
    float alphaThreshold = 0.0f;
    bool inverted = false;
};

}  // namespace gx
