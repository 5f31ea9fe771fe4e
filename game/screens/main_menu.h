// The title screen, first scene of the game and the one every menu returns to: the title drops
// in, two characters swing into the picture, and the menu offers play, time attack, ball skins,
// options, the maker's other games and two social pages. The first main menu after launch runs
// the one-time start routine 0.1 s later.
#pragma once

#include "engine/scene/layer.h"

namespace gx {
class GxMenu;
class GxMenuItemSprite;
class GxScene;
class GxSprite;
}  // namespace gx

class MainMenu : public gx::GxLayer {
public:
    // The scene with a new main menu; sets the current screen to the main menu after the
    // layer is built, so the constructor still sees the screen being left.
    static gx::GxScene* scene();

    MainMenu();
    ~MainMenu() override;

    void onEnterTransitionDidFinish() override;

    void onPlay(gx::GxObject* sender = nullptr);
    void onTime(gx::GxObject* sender = nullptr);
    void onMask(gx::GxObject* sender = nullptr);
    void onOptions(gx::GxObject* sender = nullptr);
    void onMore(gx::GxObject* sender = nullptr);
    void onTwitter(gx::GxObject* sender = nullptr);
    void onFacebook(gx::GxObject* sender = nullptr);

    gx::GxSprite* red = nullptr;
    gx::GxSprite* black = nullptr;
    gx::GxSprite* label = nullptr;
    gx::GxMenu* menu = nullptr;
    gx::GxMenuItemSprite* timeButton = nullptr;

private:
    void start();
    void swingOut();
    void leaveForLevelSelection();
    void leaveForSkins();
    void leaveForOptions();
    void playMedalEffect();
    void runStartRoutine(float dt);
    bool busy();
};
