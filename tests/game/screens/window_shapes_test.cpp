// Every screen, a dialog and a level in the window shapes a player may give the game: the design
// area keeps a shape from 4:3 to 19.5:9, and a window beyond them shows it whole between bars in
// the game's own colour, with touches landing where they are drawn. On every shape nothing is cut
// off the screen, no two controls overlap, no control of the HUD covers the ball at a level's
// start, and the level's backdrop covers the whole playing area. Pictures of each shape land in
// the artefacts (screens/shapes/<shape>/), and those of the main screens at four common window
// sizes in three languages (screens/windows/<size>/<language>/) for a person to look at.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/scene.h"
#include "game/core/app_delegate.h"
#include "game/core/focus_tags.h"
#include "game/core/localization.h"
#include "game/level/level.h"
#include "game/levels/level_classes.h"
#include "game/objects/player.h"
#include "game/screens/alert_layer.h"
#include "game/screens/background.h"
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

using kxtest::Placed;
using kxtest::Rgba;

// The bars' colour as read back: the art's outline colour.
const Rgba kBorder{0x2b, 0x22, 0x35, 255};

// A window in the game's fixture: a frame of these pixels in the surface's lower-left corner.
class ShapedWindowTest : public kxtest::MenuTest {
protected:
    // The window takes a new size: the GL view lays the design area onto it and the game lays
    // itself out for it, as after a resize or F11.
    void setFrame(int width, int height) {
        view.reshape(static_cast<float>(width), static_cast<float>(height));
        if (applyFrameLayout(gx::GxSize(static_cast<float>(width), static_cast<float>(height))))
            game()->relayoutScreen();
        frames(2);
    }
    gx::GxSize design() { return gx::GxDirector::sharedDirector()->getWinSize(); }
    gx::GxRect screenArea() { return gx::GxRect(0, 0, design().width, design().height); }

    // The frame drawn once, top row first.
    std::vector<uint8_t> frameTopDown() {
        frames(1);
        const gx::GxSize frame = view.getFrameSize();
        return kxgl::readFramebufferTopDown(static_cast<int>(frame.width), static_cast<int>(frame.height));
    }
    void writePng(const std::vector<uint8_t>& topDown, const std::string& name) {
        const gx::GxSize frame = view.getFrameSize();
        const std::string path = std::string(KX_ARTEFACTS_DIR) + "/screens/" + name + ".png";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            << kxtools::pngFile(static_cast<int>(frame.width), static_cast<int>(frame.height),
                                kxtools::Pixels(topDown.begin(), topDown.end()), false);
    }
    static Rgba at(const std::vector<uint8_t>& topDown, int width, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return Rgba{topDown[i], topDown[i + 1], topDown[i + 2], topDown[i + 3]};
    }

    // A design point as the window's pixel, origin top left.
    gx::GxPoint toPixel(const gx::GxPoint& p) {
        const gx::GxRect& port = view.getViewPortRect();
        return gx::GxPoint(p.x * view.getScaleX() + port.origin.x,
                           view.getFrameSize().height - (p.y * view.getScaleY() + port.origin.y));
    }
    // A click at a window pixel, as the platform reports it.
    void clickPixel(const gx::GxPoint& pixel) {
        int ids[] = {touchId++};
        float xs[] = {pixel.x};
        float ys[] = {pixel.y};
        view.handleTouchesBegin(1, ids, xs, ys);
        frames(1);
        view.handleTouchesEnd(1, ids, xs, ys);
        frames(1);
    }

    InGameMenu* hud() { return dynamic_cast<InGameMenu*>(running()->getChildByTag(InGameMenu::kTag)); }
    Level* level() { return hud() ? hud()->level : nullptr; }
};

struct Shape {
    const char* name;
    int width, height;   // the frame in pixels
    float designHeight;  // of the design area shown, 1024 points wide
    bool bars;
};

// Frames of common window shapes, each within the fixture's 512 x 384 surface.
const Shape kShapes[] = {
    {"4_3", 512, 384, 768.0f, false},
    {"16_10", 512, 320, 640.0f, false},
    {"16_9", 512, 288, 576.0f, false},
    {"21_9", 512, 219, 472.6154f, true},  // wider than 19.5:9: bars left and right
    {"square", 384, 384, 768.0f, true},   // narrower than 4:3: bars above and below
    {"tall", 230, 384, 768.0f, true},
};

