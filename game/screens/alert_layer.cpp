/*
 * Builds and runs the menus' modal dialog. The constructor picks the title, button and message
 * texts by kind, then sizes a box around them in a fixed order: title, buttons, message, picture,
 * room for the focus ring, button rows, then the close, social, rating or age widgets. It then
 * grows the box in with a scale action. While open, the layer claims every touch. Its button menu
 * sits one priority step ahead, at -1001. Rating and age dialogs read touches themselves, and
 * update() repeats a held age step and applies steps queued by changeAge. Every way out goes
 * through close(), which restores the saved focus and tells Game the alert has closed.
 */
#include "game/screens/alert_layer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/files/user_default.h"
#include "engine/base/input/touch.h"
#include "engine/base/input/touch_dispatcher.h"
#include "engine/base/log.h"
#include "engine/base/scheduler.h"
#include "engine/extensions/scale9_sprite.h"
#include "engine/platform/application.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "game/core/cloud_bridge.h"
#include "game/core/controller_bridge.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/core/game_tables.h"
#include "game/core/localization.h"
#include "game/core/stored_numbers.h"
#include "game/screens/screen_kit.h"
#include "game/screens/social_actions.h"

namespace {

// Tags under which the mood face and the age number are added to content, so showMood and stepAge
// can find them again with getChildByTag.
constexpr int kMoodTag = 9900;
constexpr int kAgeTag = 9901;
// Star i (0 to 4) carries tag kStarTag + i, so rating v is tag kStarTag + v - 1; changeRating
// reads a focus tag back into a rating the same way.
constexpr int kStarTag = kFocusAlertStars;
// The confirm button drawn as one that cannot act yet.
constexpr GLubyte kUnavailableOpacity = 110;
// changeRating checks this tag to send a leftward step from the close button back to the stars.
constexpr int kCloseTag = kFocusAlertClose;

// The age picker's swipe, shared by every dialog.
float g_swipeDistance = 0;
// The direction of the previous move, -1, 0 or 1; a turn or a zero-length move restarts the
// distance.
int g_swipeSign = 0;

// Per kind: the title key (null for none, empty when the constructor supplies the title), the
// green and grey button keys (null for no button), and whether a close button is drawn.
struct Texts {
    const char* title;
    const char* green;
    const char* grey;
    bool closeButton;
};

// For reset and quit, "NO" sits on the green button, which takes the focus first (entryFocusTag),
// and "YES" on the grey one. The cloud questions have the opposite layout. Kinds not listed get a
// single "OK".
Texts textsOf(int kind) {
    switch (kind) {
        case kAlertResetProgress:
        case kAlertQuit:
            return {nullptr, "NO", "YES", false};
        case kAlertCloudProgressOffer:
        case kAlertCloudSyncQuestion:
            return {nullptr, "YES", "NO", false};
        case kAlertRating:
            return {"DO_YOU_LIKE", "SEND_FEEDBACK", nullptr, true};
        case kAlertLockedSkin:
        case kAlertNewSkin:
            return {"", "OK", nullptr, false};
        case kAlertNews:
            return {nullptr, nullptr, nullptr, true};
        case kAlertMerchandise:
            return {"GET_TSHIRTS", "VISIT_STORE", nullptr, true};
        case kAlertAgeQuestion:
            return {"SELECT_AGE_TITLE", "SELECT_AGE_BUTTON", nullptr, false};
        case kAlertQuitUnsaved:
            return {nullptr, "TRY_AGAIN", "QUIT_LOSE", false};
        default:
            return {nullptr, "OK", nullptr, false};
    }
}

// Only the first "%s" is replaced. A pattern without one comes back unchanged and the value is
// dropped.
std::string fillIn(const char* pattern, const std::string& value) {
    std::string text = pattern;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// The key uses two digits, so ball 7 looks up "BALL_07".
std::string ballName(int ball) {
    char key[16];
    std::snprintf(key, sizeof key, "BALL_%02d", ball);
    return localize(key, nullptr);
}

// Game decides whether the platform's system font replaces the game's own font.
const char* fontName() {
    return Game::sharedGame()->needsSystemFont() ? "HelveticaNeue-CondensedBlack" : "VurivUdizEvudi";
}

// Returns null when the label cannot be made; every caller checks before using it.
gx::GxLabelTTF* makeLabel(const std::string& text, float size, const gx::gxColor3B& colour) {
    gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), fontName(), size);
    if (label) label->setFontFillColor(colour);
    return label;
}

// The scale is uniform, so the height follows the width. A node of zero width keeps its scale
// rather than dividing by zero. Example: a 200-wide star fitted to 98.95 gets scale 0.495.
void scaleToWidth(gx::GxNode* node, float width) {
    if (node && node->getContentSize().width > 0) node->setScale(width / node->getContentSize().width);
}

// Asks the scheduler for a single call on Game after 0.1 s, with interval 0 and repeat 0. The
// caller has already closed this dialog when the call fires.
void scheduleOnGame(void (Game::*callback)(float)) {
    gx::GxDirector::sharedDirector()->getScheduler()->scheduleSelector(gx::gxScheduleSelector(callback),
                                                                       Game::sharedGame(), 0, 0, 0.1f, false);
}

