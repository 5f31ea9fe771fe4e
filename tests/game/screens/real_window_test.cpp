// The screens in a window as the desktop game opens it: an SDL window (offscreen video driver)
// drawn through its renderer's drawing framebuffer, whose depth and stencil storage is there
// only while something asks for it, resized as a player drags it and letterboxed beyond the
// shapes the game lays out for. Pictures land among the artefacts in screens/window/.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/files/user_default.h"
#include "engine/base/scheduler.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/core/app_delegate.h"
#include "game/core/controller_bridge.h"
#include "game/core/focus_tags.h"
#include "game/level/level.h"
#include "game/levels/level_classes.h"
#include "game/objects/player.h"
#include "game/screens/alert_layer.h"
#include "game/screens/credits.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/main_menu.h"
#include "game/screens/options.h"
#include "game/screens/progress.h"
#include "game/screens/select_level.h"
#include "game/screens/shirts.h"
#include "tests/game/screens/menu_fixture.h"
#include "tests/game/screens/placement.h"
#include "tools/image_writer.h"

namespace {

struct WindowShape {
    const char* name;
    int width, height;
};

// 4:3, 16:9 and 19.5:9 fill the window; 21:9 and a square show the design area between bars.
const WindowShape kWindowShapes[] = {
    {"4_3", 640, 480}, {"16_9", 854, 480}, {"19.5_9", 1040, 480}, {"21_9", 1120, 480}, {"square", 480, 480},
};

class RealWindowTest : public kxtest::MenuTest {
protected:
    bool drawsThroughWindow() const override { return true; }
    int surfaceWidth() const override { return 640; }
    int surfaceHeight() const override { return 480; }

    // The window takes a new size as when the player drags it: the platform lays out its
    // buffers and the GL view, and the game lays itself out for the new frame.
    void resize(int width, int height) {
        SDL_SetWindowSize(window->window(), width, height);
        window->layoutSubviews();
        if (applyFrameLayout(gx::GxSize(static_cast<float>(width), static_cast<float>(height))))
            game()->relayoutScreen();
        frames(1);
    }
    int width() const { return window->getWidth(); }
    int height() const { return window->getHeight(); }

    // A node's drawn box in window pixels (origin bottom left, as GL reads them).
    gx::GxRect pixelBox(gx::GxNode* node) {
        const gx::GxSize size = node->getContentSize();
        const gx::GxPoint a = node->convertToWorldSpace(gx::GxPoint(0, 0));
        const gx::GxPoint b = node->convertToWorldSpace(gx::GxPoint(size.width, size.height));
        gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
        const gx::GxRect& port = view->getViewPortRect();
        const float x0 = std::min(a.x, b.x) * view->getScaleX() + port.origin.x;
        const float y0 = std::min(a.y, b.y) * view->getScaleY() + port.origin.y;
        return gx::GxRect(x0, y0, std::fabs(b.x - a.x) * view->getScaleX(),
                          std::fabs(b.y - a.y) * view->getScaleY());
    }