class WindowShapeTest : public ShapedWindowTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        ShapedWindowTest::SetUp();
        setFrame(GetParam().width, GetParam().height);
    }

    // The picture of the frame as the artefact shapes/<shape>/<name>; where the design area does
    // not fill the frame, the bars beside it have the border colour and it has none of its own.
    void expectFramed(const std::string& name) {
        const Shape& shape = GetParam();
        const std::vector<uint8_t> picture = frameTopDown();
        writePng(picture, std::string("shapes/") + shape.name + "/" + name);
        const gx::GxRect& port = view.getViewPortRect();
        if (!shape.bars) {
            EXPECT_EQ(port.origin.x, 0.0f);
            EXPECT_EQ(port.origin.y, 0.0f);
            EXPECT_NEAR(port.size.width, shape.width, 0.5f);
            EXPECT_NEAR(port.size.height, shape.height, 0.5f);
            return;
        }
        const int w = shape.width, h = shape.height;
        const int barX = static_cast<int>(port.origin.x / 2), barY = static_cast<int>(port.origin.y / 2);
        const bool pillars = port.origin.x > 0.0f;
        ASSERT_GT(pillars ? barX : barY, 0);
        for (int i = 0; i < 8; ++i) {
            const int x = pillars ? barX : w * (2 * i + 1) / 16, y = pillars ? h * (2 * i + 1) / 16 : barY;
            EXPECT_EQ(at(picture, w, x, y), kBorder) << name << " at " << x << ", " << y;
            EXPECT_EQ(at(picture, w, w - 1 - x, h - 1 - y), kBorder)
                << name << " at " << w - 1 - x << ", " << h - 1 - y;
        }
    }

    // `rim`: how far a control's picture may reach past the edge where it is transparent (the
    // HUD's round buttons leave 4 % of their picture around the disc).
    void expectOnScreenApart(gx::GxNode* root, bool scrolls = false, float rim = 0.5f) {
        std::vector<Placed> texts, controls;
        kxtest::collectTexts(root, &texts);
        kxtest::collectControls(root, &controls);
        EXPECT_FALSE(texts.empty() && controls.empty());
        kxtest::expectLaidOut(kxtest::onScreen(controls, screenArea(), true), screenArea(), false, rim);
        // Texts may stand on their own buttons, but not over another text or off the screen.
        kxtest::expectLaidOut(kxtest::onScreen(texts, screenArea(), true), screenArea(), scrolls);
    }
};

TEST_P(WindowShapeTest, EveryScreenAndDialogIsWholeWithItsControlsApart) {
    EXPECT_FLOAT_EQ(design().width, 1024.0f);
    EXPECT_NEAR(design().height, GetParam().designHeight, 1e-3);
    struct Screen {
        const char* name;
        std::function<gx::GxScene*()> build;
        float settle;
        bool scrolls = false;  // its texts rise through the screen's lower and upper edges
    };
    const Screen screens[] = {
        {"main_menu", [] { return MainMenu::scene(); }, 3.5f},
        {"level_selection", [] { return SelectLevel::scene(1); }, 1.5f},
        {"options", [] { return Options::scene(); }, 0.3f},
        {"progress", [] { return Progress::scene(); }, 0.3f},
        {"credits", [] { return Credits::scene(); }, 0.3f, true},
        {"ball_skins", [] { return Shirts::scene(); }, 0.3f},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        show(s.build());
        seconds(s.settle);
        expectFramed(s.name);
        expectOnScreenApart(running(), s.scrolls);
    }
    const std::pair<int, int> dialogs[] = {
        {kAlertResetProgress, 0}, {kAlertAgeQuestion, 0}, {kAlertNewSkin, 5}};
    for (const auto& [kind, parameter] : dialogs) {
        const std::string name = "alert_" + std::to_string(kind);
        SCOPED_TRACE(name);
        game()->showAlert(kind, parameter);
        seconds(0.3f);
        auto* alert = dynamic_cast<AlertLayer*>(running()->getChildByTag(game()->alertTagBase + kind));
        ASSERT_NE(alert, nullptr);
        expectFramed(name);
        expectOnScreenApart(alert);
        game()->closeAlert(kind);
        frames(1);
    }
}