// A touch rates only where the stars are drawn: the row they stand in, from the first star's
// left edge to the last one's right edge.
bool onStarRow(gx::GxMenu* stars, const gx::GxPoint& location) {
    // Without a star menu, which is the case for every kind but the rating, no touch is on the
    // row.
    gx::GxArray* items = stars ? stars->getChildren() : nullptr;
    if (!items) return false;
    for (unsigned i = 0; i < items->count(); ++i) {
        auto* star = static_cast<gx::GxNode*>(items->objectAtIndex(i));
        const gx::GxSize size = star->getContentSize();
        // Working in each star's own node space takes its scale and the menu's position into
        // account without extra arithmetic.
        const gx::GxPoint local = star->convertToNodeSpace(location);
        // Neighbouring stars leave a sliver between them; a touch there is on the row too.
        const float slack = 0.05f * size.width;
        // Example: a 100-wide star accepts local x from -5 to 105 and y only from 0 to 100; there
        // is no vertical slack.
        if (local.x >= -slack && local.x <= size.width + slack && local.y >= 0 && local.y <= size.height)
            return true;
    }
    return false;
}

// How far outside a button's back its focus ring reaches, in screen points, and the clear space
// kept beyond it.
constexpr float kRingReach = 16.0f;
constexpr float kRingClearance = 6.0f;

// The box at its full size, within the screen.
float boxScale(const gx::GxSize& box) {
    // The box may fill at most 90% of the screen's width and 85% of its height, and is never
    // enlarged. Example: a 1000×400 box on a 1000×600 screen gives min(1, 0.9, 1.275) = 0.9.
    const screens::ScreenSize s = screens::screenSize();
    return std::min({1.0f, 0.9f * s.W / box.width, 0.85f * s.H / box.height});
}

}  // namespace

// Locked skins have their own messages for parameters 5 and 2. Parameters 3, 4, 6, 7 and 8 name a
// particular achievement, and any other parameter names achievement 1; the achievement's localized
// name fills the "%s". Example: parameter 4 reads key "ACH_0014". Unlisted kinds return an empty
// string and get no message label.
std::string AlertLayer::messageText(int kind, int parameter) {
    switch (kind) {
        case kAlertResetProgress:
            return localize("RESET_PROGRESS", nullptr);
        case kAlertCloudProgressOffer:
            return localize("OFFER_PROGRESS_IOS", nullptr);
        case kAlertCloudSyncQuestion:
            return localize("SYNC_PROGRESS_IOS", nullptr);
        case kAlertQuit:
            return localize("QUIT_GAME", nullptr);
        case kAlertLockedSkin: {
            if (parameter == 5) return localize("SKIN_NEED_SOCIAL", nullptr);
            if (parameter == 2) return localize("SKIN_NEED_RATING", nullptr);
            int achievement = 1;
            switch (parameter) {
                case 3:
                    achievement = 15;
                    break;
                case 4:
                    achievement = 14;
                    break;
                case 6:
                    achievement = 9;
                    break;
                case 7:
                    achievement = 16;
                    break;
                case 8:
                    achievement = 13;
                    break;
                default:
                    break;
            }
            char key[16];
            std::snprintf(key, sizeof key, "ACH_%04d", achievement);
            return fillIn(localize("SKIN_NEED_ACH", nullptr), localize(key, nullptr));
        }
        case kAlertNewSkin:
            return fillIn(localize("NEW_BALL_MESSAGE", nullptr), ballName(parameter));
        case kAlertNews:
            return localize("TRACK_NEWS", nullptr);
        case kAlertMerchandise:
            // A single space, not an empty string, so the dialog still lays out a message block,
            // and the shirts are hung below it.
            return " ";
        case kAlertSaveFailed:
            // The key depends on whether progress is saved on disk; either way, the folder Game
            // reports for saves fills the "%s".
            return fillIn(
                localize(Game::sharedGame()->saveProgressOnDisk ? "SAVE_FAILED" : "SAVE_NOT_ON_DISK",
                         nullptr),
                Game::sharedGame()->saveNoticeFolder);
        case kAlertQuitUnsaved:
            return fillIn(localize("QUIT_UNSAVED", nullptr), Game::sharedGame()->saveNoticeFolder);
        case kAlertSaveWorks:
            return localize("SAVE_WORKS", nullptr);
        case kAlertWaitingUnplaced: {
            std::string files;
            // Paths are joined one per line with no trailing newline; an empty list fills in
            // nothing.
            for (const std::string& path : Game::sharedGame()->unplacedWaitingFiles)
                files += (files.empty() ? "" : "\n") + path;
            return fillIn(localize("WAITING_UNPLACED", nullptr), files);
        }
        default:
            return "";
    }
}

// Balanced with a release at the end of the frame; whatever adds the layer to the scene keeps it
// alive.
AlertLayer* AlertLayer::create(int kind, int parameter) {
    auto* alert = new AlertLayer(kind, parameter);
    alert->autorelease();
    return alert;
}

