/*
 * Builds the options screen. It has a return button, a privacy button, four toggle rows (music,
 * sound, controls, language) spaced a seventh of the screen height apart, and two text entries
 * leading to the progress and credits screens. Each toggle starts on the entry matching the
 * current setting. Its handler reads the new entry through `showsSecond`, applies the setting at
 * once and stores it in user defaults; language instead asks the game to step to the next
 * language. A leaving handler changes scene only when `buildScene` returns one.
 */
#include "game/screens/options.h"

#include <algorithm>

#include "engine/base/files/user_default.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/menu_item_toggle.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_fade.h"
#include "engine/scene/transition_flip.h"
#include "engine/scene/transition_slide_in.h"
#include "game/core/cloud_bridge.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/core/localization.h"
#include "game/screens/screen_kit.h"

namespace {

std::string text(const char* key) {
    return localize(key, nullptr);
}

// The toggle has just swapped its entries: the one put away still runs the zoom of the tap
// that released it, and a paused action would hold that entry for good. It rests at its
// normal size instead. Returns whether the second entry ("ON", "INVERTED") shows now.
bool showsSecond(gx::GxObject* sender) {
    // A sender that is not a toggle counts as showing its first entry, so the handlers then switch
    // music or sound off, or controls to standard.
    auto* toggle = dynamic_cast<gx::GxMenuItemToggle*>(sender);
    if (!toggle) return false;
    if (gx::GxArray* entries = toggle->getSubItems()) {
        for (unsigned i = 0; i < entries->count(); ++i) {
            auto* entry = static_cast<gx::GxNode*>(entries->objectAtIndex(i));
            // The entry no longer parented to the toggle is the one just put away.
            if (entry->getParent() != toggle) {
                entry->stopAllActions();
                entry->setScale(1);
            }
        }
    }
    return toggle->getSelectedIndex() == 1;
}

}  // namespace

gx::GxScene* Options::scene() {
    gx::GxScene* scene = gx::GxScene::create();
    auto* layer = new Options();
    scene->addChild(layer);
    layer->release();
    Game::sharedGame()->currentScreen = kScreenOptions;
    return scene;
}

