// The process-wide dictionary of sprite frames by name. It reads sprite-sheet property lists
// (formats 0 to 3), loads each sheet's texture through the texture cache, keeps the frames
// until their sheet is removed, and resolves frame-name aliases.
#pragma once

#include <set>
#include <string>

#include "engine/base/object.h"

namespace gx {

class GxDictionary;
class GxSpriteFrame;
class GxTexture2D;

class GxSpriteFrameCache : public GxObject {
public:
    GxSpriteFrameCache();
    ~GxSpriteFrameCache() override;

    static GxSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    bool init();

    // Loads the sheet once per name as passed. A sheet whose property list or texture cannot
    // be read adds nothing and is not recorded, so a later call tries again.
    void addSpriteFramesWithFile(const char* plist);
    void addSpriteFramesWithDictionary(GxDictionary* dictionary, GxTexture2D* texture);
    // Adds the frame under the name unless the name is taken.
    void addSpriteFrame(GxSpriteFrame* frame, const char* name);

    void removeSpriteFramesFromFile(const char* plist);
    // Aliases of the removed frames stay in place.
    void removeSpriteFramesFromDictionary(GxDictionary* dictionary);

    // The frame of that name, else the frame the alias names, else null.
    GxSpriteFrame* spriteFrameByName(const char* name);

    bool isLoaded(const std::string& plist) const { return loadedFileNames_.count(plist) != 0; }

private:
    GxDictionary* spriteFrames_ = nullptr;
    GxDictionary* spriteFramesAliases_ = nullptr;
    std::set<std::string> loadedFileNames_;
};

}  // namespace gx