// Everything is laid out in content's space, whose origin ends up at the top centre of the box, so
// y runs down as negative values. w and h collect the box's width and height as each part is
// added, and later parts are placed from the current h.
AlertLayer::AlertLayer(int alertKind, int alertParameter) : kind(alertKind), parameter(alertParameter) {
    Game* game = Game::sharedGame();
    const screens::ScreenSize s = screens::screenSize();
    const float W = s.W, H = s.H;
    // Black at 191 of 255 alpha covers the whole screen behind the box.
    initWithColor(gx::gxColor4B{0, 0, 0, 191}, W, H);
    game->loadAtlas("MenuButtons");
    game->loadAtlas("MenuButtonsGrad");
    // Textures loaded from here on use 32-bit RGBA.
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA8888);
    // The age picker starts from the stored age, or 18 when none is stored.
    age = stored::readInt("Krullex4_player_age", 18);

    gx::GxScale9Sprite* dialog = gx::GxScale9Sprite::create("alertDialog");
    // If the nine-slice frame cannot be made, a plain node takes its place so that layout and
    // scaling still run.
    box = dialog ? static_cast<gx::GxNode*>(dialog) : gx::GxNode::create();
    box->setPosition(gx::GxPoint(W / 2, H / 2));
    content = gx::GxSprite::create();
    content->setAnchorPoint(gx::GxPoint(0.5f, 0));
    menu = gx::GxMenu::create();
    menu->setAnchorPoint(gx::GxPoint(0, 0));
    menu->setPosition(gx::GxPoint(0, 0));
    // One step ahead of the layer's own -1000, so buttons get their taps before the layer claims
    // the touch.
    menu->setTouchPriority(-1001);
    content->addChild(menu, 1);

    const Texts texts = textsOf(kind);
    const std::string message = messageText(kind, parameter);
    float w = 0, h = 0;

    std::string titleText;
    // A locked skin's title is the ball's name and a new skin's title is a fixed key, which is why
    // those kinds list an empty title.
    if (texts.title) {
        if (kind == kAlertLockedSkin)
            titleText = ballName(parameter);
        else if (kind == kAlertNewSkin)
            titleText = localize("NEW_BALL_TITLE", nullptr);
        else
            titleText = localize(texts.title, nullptr);
    }
    float titleHeight = 0;
    if (!titleText.empty()) {
        // The title hangs from its top edge, 35 below the box's top. Its width plus 100 is the
        // first minimum for the box width.
        if (gx::GxLabelTTF* title = makeLabel(titleText, 52, gx::gxColor3B{51, 51, 51})) {
            title->setAnchorPoint(gx::GxPoint(0.5f, 1));
            title->setPosition(gx::GxPoint(0, -35));
            content->addChild(title);
            titleHeight = title->getContentSize().height;
            w = std::max(title->getContentSize().width + 100, 0.0f);
            h = titleHeight;
            // With no message, the title moves further down and the box gets 90 extra for the
            // title alone.
            if (message.empty()) {
                title->setPositionY(-55);
                h = titleHeight + 90;
            }
        }
    }

    // The item's content size is the label's. The nine-slice back is drawn behind it at z -1, 70
    // wider and at least 95 tall, which is why the widths below add 70 back in.
    auto makeButton = [&](const char* key, const char* frame, void (AlertLayer::*handler)(gx::GxObject*),
                          int tag) {
        gx::GxLabelTTF* label = makeLabel(localize(key, nullptr), 52, gx::gxColor3B{255, 255, 255});
        Game::outlineText(label);
        auto* item =
            gx::GxMenuItemLabel::create(label ? static_cast<gx::GxNode*>(label) : gx::GxNode::create(), this,
                                        gx::gxMenuSelector(handler));
        const gx::GxSize size = item->getContentSize();
        if (gx::GxScale9Sprite* back = gx::GxScale9Sprite::create(frame)) {
            // Example: a 200×60 label gets a 270×95 back; a 200×90 label gets a 270×110 one.
            back->setContentSize(gx::GxSize(size.width + 70, std::max(size.height + 20, 95.0f)));
            back->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
            item->addChild(back, -1);
        }
        item->setTag(tag);
        menu->addChild(item);
        // Escape takes the choice that keeps things as they are: "No", or asking again rather than
        // losing progress that is on no disk.
        if (std::string(key) == "NO" || std::string(key) == "TRY_AGAIN") cancelButton = item;
        return item;
    };
    // The buttons first: the text below the title spreads over the box as wide as they make it.
    float greenWidth = 0, greyWidth = 0;
    if (texts.green) {
        greenButton = makeButton(texts.green, "greenBut", &AlertLayer::onGreen, kFocusAlertGreen);
        greenWidth = greenButton->getContentSize().width + 70;
        w = std::max(greenWidth + 30, w);
    }
    if (texts.grey) {
        greyButton = makeButton(texts.grey, "greyBut", &AlertLayer::onGrey, kFocusAlertGrey);
        greyWidth = greyButton->getContentSize().width + 70;
        w = std::max(greyWidth + 30, w);
    }
    // Also applied with one button or none, where a missing width counts as zero. Example: a lone
    // button 220 wide with its back makes w at least 470.
    w = std::max(w, greenWidth + greyWidth + 250);

    if (!message.empty()) {
        // Dark enough to read at 4.5:1 on the cream box.
        if (gx::GxLabelTTF* label = makeLabel(message, 46, gx::gxColor3B{80, 80, 80})) {
            const gx::GxSize natural = label->getContentSize();
            gx::GxLog("--> %.2f %.2f", natural.width, natural.height);
            // The wrap width starts at 2/5 of the text's single-line width, then is held within 40
            // to 80% of the screen width. Example: natural width 2000 on a 1000 screen gives 800,
            // which the clamp keeps at 800.
            float r = natural.width / 2.5f;
            // A zero-width measurement wraps at 80% of the screen rather than collapsing to the
            // 40% floor.
            if (r == 0) r = 0.8f * W;
            r = std::clamp(r, 0.4f * W, 0.8f * W);
            // A box made wider by its title or its buttons is the text's to use.
            r = std::max(r, w - 100);
            // Height 0 lets the label grow as tall as the wrapped text needs.
            label->setDimensions(gx::GxSize(r, 0));
            label->setAnchorPoint(gx::GxPoint(0.5f, 1));
            label->setPosition(gx::GxPoint(0, -titleHeight - 50));
            content->addChild(label);
            w = std::max(r + 100, w);
            // h is replaced here, not added to: the title, the text and a 60 margin, with the text
            // starting 50 below the title's height.
            h = titleHeight + label->getContentSize().height + 60;
        }
    }

    if (kind == kAlertMerchandise) {
        // The shirts hang from 60 above the current bottom and sit behind the text at z -1. The
        // box grows by their unscaled height, less 90 design units scaled to the real screen
        // height.
        gx::GxSprite* shirts = screens::frameSprite("shirts");
        shirts->setAnchorPoint(gx::GxPoint(0.5f, 1));
        shirts->setPosition(gx::GxPoint(0, 60 - h));
        shirts->setScale(1.32f);
        content->addChild(shirts, -1);
        w = std::max(w, shirts->getContentSize().width + 100);
        h += shirts->getContentSize().height - 90 * H / screens::kDesignHeight;
    }

    // Between the text and the buttons under it, room for the focus ring around a button: the
    // ring keeps its width in screen points however small the box is drawn.
    float room = 0;
    // Only needed when text stands directly above the green button; the merchandise picture has
    // its own spacing.
    if (greenButton && !message.empty() && kind != kAlertMerchandise) {
        const float height = greenButton->getContentSize().height;
        // The gap already there: 25, less how far the back reaches below the label. Example: a
        // 60-high label has a 95 back, so space = 25 - 17.5 = 7.5.
        const float space = 25 + (height - std::max(height + 20, 95.0f)) / 2;
        // Room changes the box's height, which changes its scale, which changes the room needed;
        // four passes let the value settle. Example: at scale 0.5 the ring needs 22 / 0.5 = 44 box
        // units, so room = 44 - 7.5 = 36.5.
        for (int i = 0; i < 4; ++i) {
            const float scale = boxScale(gx::GxSize(w, h + room + height));
            room = std::max(0.0f, (kRingReach + kRingClearance) / scale - space);
        }
    }
    h += room;
    // The green button takes the last size.height of the box and is shifted 15 further down.
    if (greenButton) {
        const gx::GxSize size = greenButton->getContentSize();
        h += size.height;
        greenButton->setPosition(gx::GxPoint(0, size.height / 2 - h - 15));
    }
    // The grey button shares the green one's row; h is not grown for it. With no green button, it
    // sits on the current bottom.
    if (greyButton) {
        const gx::GxSize size = greyButton->getContentSize();
        greyButton->setPosition(gx::GxPoint(0, size.height / 2 - h - 15));
    }
    // Three equal gaps: from the left edge, between the buttons, and to the right edge, with grey
    // on the left. Example: w 900 and widths 270 and 230 give a gap of 133.3, so grey's centre is
    // at -450 + 133.3 + 135.
    if (greenButton && greyButton) {
        const float gap = (w - greenWidth - greyWidth) / 3;
        greyButton->setPositionX(-w / 2 + gap + greyWidth / 2);
        greenButton->setPositionX(w / 2 - gap - greenWidth / 2);
    }

    if (texts.closeButton) {
        // Placed at the box's top-right corner. It becomes the cancel button, replacing any "NO"
        // or "TRY_AGAIN" chosen earlier.
        gx::GxMenuItemSprite* close = game->createMenuButton("close");
        close->setTarget(this, gx::gxMenuSelector(&AlertLayer::onClose));
        close->setPosition(gx::GxPoint(w / 2 - 7, -9));
        close->setTag(kCloseTag);
        menu->addChild(close);
        cancelButton = close;
    }

    // The two social buttons sit a further 50 down, 150 apart. They reuse the grey and green focus
    // tags, so the focus moves between them as it would between two buttons.
    if (kind == kAlertNews) {
        h += 50;
        gx::GxMenuItemSprite* twitter = game->createMenuButton("twetter");
        twitter->setTarget(this, gx::gxMenuSelector(&AlertLayer::onTwitter));
        twitter->setPosition(gx::GxPoint(-75, -h));
        twitter->setScale(1.25f);
        twitter->setTag(kFocusAlertGrey);
        menu->addChild(twitter);
        gx::GxMenuItemSprite* facebook = game->createMenuButton("facebook");
        facebook->setTarget(this, gx::gxMenuSelector(&AlertLayer::onFacebook));
        facebook->setPosition(gx::GxPoint(75, -h));
        facebook->setScale(1.25f);
        facebook->setTag(kFocusAlertGreen);
        menu->addChild(facebook);
    }

    // Two arrow sprites, 150 to each side of centre, with the left one turned round; they are
    // added to content under the given tags.
    auto arrows = [&](const gx::GxPoint& centre, int leftTag, int rightTag) {
        gx::GxSprite* right = screens::frameSprite("pressArraw");
        right->setPosition(gx::GxPoint(centre.x + 150, centre.y));
        content->addChild(right, 0, rightTag);
        gx::GxSprite* left = screens::frameSprite("pressArraw");
        left->setPosition(gx::GxPoint(centre.x - 150, centre.y));
        left->setRotation(180);
        content->addChild(left, 0, leftTag);
        return std::make_pair(left, right);
    };

    if (kind == kAlertRating) {
        // 275 more height for the face and the star row. The face is centred at half the new
        // height.
        h += 275;
        gx::GxSprite* face = screens::frameSprite("mood_5");
        face->setPosition(gx::GxPoint(0, -h / 2 + 10));
        scaleToWidth(face, 187.41f);
        content->addChild(face, 0, kMoodTag);
        // At least 650 wide, so five stars with centres from -200 to 200 fit inside the box.
        w = std::max(w, 650.0f);
        // Touches pass through to the dialog, which rates by where the finger is and goes.
        starMenu = gx::GxMenu::create();
        starMenu->setAnchorPoint(gx::GxPoint(0, 0));
        starMenu->setPosition(gx::GxPoint(0, 0));
        starMenu->setTouchEnabled(false);
        for (int i = 0; i < 5; ++i) {
            gx::GxMenuItemSprite* star = game->createMenuButton("star");
            star->setTarget(this, gx::gxMenuSelector(&AlertLayer::onStar));
            // Star centres run from -200 to 200, 100 apart, 115 above the new bottom.
            star->setPosition(gx::GxPoint(-200.0f + 100 * i, 115 - h));
            scaleToWidth(star, 98.95f);
            star->setTag(kStarTag + i);
            starMenu->addChild(star);
        }
        content->addChild(starMenu, 1);
        // The arrows beside the face are drawn only when a focus is active (a non-zero focusTag).
        if (game->focusTag != 0) arrows(face->getPosition(), 0, 0);
        // Drawn from the start, as one that cannot act until a star is chosen.
        showConfirm();
        // The confirm button moves to the very bottom, and the 25 added next is its margin.
        greenButton->setPositionY(-h);
        h += 25;
    }

    if (kind == kAlertAgeQuestion) {
        char number[8];
        std::snprintf(number, sizeof number, "%d", age);
        gx::GxLabelTTF* label = gx::GxLabelTTF::create(number, "VurivUdizEvudi", 104);
        // If the game font's label cannot be made, an empty label keeps the rest working; stepAge
        // writes the number into it later.
        if (!label) label = gx::GxLabelTTF::create();
        label->setFontFillColor(gx::gxColor3B{150, 150, 150});
        Game::outlineText(label);
        label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
        h += 100;
        label->setPosition(gx::GxPoint(0, 125 - h));
        content->addChild(label, 0, kAgeTag);
        // Without a focus, the confirm button appears only after the first touch or step
        // (stepAge). With a focus, it shows from the start.
        if (game->focusTag == 0) {
            greenButton->setVisible(false);
            greenButton->setEnabled(false);
        }
        // Touches pass through to the dialog, which steps by where the finger rests and holds.
        gx::GxMenu* arrowMenu = gx::GxMenu::create();
        arrowMenu->setAnchorPoint(gx::GxPoint(0, 0));
        arrowMenu->setPosition(gx::GxPoint(0, 0));
        arrowMenu->setTouchEnabled(false);
        auto arrow = [&](float dx, float rotation, int tag, void (AlertLayer::*handler)(gx::GxObject*)) {
            gx::GxMenuItemSprite* item = gx::GxMenuItemSprite::create(screens::frameSprite("pressArraw"),
                                                                      screens::frameSprite("pressArraw"),
                                                                      this, gx::gxMenuSelector(handler));
            item->setPosition(gx::GxPoint(label->getPositionX() + dx, label->getPositionY()));
            item->setRotation(rotation);
            item->setTag(tag);
            arrowMenu->addChild(item);
            return item;
        };
        ageLess = arrow(-150, 180, kFocusAlertAgeLess, &AlertLayer::onAgeLess);
        ageMore = arrow(150, 0, kFocusAlertAgeMore, &AlertLayer::onAgeMore);
        // The arrows are hidden at 4 and 100, the limits stepAge clamps to.
        ageMore->setVisible(age != 100);
        ageLess->setVisible(age != 4);
        content->addChild(arrowMenu);
        greenButton->setPositionY(-h);
        w = std::max(w, 500.0f);
    }

    // content is placed so that its origin is the box's top centre, which turns the negative y
    // values above into positions inside the box.
    box->setContentSize(gx::GxSize(w, h));
    content->setPosition(gx::GxPoint(w / 2, h));
    box->addChild(content);
    addChild(box);
    // The box grows from nothing to its fitted scale in 0.15 s.
    box->setScale(0);
    box->runAction(gx::GxScaleTo::create(0.15f, boxScale(box->getContentSize())));

    setTouchMode(gx::kGxTouchesOneByOne);
    setTouchPriority(-1000);
    setTouchEnabled(true);
    // The focus of the screen below is kept unless it was on an alert control (a tag from
    // kFocusAlerts up), which would not outlive this dialog.
    savedFocus = game->focusTag < kFocusAlerts ? game->focusTag : 0;
    gx::GxLog("save ex focus = %d", savedFocus);
    game->setDefaultFocus(kScreenAlert, this);
    // Only the age picker needs the per-frame update, for held touches and queued steps.
    if (kind == kAlertAgeQuestion) scheduleUpdate();
}

