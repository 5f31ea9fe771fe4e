/*
 * Lays out a text as one sprite per glyph inside a sprite batch node, using the glyph rectangles,
 * offsets, advances and kerning of a cached bitmap-font configuration. Two UTF-16 copies are kept:
 * initialString is what the caller gave, string is what was laid out. A caller-level setString
 * stores the text, then updateLabel copies it into string, lays it out, rewraps it into width and
 * lays out the wrapped text, and finally shifts each line for centre or right alignment. Glyph
 * sprites are children tagged by their index in string and are reused: every child is hidden
 * before a layout and only glyphs placed again become visible.
 */
#include "engine/scene/labels/label_bm_font.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/array.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/node_rgba.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/texture_atlas.h"
#include "engine/scene/render/texture_cache.h"
#include "engine/scene/render/unusable_file.h"

namespace gx {

namespace {

// Always returns a new zero-terminated array the caller deletes; a null text gives an empty one.
GxUtf16* copyUtf16(const GxUtf16* text) {
    const int n = text ? gxWcslen(text) : 0;
    auto* copy = new GxUtf16[n + 1];
    if (n > 0) std::memcpy(copy, text, sizeof(GxUtf16) * static_cast<size_t>(n));
    copy[n] = 0;
    return copy;
}

}  // namespace

GxLabelBMFont::GxLabelBMFont() = default;

GxLabelBMFont::~GxLabelBMFont() {
    if (reusedChar) reusedChar->release();
    delete[] string;
    delete[] initialString;
    if (configuration) configuration->release();
}

GxLabelBMFont* GxLabelBMFont::create(const char* text, const char* fntFile) {
    // Left alignment means updateLabel skips its alignment pass.
    return create(text, fntFile, kGxLabelAutomaticWidth, kGxTextAlignmentLeft, GxPoint(0, 0));
}

GxLabelBMFont* GxLabelBMFont::create(const char* text, const char* fntFile, float width,
                                     GxTextAlignment alignment) {
    return create(text, fntFile, width, alignment, GxPoint(0, 0));
}

GxLabelBMFont* GxLabelBMFont::create(const char* text, const char* fntFile, float width,
                                     GxTextAlignment alignment, GxPoint imageOffset) {
    auto* label = new GxLabelBMFont();
    if (label->initWithString(text, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

void GxLabelBMFont::purgeCachedData() {
    FNTConfigRemoveCache();
}

bool GxLabelBMFont::init() {
    return initWithString(nullptr, nullptr, kGxLabelAutomaticWidth, kGxTextAlignmentLeft, GxPoint(0, 0));
}

bool GxLabelBMFont::initWithString(const char* text, const char* fnt, float w, GxTextAlignment align,
                                   GxPoint offset) {
    GxTexture2D* texture = nullptr;
    if (fnt) {
        GxBMFontConfiguration* config = FNTConfigLoadFile(fnt);
        // An unreadable font fails before anything changes, so the label keeps any configuration
        // it had; otherwise it retains the cached one and releases it in the destructor.
        if (!config) return false;
        config->retain();
        if (configuration) configuration->release();
        configuration = config;
        fntFile = fnt;
        texture = GxTextureCache::sharedTextureCache()->addImage(configuration->getAtlasName().c_str());
        // A font whose page image is missing cannot draw a glyph: refuse it instead of
        // building a batch node without a texture.
        if (!texture) {
            gxLogUnusableFile(GxFileUtils::sharedFileUtils()->fullPathForFilename(fnt),
                              "its page image '" + configuration->getAtlasName() + "' cannot be loaded");
            return false;
        }
    } else {
        // With no font file the label gets an empty texture, and createFontChars lays out nothing
        // while configuration is null.
        texture = new GxTexture2D();
        texture->autorelease();
    }
    if (!text) text = "";
    // The UTF-8 byte count is passed as the batch's starting capacity; it is never less than the
    // number of UTF-16 units the text converts to.
    if (!GxSpriteBatchNode::initWithTexture(texture, static_cast<uint32_t>(std::strlen(text)))) return false;

    width = w;
    alignment = align;
    displayedOpacity = realOpacity = 255;
    displayedColor = realColor = gxColor3B{255, 255, 255};
    cascadeOpacityEnabled = cascadeColorEnabled = true;
    setContentSize(GxSize(0, 0));
    // Glyph sprites copy this flag when they are created, so it follows the page image's
    // premultiplied alpha.
    opacityModifyRGB = getTextureAtlas()->getTexture()->hasPremultipliedAlpha();
    GxSpriteBatchNode::setAnchorPoint(GxPoint(0.5f, 0.5f));
    imageOffset = offset;

    reusedChar = new GxSprite();
    reusedChar->initWithTexture(getTextureAtlas()->getTexture(), GxRect(0, 0, 0, 0), false);
    reusedChar->setBatchNode(this);

    // Runs the full layout, with wrapping and alignment.
    setString(text, true);
    return true;
}

// 0 without a font or without kerning pairs, the same as for a pair with no entry.
int GxLabelBMFont::kerningAmountForFirst(GxUtf16 first, GxUtf16 second) const {
    if (!configuration || !configuration->hasKerning()) return 0;
    return configuration->kerningAmount(first, second);
}

void GxLabelBMFont::createFontChars() {
    if (!string || !string[0] || !configuration) {
        setContentSize(GxSize(0, 0));
        return;
    }
    const float csf = GxDirector::sharedDirector()->getContentScaleFactor();
    const int len = gxWcslen(string);
    const int commonHeight = configuration->commonHeight;

    // Lines are counted from newlines, and a newline as the last unit adds none. "Hi\nA" with
    // lineHeight 20 gives 2 lines: the first starts at y 20 and the text is 40 high.
    int lines = 1;
    for (int i = 0; i < len - 1; ++i)
        if (string[i] == '\n') ++lines;
    const int totalHeight = commonHeight * lines;
    int nextX = 0;
    int nextY = commonHeight * (lines - 1);
    // 0xFFFF as the unit before the first glyph, so the first glyph takes no kerning unless the
    // font lists a pair beginning with 0xFFFF.
    GxUtf16 prev = 0xFFFF;
    int longestLine = 0;
    const gxBMFontDef* lastDef = nullptr;
    const std::set<uint32_t>* charSet = configuration->getCharacterSet();

    for (int k = 0; k < len; ++k) {
        const GxUtf16 c = string[k];
        if (c == '\n') {
            nextX = 0;
            nextY -= commonHeight;
            continue;
        }
        // Units the font lacks are skipped without moving the pen; their tag index holds no
        // sprite, a gap updateLabel's tag search steps over.
        if (!charSet || charSet->find(c) == charSet->end()) continue;
        const gxBMFontDef* def = configuration->fontDefForChar(c);
        if (!def) continue;

        const int kerning = kerningAmountForFirst(prev, c);
        GxRect rect(def->rect.origin.x / csf + imageOffset.x, def->rect.origin.y / csf + imageOffset.y,
                    def->rect.size.width / csf, def->rect.size.height / csf);

        // Children are tagged by their index in string; a sprite left from an earlier layout under
        // this tag is reused and shown again.
        auto* sprite = static_cast<GxSprite*>(getChildByTag(k));
        if (sprite) {
            sprite->setVisible(true);
        } else {
            sprite = new GxSprite();
            sprite->initWithTexture(getTextureAtlas()->getTexture(), rect, false);
            addChild(sprite, k, k);
            sprite->release();
            sprite->setOpacityModifyRGB(opacityModifyRGB);
            sprite->updateDisplayedColor(displayedColor);
            sprite->updateDisplayedOpacity(displayedOpacity);
        }
        // Set on reused sprites too, since index k may hold a different character now.
        sprite->setTextureRect(rect, false, rect.size);

        // Computed in pixels, then divided by csf. Example at csf 1 on a single line with
        // commonHeight 20: a glyph 10 wide with xoffset 1 at pen 0 is centred at x 6, and with
        // yoffset 4 and height 12 at y 20-4-6 = 10.
        const float x = static_cast<float>(nextX + def->xOffset) + def->rect.size.width * 0.5f + kerning;
        const float y =
            static_cast<float>(nextY + (commonHeight - def->yOffset)) - rect.size.height * 0.5f * csf;
        sprite->setPosition(GxPoint(x / csf, y / csf));

        // Kerning moves both this glyph and the pen for the next one.
        nextX += def->xAdvance + kerning;
        prev = c;
        // Widest pen position over all lines; the last glyph's overhang is added below.
        longestLine = std::max(longestLine, nextX);
        lastDef = def;
    }

    float w = 0.0f;
    if (lastDef) {
        w = static_cast<float>(longestLine);
        // When the text's last placed glyph is wider than its advance, the overhang is added: a
        // longest line of 30 ending in a glyph 12 wide that advances 10 gives width 32.
        if (lastDef->xAdvance < lastDef->rect.size.width) w += lastDef->rect.size.width - lastDef->xAdvance;
    }
    setContentSize(GxSize(w / csf, static_cast<float>(totalHeight) / csf));
}

void GxLabelBMFont::setString(const char* text) {
    setString(text, true);
}

void GxLabelBMFont::setString(const char* text, bool needUpdateLabel) {
    if (!text) text = "";
    // initialStringUTF8 keeps the UTF-8 text as the caller gave it.
    if (needUpdateLabel) initialStringUTF8 = text;
    GxUtf16* utf16 = gxUtf8ToUtf16(text);
    setString(utf16, needUpdateLabel);
    delete[] utf16;
}

void GxLabelBMFont::setString(const GxUtf16* text, bool needUpdateLabel) {
    GxUtf16* copy = copyUtf16(text);
    // Caller text becomes initialString, while layout passes with needUpdateLabel false replace
    // string; in both cases the old array is freed and the copy owned.
    if (needUpdateLabel) {
        delete[] initialString;
        initialString = copy;
    } else {
        delete[] string;
        string = copy;
    }
    // Every child is hidden first, and createFontChars shows only the glyphs this text uses, so
    // sprites left over from a longer text stay hidden.
    if (GxArray* kids = getChildren()) {
        for (uint32_t i = 0; i < kids->count(); ++i)
            static_cast<GxNode*>(kids->objectAtIndex(i))->setVisible(false);
    }
    createFontChars();
    // updateLabel calls back with needUpdateLabel false, which ends the recursion there.
    if (needUpdateLabel) updateLabel();
}

void GxLabelBMFont::updateLabel() {
    // Copied: setString replaces `string`, and initialString must outlive that call.
    GxUtf16* caller = copyUtf16(initialString);
    setString(caller, false);
    delete[] caller;

    // Wrapping walks the visible glyph sprites in tag order alongside the units of string,
    // collecting the current word in W and finished text in M, and measures each glyph's right
    // edge from its line start in x scaled by scaleX.
    if (width > 0) {
        const std::vector<GxUtf16> S = gxUtf16VectorFromString(string);
        const size_t n = S.size();
        std::vector<GxUtf16> M;
        std::vector<GxUtf16> W;
        size_t i = 0;
        int skip = 0;
        bool wordStarted = false, lineStarted = false;
        float startOfWord = -1, startOfLine = -1;
        const float scaleX = getScaleX();
        const int count = static_cast<int>(getChildrenCount());
        // The highest tag among the glyph sprites bounds the search for the next one.
        int maxTag = -1;
        for (uint32_t k = 0; k < static_cast<uint32_t>(count); ++k)
            maxTag = std::max(maxTag, static_cast<GxNode*>(getChildren()->objectAtIndex(k))->getTag());

        bool stop = false;
        for (int j = 0; j < count && !stop;) {
            GxSprite* sprite = nullptr;
            int s = 0;
            // Tags missing for skipped units leave gaps: s counts how far past j + skip the next
            // sprite lies, skip adds up these gaps, and the search stops at maxTag.
            while (!sprite && j + skip + s <= maxTag) {
                sprite = static_cast<GxSprite*>(getChildByTag(j + skip + s));
                if (!sprite) ++s;
            }
            if (!sprite) break;
            skip += s;
            // A hidden sprite is passed over without consuming a unit of the text.
            if (!sprite->isVisible()) {
                ++j;
                continue;
            }
            if (i >= n) break;

            // Centre minus and plus width times anchor x, which covers the full glyph width when
            // anchor x is 0.5.
            const float left = sprite->getPosition().x * scaleX -
                               sprite->getContentSize().width * scaleX * sprite->getAnchorPoint().x;
            const float right = sprite->getPosition().x * scaleX +
                                sprite->getContentSize().width * scaleX * sprite->getAnchorPoint().x;
            GxUtf16 c = S[i];
            // A glyph that starts its line stays on it even when wider than the label, or
            // breaking before it would repeat for ever.
            bool startsLine = !lineStarted;
            if (!wordStarted) {
                startOfWord = left;
                wordStarted = true;
            }
            if (!lineStarted) {
                startOfLine = startOfWord;
                lineStarted = true;
            }
            // A newline ends the word and the line with trailing spaces trimmed; i moves on by s,
            // the tags skipped to reach this sprite, which steps past the newline since it has no
            // sprite, and the next unit starts a new line.
            if (c == '\n') {
                gxUtf16TrimTrailingSpaces(W);
                W.push_back('\n');
                M.insert(M.end(), W.begin(), W.end());
                W.clear();
                wordStarted = lineStarted = false;
                startOfWord = startOfLine = -1;
                i += static_cast<size_t>(s);
                if (i >= n) break;
                c = S[i];
                startsLine = true;
                if (!wordStarted) {
                    startOfWord = left;
                    wordStarted = true;
                }
                if (!lineStarted) {
                    startOfLine = startOfWord;
                    lineStarted = true;
                }
            }
            // A space closes the current word and commits it to M together with the space.
            if (gxIsUnicodeSpace(c)) {
                W.push_back(c);
                M.insert(M.end(), W.begin(), W.end());
                W.clear();
                wordStarted = false;
                startOfWord = -1;
                ++i;
                ++j;
                continue;
            }
            // The glyph overflows when its right edge lies more than width from the line start:
            // width 100, line start 0, glyph ending at 104 breaks. With lineBreakWithoutSpaces a
            // glyph that starts its line never breaks.
            if (right - startOfLine > width && !(lineBreakWithoutSpaces && startsLine)) {
                // Word mode: the glyph joins the word in W; M loses its trailing spaces, or is
                // emptied when it holds only spaces, and ends in a newline if anything is left, so
                // the unfinished word goes to the next line.
                if (!lineBreakWithoutSpaces) {
                    W.push_back(c);
                    if (gxUtf16FindLastNotChar(M, ' ') != -1)
                        gxUtf16TrimTrailingSpaces(M);
                    else
                        M.clear();
                    if (!M.empty()) M.push_back('\n');
                    lineStarted = false;
                    startOfLine = -1;
                    ++i;
                    ++j;
                } else {
                    gxUtf16TrimTrailingSpaces(W);
                    W.push_back('\n');
                    M.insert(M.end(), W.begin(), W.end());
                    W.clear();
                    wordStarted = lineStarted = false;
                    startOfWord = startOfLine = -1;
                    if (i >= n) stop = true;
                    // the same glyph starts the new line
                }
                continue;
            }
            W.push_back(c);
            ++i;
            ++j;
        }
        // The last word is appended and the text zero-terminated, then laid out again as the
        // wrapped string.
        M.insert(M.end(), W.begin(), W.end());
        M.push_back(0);
        setString(M.data(), false);
    }

    // Each line's width comes from the sprite of its last unit, and every glyph on the line is
    // shifted by the gap to the label width, or half of it when centred.
    if (alignment != kGxTextAlignmentLeft && string) {
        const int len = gxWcslen(string);
        int i = 0;
        int lineNumber = 0;
        std::vector<GxUtf16> L;
        // ctr runs up to len, so the terminating 0 ends the last line.
        for (int ctr = 0; ctr <= len; ++ctr) {
            const GxUtf16 c = string[ctr];
            if (c != '\n' && c != 0) {
                L.push_back(c);
                continue;
            }
            // An empty line still counts for the tag offset.
            if (L.empty()) {
                ++lineNumber;
                continue;
            }
            // Tags count the newlines too: the earlier lines' i units plus one per earlier
            // newline. In "ab\ncd" the second line has i 2, lineNumber 1 and 2 units, giving tag
            // 4, which is 'd'.
            const int index = i + static_cast<int>(L.size()) - 1 + lineNumber;
            GxSprite* last = index < 0 ? nullptr : static_cast<GxSprite*>(getChildByTag(index));
            if (!last) continue;
            // Right edge of the line from its last glyph: a 60-wide line in a 100-wide label
            // shifts by 20 when centred, by 40 when right-aligned.
            const float lineWidth = last->getPosition().x + last->getContentSize().width / 2.0f;
            float shift = 0;
            if (alignment == kGxTextAlignmentCenter)
                shift = getContentSize().width / 2.0f - lineWidth / 2.0f;
            else if (alignment == kGxTextAlignmentRight)
                shift = getContentSize().width - lineWidth;
            if (shift != 0) {
                for (size_t m = 0; m < L.size(); ++m) {
                    GxNode* glyph = getChildByTag(i + static_cast<int>(m) + lineNumber);
                    if (glyph)
                        glyph->setPosition(GxPoint(glyph->getPosition().x + shift, glyph->getPosition().y));
                }
            }
            i += static_cast<int>(L.size());
            ++lineNumber;
            L.clear();
        }
    }
}

void GxLabelBMFont::setAlignment(GxTextAlignment value) {
    alignment = value;
    // Alignment, width and line-break mode all feed the layout, so each setter redoes it from the
    // caller's text.
    updateLabel();
}

void GxLabelBMFont::setWidth(float value) {
    width = value;
    updateLabel();
}

void GxLabelBMFont::setLineBreakWithoutSpace(bool value) {
    lineBreakWithoutSpaces = value;
    updateLabel();
}

void GxLabelBMFont::setScale(float scale) {
    // Wrapping measures glyph edges times scaleX, so any scale change redoes the layout.
    GxSpriteBatchNode::setScale(scale);
    updateLabel();
}

void GxLabelBMFont::setScaleX(float scale) {
    GxSpriteBatchNode::setScaleX(scale);
    updateLabel();
}

void GxLabelBMFont::setScaleY(float scale) {
    GxSpriteBatchNode::setScaleY(scale);
    updateLabel();
}

void GxLabelBMFont::setAnchorPoint(const GxPoint& point) {
    const GxPoint& current = getAnchorPoint();
    // An unchanged anchor skips the relayout.
    if (point.x == current.x && point.y == current.y) return;
    GxSpriteBatchNode::setAnchorPoint(point);
    updateLabel();
}

void GxLabelBMFont::setOpacityModifyRGB(bool value) {
    opacityModifyRGB = value;
    // The flag goes to every RGBA child and is also stored for sprites created later.
    gxForEachRGBAChild(this, [value](GxRGBAProtocol* glyph) { glyph->setOpacityModifyRGB(value); });
}

// The glyphs always take the label's colour and opacity, whether or not it cascades them.
void GxLabelBMFont::setColor(const gxColor3B& color) {
    displayedColor = realColor = color;
    if (cascadeColorEnabled) updateDisplayedColor(GxNodeRGBA::parentColorOf(this));
}

void GxLabelBMFont::updateDisplayedColor(const gxColor3B& parentColor) {
    const gxColor3B parentValue = parentColor;
    // Each channel combines the label's own value with the parent's through cascadeChannel, and
    // the result is passed on to the glyph children.
    displayedColor.r = GxNodeRGBA::cascadeChannel(realColor.r, parentValue.r);
    displayedColor.g = GxNodeRGBA::cascadeChannel(realColor.g, parentValue.g);
    displayedColor.b = GxNodeRGBA::cascadeChannel(realColor.b, parentValue.b);
    GxNodeRGBA::cascadeColorToChildren(this, displayedColor);
}

void GxLabelBMFont::setOpacity(GLubyte opacity) {
    displayedOpacity = realOpacity = opacity;
    if (cascadeOpacityEnabled) updateDisplayedOpacity(GxNodeRGBA::parentOpacityOf(this));
}

void GxLabelBMFont::updateDisplayedOpacity(GLubyte parentOpacity) {
    // Same combination for opacity, which is passed on to the glyphs as well.
    displayedOpacity = GxNodeRGBA::cascadeChannel(realOpacity, parentOpacity);
    GxNodeRGBA::cascadeOpacityToChildren(this, displayedOpacity);
}

}  // namespace gx