    // Writes a frame read back (bottom row first) as screens/window/<name>.png.
    void writePng(const std::vector<uint8_t>& glRows, const std::string& name) {
        const size_t stride = static_cast<size_t>(width()) * 4;
        kxtools::Pixels rows(glRows.size());
        for (int y = 0; y < height(); ++y)
            std::copy_n(glRows.begin() + static_cast<std::ptrdiff_t>(stride * (height() - 1 - y)), stride,
                        rows.begin() + static_cast<std::ptrdiff_t>(stride * y));
        const std::string path = std::string(KX_ARTEFACTS_DIR) + "/screens/window/" + name + ".png";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << kxtools::pngFile(width(), height(), rows, false);
    }
    // A design point as a window pixel (origin bottom left).
    gx::GxPoint toPixel(const gx::GxPoint& p) {
        gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
        const gx::GxRect& port = view->getViewPortRect();
        return gx::GxPoint(p.x * view->getScaleX() + port.origin.x, p.y * view->getScaleY() + port.origin.y);
    }
    InGameMenu* hud() { return dynamic_cast<InGameMenu*>(running()->getChildByTag(InGameMenu::kTag)); }
    // A level of this number from its start, played half a second.
    Level* startLevel(int number) {
        game()->checkPoint = 0;
        game()->playingLevel = number;
        show(game()->createLevelScene(number));
        seconds(0.5f);
        return hud() ? hud()->level : nullptr;
    }
    // The frame with the HUD hidden, and the backdrop alone (the level hidden as well).
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> levelAndBackdrop(Level* level) {
        hud()->setVisible(false);
        const std::vector<uint8_t> whole = drawFrame();
        level->setVisible(false);
        const std::vector<uint8_t> backdrop = drawFrame();
        level->setVisible(true);
        hud()->setVisible(true);
        return {whole, backdrop};
    }
    static bool differs(const kxtest::Rgba& a, const kxtest::Rgba& b, int by) {
        return std::abs(a.r - b.r) > by || std::abs(a.g - b.g) > by || std::abs(a.b - b.b) > by;
    }
    kxtest::Rgba at(const std::vector<uint8_t>& pixels, int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width() + x) * 4;
        return kxtest::Rgba{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
};

// The focus ring on the alert's "No" in every window shape, the window resized to it between
// cases: a band around the button's back with the button itself drawn as without focus.
TEST_F(RealWindowTest, TheFocusRingIsARingInEveryWindowShape) {
    controller->connected = true;
    show(Progress::scene());
    seconds(1);
    for (const WindowShape& shape : kWindowShapes) {
        SCOPED_TRACE(shape.name);
        resize(shape.width, shape.height);
        ASSERT_EQ(width(), shape.width);
        game()->showAlert(kAlertCloudSyncQuestion, 0);
        seconds(0.5f);
        game()->clearFocus();
        auto* alert = dynamic_cast<AlertLayer*>(
            running()->getChildByTag(game()->alertTagBase + kAlertCloudSyncQuestion));
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(alert->greyButton, nullptr);
        gx::GxDirector::sharedDirector()->getScheduler()->setTimeScale(0);
        const std::vector<uint8_t> plain = drawFrame();
        ASSERT_TRUE(game()->setFocus(kFocusAlertGrey));
        const std::vector<uint8_t> focused = drawFrame();
        writePng(focused, "focus_ring_" + std::string(shape.name));
        gx::GxDirector::sharedDirector()->getScheduler()->setTimeScale(1);

        // The label's box, and the button's back around it.
        const gx::GxRect label = pixelBox(alert->greyButton);
        int ring = 0, yellow = 0, inside = 0;
        int left = 0, right = 0, below = 0, above = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                const kxtest::Rgba a = at(plain, x, y), b = at(focused, x, y);
                if (std::abs(a.r - b.r) <= 24 && std::abs(a.g - b.g) <= 24 && std::abs(a.b - b.b) <= 24)
                    continue;
                ++ring;
                if (x >= label.getMinX() && x <= label.getMaxX() && y >= label.getMinY() &&
                    y <= label.getMaxY())
                    ++inside;
                if (b.r > 200 && b.g > 170 && b.b < 120) {
                    ++yellow;
                    left += x < label.getMinX();
                    right += x > label.getMaxX();
                    below += y < label.getMinY();
                    above += y > label.getMaxY();
                }
            }
        EXPECT_GT(ring, 100);
        EXPECT_EQ(inside, 0) << "the ring fills the button";
        EXPECT_GT(yellow, 40);
        EXPECT_GT(left, 0);
        EXPECT_GT(right, 0);
        EXPECT_GT(below, 0);
        EXPECT_GT(above, 0);
        // Drawn inside the button's back, not out to the screen's edge.
        EXPECT_LT(ring, width() * height() / 20);
        game()->clearFocus();
        game()->closeAlert(kAlertCloudSyncQuestion);
        frames(1);
    }
}

// An alert open through resizes that change the layout's shape (a square to 16:9, 16:9 to a
// window wider than 19.5:9) is the same dialog afterwards: its question, what was chosen in it,
// its buttons and what they do, laid out whole over the whole new screen.
TEST_F(RealWindowTest, AnOpenAlertSurvivesEveryResize) {
    struct Case {
        const char* name;
        std::function<gx::GxScene*()> build;
        int kind;
    };
    const Case cases[] = {
        {"age question on the main menu", [] { return MainMenu::scene(); }, kAlertAgeQuestion},
        {"reset on the progress screen", [] { return Progress::scene(); }, kAlertResetProgress},
    };
    const std::pair<int, int> sizes[] = {{640, 360}, {960, 540}, {1280, 540}, {500, 500}, {1040, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resize(500, 500);
        // Unanswered, the age question comes up with every main menu built, rebuilt ones too.
        defaults()->setBoolForKey("Krullex4_player_age_selected", c.kind != kAlertAgeQuestion);
        show(c.build());
        seconds(2);
        game()->levelMedals[0] = 3;
        game()->showAlert(c.kind, 0);
        seconds(0.5f);
        auto* alert = dynamic_cast<AlertLayer*>(running()->getChildByTag(game()->alertTagBase + c.kind));
        ASSERT_NE(alert, nullptr);
        alert->changeAge(3);  // the age question shows 21 instead of 18
        frames(1);
        ASSERT_TRUE(game()->setFocus(kFocusAlertGreen));
        const std::string question = AlertLayer::messageText(c.kind, 0);
        for (const auto& [w, h] : sizes) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
            resize(w, h);
            ASSERT_EQ(running()->getChildByTag(game()->alertTagBase + c.kind), alert);
            EXPECT_EQ(AlertLayer::messageText(alert->kind, alert->parameter), question);
            EXPECT_EQ(game()->focusTag, kFocusAlertGreen);
            // The dim covers the design area and the box stands whole on it.
            const gx::GxSize screen = gx::GxDirector::sharedDirector()->getWinSize();
            EXPECT_EQ(alert->getContentSize().width, screen.width);
            EXPECT_EQ(alert->getContentSize().height, screen.height);
            const gx::GxSize box = alert->box->getContentSize();
            const gx::GxPoint low = alert->box->convertToWorldSpace(gx::GxPoint(0, 0));
            const gx::GxPoint high = alert->box->convertToWorldSpace(gx::GxPoint(box.width, box.height));
            EXPECT_GE(low.x, 0.0f);
            EXPECT_GE(low.y, 0.0f);
            EXPECT_LE(high.x, screen.width);
            EXPECT_LE(high.y, screen.height);
            EXPECT_GT(high.x - low.x, screen.width / 3);
        }
        if (c.kind == kAlertAgeQuestion) {
            game()->onControllerButton(ControllerBridge::kActivate, true);
            frames(1);
            EXPECT_EQ(gx::GxUserDefault::sharedUserDefault()->getIntegerForKey("Krullex4_player_age", 0), 21);
        } else {
            // "Yes" resets the progress.
            ASSERT_TRUE(game()->setFocus(kFocusAlertGrey));
            game()->onControllerButton(ControllerBridge::kActivate, true);
            frames(1);
            EXPECT_EQ(game()->levelMedals[0], 0);
        }
        EXPECT_FALSE(game()->isAlertShown());
        seconds(1);
    }
}

// A resize on the main menu keeps it as it stands: its buttons whole from the next frame on,
// and a key pressed at once on a button is taken, whichever button and whatever the shape. A
// key pressed just before the resize is taken too: the menu on its way out goes on to where it
// was going.
TEST_F(RealWindowTest, TheMainMenuStandsThroughAResizeAndTakesEveryKey) {
    struct Case {
        int focus;
        int width, height;
        GameScreen reached;
        bool pressedBeforeTheResize = false;
    };
    const Case cases[] = {
        {kFocusMainOptions, 854, 480, kScreenOptions},
        {kFocusMainSkins, 1040, 480, kScreenBallSkins},
        {kFocusMainPlay, 640, 480, kScreenVideo},  // a new player's first game opens with a video
        {kFocusMainOptions, 1040, 480, kScreenOptions, true},
        {kFocusMainPlay, 854, 480, kScreenVideo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.focus) + (c.pressedBeforeTheResize ? " pressed before" : ""));
        resize(500, 500);
        show(MainMenu::scene());
        seconds(3.5f);
        if (c.pressedBeforeTheResize) {
            ASSERT_TRUE(game()->setFocus(c.focus));
            game()->onControllerButton(ControllerBridge::kActivate, true);
            seconds(0.3f);
            resize(c.width, c.height);
            seconds(3.0f);
            EXPECT_EQ(game()->currentScreen, c.reached);
            continue;
        }
        auto* menu = screen<MainMenu>();
        ASSERT_NE(menu, nullptr);
        const float labelY =
            menu->label->getPositionY() / gx::GxDirector::sharedDirector()->getWinSize().height;
        resize(c.width, c.height);
        menu = screen<MainMenu>();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->menu->getOpacity(), 255);
        EXPECT_EQ(menu->menu->numberOfRunningActions(), 0u);
        EXPECT_EQ(menu->red->getRotation(), 0.0f);
        EXPECT_EQ(menu->black->getRotation(), 0.0f);
        EXPECT_NEAR(menu->label->getPositionY() / gx::GxDirector::sharedDirector()->getWinSize().height,
                    labelY, 1e-3);
        ASSERT_TRUE(game()->setFocus(c.focus));
        game()->onControllerButton(ControllerBridge::kActivate, true);
        seconds(2.5f);
        EXPECT_EQ(game()->currentScreen, c.reached);
    }
}