AlertLayer::~AlertLayer() = default;

// Registered as a targeted delegate at -1000 that swallows its touches. Since touchBegan returns
// true for every touch, nothing beneath the dialog receives one.
void AlertLayer::registerWithTouchDispatcher() {
    if (gx::GxTouchDispatcher* dispatcher = gx::GxDirector::sharedDirector()->getTouchDispatcher())
        dispatcher->addTargetedDelegate(this, -1000, true);
}

void AlertLayer::close() {
    // Everything the dialog still needs is read before it leaves the scene: the scene may hold
    // the last reference to it.
    const int focus = savedFocus;
    // A button of this dialog may be closing it from inside the menu's touch handling: the
    // dialog lives until the end of the frame.
    retain();
    autorelease();
    // Cleaning up also stops the box's actions and the scheduled update.
    removeFromParentAndCleanup(true);
    Game* game = Game::sharedGame();
    // The focus comes back only to a player on the keyboard or a controller: one using the
    // mouse meanwhile sees no ring.
    if (focus != 0 && game->controllers()->isController()) {
        gx::GxLog("setting focus back -> %d", focus);
        // An item no longer drawn (the screen changed under the dialog): the next press shows
        // the focus where it starts.
        if (!game->setFocus(focus)) game->focusTag = 0;
    } else {
        game->focusTag = 0;
    }
    // Game hears of the closing only after the focus has been settled.
    game->alertClosed();
}

