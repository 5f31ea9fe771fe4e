// Texts as the player reads them, drawn and read back: every row's caption stands apart from its
// value in all sixteen languages, a language's name keeps the size of the other values, and every
// text stands out from what lies behind it (its own edge, or the backdrop read back under it)
// by at least 4.5:1. The contrast cases are written as screens/contrast/<screen>_<code>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/menu_item_toggle.h"
#include "engine/scene/scene.h"
#include "game/core/alert_interface.h"
#include "game/core/localization.h"
#include "game/level/level.h"
#include "game/screens/credits.h"
#include "game/screens/main_menu.h"
#include "game/screens/options.h"
#include "game/screens/progress.h"
#include "game/screens/select_level.h"
#include "game/screens/shirts.h"
#include "tests/game/screens/menu_fixture.h"

namespace {

double channel(double c) {
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(double r, double g, double b) {
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

class TextTest : public kxtest::MenuTest {
protected:
    void useLanguage(int language) {
        game()->currentLanguage = language;
        resetLocalization();
        code_ = std::string(localizationFileName(language)).substr(10);
    }
    // Pixels, at half the design size, that change when the node is hidden.
    std::vector<bool> inkOf(gx::GxNode* node) {
        const std::vector<uint8_t> shown = drawFrame();
        node->setVisible(false);
        const std::vector<uint8_t> hidden = drawFrame();
        node->setVisible(true);
        std::vector<bool> ink(shown.size() / 4, false);
        for (size_t i = 0; i < ink.size(); ++i)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(shown[4 * i + c] - hidden[4 * i + c]) > 24) ink[i] = true;
        return ink;
    }
    // The first and last pixel column holding ink; {-1, -1} when there is none.
    static std::pair<int, int> columns(const std::vector<bool>& ink) {
        int first = -1, last = -1;
        for (int x = 0; x < kPixelsWide; ++x)
            for (int y = 0; y < kPixelsHigh; ++y)
                if (ink[static_cast<size_t>(y) * kPixelsWide + x]) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    static bool shown(gx::GxNode* node) {
        for (; node; node = node->getParent())
            if (!node->isVisible()) return false;
        return true;
    }
    static void collectLabels(gx::GxNode* node, std::vector<gx::GxLabelTTF*>* out) {
        if (!node->isVisible()) return;
        if (auto* ttf = dynamic_cast<gx::GxLabelTTF*>(node))
            if (std::string(ttf->getString()).find_first_not_of(' ') != std::string::npos &&
                ttf->getDisplayedOpacity() > 0)
                out->push_back(ttf);
        if (gx::GxArray* children = node->getChildren())
            for (unsigned i = 0; i < children->count(); ++i)
                collectLabels(static_cast<gx::GxNode*>(children->objectAtIndex(i)), out);
    }

    // Every text drawn by the system's fonts under `root` (the running screen, or an alert in
    // front of it, which dims what lies behind) reads at 4.5:1 or more: against its own edge,
    // or against the darkest or lightest tenth of what lies behind it. A text drawn partly
    // transparent (a disabled entry) is measured as it is seen, over what lies behind it.
    void expectTextsContrast(const std::string& where, gx::GxNode* root = nullptr) {
        std::vector<gx::GxLabelTTF*> labels;
        collectLabels(root ? root : running(), &labels);
        const gx::GxSize win = gx::GxDirector::sharedDirector()->getWinSize();
        for (gx::GxLabelTTF* label : labels) {
            const gx::GxSize size = label->getContentSize();
            const gx::GxPoint a = label->convertToWorldSpace(gx::GxPoint(0, 0));
            const gx::GxPoint b = label->convertToWorldSpace(gx::GxPoint(size.width, size.height));
            const float left = std::max(0.0f, std::min(a.x, b.x)),
                        right = std::min(win.width, std::max(a.x, b.x));
            const float low = std::max(0.0f, std::min(a.y, b.y)),
                        high = std::min(win.height, std::max(a.y, b.y));
            if (right - left < 2 || high - low < 2) continue;  // off the screen
            const gx::gxColor3B fill = label->getFontFillColor();
            const gx::gxColor3B tint = label->getDisplayedColor();
            const double alpha = label->getDisplayedOpacity() / 255.0;
            // A colour of the label's as drawn over a pixel of what lies behind it.
            auto seen = [&](const gx::gxColor3B& c, const uint8_t* behind, size_t k) {
                const double colour[3] = {c.r * tint.r / 255.0, c.g * tint.g / 255.0, c.b * tint.b / 255.0};
                return alpha * colour[k] + (1 - alpha) * behind[k];
            };
            auto luminanceOver = [&](const gx::gxColor3B& c, const uint8_t* behind) {
                return luminance(seen(c, behind, 0), seen(c, behind, 1), seen(c, behind, 2));
            };
            if (label->isStrokeEnabled()) {
                const std::vector<uint8_t> with = drawFrame();
                label->setVisible(false);
                const std::vector<uint8_t> without = drawFrame();
                label->setVisible(true);
                // What lies behind the letters, on average; the colours below are seen over it.
                double sum[3] = {0, 0, 0};
                int ink = 0;
                std::vector<size_t> inked;
                for (size_t i = 0; i + 3 < with.size(); i += 4) {
                    if (std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                            std::abs(with[i + 2] - without[i + 2]) <=
                        24)
                        continue;
                    ++ink;
                    inked.push_back(i);
                    for (size_t k = 0; k < 3; ++k) sum[k] += without[i + k];
                }
                if (ink == 0) continue;
                const uint8_t mean[3] = {static_cast<uint8_t>(sum[0] / ink),
                                         static_cast<uint8_t>(sum[1] / ink),
                                         static_cast<uint8_t>(sum[2] / ink)};
                // The sprite's colour (a disabled item's grey) tints the edge as well.
                EXPECT_GE(contrast(luminanceOver(fill, mean), luminanceOver(label->getStrokeColor(), mean)),
                          4.5)
                    << where << ": \"" << label->getString() << "\" against its edge";
                EXPECT_GE(label->getStrokeSize(), 3.0f) << where << ": \"" << label->getString() << "\"";
                // The edge lies round the letters, not over them: their own colour shows.
                int filled = 0;
                for (size_t i : inked) {
                    if (std::abs(with[i] - seen(fill, &without[i], 0)) +
                            std::abs(with[i + 1] - seen(fill, &without[i], 1)) +
                            std::abs(with[i + 2] - seen(fill, &without[i], 2)) <
                        60)
                        ++filled;
                }
                EXPECT_GE(filled * 5, ink)
                    << where << ": \"" << label->getString() << "\" shows its edge only";
                continue;
            }
            label->setVisible(false);
            const std::vector<uint8_t> behind = drawFrame();
            label->setVisible(true);
            std::vector<double> backdrop, text;
            for (int y = static_cast<int>(low / 2); y < static_cast<int>(high / 2); ++y)
                for (int x = static_cast<int>(left / 2); x < static_cast<int>(right / 2); ++x) {
                    const uint8_t* p = &behind[(static_cast<size_t>(y) * kPixelsWide + x) * 4];
                    backdrop.push_back(luminance(p[0], p[1], p[2]));
                    text.push_back(luminanceOver(fill, p));
                }
            std::sort(backdrop.begin(), backdrop.end());
            std::sort(text.begin(), text.end());
            const double seenText = text[text.size() / 2];
            const double worst = std::min(contrast(seenText, backdrop[backdrop.size() / 10]),
                                          contrast(seenText, backdrop[backdrop.size() * 9 / 10]));
            EXPECT_GE(worst, 4.5) << where << ": \"" << label->getString() << "\" against what lies behind";
        }
    }

    std::string code_;
};

// Each row's caption and value, read back as drawn: in reading order, apart by a visible gap,
// both on the screen, the value at the size of every other value.
TEST_F(TextTest, EveryCaptionStandsApartFromItsValueInEveryLanguage) {
    struct Row {
        const char* captionKey;
        std::function<gx::GxNode*()> value;
    };
    for (int language = 0; language < 16; ++language) {
        useLanguage(language);
        SCOPED_TRACE(code_);
        const bool rtl = game()->isArabic();
        show(Options::scene());
        seconds(1.0f);
        Options* options = screen<Options>();
        ASSERT_NE(options, nullptr);
        const Row optionRows[] = {
            {"MUSIC", [&] { return options->musicToggle; }},
            {"SOUND", [&] { return options->soundToggle; }},
            {"CONTROLS", [&] { return options->controlsToggle; }},
            {"LANGUAGE", [&] { return options->languageToggle; }},
        };
        auto check = [&](const Row& row) {
            SCOPED_TRACE(row.captionKey);
            gx::GxNode* caption = labelWithText(running(), localize(row.captionKey, nullptr));
            gx::GxNode* value = row.value();
            ASSERT_NE(caption, nullptr);
            ASSERT_NE(value, nullptr);
            const auto [captionFirst, captionLast] = columns(inkOf(caption));
            const auto [valueFirst, valueLast] = columns(inkOf(value));
            ASSERT_GE(captionFirst, 0);
            ASSERT_GE(valueFirst, 0);
            // Pixels are two points: a gap of 12 points at least, and nothing at the screen's edge.
            const int gap = rtl ? captionFirst - valueLast - 1 : valueFirst - captionLast - 1;
            EXPECT_GE(gap, 6) << "caption " << captionFirst << "-" << captionLast << ", value " << valueFirst
                              << "-" << valueLast;
            EXPECT_GT(std::min(captionFirst, valueFirst), 2);
            EXPECT_LT(std::max(captionLast, valueLast), kPixelsWide - 3);
        };
        for (const Row& row : optionRows) check(row);
        // Every value, the language's name too, is drawn at its font's size.
        for (gx::GxMenuItemToggle* toggle :
             {options->musicToggle, options->soundToggle, options->controlsToggle, options->languageToggle}) {
            auto* item = static_cast<gx::GxMenuItemLabel*>(
                toggle->getSubItems()->objectAtIndex(toggle->getSelectedIndex()));
            ASSERT_NE(item, nullptr);
            EXPECT_FLOAT_EQ(item->getLabel()->getScale(), 1.0f) << localize("LANG_NAME", nullptr);
        }

        show(Progress::scene());
        seconds(1.0f);
        Progress* progress = dynamic_cast<Progress*>(running()->getChildByTag(1));
        ASSERT_NE(progress, nullptr);
        check({"CLOUD_IOS", [&] { return progress->cloudItem; }});
    }
}

TEST_F(TextTest, EveryTextStandsOutFromWhatLiesBehindIt) {
    struct Screen {
        const char* name;
        std::function<gx::GxScene*()> build;
        float settle;
    };
    const Screen screens[] = {
        {"main_menu", [] { return MainMenu::scene(); }, 3.5f},
        {"level_selection", [] { return SelectLevel::scene(1); }, 2.5f},
        {"level_selection_cave", [] { return SelectLevel::scene(5); }, 2.5f},
        {"options", [] { return Options::scene(); }, 1.0f},
        {"progress", [] { return Progress::scene(); }, 1.0f},
        {"credits", [] { return Credits::scene(); }, 1.0f},
        {"ball_skins", [] { return Shirts::scene(); }, 1.0f},
    };
    // The Latin texts and every script the system's fonts draw.
    for (int language : {0, 14, 8, 1, 9, 15}) {
        useLanguage(language);
        for (const Screen& s : screens) {
            show(s.build());
            seconds(s.settle);
            gx::GxDirector::sharedDirector()->getScheduler()->setTimeScale(0);
            screenshot("contrast/" + std::string(s.name) + "_" + code_);
            expectTextsContrast(std::string(s.name) + " " + code_);
            gx::GxDirector::sharedDirector()->getScheduler()->setTimeScale(1);
        }
        show(Progress::scene());
        seconds(1.0f);
        for (const auto& [kind, parameter] :
             {std::pair{kAlertResetProgress, 0}, std::pair{kAlertRating, 0}, std::pair{kAlertNewSkin, 5},
              std::pair{kAlertMerchandise, 0}, std::pair{kAlertAgeQuestion, 0}}) {
            game()->showAlert(kind, parameter);
            seconds(0.5f);
            screenshot("contrast/alert_" + std::to_string(kind) + "_" + code_);
            // The alert dims the screen behind it: its own texts are the ones to read.
            expectTextsContrast("alert " + std::to_string(kind) + " " + code_,
                                dynamic_cast<gx::GxNode*>(game()->alertOfKind(kind)));
            game()->closeAlert(kind);
            frames(1);
        }
        provideLevel(1);
        game()->playingLevel = 1;
        show(game()->createLevelScene(1));
        seconds(0.5f);
        expectTextsContrast("level " + code_);
        game()->level->showPauseMenu(true);
        screenshot("contrast/level_paused_" + code_);
        expectTextsContrast("paused level " + code_);
        game()->level->showPauseMenu(false);
        show(Progress::scene());
        seconds(1.0f);
    }
}

}  // namespace