// The first level of each volume with a backdrop, in the window shapes from 4:3 to 19.5:9: the
// backdrop's scenery (hills, mountains, trees: what breaks a row of the sky's gradient) shows
// between the ball's ground and the top of the screen, not only below the ground. Pictures:
// screens/window/backdrop_<level>_<shape>.png.
TEST_F(RealWindowTest, TheBackdropsSceneryStandsInViewInEveryShape) {
    registerLevelClasses();
    const WindowShape shapes[] = {kWindowShapes[0], kWindowShapes[1], kWindowShapes[2]};
    for (int number : {1, 16, 31, 46}) {
        for (const WindowShape& shape : shapes) {
            SCOPED_TRACE(std::to_string(number) + " at " + shape.name);
            resize(shape.width, shape.height);
            Level* level = startLevel(number);
            ASSERT_NE(level, nullptr);
            ASSERT_TRUE(level->player && level->player->node);
            writePng(drawFrame(), "backdrop_" + std::to_string(number) + "_" + shape.name);
            const auto [whole, backdrop] = levelAndBackdrop(level);
            std::vector<kxtest::Placed> ball;
            kxtest::collectDrawn(level->player->node, "ball", &ball);
            ASSERT_EQ(ball.size(), 1u);
            const int ground = static_cast<int>(toPixel(ball[0].rect.origin).y);
            const gx::GxRect& port = gx::GxEGLView::sharedOpenGLView()->getViewPortRect();
            const int top = static_cast<int>(port.origin.y + port.size.height);
            int scenery = 0, shown = 0;
            for (int y = std::max(ground, 0); y < top; ++y) {
                const kxtest::Rgba first = at(backdrop, 0, y);
                for (int x = 0; x < width(); ++x) {
                    if (differs(at(whole, x, y), at(backdrop, x, y), 8)) continue;  // the level's own
                    ++shown;
                    scenery += differs(at(backdrop, x, y), first, 24);
                }
            }
            // A tenth of the backdrop seen above the ground is scenery.
            EXPECT_GT(scenery, shown / 10) << scenery << " of " << shown;
        }
    }
}

