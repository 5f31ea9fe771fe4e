// The question asked on quitting with the progress on no disk, in the languages whose text and
// buttons run longest, in a 4:3 window at the smallest and a common size: the focus ring around
// "Try again" keeps clear of the folder path above it, and the text spreads over the box's
// width instead of a narrow column of small letters. Judged from the frames drawn.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/scene.h"
#include "game/core/focus_tags.h"
#include "game/core/localization.h"
#include "game/screens/alert_layer.h"
#include "game/screens/progress.h"
#include "tests/game/screens/menu_fixture.h"
#include "tools/image_writer.h"

namespace {

struct QuitShape {
    int width, height;
};

// The pixels that differ between two frames read back, as a box (GL rows: y up); empty when
// none do.
struct PixelBox {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
    int width() const { return empty() ? 0 : x1 - x0 + 1; }
    int height() const { return empty() ? 0 : y1 - y0 + 1; }
};

PixelBox changedPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int by) {
    PixelBox box;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c) differs = differs || std::abs(a[i + c] - b[i + c]) > by;
        if (!differs) continue;
        const int x = static_cast<int>((i / 4) % static_cast<size_t>(width));
        const int y = static_cast<int>((i / 4) / static_cast<size_t>(width));
        box.x0 = std::min(box.x0, x);
        box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y);
        box.y1 = std::max(box.y1, y);
    }
    return box;
}

class QuitQuestionLayoutTest : public kxtest::MenuTest,
                               public ::testing::WithParamInterface<std::tuple<int, QuitShape>> {
protected:
    bool drawsThroughWindow() const override { return true; }
    int surfaceWidth() const override { return std::get<1>(GetParam()).width; }
    int surfaceHeight() const override { return std::get<1>(GetParam()).height; }
    void SetUp() override {
        MenuTest::SetUp();
        game()->currentLanguage = std::get<0>(GetParam());
        resetLocalization();
    }
    void writePng(const std::vector<uint8_t>& glRows, const std::string& name) {
        const int w = window->getWidth(), h = window->getHeight();
        const size_t stride = static_cast<size_t>(w) * 4;
        kxtools::Pixels rows(glRows.size());
        for (int y = 0; y < h; ++y)
            std::copy_n(glRows.begin() + static_cast<std::ptrdiff_t>(stride * (h - 1 - y)), stride,
                        rows.begin() + static_cast<std::ptrdiff_t>(stride * y));
        const std::string path = std::string(KX_ARTEFACTS_DIR) + "/screens/quit_question/" + name + ".png";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << kxtools::pngFile(w, h, rows, false);
    }
};

TEST_P(QuitQuestionLayoutTest, TheRingKeepsClearOfTheTextAndTheTextFillsTheBox) {
    const int language = std::get<0>(GetParam());
    const QuitShape shape = std::get<1>(GetParam());
    // Where a user's data lives, as the notice names it.
    game()->saveNoticeFolder = "/home/someone/.local/share/krullex4/";
    controller->connected = true;
    show(Progress::scene());
    seconds(0.3f);
    game()->showAlert(kAlertQuitUnsaved, 0);
    seconds(0.5f);
    auto* alert = dynamic_cast<AlertLayer*>(game()->alertOfKind(kAlertQuitUnsaved));
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->greenButton, nullptr);
    gx::GxNode* message = labelWithText(alert->content, AlertLayer::messageText(kAlertQuitUnsaved, 0));
    ASSERT_NE(message, nullptr);
    const int width = window->getWidth();

    gx::GxDirector::sharedDirector()->getScheduler()->setTimeScale(0);
    game()->clearFocus();
    const std::vector<uint8_t> plain = drawFrame();
    message->setVisible(false);
    const std::vector<uint8_t> noText = drawFrame();
    message->setVisible(true);
    ASSERT_TRUE(game()->setFocus(kFocusAlertGreen));
    const std::vector<uint8_t> ringed = drawFrame();
    alert->box->setVisible(false);
    const std::vector<uint8_t> noBox = drawFrame();
    alert->box->setVisible(true);
    gx::GxDirector::sharedDirector()->getScheduler()->setTimeScale(1);
    writePng(ringed,
             std::string(localizationFileName(language)).substr(10) + "_" + std::to_string(shape.width));

    const PixelBox text = changedPixels(plain, noText, width, 40);
    const PixelBox ring = changedPixels(plain, ringed, width, 24);
    const PixelBox box = changedPixels(plain, noBox, width, 8);
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(ring.empty());
    ASSERT_FALSE(box.empty());
    // The ring lies below the text's last line, with room between them.
    EXPECT_LE(ring.y1, text.y0 - 3) << "ring's top row " << ring.y1 << ", text's lowest row " << text.y0;
    // The text spreads over the box, not a column half its width.
    EXPECT_GE(text.width(), 0.7 * box.width())
        << "text " << text.width() << " px wide in a box of " << box.width();
}

const QuitShape kQuitShapes[] = {{640, 480}, {1024, 768}};

// German, Russian and Dutch: the longest texts and buttons.
INSTANTIATE_TEST_SUITE_P(LongLanguages, QuitQuestionLayoutTest,
                         ::testing::Combine(::testing::Values(5, 7, 12), ::testing::ValuesIn(kQuitShapes)),
                         [](const ::testing::TestParamInfo<std::tuple<int, QuitShape>>& info) {
                             return std::string(localizationFileName(std::get<0>(info.param))).substr(10) +
                                    "_" + std::to_string(std::get<1>(info.param).width);
                         });

}  // namespace
