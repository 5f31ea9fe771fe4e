/*
 * Points the process at the game's resources and level classes, loads each sprite sheet with the
 * texture settings the game's atlas table gives it, and chooses how a runner level is built, with
 * a recipe taking precedence over a level class.
 */
#include "tools/runner/level_bundle.h"

#include <cstdlib>

#include "engine/base/files/file_utils.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "game/core/game_tables.h"
#include "game/level/level_scene.h"
#include "game/levels/level_classes.h"

void useLevelBundle(const std::string& bundleDir) {
    // The file lookups read the bundle root once, when they are first made.
    if (!bundleDir.empty()) ::setenv("KRULLEX4_RESOURCES", bundleDir.c_str(), 1);
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths({"GraphicsCommon", "GraphicsMedium", "FontsMedium"});
    registerLevelClasses();
}

void BundleReplayHost::loadAtlas(const std::string& name) {
    // A sheet not named in kAtlasEntries is loaded as RGBA4444 with premultiplied alpha.
    int format = gx::kGxTexturePixelFormat_RGBA4444;
    bool premultiplied = true;
    for (const AtlasEntry& entry : kAtlasEntries) {
        if (name == entry.name) {
            format = entry.pixelFormat;
            premultiplied = entry.premultipliedAlpha;
            break;
        }
    }
    // These texture settings apply to the whole process, so they hold only while this sheet loads
    // and are set back to the defaults afterwards.
    gx::GxTexture2D::PVRImagesHavePremultipliedAlpha(premultiplied);
    gx::GxTexture2D::setDefaultAlphaPixelFormat(static_cast<gx::GxTexturePixelFormat>(format));
    gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((name + ".plist").c_str());
    gx::GxTexture2D::PVRImagesHavePremultipliedAlpha(true);
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);
}

Level* makeRunnerLevel(int level, const LevelRecipe* recipe) {
    if (recipe) return new GenericLevel(level, *recipe);
    if (Level* made = makeLevelClass(level)) return made;
    // When makeLevelClass gives null for the number, an empty recipe yields a level with only its
    // file's ground rules.
    return new GenericLevel(level, LevelRecipe());
}