// Level 46's ball rolls on a deck over open air: in every window shape, 4:3 to one wider than
// 19.5:9 between bars, no touch control is drawn over the deck (found under the ball in the
// level's own pixels).
TEST_F(RealWindowTest, TheTouchControlsStayOffTheDeckInEveryShape) {
    registerLevelClasses();
    for (const WindowShape& shape : kWindowShapes) {
        SCOPED_TRACE(shape.name);
        resize(shape.width, shape.height);
        Level* level = startLevel(46);
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->player && level->player->node);
        const auto [whole, backdrop] = levelAndBackdrop(level);
        std::vector<kxtest::Placed> ball;
        kxtest::collectDrawn(level->player->node, "ball", &ball);
        ASSERT_EQ(ball.size(), 1u);
        // The deck: the first run of the level's pixels under the ball's box.
        const gx::GxPoint low = toPixel(ball[0].rect.origin),
                          high = toPixel(gx::GxPoint(ball[0].rect.getMaxX(), ball[0].rect.getMaxY()));
        const int column = static_cast<int>((low.x + high.x) / 2);
        int y = static_cast<int>(low.y) - 1;
        while (y > 0 && !differs(at(whole, column, y), at(backdrop, column, y), 8)) --y;
        const int deckTop = y;
        while (y > 0 && differs(at(whole, column, y), at(backdrop, column, y), 8)) --y;
        const int deckBottom = y + 1;
        ASSERT_GT(deckTop - deckBottom, 3) << "no deck under the ball";
        std::vector<kxtest::Placed> controls;
        for (gx::GxNode* item :
             {static_cast<gx::GxNode*>(hud()->leftButton), static_cast<gx::GxNode*>(hud()->rightButton),
              static_cast<gx::GxNode*>(hud()->jumpButton)})
            kxtest::collectControls(item, &controls);
        ASSERT_EQ(controls.size(), 3u);
        for (const kxtest::Placed& control : controls) {
            // Round buttons: the circle in the drawn box.
            const gx::GxPoint a = toPixel(control.rect.origin);
            const gx::GxPoint b = toPixel(gx::GxPoint(control.rect.getMaxX(), control.rect.getMaxY()));
            const float cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, r = std::min(b.x - a.x, b.y - a.y) / 2;
            int over = 0;
            for (int py = deckBottom; py <= deckTop; ++py)
                for (int px = static_cast<int>(cx - r); px <= static_cast<int>(cx + r); ++px)
                    if (px >= 0 && px < width() && std::hypot(px - cx, py - cy) < r &&
                        differs(at(whole, px, py), at(backdrop, px, py), 8))
                        ++over;
            EXPECT_EQ(over, 0) << control.text << " covers the deck (rows " << deckBottom << "-" << deckTop
                               << ") at " << kxtest::describe(control.rect);
        }
    }
}

