// The root of one screen. The director runs one scene at a time; a scene fills the window
// and is placed by its lower-left corner.
#pragma once

#include "engine/scene/node.h"

namespace gx {

class GxScene : public GxNode {
public:
    GxScene();
    ~GxScene() override;

    static GxScene* create();
    // Takes the window size as the content size.
    bool init() override;
};

}  // namespace gx
