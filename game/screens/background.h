// The picture behind a level of volumes 1 to 4: a rear and a front sprite from the volume's
// backdrop sheet that pan from their left edge to their right edge as the camera crosses the
// level, the wider one faster.
#pragma once

#include "engine/scene/layer.h"

namespace gx {
class GxSprite;
}
class Level;

class Background : public gx::GxLayer {
public:
    explicit Background(Level* level);
    void update(float dt) override;

    Level* level = nullptr;
    int volume = 1;
    gx::GxSprite* back1 = nullptr;
    gx::GxSprite* back2 = nullptr;
    // The front sprite is drawn twice side by side and pans over both.
    bool nearTwice = false;
};