double luminance(const uint8_t* p) {
    auto channel = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}

void collectTextNodes(gx::GxNode* node, std::vector<gx::GxNode*>* out) {
    if (!node->isVisible()) return;
    auto* bm = dynamic_cast<gx::GxLabelBMFont*>(node);
    auto* ttf = dynamic_cast<gx::GxLabelTTF*>(node);
    if ((bm && std::string(bm->getString()).find_first_not_of(' ') != std::string::npos) ||
        (ttf && std::string(ttf->getString()).find_first_not_of(' ') != std::string::npos)) {
        out->push_back(node);
        return;
    }
    if (gx::GxArray* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            collectTextNodes(static_cast<gx::GxNode*>(children->objectAtIndex(i)), out);
}

// Every text of the progress screen, the grey "off" of a cloud that is not there among them, in
// the window shapes that put different parts of the backdrop's circles behind them: the
// letters' own colour (the lighter half of what the text draws) stands at 4.5:1 or more from the
// pixel right behind each letter pixel, at its tenth worst. The game's bitmap font has a hair's
// edge only; the system fonts' texts carry a broad one and are read against it (TextTest).
TEST_F(RealWindowTest, TheProgressTextsReadOverWhatIsBehindThem) {
    for (const WindowShape& shape : kWindowShapes) {
        SCOPED_TRACE(shape.name);
        resize(shape.width, shape.height);
        show(Progress::scene());
        seconds(1);
        writePng(drawFrame(), std::string("progress_") + shape.name);
        std::vector<gx::GxNode*> texts;
        collectTextNodes(running(), &texts);
        ASSERT_GE(texts.size(), 4u);
        ASSERT_FALSE(screen<Progress>()->cloudItem->isEnabled());
        for (gx::GxNode* text : texts) {
            const std::vector<uint8_t> with = drawFrame();
            text->setVisible(false);
            const std::vector<uint8_t> without = drawFrame();
            text->setVisible(true);
            std::vector<std::pair<double, double>> ink;  // drawn, behind
            for (size_t i = 0; i + 3 < with.size(); i += 4)
                if (std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                        std::abs(with[i + 2] - without[i + 2]) >
                    24)
                    ink.emplace_back(luminance(&with[i]), luminance(&without[i]));
            ASSERT_GT(ink.size(), 20u);
            std::sort(ink.begin(), ink.end());
            std::vector<double> ratios;
            for (size_t i = ink.size() / 2; i < ink.size(); ++i)
                ratios.push_back((ink[i].first + 0.05) / (ink[i].second + 0.05));
            std::sort(ratios.begin(), ratios.end());
            const double worst = ratios[ratios.size() / 10];
            auto* bm = dynamic_cast<gx::GxLabelBMFont*>(text);
            auto* ttf = dynamic_cast<gx::GxLabelTTF*>(text);
            std::printf("%s \"%s\": %.2f:1\n", shape.name, bm ? bm->getString() : ttf->getString(), worst);
            EXPECT_GE(worst, 4.5) << (bm ? bm->getString() : ttf->getString());
        }
    }
}

// Every menu screen rebuilt in place by a resize, and one that arrives by a transition while the
// window is resized: once settled, its controls stand where those of the same screen opened at
// the new size stand. One rebuilt in place stands so from the frame after the resize, without
// its arrival (buttons growing or sliding in again).
TEST_F(RealWindowTest, EveryScreenIsLaidOutForTheNewSizeAfterAResize) {
    auto placed = [&] {
        std::vector<kxtest::Placed> controls;
        kxtest::collectControls(running(), &controls);
        std::sort(controls.begin(), controls.end(), [](const kxtest::Placed& a, const kxtest::Placed& b) {
            return std::make_pair(a.text, a.rect.origin.x) < std::make_pair(b.text, b.rect.origin.x);
        });
        return controls;
    };
    auto expectSame = [](const std::vector<kxtest::Placed>& got, const std::vector<kxtest::Placed>& fresh) {
        ASSERT_EQ(got.size(), fresh.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, fresh[i].text);
            EXPECT_NEAR(got[i].rect.origin.x, fresh[i].rect.origin.x, 1.0f) << got[i].text;
            EXPECT_NEAR(got[i].rect.origin.y, fresh[i].rect.origin.y, 1.0f) << got[i].text;
            EXPECT_NEAR(got[i].rect.size.width, fresh[i].rect.size.width, 1.0f) << got[i].text;
            EXPECT_NEAR(got[i].rect.size.height, fresh[i].rect.size.height, 1.0f) << got[i].text;
        }
    };
    struct Screen {
        const char* name;
        std::function<gx::GxScene*()> build;
    };
    const Screen screens[] = {
        {"main menu", [] { return MainMenu::scene(); }},
        {"level selection", [] { return SelectLevel::scene(1); }},
        {"options", [] { return Options::scene(); }},
        {"progress", [] { return Progress::scene(); }},
        {"credits", [] { return Credits::scene(); }},
        {"ball skins", [] { return Shirts::scene(); }},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        resize(640, 480);
        show(s.build());
        seconds(3.5f);
        resize(1040, 480);
        const std::vector<kxtest::Placed> atOnce = placed();
        seconds(3.5f);
        const std::vector<kxtest::Placed> got = placed();
        {
            SCOPED_TRACE("the frame after the resize");
            expectSame(atOnce, got);
        }
        show(s.build());
        seconds(3.5f);
        expectSame(got, placed());
    }
    // The options slide in from the main menu; the window changes shape halfway.
    resize(640, 480);
    show(MainMenu::scene());
    seconds(3.5f);
    ASSERT_TRUE(game()->setFocus(kFocusMainOptions));
    game()->onControllerButton(ControllerBridge::kActivate, true);
    seconds(1.2f);
    ASSERT_TRUE(game()->isSceneInTransition());
    resize(854, 480);
    seconds(2.5f);
    ASSERT_EQ(game()->currentScreen, kScreenOptions);
    const std::vector<kxtest::Placed> got = placed();
    show(Options::scene());
    seconds(2.5f);
    expectSame(got, placed());
}

// After a volume's video the level selection scrolls on to the next volume and asks its question
// a moment later; a resize meanwhile waits for that arrival instead of dropping it, so the
// question comes, on the next volume's page, and keys are taken afterwards.
TEST_F(RealWindowTest, TheLevelSelectionAfterAVideoArrivesWholeThroughAResize) {
    resize(640, 480);
    game()->currentScreen = kScreenVideo;
    show(SelectLevel::scene(1));
    seconds(0.5f);
    resize(1040, 480);
    seconds(3.0f);
    ASSERT_NE(screen<SelectLevel>(), nullptr);
    EXPECT_EQ(screen<SelectLevel>()->currentPage(), 1);
    EXPECT_TRUE(game()->hasAlert(kAlertRating));
    // Built again for the new size once it had arrived.
    EXPECT_EQ(screen<SelectLevel>()->pagesLayer->getContentSize().width,
              5 * gx::GxDirector::sharedDirector()->getWinSize().width);
    // The first key shows the focus on the question, on its stars (nothing is chosen yet).
    game()->onControllerButton(ControllerBridge::kDown, true);
    EXPECT_EQ(game()->focusTag, kFocusAlertStars);
}

}  // namespace
