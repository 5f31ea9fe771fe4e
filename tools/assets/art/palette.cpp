/*
 * Reads "name #rrggbb" lines from the palette file into one map kept for the whole process and
 * hands that map out read-only. paletteTable holds whatever loadPalette has stored so far.
 */
#include "tools/assets/art/palette.h"

#include <fstream>
#include <sstream>

namespace kxart {
namespace {
std::map<std::string, std::uint32_t>& table() {
    static std::map<std::string, std::uint32_t> colours;
    return colours;
}
}  // namespace

std::string loadPalette(const std::string& path) {
    std::ifstream file(path);
    if (!file) return path + ": cannot open the palette";
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string name, value;
        in >> name >> value;
        if (value.size() != 7 || value[0] != '#' ||
            value.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
            return path + ":" + std::to_string(number) + ": expected \"name #rrggbb\"";
        }
        // A repeated name keeps its last value. Lines read before a bad one stay in the table even
        // though the load reports an error.
        table()[name] = static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
    }
    return {};
}

const std::map<std::string, std::uint32_t>& paletteTable() {
    return table();
}

}  // namespace kxart
