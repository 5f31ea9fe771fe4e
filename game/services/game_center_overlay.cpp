/*
 * Builds a full-screen dimmed layer over the running scene that shows either a scrolling list of
 * achievements, drawn from GameKitHelper's data, or a plain list of best scores. present creates
 * the layer, adds it to the scene and records it in the file-wide `shown` pointer. The static key
 * and controller routes (handleKey, handleButton, closeShown) reach the layer through that
 * pointer, and close, onExit and the destructor clear it. The achievement rows are nodes that
 * layOutRows places from offset_, which scrollTo clamps to 0..maxOffset_ and scrollRows rounds to
 * whole rows. Touches arrive one by one at a priority below the menus, so the layer sees them
 * first.
 */
#include "game/services/game_center_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/input/touch.h"
#include "engine/extensions/scale9_sprite.h"
#include "engine/platform/game_controller.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "game/core/game.h"
#include "game/core/game_tables.h"
#include "game/core/localization.h"
#include "game/services/game_kit_helper.h"

namespace {

constexpr const char* kFont = "DejaVu Sans";
// A z order high enough that the overlay draws over the scene's children added with lower ones.
constexpr int kOverlayZ = 100000;
constexpr int kOverlayTag = 0x6b78676b;  // stays clear of the game's screen and focus tags
// Below every menu (-128), so the overlay sees a touch first and keeps it.
constexpr int kOverlayTouchPriority = -1000;

// The overlay on screen, or null. It is never owned here: the scene holds the node, and close,
// onExit and the destructor null this pointer so the static routes never reach a removed overlay.
GameCenterOverlay* shown = nullptr;

}  // namespace

