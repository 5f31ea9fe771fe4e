/*
 * Turns the animation frame-list text into frame numbers and builds frame names. parseFrameList
 * appends a comma and scans once, remembering the last comma, dash and equals; at each comma it
 * decides the item's kind from which marks came after the previous comma. Numbers are read with
 * atoi on the text between marks.
 */
#include "game/level/frame_list.h"

#include <cstdio>
#include <cstdlib>

namespace {

int numberBetween(const std::string& text, long from, long to) {
    return std::atoi(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)).c_str());
}

}  // namespace

// Trace of "1-3,2=5,7": the dash sets rangeStart 1 and the comma adds 1, 2, 3; the equals sets
// repeatCount 2 and the comma adds 5, 5; the final comma adds 7, giving 1,2,3,5,5,7.
std::vector<int> parseFrameList(const std::string& list) {
    std::vector<int> frames;
    // The appended comma closes the last item, so every item is handled by the same comma branch.
    const std::string text = list + ",";
    long lastComma = -1, lastDash = -1, lastEquals = -1;
    int rangeStart = 0, repeatCount = 0;
    for (long i = 0; i < static_cast<long>(text.size()); ++i) {
        const char c = text[static_cast<size_t>(i)];
        if (c == '-') {
            rangeStart = numberBetween(text, lastComma + 1, i);
            lastDash = i;
        } else if (c == '=') {
            repeatCount = numberBetween(text, lastComma + 1, i);
            lastEquals = i;
        } else if (c == ',') {
            const bool dash = lastDash > lastComma;
            const bool equals = lastEquals > lastComma;
            if (!dash && !equals) {
                frames.push_back(numberBetween(text, lastComma + 1, i));
            } else if (dash && !equals) {
                const int end = numberBetween(text, lastDash + 1, i);
                // A descending range such as "5-3" steps by -1 and yields 5, 4, 3; the loop stops
                // on equality, so both ends are included.
                const int step = rangeStart <= end ? 1 : -1;
                for (int f = rangeStart;; f += step) {
                    frames.push_back(f);
                    if (f == end) break;
                }
            } else if (equals && !dash) {
                const int frame = numberBetween(text, lastEquals + 1, i);
                for (int k = 0; k < repeatCount; ++k) frames.push_back(frame);
            }
            lastComma = i;
        }
    }
    return frames;
}

std::string frameNameOf(const std::string& prefix, int number) {
    char buffer[32];
    // Zero-padded to four digits: 7 gives "prefix_0007".
    std::snprintf(buffer, sizeof buffer, "_%04d", number);
    return prefix + buffer;
}
