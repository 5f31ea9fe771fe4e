#include "game/services/game_center_overlay.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/scene.h"
#include "game/services/game_kit_helper.h"

namespace {

constexpr const char* kFont = "DejaVu Sans";
constexpr int kOverlayZ = 100000;
constexpr int kOverlayTag = 0x6b78676b;  // stays clear of the game's screen and focus tags
// Below every menu (-128), so the overlay sees a touch first and keeps it.
constexpr int kOverlayTouchPriority = -1000;

GameCenterOverlay* shown = nullptr;

}  // namespace

GameCenterOverlay* GameCenterOverlay::create(Kind kind, const GameKitHelper& helper, const gx::GxSize& size) {
    auto* overlay = new GameCenterOverlay();
    if (!overlay->initWithKind(kind, helper, size)) {
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

bool GameCenterOverlay::initWithKind(Kind kind, const GameKitHelper& helper, const gx::GxSize& size) {
    if (!initWithColor(gx::gxColor4B{0, 0, 0, 215}, size.width, size.height)) return false;
    std::string title;
    if (kind == kAchievements) {
        title = "Achievements";
        for (const auto& [id, a] : helper.achievements()) {
            // Every achievement is also kept under "grp."; listing it twice says nothing.
            if (id.rfind("grp.", 0) == 0) continue;
            char line[200];
            std::snprintf(line, sizeof line, "%s  %.0f%%", id.c_str(), a.percentComplete);
            rows_.push_back(line);
        }
    } else {
        title = "Leaderboard";
        for (const auto& [category, value] : helper.bestScores()) {
            rows_.push_back(category + ":  " + helper.localPlayer() + "  " + std::to_string(value));
        }
    }
    if (!helper.isLocalPlayerAuthenticated()) rows_.insert(rows_.begin(), "Not signed in");
    if (rows_.empty()) rows_.push_back("Nothing yet");
    rows_.push_back("Tap or press any key to close");

    float scale = size.height / 768.0f;
    if (auto* label = gx::GxLabelTTF::create(title.c_str(), kFont, 40 * scale)) {
        label->setPosition(gx::GxPoint(size.width / 2, size.height - 40 * scale));
        addChild(label);
    }
    // Up to three columns, so the 80 achievements fit on one screen.
    const int perColumn = 28;
    const int columns = static_cast<int>((rows_.size() + perColumn - 1) / perColumn);
    const float rowHeight = (size.height - 110 * scale) / perColumn;
    for (size_t i = 0; i < rows_.size(); ++i) {
        auto* label = gx::GxLabelTTF::create(rows_[i].c_str(), kFont, 16 * scale);
        if (label == nullptr) continue;
        int column = static_cast<int>(i) / perColumn;
        int row = static_cast<int>(i) % perColumn;
        label->setAnchorPoint(gx::GxPoint(0, 0.5f));
        label->setPosition(gx::GxPoint(size.width * (0.04f + 0.96f * column / std::max(columns, 1)),
                                       size.height - 90 * scale - rowHeight * (row + 0.5f)));
        addChild(label);
    }
    setTouchMode(gx::kGxTouchesOneByOne);
    setTouchPriority(kOverlayTouchPriority);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void GameCenterOverlay::present(Kind kind, const GameKitHelper& helper, std::function<void()> onClose) {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    gx::GxScene* scene = director->getRunningScene();
    if (scene == nullptr) {
        if (onClose) onClose();
        return;
    }
    if (shown != nullptr) return;
    GameCenterOverlay* overlay = create(kind, helper, director->getWinSize());
    if (overlay == nullptr) {
        if (onClose) onClose();
        return;
    }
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

bool GameCenterOverlay::touchBegan(gx::GxTouch*, gx::GxEvent*) {
    return isVisible();
}

void GameCenterOverlay::touchEnded(gx::GxTouch*, gx::GxEvent*) {
    close();
}

void GameCenterOverlay::keyBackClicked() {
    close();
}

void GameCenterOverlay::close() {
    if (shown == this) shown = nullptr;
    std::function<void()> onClose = std::move(onClose_);
    onClose_ = nullptr;
    retain();
    if (getParent() != nullptr) removeFromParentAndCleanup(true);
    if (onClose) onClose();
    release();
}