// A failed init deletes the half-built object and returns null; otherwise the overlay comes back
// autoreleased, and present's addChild keeps it.
GameCenterOverlay* GameCenterOverlay::create(Kind kind, const GameKitHelper& helper, const gx::GxSize& size) {
    auto* overlay = new GameCenterOverlay();
    if (!overlay->initWithKind(kind, helper, size)) {
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

namespace {

// A solid rectangle of w by h. The fallback panel below offsets it by half its size to centre it,
// because it is placed by its lower-left corner.
gx::GxLayerColor* colourBox(const gx::gxColor4B& colour, float w, float h) {
    auto* box = new gx::GxLayerColor();
    if (!box->initWithColor(colour, w, h)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// The game's own text face, or the system face for scripts its face cannot show.
const char* gameFont() {
    return Game::sharedGame()->needsSystemFont() ? "HelveticaNeue-CondensedBlack" : "VurivUdizEvudi";
}

// A label no wider than `width`: a longer text is drawn smaller.
gx::GxLabelTTF* fittedLabel(const std::string& text, const char* font, float size, float width,
                            const gx::gxColor3B& colour) {
    // Scales down only, never up. For example, a 600-point label with a width of 400 gets a scale
    // of 0.667. The w > 0 test avoids dividing by zero on an empty text.
    gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), font, size);
    if (!label) return nullptr;
    label->setFontFillColor(colour);
    const float w = label->getContentSize().width;
    if (w > width && w > 0) label->setScale(width / w);
    return label;
}

}  // namespace

bool GameCenterOverlay::initWithKind(Kind kind, const GameKitHelper& helper, const gx::GxSize& size) {
    kind_ = kind;
    // Black at alpha 215 dims the scene behind. The content is built only after the layer's own
    // init succeeds.
    if (!initWithColor(gx::gxColor4B{0, 0, 0, 215}, size.width, size.height)) return false;
    if (kind == kAchievements)
        buildAchievements(helper, size);
    else
        buildLeaderboard(helper, size);
    // One-by-one mode is what lets touchBegan claim each touch by returning true, so touches under
    // the overlay never reach the menus.
    setTouchMode(gx::kGxTouchesOneByOne);
    setTouchPriority(kOverlayTouchPriority);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void GameCenterOverlay::buildAchievements(const GameKitHelper& helper, const gx::GxSize& size) {
    Game* game = Game::sharedGame();
    // Loads the atlases first so the spriteFrameByName checks for the dialog box, the close button
    // and the ach_ pictures can find their frames.
    game->loadAtlas("MenuButtons");
    game->loadAtlas("Achievements");
    const float W = size.width, H = size.height;
    // The panel: the dialogs' box, nearly the whole screen.
    const float panelW = std::min(W * 0.9f, H * 1.3f), panelH = H * 0.9f;
    const gx::GxPoint centre(W / 2, H / 2);
    gx::GxNode* panel = nullptr;
    // Uses the nine-slice dialog box when its frame is cached, otherwise a cream box, so a panel
    // appears even without that art.
    if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("alertDialog")) {
        if (gx::GxScale9Sprite* box = gx::GxScale9Sprite::create("alertDialog")) {
            box->setContentSize(gx::GxSize(panelW, panelH));
            box->setPosition(centre);
            panel = box;
        }
    }
    if (!panel) {
        panel = colourBox(gx::gxColor4B{255, 243, 220, 255}, panelW, panelH);
        if (panel) panel->setPosition(gx::GxPoint(centre.x - panelW / 2, centre.y - panelH / 2));
    }
    if (panel) addChild(panel);

    const char* font = gameFont();
    const float left = centre.x - panelW / 2, top = centre.y + panelH / 2;
    // All sizes scale with screen height against a 768-point reference: at H = 1536 the title is
    // 104 points.
    const float titleSize = 52 * H / 768;
    if (gx::GxLabelTTF* title = fittedLabel(localize("ACHIEVEMENTS_TITLE", nullptr), font, titleSize,
                                            panelW - 200 * H / 768, gx::gxColor3B{51, 51, 51})) {
        title->setAnchorPoint(gx::GxPoint(0.5f, 1));
        title->setPosition(gx::GxPoint(centre.x, top - 25 * H / 768));
        addChild(title, 2);
    }
    if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("close_0001")) {
        gx::GxSprite* close = gx::GxSprite::createWithSpriteFrameName("close_0001");
        close->setPosition(gx::GxPoint(left + panelW - 12 * H / 768, top - 12 * H / 768));
        addChild(close, 2);
    }

    // The list: one row per achievement, drawn only while inside the panel's list area.
    const float margin = 40 * H / 768;
    // The area keeps a margin on every side plus 90*H/768 at the top for the title. At 1024x768
    // the origin is (91.2, 78.4) and the size 841.6 by 521.2.
    listArea_ = gx::GxRect(left + margin, centre.y - panelH / 2 + margin, panelW - 2 * margin,
                           panelH - 2 * margin - 90 * H / 768);
    rowHeight_ = 72 * H / 768;
    const float icon = rowHeight_ * 0.8f;
    const float percentW = 110 * H / 768;
    const float nameW = listArea_.size.width - icon - percentW - 40 * H / 768;
    const bool rtl = game->isArabic();
    // Achievement n is 1-based: n = 7 reads kAchievementIds[6], the text key ACH_0007 and the
    // picture ach_0007.
    for (int n = 1; n <= kAchievementCount; ++n) {
        const char* id = kAchievementIds[static_cast<size_t>(n - 1)];
        double percent = 0;
        // An identifier missing from the helper's map shows 0%. Clamping keeps the bar and the
        // label within 0..100.
        auto found = helper.achievements().find(id);
        if (found != helper.achievements().end())
            percent = std::clamp(found->second.percentComplete, 0.0, 100.0);
        char key[16], percentText[16], picture[16];
        std::snprintf(key, sizeof key, "ACH_%04d", n);
        // %.0f rounds to a whole number, so 42.4 is shown as "42%".
        std::snprintf(percentText, sizeof percentText, "%.0f%%", percent);
        std::snprintf(picture, sizeof picture, "ach_%04d", n);
        const std::string name = localize(key, nullptr);
        rows_.push_back(name + "  " + percentText);

        // Each row is anchored at its top-left corner, so layOutRows places a row by its top edge.
        gx::GxNode* row = gx::GxNode::create();
        row->setContentSize(gx::GxSize(listArea_.size.width, rowHeight_));
        row->setAnchorPoint(gx::GxPoint(0, 1));
        const float mid = rowHeight_ / 2;
        // For right-to-left text the row is mirrored: the icon sits at the right edge, the name is
        // right-anchored, and the percentage moves to the left edge.
        const float iconX = rtl ? listArea_.size.width - icon / 2 : icon / 2;
        if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(picture)) {
            gx::GxSprite* art = gx::GxSprite::createWithSpriteFrameName(picture);
            const float side = std::max(art->getContentSize().width, art->getContentSize().height);
            if (side > 0) art->setScale(icon / side);
            art->setPosition(gx::GxPoint(iconX, mid));
            // Unfinished achievements show their picture faded to opacity 110.
            if (percent < 100) art->setOpacity(110);
            row->addChild(art);
        }
        const float textX = rtl ? listArea_.size.width - icon - 20 * H / 768 : icon + 20 * H / 768;
        if (gx::GxLabelTTF* label = fittedLabel(name, font, 34 * H / 768, nameW, gx::gxColor3B{51, 51, 51})) {
            label->setAnchorPoint(gx::GxPoint(rtl ? 1.0f : 0.0f, 0.5f));
            label->setPosition(gx::GxPoint(textX, mid + 8 * H / 768));
            row->addChild(label);
        }
        // Progress: a bar under the name and the percentage at the far side.
        const float barW = nameW * 0.6f, barH = 8 * H / 768;
        const float barX = rtl ? textX - barW : textX;
        if (gx::GxLayerColor* track = colourBox(gx::gxColor4B{200, 190, 170, 255}, barW, barH)) {
            track->setPosition(gx::GxPoint(barX, mid - 22 * H / 768));
            row->addChild(track);
        }
        if (percent > 0) {
            // Example: 25% of a 400-point bar fills 100 points. Right-to-left rows pin the fill to
            // the bar's right end.
            const float fillW = barW * static_cast<float>(percent / 100.0);
            if (gx::GxLayerColor* fill = colourBox(gx::gxColor4B{47, 143, 58, 255}, fillW, barH)) {
                fill->setPosition(gx::GxPoint(rtl ? barX + barW - fillW : barX, mid - 22 * H / 768));
                row->addChild(fill);
            }
        }
        if (gx::GxLabelTTF* pct =
                fittedLabel(percentText, font, 34 * H / 768, percentW,
                            percent >= 100 ? gx::gxColor3B{47, 143, 58} : gx::gxColor3B{102, 102, 102})) {
            pct->setAnchorPoint(gx::GxPoint(rtl ? 0.0f : 1.0f, 0.5f));
            pct->setPosition(gx::GxPoint(rtl ? 0 : listArea_.size.width, mid));
            row->addChild(pct);
        }
        addChild(row, 1);
        rowNodes_.push_back(row);
    }
    // The offset at which the last row touches the list's bottom. For example, 10 rows of 72
    // points in a 521.2-point area give 198.8. A list that fits gives 0, and then nothing scrolls.
    maxOffset_ = std::max(0.0f, kAchievementCount * rowHeight_ - listArea_.size.height);
    layOutRows();
}