// Refits the dim layer and the box to the current screen size.
void AlertLayer::relayout() {
    const screens::ScreenSize s = screens::screenSize();
    setContentSize(gx::GxSize(s.W, s.H));
    box->setPosition(gx::GxPoint(s.W / 2, s.H / 2));
    // A box still growing in stands at its full size at once.
    box->stopAllActions();
    box->setScale(boxScale(box->getContentSize()));
}

// Escape prefers the cancel button, but only one that can act; a disabled or hidden one makes
// Escape do nothing. Dialogs with two buttons and no "NO", such as the cloud questions, also
// ignore Escape.
void AlertLayer::cancel() {
    if (cancelButton) {
        if (cancelButton->isEnabled() && cancelButton->isVisible()) cancelButton->activate();
        return;
    }
    if (kind == kAlertAgeQuestion) {
        // Left unanswered: nothing is stored, and the question comes again at the next start.
        Game* game = Game::sharedGame();
        game->playClickSound();
        close();
        // When another alert is waiting, it opens about 0.1 s after this one closes, as after a
        // confirmed age.
        if (game->deferredAlertPending) scheduleOnGame(&Game::showOfferProgressAlertCallback);
        return;
    }
    // A notice with one button: Escape is its "OK".
    if (greenButton && !greyButton && greenButton->isEnabled() && greenButton->isVisible())
        greenButton->activate();
}

