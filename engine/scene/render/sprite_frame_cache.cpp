/*
 * Keeps every loaded sprite frame by name in one lazily made shared cache. addSpriteFramesWithFile
 * reads a property list and finds the sheet's texture through the texture cache. It hands both to
 * addSpriteFramesWithDictionary, which turns each entry of "frames" into a frame according to the
 * metadata format and records any aliases. A frame name already present is never overwritten, so
 * the first sheet to define a name wins. spriteFrameByName looks a name up directly, then through
 * the alias dictionary.
 */
#include "engine/scene/render/sprite_frame_cache.h"

#include <cstdlib>

#include "engine/base/array.h"
#include "engine/base/dictionary.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/log.h"
#include "engine/base/string.h"
#include "engine/base/text_utils.h"
#include "engine/scene/render/sprite_frame.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_cache.h"
#include "engine/scene/render/unusable_file.h"

namespace gx {

namespace {

// The single shared instance, made on first use and released by purgeSharedSpriteFrameCache.
GxSpriteFrameCache* sharedCache = nullptr;

// These read one value out of a frame or metadata dictionary by key, converted to the type the
// parser needs.
float floatOf(GxDictionary* dict, const char* key) {
    return dict->valueForKey(key)->floatValue();
}
int intOf(GxDictionary* dict, const char* key) {
    return dict->valueForKey(key)->intValue();
}
bool boolOf(GxDictionary* dict, const char* key) {
    return dict->valueForKey(key)->boolValue();
}
const char* textOf(GxDictionary* dict, const char* key) {
    return dict->valueForKey(key)->getCString();
}

}  // namespace

GxSpriteFrameCache::GxSpriteFrameCache() = default;

GxSpriteFrameCache::~GxSpriteFrameCache() {
    if (spriteFrames_ != nullptr) spriteFrames_->release();
    if (spriteFramesAliases_ != nullptr) spriteFramesAliases_->release();
}

GxSpriteFrameCache* GxSpriteFrameCache::sharedSpriteFrameCache() {
    if (sharedCache == nullptr) {
        sharedCache = new GxSpriteFrameCache();
        sharedCache->init();
    }
    return sharedCache;
}

void GxSpriteFrameCache::purgeSharedSpriteFrameCache() {
    // Nulling the pointer after release lets the next sharedSpriteFrameCache call build a fresh,
    // empty cache.
    if (sharedCache != nullptr) sharedCache->release();
    sharedCache = nullptr;
}

bool GxSpriteFrameCache::init() {
    spriteFrames_ = new GxDictionary();
    spriteFramesAliases_ = new GxDictionary();
    loadedFileNames_.clear();
    return true;
}

void GxSpriteFrameCache::addSpriteFramesWithDictionary(GxDictionary* dictionary, GxTexture2D* texture) {
    if (dictionary == nullptr) return;
    auto* metadata = dynamic_cast<GxDictionary*>(dictionary->objectForKey("metadata"));
    auto* frames = dynamic_cast<GxDictionary*>(dictionary->objectForKey("frames"));
    if (frames == nullptr) return;
    // A sheet without metadata is read as format 0.
    const int format = metadata != nullptr ? intOf(metadata, "format") : 0;
    // Formats 0 to 3 are parsed below; any other format adds no frames at all.
    if (format < 0 || format > 3) {
        GxLog("sprite sheet format %d is not supported", format);
        return;
    }

    GX_DICT_FOREACH(frames, element) {
        auto* frameDict = dynamic_cast<GxDictionary*>(element->getObject());
        const std::string name = element->getStrKey();
        // Entries that are not dictionaries, and names already in the cache, are skipped, so
        // reloading a sheet or a second sheet with the same frame name changes nothing.
        if (frameDict == nullptr || spriteFrames_->objectForKey(name) != nullptr) continue;

        GxRect rect;
        bool rotated = false;
        GxPoint offset;
        GxSize original;
        // Format 0 stores numbers under separate keys and has no rotation; negative original sizes
        // are taken as positive, so originalWidth -40 gives 40.
        if (format == 0) {
            rect = GxRect(floatOf(frameDict, "x"), floatOf(frameDict, "y"), floatOf(frameDict, "width"),
                          floatOf(frameDict, "height"));
            offset = GxPoint(floatOf(frameDict, "offsetX"), floatOf(frameDict, "offsetY"));
            original = GxSize(static_cast<float>(std::abs(intOf(frameDict, "originalWidth"))),
                              static_cast<float>(std::abs(intOf(frameDict, "originalHeight"))));
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 store rectangles, points and sizes as strings; only format 2 reads
            // the rotated flag.
            rect = GxRectFromString(textOf(frameDict, "frame"));
            rotated = format == 2 && boolOf(frameDict, "rotated");
            offset = GxPointFromString(textOf(frameDict, "offset"));
            original = GxSizeFromString(textOf(frameDict, "sourceSize"));
        } else {
            // Format 3 takes the rect's origin from textureRect but its size from spriteSize: a
            // textureRect at (4, 8) sized 30 by 30 with a spriteSize of 20 by 10 gives the rect
            // (4, 8, 20, 10).
            const GxSize spriteSize = GxSizeFromString(textOf(frameDict, "spriteSize"));
            offset = GxPointFromString(textOf(frameDict, "spriteOffset"));
            original = GxSizeFromString(textOf(frameDict, "spriteSourceSize"));
            const GxRect textureRect = GxRectFromString(textOf(frameDict, "textureRect"));
            rotated = boolOf(frameDict, "textureRotated");
            rect = GxRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            // Each alias maps to this frame's name as a string, not to the frame, so
            // spriteFrameByName resolves it with a second lookup.
            if (auto* aliases = dynamic_cast<GxArray*>(frameDict->objectForKey("aliases"))) {
                for (uint32_t i = 0; i < aliases->count(); ++i) {
                    auto* alias = dynamic_cast<GxString*>(aliases->objectAtIndex(i));
                    if (alias == nullptr) continue;
                    spriteFramesAliases_->setObject(GxString::create(name), alias->getCString());
                }
            }
        }

        auto* frame = new GxSpriteFrame();
        // Rect, offset and size are passed in pixels; the frame derives the point values itself.
        frame->initWithTexture(texture, rect, rotated, offset, original);
        spriteFrames_->setObject(frame, name);
        // Balances the new; from here on the frame is reached only through the dictionary.
        frame->release();
    }
}

void GxSpriteFrameCache::addSpriteFrame(GxSpriteFrame* frame, const char* name) {
    // A null frame or name, or a name already in use, is ignored and the existing frame is kept.
    if (frame == nullptr || name == nullptr || spriteFrames_->objectForKey(name) != nullptr) return;
    spriteFrames_->setObject(frame, name);
}

void GxSpriteFrameCache::addSpriteFramesWithFile(const char* plist) {
    // Names are compared exactly as passed, so the same sheet under another relative path is read
    // again, though its frames are then skipped as duplicates.
    if (plist == nullptr || loadedFileNames_.count(plist) != 0) return;

    const std::string fullPath = GxFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    GxDictionary* dictionary = GxDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    // A failed read is reported in one of two ways: a missing file as unreadable, a present one as
    // not a property list, with its size.
    if (dictionary == nullptr) {
        if (fullPath.empty() || !GxFileUtils::sharedFileUtils()->isFileExist(fullPath)) {
            GxLog("sprite sheet %s could not be read", plist);
        } else {
            gxLogUnusableFile(fullPath,
                              "it is not a sprite sheet's property list (" + gxFileSizeText(fullPath) + ")");
        }
        return;
    }

    std::string texturePath;
    auto* metadata = dynamic_cast<GxDictionary*>(dictionary->objectForKey("metadata"));
    // Missing metadata gives an empty name, which falls back to the plist's own name below.
    const char* textureFileName = metadata != nullptr ? textOf(metadata, "textureFileName") : "";
    if (textureFileName[0] != '\0') {
        // The texture file name is resolved against the property list's path.
        texturePath = GxFileUtils::sharedFileUtils()->fullPathFromRelativeFile(textureFileName, plist);
    } else {
        texturePath = plist;
        // Example: "ui/hud.plist" becomes "ui/hud.png", while "pack.d/hud", whose only dot comes
        // before the last slash, becomes "pack.d/hud.png".
        const size_t dot = texturePath.find_last_of('.');
        const size_t slash = texturePath.find_last_of('/');
        // A dot inside a folder name is not an extension.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) texturePath.erase(dot);
        texturePath += ".png";
    }

    GxTexture2D* texture = GxTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    if (texture != nullptr) {
        addSpriteFramesWithDictionary(dictionary, texture);
        loadedFileNames_.insert(plist);
    } else {
        // The texture's own loader has said what is wrong with it, when it is there.
        gxLogUnusableFile(fullPath, "its texture " + texturePath +
                                        " is missing or cannot be used; its frames are not loaded");
    }
    // The dictionary from createWithContentsOfFileThreadSafe is released here whether or not the
    // texture loaded.
    dictionary->release();
}

void GxSpriteFrameCache::removeSpriteFramesFromFile(const char* plist) {
    if (plist == nullptr) return;
    const std::string fullPath = GxFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    GxDictionary* dictionary = GxDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    if (dictionary != nullptr) {
        removeSpriteFramesFromDictionary(dictionary);
        dictionary->release();
    }
    // The name is forgotten even when the file can no longer be read, so adding it later loads it
    // again.
    loadedFileNames_.erase(plist);
}

void GxSpriteFrameCache::removeSpriteFramesFromDictionary(GxDictionary* dictionary) {
    auto* frames =
        dictionary != nullptr ? dynamic_cast<GxDictionary*>(dictionary->objectForKey("frames")) : nullptr;
    if (frames == nullptr) return;
    // Keys are gathered first and removed in one call after the iteration over frames has
    // finished; names not in the cache are left out.
    GxArray* keys = GxArray::create();
    GX_DICT_FOREACH(frames, element) {
        if (spriteFrames_->objectForKey(element->getStrKey()) != nullptr) {
            keys->addObject(GxString::create(element->getStrKey()));
        }
    }
    spriteFrames_->removeObjectsForKeys(keys);
}

GxSpriteFrame* GxSpriteFrameCache::spriteFrameByName(const char* name) {
    if (name == nullptr) return nullptr;
    // A direct name wins over an alias with the same text.
    auto* frame = dynamic_cast<GxSpriteFrame*>(spriteFrames_->objectForKey(name));
    if (frame != nullptr) return frame;
    auto* alias = dynamic_cast<GxString*>(spriteFramesAliases_->objectForKey(name));
    if (alias == nullptr) return nullptr;
    // Only one level of alias is followed, and an alias whose frame was removed gives null.
    return dynamic_cast<GxSpriteFrame*>(spriteFrames_->objectForKey(alias->getCString()));
}

}  // namespace gx
