// What the game looks up in the generated bundle: every sheet it loads with its texture
// settings, the frame names each sheet must hold, the sheets that are loaded together, and
// the frames shown at the content scale (same pixels in both graphics sets).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kxtest {

struct SheetSettings {
    int pixelFormat;  // engine pixel-format value: 0 RGBA8888, 6 RGBA4444, 7 RGB5A1
    bool premultiplied;
};

// The 121 sheets the game loads.
const std::map<std::string, SheetSettings>& bundleSheets();
// Sheet name -> frame names the game asks that sheet for.
const std::map<std::string, std::vector<std::string>>& requiredFrames();
// Every group of sheets that can be in the frame cache at the same time.
std::vector<std::vector<std::string>> sheetsLoadedTogether();
// {sheet, frame} pairs that must have the same pixel size at both scales.
std::vector<std::pair<std::string, std::string>> samePixelFrames();

std::vector<std::string> numberedFrames(const std::string& prefix, int from, int to);
std::string sheetName(const char* pattern, int n);

}  // namespace kxtest
