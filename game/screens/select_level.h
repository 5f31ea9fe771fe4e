// The level selection: five pages side by side, one per volume, each a 5 x 3 grid of level
// buttons, scrolled by dragging, swiping or the arrows, over a backdrop that changes with the
// scroll position (open land, forest, factory at dusk, night sky, cave). It leads into a level
// (levels 1, 46 and 61 in normal mode through their volume's introduction) or back to the main
// menu.
#pragma once

#include <vector>

#include "engine/extensions/scroll_view.h"
#include "engine/scene/layer.h"
#include "game/core/level_select_interface.h"

namespace gx {
class GxLabelBMFont;
class GxLabelTTF;
class GxMenu;
class GxMenuItem;
class GxMenuItemSprite;
class GxScene;
class GxSprite;
}  // namespace gx

class SelectLevel : public gx::GxLayer, public gx::GxScrollViewDelegate, public LevelSelectInterface {
public:
    // A new scene holding the level selection opened on a volume (1-5), tagged 10.
    static gx::GxScene* scene(int volume);

    explicit SelectLevel(int volume);
    ~SelectLevel() override;

    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void touchesBegan(gx::GxSet* touches, gx::GxEvent* event) override;
    void touchesMoved(gx::GxSet* touches, gx::GxEvent* event) override;
    void touchesEnded(gx::GxSet* touches, gx::GxEvent* event) override;
    void scrollViewDidScroll(gx::GxScrollView* view) override;
    void scrollViewDidZoom(gx::GxScrollView*) override {}

    // LevelSelectInterface: the page of the scroll position, 0-4.
    int currentPage() const override;
    gx::GxNode* currentPageButton() override;

    void startLevel(int level);
    void onLevelButton(gx::GxObject* sender);
    void onReturn(gx::GxObject* sender = nullptr);
    void onLeftArrow(gx::GxObject* sender = nullptr);
    void onRightArrow(gx::GxObject* sender = nullptr);
    void onCup(gx::GxObject* sender = nullptr);
    void scrollLeft(float dt = 0);
    void scrollRight(float dt = 0);

    gx::GxMenu* bottomMenu = nullptr;
    gx::GxMenuItemSprite* leftArrow = nullptr;
    gx::GxMenuItemSprite* rightArrow = nullptr;
    gx::GxLabelBMFont* titleBitmapLabel = nullptr;
    gx::GxLabelTTF* titleLabel = nullptr;
    int titlePage = 0;
    gx::GxSprite* back = nullptr;
    gx::GxSprite* factory = nullptr;
    gx::GxSprite* glowLayer = nullptr;
    gx::GxSprite* space = nullptr;
    gx::GxSprite* moon = nullptr;
    gx::GxSprite* caveLayer = nullptr;
    gx::GxLayer* pagesLayer = nullptr;
    gx::GxScrollView* scrollView = nullptr;
    gx::GxSprite* treeL0 = nullptr;
    gx::GxSprite* treeL1 = nullptr;
    gx::GxSprite* treeL2 = nullptr;
    gx::GxSprite* treeR0 = nullptr;
    gx::GxSprite* treeR1 = nullptr;
    gx::GxSprite* grass = nullptr;
    gx::GxSprite* bush = nullptr;
    gx::GxPoint decorHome[7];
    gx::GxSprite* pageMarker = nullptr;
    gx::GxSprite* pageIndicator = nullptr;
    bool touchMoved = false;
    float elapsed = 0;
    float touchStartTime = 0;
    int touchStartPage = 0;
    bool fromGame = false;
    std::vector<gx::GxMenuItem*> pressedItems;

private:
    void buildBackdrop(int volume);
    void buildPage(int page, bool grow);
    void setTitle(int page);
    void applyBackdrop(float f);
    void fadePages(float opacityShare);
    void updateArrows(float f);
    gx::GxMenuItem* levelButtonAt(const gx::GxPoint& location);
    void snapTo(int page, float seconds);
    void playIntroVideo();
    // Clears every pointer to a child node once the children are gone.
    void forgetNodes();
    void enterLevel();
    void leave();
    void showFollowUpAlert(float dt);
    void showNewsAlert(float dt);

    int startingLevel_ = 0;
};
