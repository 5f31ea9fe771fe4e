// Writes the game's localisation files ("Localized_en" ... "Localized_hi") into the bundle's
// root from the language tables in assets/lang: "<code>.txt" per language plus "common.txt"
// for the texts every language shares (credit names, the web address).
//
// A table line is `KEY = value`; blank lines and lines starting with '#' are skipped; "\n" in
// a value stands for a line break and is written as such. English defines the keys and their
// order. Every other language must define the same keys with the same placeholders ("%02d",
// "%s"). A value may not hold what the game's reader would cut or skip: "//" or "/*", a
// carriage return, a leading or trailing quote, blank or ';'. Any fault stops the generator
// with the table, line and rule.
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kLanguages[] = {"en", "zh_CN", "zh_TW", "fr",    "it", "ge", "sp", "ru",
                                  "ko", "jp",    "pt_PT", "pt_BR", "nl", "tr", "ar", "hi"};

struct Entry {
    std::string key;
    std::string value;
};

struct Table {
    std::vector<Entry> entries;
    std::map<std::string, std::string> byKey;
};

bool failed = false;

void fault(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "make_texts: %s:%d: %s\n", file.c_str(), line, what.c_str());
    failed = true;
}

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// UTF-8 with no stray continuation byte, no overlong two-byte form and no sequence cut short.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t extra;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c < 0xE0)
            extra = 1;
        else if (c >= 0xE0 && c < 0xF0)
            extra = 2;
        else if (c >= 0xF0 && c < 0xF5)
            extra = 3;
        else
            return false;
        if (s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

bool readTable(const std::string& path, Table& table) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fault(path, 0, "cannot be read");
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.find('\r') != std::string::npos) fault(path, number, "carriage return (write LF line ends)");
        const std::string text = trim(line);
        if (text.empty() || text[0] == '#') continue;
        const size_t equals = text.find(" = ");
        if (equals == std::string::npos) {
            fault(path, number, "not of the form KEY = value");
            continue;
        }
        const std::string key = trim(text.substr(0, equals));
        const std::string value = trim(text.substr(equals + 3));
        if (key.empty() || key.find_first_of(" \t\"=") != std::string::npos) fault(path, number, "bad key");
        if (value.empty()) fault(path, number, key + ": empty value");
        if (value.find("//") != std::string::npos || value.find("/*") != std::string::npos)
            fault(path, number, key + ": \"//\" or \"/*\" would make the line a comment");
        if (!value.empty() && (value.front() == '"' || value.back() == '"' || value.back() == ';'))
            fault(path, number, key + ": a leading or trailing quote or ';' would be cut off");
        if (!validUtf8(value)) fault(path, number, key + ": not UTF-8");
        if (!table.byKey.emplace(key, value).second) fault(path, number, key + ": defined twice");
        table.entries.push_back({key, value});
    }
    return true;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LANG_DIR OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string source = std::string(argv[1]) + "/";
    const std::string output = std::string(argv[2]) + "/";

    Table common;
    readTable(source + "common.txt", common);
    std::vector<Table> tables(sizeof kLanguages / sizeof kLanguages[0]);
    for (size_t i = 0; i < tables.size(); ++i) {
        const std::string path = source + kLanguages[i] + ".txt";
        readTable(path, tables[i]);
        for (const Entry& e : common.entries)
            if (tables[i].byKey.count(e.key)) fault(path, 0, e.key + ": already in common.txt");
        for (const Entry& e : common.entries) {
            tables[i].entries.push_back(e);
            tables[i].byKey.emplace(e.key, e.value);
        }
    }

    const Table& english = tables[0];
    for (size_t i = 1; i < tables.size(); ++i) {
        const std::string path = source + kLanguages[i] + ".txt";
        for (const Entry& e : english.entries) {
            auto found = tables[i].byKey.find(e.key);
            if (found == tables[i].byKey.end()) {
                fault(path, 0, e.key + ": missing");
                continue;
            }
            for (const char* placeholder : {"%02d", "%s"})
                if (count(found->second, placeholder) != count(e.value, placeholder))
                    fault(path, 0,
                          e.key + ": needs " + std::to_string(count(e.value, placeholder)) + " \"" +
                              placeholder + "\" as in English");
        }
        for (const Entry& e : tables[i].entries)
            if (!english.byKey.count(e.key)) fault(path, 0, e.key + ": not an English key");
    }
    if (failed) return 1;

    for (size_t i = 0; i < tables.size(); ++i) {
        std::ostringstream text;
        for (const Entry& e : english.entries)
            text << '"' << e.key << "\" = \"" << tables[i].byKey.at(e.key) << "\";\n";
        const std::string path = output + "Localized_" + kLanguages[i];
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text.str();
        if (!out.flush()) fault(path, 0, "cannot be written");
    }
    return failed ? 1 : 0;
}