Options::Options() {
    // Supplies the screen width and height and the margin share `m` used to inset the privacy
    // button.
    const screens::ScreenSize s = screens::openMenuScreen(this);
    Game* game = Game::sharedGame();
    const float W = s.W, H = s.H, m = s.m;

    gx::GxMenu* buttons =
        screens::addReturnMenu(this, gx::gxMenuSelector(&Options::onReturn), kFocusOptionsReturn);
    gx::GxMenuItemSprite* privacy = game->createMenuButton("privacy");
    privacy->setTarget(this, gx::gxMenuSelector(&Options::onPrivacy));
    // Sits at the lower right, inset from each edge by the margin share plus 60 design units,
    // scaled by H / `kDesignHeight`.
    privacy->setPosition(gx::GxPoint(W - (m * W + 60) * H / screens::kDesignHeight,
                                     (m * H + 60) * H / screens::kDesignHeight));
    privacy->setTag(kFocusOptionsPrivacy);
    Game::resizeMenuItem(privacy, 1.5f, 1.5f);
    buttons->addChild(privacy);

    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);
    // Rows fall every B below the top. With H = 700: the toggles at 600, 500, 400 and 300,
    // progress at 200 and about at 100.
    const float B = H / 7;
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    struct Row {
        gx::GxMenuItemToggle** toggle;
        std::vector<std::string> entries;
        const char* caption;
        bool second;
        void (Options::*handler)(gx::GxObject*);
        int tag;
    };
    // Music and sound start on "ON" whenever their volume is above zero. Language has one entry
    // and always starts on it, so tapping it never changes its index and only calls `onLanguage`.
    const Row rows[] = {
        {&musicToggle,
         {text("OFF"), text("ON")},
         "MUSIC",
         audio->getBackgroundMusicVolume() > 0,
         &Options::onMusic,
         kFocusOptionsMusic},
        {&soundToggle,
         {text("OFF"), text("ON")},
         "SOUND",
         audio->getEffectsVolume() > 0,
         &Options::onSound,
         kFocusOptionsSound},
        {&controlsToggle,
         {text("STANDART"), text("INVERTED")},
         "CONTROLS",
         game->invertedControl,
         &Options::onControls,
         kFocusOptionsControls},
        {&languageToggle,
         {text("LANG_NAME")},
         "LANGUAGE",
         false,
         &Options::onLanguage,
         kFocusOptionsLanguage},
    };
    const bool rtl = game->isArabic();
    int k = 1;
    for (const Row& row : rows) {
        gx::GxNode* caption = screens::rowCaption(row.caption);
        if (caption) addChild(caption);
        // A long value (a language's name) moves its row aside to keep its size; only one
        // wider than the whole row is drawn smaller.
        gx::GxMenuItemToggle* toggle = game->createLabelToggle(row.entries, screens::rowValueRoom(caption));
        toggle->setTarget(this, gx::gxMenuSelector(row.handler));
        toggle->setSelectedIndex(row.second ? 1 : 0);
        toggle->setTag(row.tag);
        // Measured over every entry, not only the shown one, so `placeRow` gets the longest
        // value's width and the row can be laid out for it.
        float widest = 0;
        if (gx::GxArray* entries = toggle->getSubItems())
            for (unsigned i = 0; i < entries->count(); ++i)
                widest = std::max(
                    widest, static_cast<gx::GxNode*>(entries->objectAtIndex(i))->getContentSize().width);
        screens::placeRow(caption, toggle, widest, W / 2, H - k * B, rtl);
        *row.toggle = toggle;
        ++k;
    }
    if (rtl) {
        const float width = languageToggle->getContentSize().width;
        languageToggle->setContentSize(gx::GxSize(2 * width, languageToggle->getContentSize().height));
        languageToggle->setPositionX(languageToggle->getPositionX() + width);
    }

    auto entry = [&](const char* key, int row, void (Options::*handler)(gx::GxObject*), int tag) {
        gx::GxNode* label = screens::rowText(key, true);
        // A key with no label still gets an item, built on an empty node, so its tag and handler
        // exist.
        auto* item = gx::GxMenuItemLabel::create(label ? label : gx::GxNode::create(), this,
                                                 gx::gxMenuSelector(handler));
        item->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
        item->setPosition(gx::GxPoint(W / 2, H - row * B));
        item->setTag(tag);
        return item;
    };
    gx::GxMenuItemLabel* progress = entry("PROGRESS", 5, &Options::onProgress, kFocusOptionsProgress);
    gx::GxMenuItemLabel* about = entry("ABOUT", 6, &Options::onAbout, kFocusOptionsAbout);

    // The menu's child order puts language before controls, unlike their rows on screen.
    gx::GxMenu* menu = gx::GxMenu::create(musicToggle, soundToggle, languageToggle, controlsToggle, progress,
                                          about, nullptr);
    menu->setAnchorPoint(gx::GxPoint(0, 0));
    menu->setPosition(gx::GxPoint(0, 0));
    addChild(menu);
    setTouchEnabled(true);
    game->setDefaultFocus(kScreenOptions, this);
}

Options::~Options() = default;

// `Options::scene` leaves `currentScreen` at `kScreenOptions`; the main menu's constructor reads
// that and keeps its title at rest instead of dropping it in.
void Options::onReturn(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    if (gx::GxScene* next = game->buildScene(kScreenMainMenu))
        gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionSlideInT::create(1.0f, next));
}

void Options::onPrivacy(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    game->cloud()->openPolicy();
}

void Options::onMusic(gx::GxObject* sender) {
    Game::sharedGame()->playClickSound();
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    // The volume is either 1 or 0, and the stored value is read back from the engine rather than
    // taken from the toggle.
    audio->setBackgroundMusicVolume(showsSecond(sender) ? 1.0f : 0.0f);
    gx::GxUserDefault::sharedUserDefault()->setFloatForKey("kx4musicVol", audio->getBackgroundMusicVolume());
}

void Options::onSound(gx::GxObject* sender) {
    Game::sharedGame()->playClickSound();
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->setEffectsVolume(showsSecond(sender) ? 1.0f : 0.0f);
    gx::GxUserDefault::sharedUserDefault()->setFloatForKey("kx4soundVol", audio->getEffectsVolume());
}

void Options::onControls(gx::GxObject* sender) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    // Set on the game at once and stored under `invertedControl`, so the choice lasts past this
    // screen.
    game->invertedControl = showsSecond(sender);
    gx::GxUserDefault::sharedUserDefault()->setBoolForKey("invertedControl", game->invertedControl);
}

void Options::onLanguage(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    // The toggle's single entry holds the language name; `stepLanguage` moves to the next language
    // and the toggle's index never changes.
    game->stepLanguage();
}

void Options::onProgress(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    if (gx::GxScene* next = game->buildScene(kScreenProgress))
        gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFlipX::create(0.75f, next, 1));
}

void Options::onAbout(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    if (gx::GxScene* next = game->buildScene(kScreenCredits))
        gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFlipX::create(0.75f, next, 1));
}
