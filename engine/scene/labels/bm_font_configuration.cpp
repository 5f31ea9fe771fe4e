#include "engine/scene/labels/bm_font_configuration.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/dictionary.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/log.h"
#include "engine/base/string.h"
#include "engine/scene/render/unusable_file.h"

namespace gx {

namespace {

GxDictionary* configurations = nullptr;

// The text of the first "key=" in the line up to the next blank; empty when the key is
// missing, so a scan of it fails and the field keeps its value.
std::string valueText(const std::string& line, const char* key) {
    size_t start = line.find(key);
    if (start == std::string::npos) return std::string();
    size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Glyph metrics are pixels on a page image. Labels lay lines and glyphs out in int arithmetic,
// so values no real font has are bounded when the file is read, before they can overflow it.
constexpr long kMaxMetric = 4096;
constexpr float kMaxPageCoordinate = 65535.0f;
// Values bounded while the current file was read (files are read one at a time, on the
// thread that draws).
int boundedValues = 0;

// Reads "key=<integer>" into *field, bounded to [low, high]. A missing key or a value that is
// no number leaves the field as it is.
template <typename Int>
void scanBounded(const std::string& line, const char* key, long low, long high, Int* field) {
    std::string text = valueText(line, key);
    if (text.empty()) return;
    const char* digits = text.c_str() + std::char_traits<char>::length(key);
    char* end = nullptr;
    long long value = std::strtoll(digits, &end, 10);
    if (end == digits) return;
    if (value < low || value > high) {
        ++boundedValues;
        value = value < low ? low : high;
    }
    *field = static_cast<Int>(value);
}

// The same for a page coordinate or size; a value that is not finite reads as 0.
void scanBounded(const std::string& line, const char* key, float* field) {
    std::string text = valueText(line, key);
    if (text.empty()) return;
    const char* digits = text.c_str() + std::char_traits<char>::length(key);
    char* end = nullptr;
    float value = std::strtof(digits, &end);
    if (end == digits) return;
    if (!std::isfinite(value) || std::fabs(value) > kMaxPageCoordinate) {
        ++boundedValues;
        value = std::isfinite(value) ? std::copysign(kMaxPageCoordinate, value) : 0.0f;
    }
    *field = value;
}

bool startsWith(const std::string& line, const char* prefix) {
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

GxBMFontConfiguration::~GxBMFontConfiguration() {
    purgeFontDefDictionary();
    purgeKerningDictionary();
    atlasName.clear();
    delete characterSet;
}

GxBMFontConfiguration* GxBMFontConfiguration::create(const char* fntFile) {
    auto* config = new GxBMFontConfiguration();
    if (config->initWithFNTfile(fntFile)) {
        config->autorelease();
        return config;
    }
    config->release();
    return nullptr;
}

bool GxBMFontConfiguration::initWithFNTfile(const char* fntFile) {
    characterSet = parseConfigFile(fntFile);
    return characterSet != nullptr;
}

const gxBMFontDef* GxBMFontConfiguration::fontDefForChar(uint32_t charID) const {
    auto it = fontDefDictionary.find(charID);
    return it == fontDefDictionary.end() ? nullptr : &it->second;
}

int GxBMFontConfiguration::kerningAmount(uint32_t first, uint32_t second) const {
    auto it = kerningDictionary.find(kerningKey(first, second));
    return it == kerningDictionary.end() ? 0 : it->second;
}

std::set<uint32_t>* GxBMFontConfiguration::parseConfigFile(const char* fntFile) {
    if (!fntFile) return nullptr;
    std::string fullPath = GxFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
    GxString* contents = GxString::createWithContentsOfFile(fullPath.c_str());
    // A font that is there but is empty or damaged draws nothing: say so, once, and refuse it.
    if (!contents || contents->getString().empty()) {
        if (GxFileUtils::sharedFileUtils()->isFileExist(fullPath))
            gxLogUnusableFile(fullPath, "it holds no text (" + gxFileSizeText(fullPath) + ")");
        return nullptr;
    }

    auto* validChars = new std::set<uint32_t>();
    boundedValues = 0;
    const std::string& text = contents->getString();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;

        if (startsWith(line, "info face")) {
            parseInfoArguments(line);
        } else if (startsWith(line, "common lineHeight")) {
            parseCommonArguments(line);
        } else if (startsWith(line, "page id")) {
            parseImageFileName(line, fntFile);
        } else if (startsWith(line, "chars c")) {
            // the glyph count: the table is read as it comes
        } else if (startsWith(line, "char")) {
            gxBMFontDef def;
            parseCharacterDefinition(line, &def);
            fontDefDictionary[def.charID] = def;
            validChars->insert(def.charID);
        } else if (startsWith(line, "kerning first")) {
            parseKerningEntry(line);
        }
    }
    if (boundedValues > 0)
        GxLog("bitmap font %s: %d sizes, offsets or advances beyond what a font can use were bounded",
              fullPath.c_str(), boundedValues);
    return validChars;
}

void GxBMFontConfiguration::parseInfoArguments(const std::string& line) {
    std::sscanf(valueText(line, "padding=").c_str(), "padding=%d,%d,%d,%d", &padding.top, &padding.right,
                &padding.bottom, &padding.left);
}

void GxBMFontConfiguration::parseCommonArguments(const std::string& line) {
    scanBounded(line, "lineHeight=", 0, kMaxMetric, &commonHeight);
    // scaleW, scaleH and pages are not needed: every glyph is read as sitting on the last page
}

void GxBMFontConfiguration::parseImageFileName(const std::string& line, const char* fntFile) {
    size_t open = line.find('"');
    if (open == std::string::npos) return;
    size_t close = line.find('"', open + 1);
    if (close == std::string::npos) return;
    std::string name = line.substr(open + 1, close - open - 1);
    atlasName = GxFileUtils::sharedFileUtils()->fullPathFromRelativeFile(name.c_str(), fntFile);
}

void GxBMFontConfiguration::parseCharacterDefinition(const std::string& line, gxBMFontDef* def) {
    unsigned id = 0;
    if (std::sscanf(valueText(line, "id=").c_str(), "id=%u", &id) == 1) def->charID = id;
    scanBounded(line, "x=", &def->rect.origin.x);
    scanBounded(line, "y=", &def->rect.origin.y);
    scanBounded(line, "width=", &def->rect.size.width);
    scanBounded(line, "height=", &def->rect.size.height);
    scanBounded(line, "xoffset=", -kMaxMetric, kMaxMetric, &def->xOffset);
    scanBounded(line, "yoffset=", -kMaxMetric, kMaxMetric, &def->yOffset);
    scanBounded(line, "xadvance=", -kMaxMetric, kMaxMetric, &def->xAdvance);
}

void GxBMFontConfiguration::parseKerningEntry(const std::string& line) {
    int first = 0, second = 0, amount = 0;
    std::sscanf(valueText(line, "first=").c_str(), "first=%d", &first);
    std::sscanf(valueText(line, "second=").c_str(), "second=%d", &second);
    scanBounded(line, "amount=", -kMaxMetric, kMaxMetric, &amount);
    kerningDictionary[kerningKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] = amount;
}

void GxBMFontConfiguration::purgeFontDefDictionary() {
    fontDefDictionary.clear();
}

void GxBMFontConfiguration::purgeKerningDictionary() {
    kerningDictionary.clear();
}

GxBMFontConfiguration* FNTConfigLoadFile(const char* fntFile) {
    if (!fntFile) return nullptr;
    if (!configurations) configurations = new GxDictionary();
    auto* config = static_cast<GxBMFontConfiguration*>(configurations->objectForKey(std::string(fntFile)));
    if (config) return config;
    config = GxBMFontConfiguration::create(fntFile);
    if (config) configurations->setObject(config, std::string(fntFile));
    return config;
}

void FNTConfigRemoveCache() {
    if (!configurations) return;
    configurations->removeAllObjects();
    configurations->release();
    configurations = nullptr;
}

}  // namespace gx