// Leaderboard lines are plain labels: rowNodes_ stays empty and maxOffset_ stays 0, so the scroll
// calls change nothing. "Not signed in" goes first when the player is not authenticated, which
// also keeps "Nothing yet" out.
void GameCenterOverlay::buildLeaderboard(const GameKitHelper& helper, const gx::GxSize& size) {
    for (const auto& [category, value] : helper.bestScores())
        rows_.push_back(category + ":  " + helper.localPlayer() + "  " + std::to_string(value));
    if (!helper.isLocalPlayerAuthenticated()) rows_.insert(rows_.begin(), "Not signed in");
    if (rows_.empty()) rows_.push_back("Nothing yet");
    const float scale = size.height / 768.0f;
    if (auto* label = gx::GxLabelTTF::create("Leaderboard", kFont, 40 * scale)) {
        label->setPosition(gx::GxPoint(size.width / 2, size.height - 40 * scale));
        addChild(label);
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        auto* label = gx::GxLabelTTF::create(rows_[i].c_str(), kFont, 24 * scale);
        if (label == nullptr) continue;
        label->setPosition(gx::GxPoint(size.width / 2, size.height - 120 * scale - 40 * scale * i));
        addChild(label);
    }
}

// Row i's top lies i row heights below the list top, raised by offset_. For example, an offset of
// 144 with 72-point rows puts row 2 at the top. The 0.5-point slack absorbs float rounding.
void GameCenterOverlay::layOutRows() {
    const float top = listArea_.origin.y + listArea_.size.height;
    for (size_t i = 0; i < rowNodes_.size(); ++i) {
        const float rowTop = top - rowHeight_ * static_cast<float>(i) + offset_;
        rowNodes_[i]->setPosition(gx::GxPoint(listArea_.origin.x, rowTop));
        // Only whole rows inside the list area are drawn: the panel needs no clipping.
        const bool inside = rowTop <= top + 0.5f && rowTop - rowHeight_ >= listArea_.origin.y - 0.5f;
        rowNodes_[i]->setVisible(inside);
    }
}

void GameCenterOverlay::scrollTo(float offset) {
    // Every scroll passes through this clamp, so offset_ stays within 0..maxOffset_.
    offset_ = std::clamp(offset, 0.0f, maxOffset_);
    layOutRows();
}

void GameCenterOverlay::scrollRows(int rows) {
    // Whole rows: a row cut at the top would be hidden.
    const float next = std::round(offset_ / rowHeight_ + rows) * rowHeight_;
    scrollTo(next);
}

