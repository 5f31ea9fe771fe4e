// Text drawn with a bitmap font: a sprite batch node over the font's page texture with one
// glyph sprite per visible character (tag and z-order = the character's index). Sprites are
// reused by index across texts, so a changing counter allocates only when it grows.
#pragma once

#include <string>

#include "engine/base/text_utils.h"
#include "engine/scene/labels/bm_font_configuration.h"
#include "engine/scene/labels/label_protocol.h"
#include "engine/scene/render/sprite_batch_node.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/rgba_protocol.h"

namespace gx {

class GxSprite;

constexpr float kGxLabelAutomaticWidth = -1.0f;

// Glyph sprites are batch children of this node, while colour and opacity state is kept in this
// class's own fields rather than in a base.
class GxLabelBMFont : public GxSpriteBatchNode, public GxLabelProtocol, public GxRGBAProtocol {
public:
    GxLabelBMFont();
    ~GxLabelBMFont() override;

    // Autoreleased; null when the font or its page cannot be loaded.
    static GxLabelBMFont* create(const char* text, const char* fntFile);
    static GxLabelBMFont* create(const char* text, const char* fntFile, float width,
                                 GxTextAlignment alignment);
    static GxLabelBMFont* create(const char* text, const char* fntFile, float width,
                                 GxTextAlignment alignment, GxPoint imageOffset);
    static void purgeCachedData();

    bool init() override;
    bool initWithString(const char* text, const char* fntFile, float width, GxTextAlignment alignment,
                        GxPoint imageOffset);

    void setString(const char* text) override;
    virtual void setString(const char* text, bool needUpdateLabel);
    // Returns the UTF-8 copy of the text as first given, not the laid-out UTF-16 string from
    // getLaidOutString; the pointer stays valid only until initialStringUTF8 changes.
    const char* getString() override { return initialStringUTF8.c_str(); }
    // Forwards to the one-argument setString, so it follows exactly the path that override takes.
    virtual void setCString(const char* text) { setString(text); }
    virtual void updateLabel();
    virtual void setAlignment(GxTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

    bool isOpacityModifyRGB() override { return opacityModifyRGB; }
    void setOpacityModifyRGB(bool value) override;
    GLubyte getOpacity() override { return realOpacity; }
    GLubyte getDisplayedOpacity() override { return displayedOpacity; }
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    // Reports false whatever setCascadeOpacityEnabled stored; that setter only writes
    // cascadeOpacityEnabled.
    bool isCascadeOpacityEnabled() override { return false; }
    void setCascadeOpacityEnabled(bool enabled) override { cascadeOpacityEnabled = enabled; }
    const gxColor3B& getColor() override { return realColor; }
    const gxColor3B& getDisplayedColor() override { return displayedColor; }
    void setColor(const gxColor3B& color) override;
    void updateDisplayedColor(const gxColor3B& parentColor) override;
    // Reports false in the same way; setCascadeColorEnabled only writes cascadeColorEnabled.
    bool isCascadeColorEnabled() override { return false; }
    void setCascadeColorEnabled(bool enabled) override { cascadeColorEnabled = enabled; }
    virtual void setString(const GxUtf16* text, bool needUpdateLabel);

    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setScale(float scale) override;
    void setAnchorPoint(const GxPoint& point) override;

    // Raw pointer to the font data the label draws with; null by default.
    GxBMFontConfiguration* getConfiguration() const { return configuration; }
    // Raw pointer to the label's own UTF-16 buffer; null by default, so callers must check before
    // reading.
    const GxUtf16* getLaidOutString() const { return string; }

protected:
    void createFontChars();
    int kerningAmountForFirst(GxUtf16 first, GxUtf16 second) const;

    // The UTF-16 text that getLaidOutString exposes, kept apart from initialString and its UTF-8
    // copy, which getString returns.
    GxUtf16* string = nullptr;
    std::string fntFile;
    GxUtf16* initialString = nullptr;
    std::string initialStringUTF8;
    GxTextAlignment alignment = kGxTextAlignmentCenter;
    // Starts at the negative sentinel, which is distinct from any width of zero or more.
    float width = kGxLabelAutomaticWidth;
    GxBMFontConfiguration* configuration = nullptr;
    bool lineBreakWithoutSpaces = false;
    GxPoint imageOffset;
    GxSprite* reusedChar = nullptr;
    // Displayed values combine the real values with what a parent passes to updateDisplayedOpacity
    // and updateDisplayedColor, while the real values are what the setters store; all four start
    // as opaque white.
    GLubyte displayedOpacity = 255;
    GLubyte realOpacity = 255;
    gxColor3B displayedColor{255, 255, 255};
    gxColor3B realColor{255, 255, 255};
    // Written only by the cascade setters; both start true even though the matching getters report
    // false.
    bool cascadeColorEnabled = true;
    bool cascadeOpacityEnabled = true;
    bool opacityModifyRGB = false;
};

}  // namespace gx