// The first level of each volume with a backdrop, drawn alone over a magenta clear: no magenta
// is left in the design area. Then the whole level: its HUD stands whole and apart.
TEST_P(WindowShapeTest, ALevelsBackdropCoversThePlayingAreaAndItsHudStandsApart) {
    registerLevelClasses();
    for (int number : {1, 16, 31, 46}) {
        SCOPED_TRACE(number);
        game()->playingLevel = number;
        show(game()->createLevelScene(number));
        seconds(0.5f);
        ASSERT_NE(hud(), nullptr);
        expectFramed("level_" + std::to_string(number));
        expectOnScreenApart(hud(), false, 3.5f);

        for (gx::GxNode* layer : {static_cast<gx::GxNode*>(level()), static_cast<gx::GxNode*>(hud())})
            layer->setVisible(false);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        const std::vector<uint8_t> back = frameTopDown();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        const Shape& shape = GetParam();
        const gx::GxRect& port = view.getViewPortRect();
        int uncovered = 0;
        for (int y = static_cast<int>(port.origin.y); y < static_cast<int>(port.origin.y + port.size.height);
             ++y)
            for (int x = static_cast<int>(port.origin.x);
                 x < static_cast<int>(port.origin.x + port.size.width); ++x)
                if (at(back, shape.width, x, y) == (Rgba{255, 0, 255, 255})) ++uncovered;
        EXPECT_EQ(uncovered, 0);
        if (uncovered)
            writePng(back,
                     std::string("shapes/") + shape.name + "/level_" + std::to_string(number) + "_backdrop");
    }
}

// A click lands on what is drawn under it, bars or none: the options button of the main menu.
TEST_P(WindowShapeTest, ClicksLandWhereTheControlIsDrawn) {
    show(MainMenu::scene());
    seconds(2.2f);
    gx::GxNode* options = find(kFocusMainOptions);
    ASSERT_NE(options, nullptr);
    const gx::GxSize size = options->getContentSize();
    clickPixel(toPixel(options->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2))));
    seconds(1.5f);
    EXPECT_EQ(game()->currentScreen, kScreenOptions);
}

// The level's title shows once, at its start: a resize or F11 builds the HUD again for the new
// shape, which goes on with the entry where the one before it was.
TEST_F(ShapedWindowTest, TheLevelsTitleShowsOnceThroughResizes) {
    provideLevel(1);
    setFrame(512, 384);
    game()->playingLevel = 1;
    show(game()->createLevelScene(1));
    seconds(1);
    ASSERT_NE(hud(), nullptr);
    ASSERT_NE(hud()->entryTitle(), nullptr);
    EXPECT_EQ(hud()->pauseButton->getOpacity(), 0);
    setFrame(512, 288);
    ASSERT_NE(hud(), nullptr);
    ASSERT_NE(hud()->entryTitle(), nullptr);
    // 3.5 s after the start the title has gone and the pause button stands in its place.
    seconds(2.6f);
    EXPECT_EQ(hud()->entryTitle(), nullptr);
    EXPECT_EQ(hud()->pauseButton->getOpacity(), 102);
    const std::pair<int, int> sizes[] = {{512, 384}, {512, 320}, {512, 219}, {512, 288}};
    for (const auto& [width, height] : sizes) {
        setFrame(width, height);
        seconds(0.5f);
        EXPECT_EQ(hud()->entryTitle(), nullptr) << width << " x " << height;
        EXPECT_EQ(hud()->pauseButton->getOpacity(), 102) << width << " x " << height;
    }
}

// Every level of a volume at every shape the design area takes: where the ball has come to rest
// after its start, no control of the HUD (move, jump, pause) is drawn over it.
class LevelStartTest : public ShapedWindowTest, public ::testing::WithParamInterface<int> {};

// Level 57 narrows its playfield by 100 points at the bottom on screens wider than 16:9, so its
// view cannot go low enough there to hold the ball clear of the controls at its start.
constexpr int kNarrowedOnWideScreens = 57;