int AlertLayer::entryFocusTag() const {
    // The rating starts on its stars: the confirm button acts only once a star is chosen.
    if (kind == kAlertRating) return kStarTag + std::max(rating, 1) - 1;
    return kFocusAlertGreen;
}

// Rating dialogs redraw the confirm button for the current rating; the age question reveals its
// confirm button. Other kinds are unaffected.
void AlertLayer::showButton() {
    if (kind == kAlertRating) {
        showConfirm();
    } else if (kind == kAlertAgeQuestion && greenButton) {
        greenButton->setVisible(true);
        greenButton->setEnabled(true);
    }
}

// "Send feedback" shows, drawn as able to act only once a star is chosen.
void AlertLayer::showConfirm() {
    if (!greenButton) return;
    // Enabled only with a rating of 1 or more; the button is visible either way.
    const bool live = rating >= 1;
    greenButton->setVisible(true);
    greenButton->setEnabled(live);
    // Until then the button's face is faded and its text an opaque grey: the half-transparent
    // text of a disabled entry would not read at 4.5:1 against its own edge.
    greenButton->setOpacity(255);
    // Each child that takes opacity, the label or the back, is set on its own, because the item's
    // own opacity was just reset to 255.
    if (gx::GxArray* parts = greenButton->getChildren()) {
        for (unsigned i = 0; i < parts->count(); ++i) {
            auto* part =
                dynamic_cast<gx::GxRGBAProtocol*>(static_cast<gx::GxObject*>(parts->objectAtIndex(i)));
            if (!part) continue;
            // The text is told apart by comparing with the item's label.
            const bool text = static_cast<gx::GxNode*>(parts->objectAtIndex(i)) == greenButton->getLabel();
            part->setOpacity(live || text ? 255 : kUnavailableOpacity);
            if (text) part->setColor(live ? gx::gxColor3B{255, 255, 255} : gx::gxColor3B{175, 175, 175});
        }
    }
}

