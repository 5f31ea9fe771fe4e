#include "game/screens/background.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/render/colour_strip.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame.h"
#include "engine/scene/render/texture2d.h"
#include "game/level/level.h"

namespace {

// Takes rows off the sprite's texture where they are empty at the top (nothing to draw) or
// each one opaque colour at the top or the bottom (a sky, the ground under the hills): those
// are drawn by colour strips, children of the sprite, instead: the backdrop covers the screen
// every frame, and the software rasteriser fills colour many times faster than it samples a
// texture. One vertex pair per texel row's centre, so the colour runs between rows as the
// texture's linear filter would. The sprite keeps its size, so its placement is unchanged.
void trimBands(gx::GxSprite* sprite, float extendBelow = 0) {
    gx::GxSpriteFrame* frame = sprite->displayFrame();
    gx::GxTexture2D* texture = sprite->getTexture();
    if (!frame || !texture || frame->isRotated()) return;
    const gx::GxRect pixels = frame->getRectInPixels();
    const int x = static_cast<int>(pixels.origin.x + 0.5f), y = static_cast<int>(pixels.origin.y + 0.5f);
    const int w = static_cast<int>(pixels.size.width + 0.5f), h = static_cast<int>(pixels.size.height + 0.5f);
    std::vector<unsigned char> rgba;
    if (w <= 0 || h <= 0 || !texture->readPixels(x, y, w, h, &rgba)) return;
    auto texel = [&](int row, int column) { return &rgba[(static_cast<size_t>(row) * w + column) * 4]; };
    auto emptyRow = [&](int row) {
        for (int i = 0; i < w; ++i)
            if (texel(row, i)[3] != 0) return false;
        return true;
    };
    // A row counts as one colour when no texel strays from its first by more than a step or two.
    auto uniformRow = [&](int row) {
        const unsigned char* first = texel(row, 0);
        if (first[3] != 255) return false;
        for (int i = 1; i < w; ++i) {
            const unsigned char* p = texel(row, i);
            for (int c = 0; c < 4; ++c)
                if (std::abs(p[c] - first[c]) > 2) return false;
        }
        return true;
    };
    // At least this many rows make a band worth its draw call.
    constexpr int kLeast = 16;
    int empty = 0;
    while (empty < h - 1 && emptyRow(empty)) ++empty;
    int topBand = 0;
    if (empty == 0) {
        while (topBand < h - 1 && uniformRow(topBand)) ++topBand;
        // The band's last row stays with the texture too, which filters its edge against it.
        topBand = topBand >= kLeast ? topBand - 1 : 0;
    }
    const int top = empty >= kLeast ? empty : topBand;
    int bottomBand = 0;
    while (bottomBand < h - top - 2 && uniformRow(h - 1 - bottomBand)) ++bottomBand;
    bottomBand = bottomBand >= kLeast ? bottomBand - 1 : 0;
    // A picture that ends above the screen's bottom runs on there in its last row's colour.
    if (extendBelow > 0 && bottomBand == 0 && uniformRow(h - 1)) bottomBand = 1;
    // Texels drawn opaque throughout need no blending: the software rasteriser fills an
    // unblended rectangle about a quarter quicker, and an opaque texel blends to itself.
    bool opaque = true;
    for (int row = top; row < h - bottomBand && opaque; ++row)
        for (int i = 0; i < w; ++i)
            if (texel(row, i)[3] != 255) {
                opaque = false;
                break;
            }
    const gx::gxBlendFunc blend = sprite->getBlendFunc();
    if (opaque) sprite->setBlendFunc({GL_ONE, GL_ZERO});
    if (top == 0 && bottomBand == 0) return;
    extendBelow = bottomBand > 0 ? extendBelow : 0;

    const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    const gx::GxRect rect = frame->getRect();
    const gx::GxSize original = frame->getOriginalSize();
    const gx::GxPoint offset = frame->getOffset();
    // The frame's quad in the sprite's own coordinates (y up; texel row 0 at the top).
    const float left = offset.x + (original.width - rect.size.width) / 2;
    const float bottom = offset.y + (original.height - rect.size.height) / 2;
    const float right = left + rect.size.width, roof = bottom + rect.size.height;
    auto rowY = [&](float row) { return roof - row / scale; };

    // One vertex pair per kept row centre. Rows whose colours lie on the line between two kept
    // rows (to within a step) need none of their own: the rasteriser is quicker with a few
    // large triangles than with hundreds of thin ones across the screen.
    auto band = [&](int first, int last, float edgeFirst, float edgeLast) {
        std::vector<gx::gxVertex2F> vertices;
        std::vector<gx::gxColor4B> colours;
        auto pair = [&](float yPoints, int row) {
            const unsigned char* c = texel(row, 0);
            const gx::gxColor4B colour{c[0], c[1], c[2], c[3]};
            vertices.push_back({left, yPoints});
            vertices.push_back({right, yPoints});
            colours.push_back(colour);
            colours.push_back(colour);
        };
        auto onLine = [&](int from, int to) {
            for (int row = from + 1; row < to; ++row) {
                const float t = static_cast<float>(row - from) / static_cast<float>(to - from);
                for (int c = 0; c < 3; ++c) {
                    const float expected = texel(from, 0)[c] + t * (texel(to, 0)[c] - texel(from, 0)[c]);
                    if (std::abs(expected - texel(row, 0)[c]) > 1.0f) return false;
                }
            }
            return true;
        };
        pair(edgeFirst, first);
        pair(rowY(first + 0.5f), first);
        for (int kept = first; kept < last;) {
            int next = kept + 1;
            while (next < last && onLine(kept, next + 1)) ++next;
            pair(rowY(next + 0.5f), next);
            kept = next;
        }
        pair(edgeLast, last);
        if (gx::GxColourStrip* strip =
                gx::GxColourStrip::create(std::move(vertices), std::move(colours), blend))
            sprite->addChild(strip);
    };

    gx::GxSpriteFrame* middle = gx::GxSpriteFrame::createWithTexture(
        texture,
        gx::GxRect(pixels.origin.x, pixels.origin.y + top, pixels.size.width,
                   pixels.size.height - top - bottomBand),
        false,
        gx::GxPoint(frame->getOffsetInPixels().x, frame->getOffsetInPixels().y + (bottomBand - top) / 2.0f),
        frame->getOriginalSizeInPixels());
    if (!middle) return;
    sprite->setDisplayFrame(middle);
    if (topBand > 0) band(0, topBand - 1, roof, rowY(static_cast<float>(topBand)));
    if (bottomBand > 0)
        band(h - bottomBand, h - 1, rowY(static_cast<float>(h - bottomBand)), bottom - extendBelow);
}

constexpr float kLayoutHeight = 768.0f;

}  // namespace