bool GameCenterOverlay::handleKey(gx::GxGameController::ViewKey key) {
    // Static, so it acts on `shown`. It returns false when no overlay is up, so the key goes on to
    // the game.
    if (!shown) return false;
    // A page is the number of whole rows that fit: 521.2 / 72 gives 7. A zero row height, as in
    // the leaderboard, gives 1.
    const int page =
        shown->rowHeight_ > 0 ? static_cast<int>(shown->listArea_.size.height / shown->rowHeight_) : 1;
    using Key = gx::GxGameController::ViewKey;
    switch (key) {
        case Key::kEscape:
        case Key::kEnter:
        case Key::kSpace:
            shown->close();
            return true;
        case Key::kUp:
            shown->scrollRows(-1);
            return true;
        case Key::kDown:
            shown->scrollRows(1);
            return true;
        case Key::kPageUp:
            shown->scrollRows(-page);
            return true;
        case Key::kPageDown:
            shown->scrollRows(page);
            return true;
        case Key::kHome:
            shown->scrollTo(0);
            return true;
        case Key::kEnd:
            shown->scrollTo(shown->maxOffset_);
            return true;
        default:
            // Any other key still belongs to the view while it is shown.
            return true;
    }
}

// Only up and down scroll; any other code closes, including ones the view does not use.
void GameCenterOverlay::handleButton(int code) {
    if (!shown) return;
    if (code == gx::GxGameController::kUp)
        shown->scrollRows(-1);
    else if (code == gx::GxGameController::kDown)
        shown->scrollRows(1);
    else
        shown->close();
}

// The scene checks come before the `shown` check. So onClose runs at once when there is no scene
// or the scene is changing. When an overlay is already shown, onClose is dropped without running.
void GameCenterOverlay::present(Kind kind, const GameKitHelper& helper, std::function<void()> onClose) {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    gx::GxScene* scene = director->getRunningScene();
    // A scene on its way out would take the view with it a moment later.
    if (scene == nullptr || Game::sharedGame()->isSceneChanging()) {
        if (onClose) onClose();
        return;
    }
    if (shown != nullptr) return;
    GameCenterOverlay* overlay = create(kind, helper, director->getWinSize());
    if (overlay == nullptr) {
        if (onClose) onClose();
        return;
    }
    // Stored so that close can run it exactly once.
    overlay->onClose_ = std::move(onClose);
    scene->addChild(overlay, kOverlayZ, kOverlayTag);
    shown = overlay;
}

bool GameCenterOverlay::isShown() {
    return shown != nullptr;
}

void GameCenterOverlay::closeShown() {
    if (shown != nullptr) shown->close();
}

// Resets the drag total for each new touch, and claims the touch only while the overlay is
// visible.
bool GameCenterOverlay::touchBegan(gx::GxTouch*, gx::GxEvent*) {
    dragged_ = 0;
    return isVisible();
}

void GameCenterOverlay::touchMoved(gx::GxTouch* touch, gx::GxEvent*) {
    const gx::GxPoint delta = touch->getDelta();
    // Adds up absolute movement on both axes. For example, moves of (3, -4) and (2, 2) total 11,
    // which passes the 10-point tap limit in touchEnded.
    dragged_ += std::fabs(delta.x) + std::fabs(delta.y);
    // The list follows the finger: dragging up shows the rows below.
    if (kind_ == kAchievements) scrollTo(offset_ + delta.y);
}

void GameCenterOverlay::touchEnded(gx::GxTouch*, gx::GxEvent*) {
    // A drag scrolled the list; only a tap closes the view.
    if (dragged_ > 10) {
        // After a drag, scrollRows(0) snaps the list to the nearest whole row.
        if (kind_ == kAchievements && rowHeight_ > 0) scrollRows(0);
        return;
    }
    close();
}

void GameCenterOverlay::keyBackClicked() {
    close();
}

GameCenterOverlay::~GameCenterOverlay() {
    // Clears the static pointer if the overlay is destroyed without close or onExit having cleared
    // it.
    if (shown == this) shown = nullptr;
}

void GameCenterOverlay::onExit() {
    gx::GxLayerColor::onExit();
    // Leaving the scene without close clears `shown` but leaves onClose_ unrun, as the header
    // describes.
    if (shown == this) shown = nullptr;
}

// Clears `shown` first, so onExit during removal finds nothing to clear. Moving onClose_ out makes
// a second close find it empty. retain keeps this object alive through removeFromParentAndCleanup
// until onClose has run.
void GameCenterOverlay::close() {
    if (shown == this) shown = nullptr;
    std::function<void()> onClose = std::move(onClose_);
    onClose_ = nullptr;
    retain();
    if (getParent() != nullptr) removeFromParentAndCleanup(true);
    if (onClose) onClose();
    release();
}