void AlertLayer::onGreen(gx::GxObject*) {
    Game* game = Game::sharedGame();
    gx::GxUserDefault* store = gx::GxUserDefault::sharedUserDefault();
    switch (kind) {
        case kAlertResetProgress:
        case kAlertQuit:
            close();
            break;
        case kAlertQuitUnsaved:
            game->playClickSound();
            close();
            retrySavingBeforeQuitting();
            break;
        case kAlertCloudProgressOffer:
        case kAlertCloudSyncQuestion:
            game->playClickSound();
            game->setCloudEnabled(true);
            close();
            game->refreshScreen(kScreenProgress, 0.1f);
            break;
        case kAlertRating: {
            // A press with no rating does nothing; showConfirm keeps the button disabled then
            // anyway.
            if (rating < 1) break;
            // Four or five stars count as happy and mark the game rated. One to three store two
            // flags and open support instead. The second key is "kx4_0_rated_" followed by
            // kGameVersion.
            const bool happy = rating >= 4;
            game->playClickSound();
            close();
            if (happy) {
                game->markRated();
            } else {
                store->setBoolForKey("kx4gold", true);
                char key[64];
                std::snprintf(key, sizeof key, "kx4_%d_rated_%s", 0, kGameVersion);
                store->setBoolForKey(key, true);
                game->cloud()->openSupport();
            }
            // After half a second the skins screen is refreshed either way, as it is when the
            // rating is closed.
            game->refreshScreen(kScreenBallSkins, 0.5f);
            break;
        }
        case kAlertMerchandise:
            game->playClickSound();
            close();
            game->cloud()->openMerchStore();
            break;
        case kAlertAgeQuestion:
            game->playClickSound();
            // Stored while the dialog and its value still exist.
            store->setIntegerForKey("Krullex4_player_age", age);
            store->setBoolForKey("Krullex4_player_age_selected", true);
            close();
            if (game->deferredAlertPending) scheduleOnGame(&Game::showOfferProgressAlertCallback);
            break;
        default:
            close();
            break;
    }
}

// The grey button says "YES" to reset or quit, or "NO" to the cloud questions. Every branch but
// quitting turns the cloud off and refreshes the progress screen after 0.1 s.
void AlertLayer::onGrey(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    if (kind == kAlertQuit || kind == kAlertQuitUnsaved) {
        close();
        // The player who chose to lose the progress is not asked again.
        gx::GxApplication::requestQuit(kind == kAlertQuitUnsaved);
        return;
    }
    if (kind == kAlertResetProgress) {
        game->resetProgress();
        // Off, so that the cloud's larger values do not bring the progress back.
        game->setCloudEnabled(false);
    } else {
        game->setCloudEnabled(false);
    }
    close();
    game->refreshScreen(kScreenProgress, 0.1f);
}

void AlertLayer::onClose(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    // The kind is read before close() lets the dialog go.
    const bool rating = kind == kAlertRating;
    close();
    if (rating) game->refreshScreen(kScreenBallSkins, 0.5f);
}

// Each social button opens one of the two pages handled by openSocialPage.
void AlertLayer::onTwitter(gx::GxObject*) {
    openSocialPage(SocialPage::First);
}

void AlertLayer::onFacebook(gx::GxObject*) {
    openSocialPage(SocialPage::Second);
}

// Every touch is claimed and the hold timer restarts. A rating touch rates only when it starts on
// the star row. An age touch steps at once by which side of the screen it falls on.
bool AlertLayer::touchBegan(gx::GxTouch* touch, gx::GxEvent*) {
    touching = true;
    holdTime = 0;
    touchStart = touchLast = touch->getLocation();
    if (kind == kAlertRating) {
        if (onStarRow(starMenu, touchStart)) {
            rateAt(touchLast);
            showConfirm();
        }
    } else if (kind == kAlertAgeQuestion) {
        stepAgeAt(touchLast.x);
    }
    return true;
}

// The age picker uses this move's own delta, not the distance from where the touch began.
void AlertLayer::touchMoved(gx::GxTouch* touch, gx::GxEvent*) {
    touchLast = touch->getLocation();
    if (kind == kAlertRating) {
        // A finger that went down beside the stars rates nothing as it moves.
        if (!onStarRow(starMenu, touchStart)) return;
        rateAt(touchLast);
        showConfirm();
    } else if (kind == kAlertAgeQuestion)
        swipe(touch->getDelta().x);
}

// Ending the touch stops update() from repeating the age step.
void AlertLayer::touchEnded(gx::GxTouch*, gx::GxEvent*) {
    touching = false;
    holdTime = 0;
}

// holdTime is left as it is here; the next touchBegan resets it.
void AlertLayer::touchCancelled(gx::GxTouch*, gx::GxEvent*) {
    touching = false;
}

// If the frame is missing or no face was built, the face stays as it is.
void AlertLayer::showMood(int mood) {
    char frame[16];
    std::snprintf(frame, sizeof frame, "mood_%d", mood);
    auto* face = dynamic_cast<gx::GxSprite*>(content->getChildByTag(kMoodTag));
    gx::GxSpriteFrame* picture = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    if (face && picture) face->setDisplayFrame(picture);
}

// Walks the stars from 5 down. A star counts when its bottom-left corner, in world space, is
// within 100 vertically of the finger and to its left. The first star that counts is the rating,
// and it and every lower star are selected; stars outside the vertical window keep their state.
// Example: a finger between star 3's and star 4's left edges rates 3. A finger left of the first
// star rates 0, shows face 5 and disables confirm.
void AlertLayer::rateAt(const gx::GxPoint& location) {
    int best = 0;
    for (int v = 5; v >= 1; --v) {
        auto* star = dynamic_cast<gx::GxMenuItem*>(starMenu->getChildByTag(kStarTag + v - 1));
        if (!star) continue;
        const gx::GxPoint corner = starMenu->convertToWorldSpace(star->boundingBox().origin);
        if (corner.y > location.y + 100 || corner.y < location.y - 100) continue;
        if (best < v && corner.x < location.x) {
            best = v;
            showMood(v);
        }
        if (v <= best)
            star->selected();
        else
            star->unselected();
    }
    if (best == 0) showMood(5);
    rating = best;
}

