// What the game core needs of the level selection (the running scene's child tagged 10):
// the page on display, for rebuilding it on the same page, and that page's button node,
// where the controller focus looks for level buttons.
#pragma once

namespace gx {
class GxNode;
}

class LevelSelectInterface {
public:
    static constexpr int kTag = 10;

    virtual ~LevelSelectInterface() = default;

    // Zero-based page (volume - 1).
    virtual int currentPage() const = 0;
    virtual gx::GxNode* currentPageButton() = 0;
};
