/*
 * Reads the current language's file into a key-to-text table on the first lookup, then answers
 * lookups from that table. The table is one function-local static shared by every function here. A
 * reset empties it and marks it unloaded, so the next lookup reads the file again, in whatever
 * language the installed source then reports. Each line is split at its first "=", stripped of
 * blanks, quotes and the closing semicolon, and each "\n" escape becomes a line break.
 */
#include "game/core/localization.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/files/file_utils.h"
#include "engine/base/log.h"

namespace {

const char* const kFileNames[] = {
    "Localized_en", "Localized_zh_CN", "Localized_zh_TW", "Localized_fr",
    "Localized_it", "Localized_ge",    "Localized_sp",    "Localized_ru",
    "Localized_ko", "Localized_jp",    "Localized_pt_PT", "Localized_pt_BR",
    "Localized_nl", "Localized_tr",    "Localized_ar",    "Localized_hi",
};
constexpr int kFileNameCount = sizeof kFileNames / sizeof kFileNames[0];

struct Table {
    std::map<std::string, std::string> entries;
    // Set once a load was tried, so a missing or empty file is read (and reported) only once
    // until the next reset rather than on every lookup.
    bool loaded = false;
    // When empty, currentLanguage answers 0, the first file name.
    std::function<int()> language;
};

Table& table() {
    static Table instance;
    return instance;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string trimBlanks(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

void stripLeading(std::string& text, char c) {
    size_t n = 0;
    while (n < text.size() && text[n] == c) ++n;
    text.erase(0, n);
}

void stripTrailing(std::string& text, char c) {
    while (!text.empty() && text.back() == c) text.pop_back();
}

std::string expandLineBreaks(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

void parseLine(std::string line, std::map<std::string, std::string>& entries) {
    // A file saved with CR LF line ends must give the same values as one with LF alone.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && (line.find("/*") != std::string::npos || line.find("//") != std::string::npos))
        return;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return;

    // The character just before "=" is the separating blank or the key's closing quote.
    std::string key = trimBlanks(line.substr(0, equals > 0 ? equals - 1 : 0));
    std::string value = trimBlanks(line.substr(equals + 1));
    stripLeading(key, '"');
    stripTrailing(key, '"');
    stripLeading(value, '"');
    stripTrailing(value, ';');
    stripTrailing(value, '"');
    // emplace keeps the first value of a key defined twice.
    entries.emplace(std::move(key), expandLineBreaks(value));
}

int currentLanguage() {
    const Table& t = table();
    return t.language ? t.language() : 0;
}

void load(Table& t) {
    t.loaded = true;
    const char* name = localizationFileName(currentLanguage());
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(
        gx::GxFileUtils::sharedFileUtils()->getFileData(name, "rb", &size));
    if (!bytes) {
        gx::GxLog("localisation: cannot read \"%s\"; texts show their keys", name);
        return;
    }
    std::string text(reinterpret_cast<const char*>(bytes.get()), size);
    // The final line break ends the last line; a file without one keeps its last character.
    if (!text.empty() && text.back() == '\n') text.pop_back();

    size_t start = 0;
    // The last piece ends at size, so start becomes size + 1 and the loop stops; an empty text
    // still yields one empty line, which parseLine ignores.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        parseLine(text.substr(start, end - start), t.entries);
        start = end + 1;
    }
    if (t.entries.empty()) gx::GxLog("localisation: \"%s\" defines no text; texts show their keys", name);
}

}  // namespace

const char* localize(const char* key, const char* /*comment*/) {
    if (!key) return "";
    Table& t = table();
    if (!t.loaded) load(t);
    auto found = t.entries.find(key);
    // An empty value answers the key, as a missing one does; the pointer lives in the map node,
    // which later lookups do not move.
    if (found != t.entries.end() && !found->second.empty()) return found->second.c_str();
    return key;
}

void resetLocalization() {
    Table& t = table();
    t.entries.clear();
    t.loaded = false;
}

const char* localizationFileName(int index) {
    // Any index outside the table, negative included, gives the first file.
    return index >= 0 && index < kFileNameCount ? kFileNames[index] : kFileNames[0];
}

void setLocalizationLanguageSource(std::function<int()> source) {
    table().language = std::move(source);
}