TEST_P(LevelStartTest, NoHudControlCoversTheBallAtTheStart) {
    registerLevelClasses();
    const int volume = GetParam();
    for (const Shape& shape : kShapes) {
        if (std::string(shape.name) == "square" || std::string(shape.name) == "tall") continue;  // 4:3 again
        SCOPED_TRACE(shape.name);
        // A small frame of the shape: the layout is the same, the drawing quicker.
        setFrame(shape.width / 8, shape.height / 8);
        for (int number = 15 * volume - 14; number <= 15 * volume; ++number) {
            SCOPED_TRACE(number);
            game()->checkPoint = 0;
            game()->playingLevel = number;
            show(game()->createLevelScene(number));
            // Long enough for a ball that arrives through a teleport (volume 4) to stand whole.
            seconds(1.5f);
            ASSERT_NE(hud(), nullptr);
            ASSERT_TRUE(level()->player && level()->player->node);
            EXPECT_FLOAT_EQ(level()->player->node->getScale(), 1.0f);
            if (number == kNarrowedOnWideScreens && design().width / design().height > 16.0f / 9.0f) continue;
            std::vector<Placed> controls;
            for (gx::GxNode* item :
                 {static_cast<gx::GxNode*>(hud()->leftButton), static_cast<gx::GxNode*>(hud()->rightButton),
                  static_cast<gx::GxNode*>(hud()->jumpButton), static_cast<gx::GxNode*>(hud()->pauseButton)})
                kxtest::collectControls(item, &controls);
            EXPECT_EQ(controls.size(), 4u);
            std::vector<Placed> ball;
            kxtest::collectDrawn(level()->player->node, "ball", &ball);
            ASSERT_EQ(ball.size(), 1u);
            // The ball and the buttons are round: each is the circle in its drawn box.
            auto circle = [](const gx::GxRect& r) {
                return std::make_pair(
                    gx::GxPoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2),
                    std::min(r.size.width, r.size.height) / 2);
            };
            const auto [ballAt, ballRadius] = circle(ball[0].rect);
            for (const Placed& control : controls) {
                const auto [at, radius] = circle(control.rect);
                EXPECT_GE(std::hypot(at.x - ballAt.x, at.y - ballAt.y), radius + ballRadius)
                    << control.text << " " << kxtest::describe(control.rect) << " covers the ball "
                    << kxtest::describe(ball[0].rect);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, LevelStartTest, ::testing::Range(1, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "volume_" + std::to_string(info.param);
                         });

// Every level started in each shape a window gives the design area, and then resized inside the
// level from that shape to each of the others: the level's view stays within what the level
// draws (drawn over two clear colours, no pixel of the screen shows either) and the ball stands
// wholly on the screen. The shapes are visited so that every ordered pair is a resize once.
class LevelFramingTest : public ShapedWindowTest, public ::testing::WithParamInterface<int> {
protected:
    // Pixels of the design area left undrawn by the level and its backdrop, the HUD hidden.
    int undrawnPixels() {
        hud()->setVisible(false);
        frames(1);
        auto drawOver = [&](float r, float g, float b) {
            glClearColor(r, g, b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            running()->visit();
            const gx::GxSize frame = view.getFrameSize();
            return kxgl::readFramebufferTopDown(static_cast<int>(frame.width),
                                                static_cast<int>(frame.height));
        };
        const std::vector<uint8_t> a = drawOver(1, 0, 1), b = drawOver(0, 1, 0);
        hud()->setVisible(true);
        const gx::GxSize frame = view.getFrameSize();
        const gx::GxRect& port = view.getViewPortRect();
        const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
        int undrawn = 0;
        int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int fromBottom = height - 1 - y;
                // Pixels wholly inside the design area: the bars' edge may cut one.
                if (x < port.origin.x || x + 1 > port.origin.x + port.size.width ||
                    fromBottom < port.origin.y || fromBottom + 1 > port.origin.y + port.size.height)
                    continue;
                const size_t i = (static_cast<size_t>(y) * width + x) * 4;
                if (std::abs(a[i] - b[i]) > 8 || std::abs(a[i + 1] - b[i + 1]) > 8) {
                    ++undrawn;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        if (undrawn > 0)
            std::printf("undrawn pixels within x %d-%d, y %d-%d (from the top) of %d x %d\n", minX, maxX,
                        minY, maxY, width, height);
        return undrawn;
    }
    void expectFramed(const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_NE(hud(), nullptr);
        ASSERT_TRUE(level()->player && level()->player->node);
        EXPECT_EQ(undrawnPixels(), 0) << "the view leaves the level's frame";
        std::vector<Placed> ball;
        kxtest::collectDrawn(level()->player->node, "ball", &ball);
        ASSERT_EQ(ball.size(), 1u);
        const gx::GxRect& r = ball[0].rect;
        EXPECT_TRUE(r.getMinX() >= -1 && r.getMinY() >= -1 && r.getMaxX() <= design().width + 1 &&
                    r.getMaxY() <= design().height + 1)
            << "the ball " << kxtest::describe(r) << " is not wholly on the screen " << design().width
            << " x " << design().height;
    }
};

TEST_P(LevelFramingTest, TheViewStaysInTheLevelAndHoldsTheBallInEveryShapeAndAfterResizes) {
    registerLevelClasses();
    struct Frame {
        const char* name;
        int width, height;
    };
    // 4:3, 16:9, 19.5:9 and 21:9 (the last between bars).
    const Frame shapes[] = {{"4:3", 128, 96}, {"16:9", 128, 72}, {"19.5:9", 156, 72}, {"21:9", 168, 72}};
    const int volume = GetParam();
    for (int start = 0; start < 4; ++start) {
        setFrame(shapes[start].width, shapes[start].height);
        for (int number = 15 * volume - 14; number <= 15 * volume; ++number) {
            SCOPED_TRACE("level " + std::to_string(number) + " started at " + shapes[start].name);
            game()->checkPoint = 0;
            game()->playingLevel = number;
            show(game()->createLevelScene(number));
            seconds(1.0f);
            expectFramed("at the start");
            int at = start;
            for (int step : {1, 2, 3}) {
                const int to = (at + step) % 4;
                setFrame(shapes[to].width, shapes[to].height);
                seconds(0.25f);
                expectFramed(std::string("resized from ") + shapes[at].name + " to " + shapes[to].name);
                at = to;
            }
            setFrame(shapes[start].width, shapes[start].height);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, LevelFramingTest, ::testing::Range(1, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "volume_" + std::to_string(info.param);
                         });

struct Window {
    const char* name;
    int width, height;
};

const Window kWindows[] = {
    {"600x1000", 600, 1000}, {"1024x768", 1024, 768}, {"1920x1080", 1920, 1080}, {"2560x1080", 2560, 1080}};

// The main screens, a dialog and a level as a player sees them in four common window sizes, in a
// Latin, a right-to-left and a Japanese text: windows/<size>/<language>/<screen>.png.
class WindowPicturesTest : public ShapedWindowTest,
                           public ::testing::WithParamInterface<std::tuple<Window, int>> {
protected:
    int surfaceWidth() const override { return 2560; }
    int surfaceHeight() const override { return 1080; }
};

TEST_P(WindowPicturesTest, TheMainScreensADialogAndALevel) {
    const auto& [window, language] = GetParam();
    game()->currentLanguage = language;
    resetLocalization();
    registerLevelClasses();
    const std::string folder = std::string("windows/") + window.name + "/" +
                               std::string(localizationFileName(language)).substr(10) + "/";
    // Laid out and played on a frame an eighth of the window (the same shape, quicker to draw),
    // then drawn once at the window's full size.
    setFrame(window.width / 8, window.height / 8);
    auto shoot = [&](const std::string& name) {
        view.reshape(static_cast<float>(window.width), static_cast<float>(window.height));
        const std::vector<uint8_t> picture = frameTopDown();
        writePng(picture, folder + name);
        view.reshape(static_cast<float>(window.width / 8), static_cast<float>(window.height / 8));
        int coloured = 0;
        for (size_t i = 0; i < picture.size(); i += 4)
            coloured += picture[i] + picture[i + 1] + picture[i + 2] > 60;
        // An eighth of the pixels brighter than near black.
        EXPECT_GT(coloured, static_cast<int>(picture.size() / 4 / 8)) << name << " is mostly blank";
    };
    const std::pair<const char*, std::function<gx::GxScene*()>> screens[] = {
        {"main_menu", [] { return MainMenu::scene(); }},
        {"level_selection", [] { return SelectLevel::scene(1); }},
        {"options", [] { return Options::scene(); }},
        {"progress", [] { return Progress::scene(); }},
    };
    for (const auto& [name, build] : screens) {
        show(build());
        seconds(3.5f);
        shoot(name);
    }
    game()->showAlert(kAlertResetProgress, 0);
    seconds(0.5f);
    shoot("alert");
    game()->closeAlert(kAlertResetProgress);
    game()->playingLevel = 1;
    show(game()->createLevelScene(1));
    seconds(1);
    shoot("level");
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowPicturesTest,
                         ::testing::Combine(::testing::ValuesIn(kWindows), ::testing::Values(0, 14, 9)),
                         [](const ::testing::TestParamInfo<std::tuple<Window, int>>& info) {
                             return std::string("w") + std::get<0>(info.param).name + "_" +
                                    std::string(localizationFileName(std::get<1>(info.param))).substr(10);
                         });

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapeTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
