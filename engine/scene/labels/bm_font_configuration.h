// The parsed form of a bitmap-font description file (text ".fnt"): glyph rectangles and
// metrics on the page image, the line height and kerning pairs. A process-wide cache keyed
// by the file name as given lets every label of one font share one configuration.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/geometry.h"
#include "engine/base/object.h"

namespace gx {

struct gxBMFontDef {
    uint32_t charID = 0;  // a UTF-16 unit
    GxRect rect;          // on the page image, pixels
    int16_t xOffset = 0;
    int16_t yOffset = 0;  // of the glyph's top from the line top
    int16_t xAdvance = 0;
};

struct gxBMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class GxBMFontConfiguration : public GxObject {
public:
    GxBMFontConfiguration() = default;
    ~GxBMFontConfiguration() override;

    // Autoreleased; null when the file cannot be read.
    static GxBMFontConfiguration* create(const char* fntFile);
    bool initWithFNTfile(const char* fntFile);

    const std::string& getAtlasName() const { return atlasName; }
    const std::set<uint32_t>* getCharacterSet() const { return characterSet; }
    // Null when the font has no glyph for the code.
    const gxBMFontDef* fontDefForChar(uint32_t charID) const;
    bool hasKerning() const { return !kerningDictionary.empty(); }
    // 0 when the pair has no entry.
    int kerningAmount(uint32_t first, uint32_t second) const;

    static int kerningKey(uint32_t first, uint32_t second) {
        return static_cast<int>((first << 16) | (second & 0xFFFF));
    }

    // A later char line with the same id replaces the earlier glyph, as lookups must find
    // the one added last.
    std::unordered_map<uint32_t, gxBMFontDef> fontDefDictionary;
    int commonHeight = 0;
    gxBMFontPadding padding;
    std::string atlasName;
    std::unordered_map<int, int> kerningDictionary;
    std::set<uint32_t>* characterSet = nullptr;

private:
    std::set<uint32_t>* parseConfigFile(const char* fntFile);
    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    void parseImageFileName(const std::string& line, const char* fntFile);
    void parseCharacterDefinition(const std::string& line, gxBMFontDef* def);
    void parseKerningEntry(const std::string& line);
    void purgeFontDefDictionary();
    void purgeKerningDictionary();
};

// The cached configuration for the file name, parsed on first use; null (and nothing
// cached) when the file cannot be read.
GxBMFontConfiguration* FNTConfigLoadFile(const char* fntFile);
// Releases every cached configuration; labels keep the ones they hold.
void FNTConfigRemoveCache();

}  // namespace gx