// Example: with the focus on the third star, step +1 rates 4 and moves the focus to the fourth
// star; on the fifth star, +1 stays at 5. With no focus, the stored rating moves and is clamped to
// 1 to 5, so 0 with -1 gives 1.
void AlertLayer::changeRating(int step) {
    if (kind != kAlertRating) return;
    // On the stars the ring moves one star and the rating goes with it.
    Game* game = Game::sharedGame();
    const bool onStars = game->focusTag >= kStarTag && game->focusTag < kStarTag + 5;
    // On another control the arrows move the ring as they do everywhere, and the rating stays:
    // left of the close button lie the stars; nothing lies beside the confirm button.
    if (!onStars && game->focusTag != 0) {
        if (game->focusTag == kCloseTag && step < 0) game->setFocus(entryFocusTag());
        return;
    }
    rating = std::clamp((onStars ? game->focusTag - kStarTag + 1 : rating) + step, 1, 5);
    gx::GxLog("resultRate = %d", rating);
    showRating();
    if (onStars) game->setFocus(kStarTag + rating - 1);
}

// A star pressed through the focus sets the rating from its tag, clamped to 1 to 5.
void AlertLayer::onStar(gx::GxObject* sender) {
    auto* star = dynamic_cast<gx::GxNode*>(sender);
    if (!star) return;
    rating = std::clamp(star->getTag() - kStarTag + 1, 1, 5);
    gx::GxLog("resultRate = %d", rating);
    showRating();
}

// Selects stars 1 to rating, sets the matching face and redraws the confirm button.
void AlertLayer::showRating() {
    for (int v = 1; v <= 5; ++v) {
        if (auto* star = dynamic_cast<gx::GxMenuItem*>(starMenu->getChildByTag(kStarTag + v - 1))) {
            if (v <= rating)
                star->selected();
            else
                star->unselected();
        }
    }
    showMood(rating);
    showConfirm();
}

// Example on a 1000-wide screen: x 560 steps up, x 430 steps down, and x 520 steps 0, which still
// reveals the confirm button.
void AlertLayer::stepAgeAt(float x) {
    const float W = screens::screenSize().W;
    stepAge(x > W / 2 + 50 ? 1 : x < W / 2 - 50 ? -1 : 0);
}

// Any call, even with step 0, turns the number green and shows the confirm button, so the first
// touch anywhere makes the answer confirmable.
void AlertLayer::stepAge(int step) {
    auto* number = dynamic_cast<gx::GxLabelTTF*>(content->getChildByTag(kAgeTag));
    if (step != 0) {
        age = std::clamp(age + step, 4, 100);
        if (ageLess) ageLess->setVisible(age != 4);
        if (ageMore) ageMore->setVisible(age != 100);
        if (number) number->setString(std::to_string(age).c_str());
    }
    if (number) number->setFontFillColor(gx::gxColor3B{25, 150, 25});
    if (greenButton) {
        greenButton->setVisible(true);
        greenButton->setEnabled(true);
    }
}

void AlertLayer::onAgeLess(gx::GxObject*) {
    stepAge(-1);
}

void AlertLayer::onAgeMore(gx::GxObject*) {
    stepAge(1);
}

// Movement in one direction adds up, and past 10 points it steps one year. Resetting holdTime
// keeps the hold repeat from stepping as well. Example: moves of 4, 4 and 4 reach 12, step +1 and
// start again; a following move of -3 restarts the distance at -3.
void AlertLayer::swipe(float dx) {
    const int sign = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    if (sign != g_swipeSign || g_swipeSign == 0) g_swipeDistance = 0;
    g_swipeDistance += dx;
    if (g_swipeDistance > 10 || g_swipeDistance < -10) {
        stepAge(g_swipeDistance > 0 ? 1 : -1);
        g_swipeDistance = 0;
        holdTime = 0;
    }
    g_swipeSign = sign;
}

// No time adds up while the director is paused. After 0.5 s of holding, the age steps on every
// frame, because holdTime is not reset here, in the direction of the finger's last position.
void AlertLayer::update(float dt) {
    if (gx::GxDirector::sharedDirector()->isPaused()) return;
    holdTime += dt;
    if (holdTime > 0.5f && touching) stepAgeAt(touchLast.x);
    // Steps queued by changeAge are applied here, one per update.
    if (pendingAgeStep != 0) {
        stepAge(pendingAgeStep);
        pendingAgeStep = 0;
    }
}

// Called after close(), so an alert shown again is a new dialog.
void AlertLayer::retrySavingBeforeQuitting() {
    // Saved, or at least kept on disk: the game ends as the player asked; otherwise the question
    // stays.
    gx::GxUserDefault::sharedUserDefault()->flush();
    if (!gx::GxUserDefault::progressOnlyInMemory()) {
        gx::GxApplication::requestQuit(true);
    } else {
        Game::sharedGame()->showAlert(kAlertQuitUnsaved, 0);
    }
}