Background::Background(Level* owner) : level(owner), volume(owner->volume()) {
    gx::GxLayer::init();
    autorelease();
    level->background = this;
    char sheet[16];
    std::snprintf(sheet, sizeof sheet, "Back_%02d", volume);
    level->host().loadAtlas(sheet);
    const float W = gx::GxDirector::sharedDirector()->getWinSize().width;
    // The pictures are laid out for the full 4:3 height and stand on the screen's bottom edge,
    // as the level's view does where it meets its floor: a wider screen shows less sky above,
    // and its hills stand over the ground as on 4:3 instead of sinking behind it.
    const float H = kLayoutHeight;
    const float s = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    const LevelRules& rules = level->rules();
    const BackdropLayout layout = rules.backdropLayout();
    nearTwice = layout.nearTwice;
    const bool centred = rules.backdropCentred();
    back1 = level->makeSprite("back1");
    if (back1) {
        back1->setScale(s * layout.farScale);
        back1->setAnchorPoint(gx::GxPoint(centred ? 0.5f : 0.0f, layout.farAtMiddle ? 0.5f : 1.0f));
        back1->setPosition(gx::GxPoint(centred ? W / 2 : 0, layout.farAtMiddle ? H / 2 : H));
        // On a screen taller than the picture its ground runs on to the bottom: the near hills
        // do not reach down everywhere.
        trimBands(back1, std::max(0.0f, back1->boundingBox().getMinY()) / back1->getScaleY());
        if (rules.backdropLowered() && H / 2 + 27.2f <= back1->boundingBox().size.height / 2) {
            back1->setPosition(gx::GxPoint(back1->getPosition().x, H / 2 - 27.2f));
        }
        addChild(back1);
    }
    if (layout.nearScale > 0) {
        back2 = level->makeSprite("back2");
        if (back2) {
            back2->setScale(s * layout.nearScale);
            back2->setAnchorPoint(gx::GxPoint(0, 0));
            back2->setPosition(gx::GxPoint(0, 0));
            trimBands(back2);
            addChild(back2);
            if (nearTwice) {
                if (gx::GxSprite* copy = level->makeSprite("back2")) {
                    copy->setAnchorPoint(gx::GxPoint(0, 0));
                    copy->setPosition(gx::GxPoint(back2->getContentSize().width - 2, 0));
                    trimBands(copy);
                    back2->addChild(copy);
                }
            }
        }
    }
    if (!level->isBossLevel && !rules.backdropStill()) {
        update(1.0f / 60);
        scheduleUpdate();
    }
}

void Background::update(float) {
    const float W = gx::GxDirector::sharedDirector()->getWinSize().width;
    const float p = level->cameraProgress;
    if (back1) back1->setPositionX(-p * (back1->boundingBox().size.width - W));
    if (back2) {
        const float k = nearTwice ? 2.0f : 1.0f;
        back2->setPositionX(-p * (k * back2->boundingBox().size.width - W));
    }
}
