// The credits: a tall column of centred lines (version, the maker, the roles and their names,
// the two engines' logos) that rises by one point per frame, endlessly; a moving finger holds
// it and drags it.
#pragma once

#include "engine/extensions/scroll_view.h"
#include "engine/scene/layer.h"
#include "engine/scene/types.h"

namespace gx {
class GxScene;
}

class Credits : public gx::GxLayer, public gx::GxScrollViewDelegate {
public:
    static gx::GxScene* scene();

    Credits();
    ~Credits() override;

    void update(float dt) override;
    void touchesMoved(gx::GxSet* touches, gx::GxEvent* event) override;
    void touchesEnded(gx::GxSet* touches, gx::GxEvent* event) override;
    void scrollViewDidScroll(gx::GxScrollView* view) override;
    void scrollViewDidZoom(gx::GxScrollView*) override {}

    void addLine(const char* text, const gx::gxColor3B& colour, bool isName, float gap);
    void addCredit(const char* key);
    void onReturn(gx::GxObject* sender = nullptr);

    gx::GxLayer* content = nullptr;
    gx::GxScrollView* scrollView = nullptr;
    float contentHeight = 4700;
    float cursorY = 0;
    float lineGap = 50;
    bool touching = false;

private:
    void startScrolling(float dt);
};
