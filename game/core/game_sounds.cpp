// Music, sound effects, particles and sprite sheets: what is loaded for each volume and level,
// how each sheet's texture is made, and what is let go when the player leaves.
#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/platform/audio/audio_manager.h"
#include "engine/scene/actions/animation_cache.h"
#include "engine/scene/particles/particle_system_quad.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_cache.h"
#include "game/core/game.h"

using gx::GxLog;

namespace {

// Every effect table holds bare names, and the suffix is added only here. Preload and unload
// therefore reach the same file: "btn_click1" becomes the "btn_click1.caf" that playClickSound
// plays.
std::string effectFile(const char* name) {
    return std::string(name) + ".caf";
}

// Calls the given engine member (preloadEffect or unloadEffect) on each name in turn. The list
// must end in nullptr, since that is the only thing that stops the walk.
void forEachEffect(EffectList list, void (gxaudio::AudioEngine::*action)(const char*)) {
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    for (EffectList name = list; *name; ++name) (audio->*action)(effectFile(*name).c_str());
}

// For example, volume 4 gives "game4.aifc". The callers clamp the volume before calling.
std::string volumeMusic(int volume) {
    char name[32];
    std::snprintf(name, sizeof name, "game%d", volume);
    return std::string(name) + ".aifc";
}

// Keeps the volume between 1 and kVolumeCount so that volume - 1 is a valid index into
// kVolumeEffects and kVolumeEnemies: 0 becomes 1, and anything above kVolumeCount becomes
// kVolumeCount.
int clampedVolume(int volume) {
    return volume < 1 ? 1 : (volume > kVolumeCount ? kVolumeCount : volume);
}

}  // namespace

// Used by playLevelMusic and restartMenuMusic, which stop the background music instead of starting
// it while this is true.
bool otherAudioIsPlaying() {
    const bool playing = gxaudio::AuAudioManager::sharedManager()->isOtherAudioPlaying();
    GxLog("isOtherAudioPlaying = %d", playing ? 1 : 0);
    return playing;
}

// The texture defaults are global. They are set from the sheet's entry before its frames are added
// and put back to RGBA4444 with premultiplied alpha right after. So only this sheet gets its own
// settings, and every later load starts from the defaults again.
void Game::loadAtlas(const char* name) {
    if (!name) return;
    auto it = atlasTable.find(name);
    // A sheet missing from the table keeps the defaults every other texture is made with.
    const AtlasSettings settings =
        it != atlasTable.end() ? it->second : AtlasSettings{gx::kGxTexturePixelFormat_RGBA4444, true};
    if (it == atlasTable.end()) GxLog("sheet %s has no texture settings; using RGBA4444", name);
    gx::GxTexture2D::PVRImagesHavePremultipliedAlpha(settings.premultipliedAlpha);
    gx::GxTexture2D::setDefaultAlphaPixelFormat(static_cast<gx::GxTexturePixelFormat>(settings.pixelFormat));
    gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
        (std::string(name) + ".plist").c_str());
    gx::GxTexture2D::PVRImagesHavePremultipliedAlpha(true);
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);
}

// The texture key is the name plus ".pvr.gxz". If no such texture is in the cache, the frames are
// left alone too. The frames go before the texture they were cut from.
void Game::unloadAtlas(const char* name) {
    if (!name) return;
    const std::string texture = std::string(name) + ".pvr.gxz";
    gx::GxTextureCache* textures = gx::GxTextureCache::sharedTextureCache();
    if (!textures->textureForKey(texture.c_str())) return;
    gx::GxSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(
        (std::string(name) + ".plist").c_str());
    textures->removeTextureForKey(texture.c_str());
}

// Tries every sheet a level may have: for level 7 these are Level_07, Level_07a to Level_07d and
// Level_07w. Sheets that were never loaded are skipped by unloadAtlas.
void Game::unloadLevelResources() {
    GxLog("cleaning level %d resources...", playingLevel);
    char name[32];
    std::snprintf(name, sizeof name, "Level_%02d", playingLevel);
    unloadAtlas(name);
    for (char letter : {'a', 'b', 'c', 'd'}) {
        std::snprintf(name, sizeof name, "Level_%02d%c", playingLevel, letter);
        unloadAtlas(name);
    }
    std::snprintf(name, sizeof name, "Level_%02dw", playingLevel);
    unloadAtlas(name);
}

void Game::unloadGameResources() {
    // Without a level object, the volume and boss flag come from the playing level's number.
    const int volume = clampedVolume(level ? level->levelVolume() : volumeOfLevel(playingLevel));
    const bool boss = level ? level->isBossLevel() : isBossLevelNumber(playingLevel);
    GxLog("cleaning game resources...");
    char name[32];
    unloadAtlas("Level");
    unloadAtlas("LevelGrad");
    std::snprintf(name, sizeof name, "Player_%02d", chrtNum);
    unloadAtlas(name);
    unloadAtlas("Achievements");
    unloadAtlas("RollBox");

    static const char* const kVolumeEnemies[kVolumeCount] = {"TaranBox", "NinjaBox", "BombBox", "AlienBox",
                                                             "BoomBox"};
    // volume is clamped, so volume - 1 stays inside both five-entry tables.
    unloadAtlas(kVolumeEnemies[volume - 1]);
    GxLog("we unload vol%d effects", volume);
    forEachEffect(kVolumeEffects[volume - 1], &gxaudio::AudioEngine::unloadEffect);

    // Boss sheets and sounds go only for a boss level, plus the extra set when the volume is 5.
    if (boss) {
        std::snprintf(name, sizeof name, "Boss_%d", volume);
        unloadAtlas(name);
        GxLog("we unload boss effects");
        forEachEffect(kBossEffects, &gxaudio::AudioEngine::unloadEffect);
        if (volume == 5) {
            GxLog("we unload boss 5 effects");
            forEachEffect(kBoss5Effects, &gxaudio::AudioEngine::unloadEffect);
        }
    }
    std::snprintf(name, sizeof name, "Back_%02d", volume);
    unloadAtlas(name);
    std::snprintf(name, sizeof name, "Volume_%02d", volume);
    unloadAtlas(name);
    // Volume 2 has a second sheet, Volume_02a, which the others lack.
    if (volume == 2) unloadAtlas("Volume_02a");
    // The animation cache is emptied last, after the sheets its animations were made from have
    // gone.
    gx::GxAnimationCache::purgeSharedAnimationCache();
}

void Game::preloadCommonEffects() {
    forEachEffect(kCommonEffects, &gxaudio::AudioEngine::preloadEffect);
    // The format is not set back here, so it stays RGBA8888 until the next loadAtlas puts the
    // default back.
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA8888);
    // Made once and let go: their textures stay in the texture cache.
    for (const char* const* file = kCommonParticles; *file; ++file) gx::GxParticleSystemQuad::create(*file);
}

void Game::preloadVolumeEffects() {
    const int volume = clampedVolume(level ? level->levelVolume() : volumeOfLevel(playingLevel));
    GxLog("we preload vol%d effects", volume);
    forEachEffect(kVolumeEffects[volume - 1], &gxaudio::AudioEngine::preloadEffect);
    // Boss sounds are added only when a level object exists and is a boss level.
    if (level && level->isBossLevel()) preloadBossEffects();
}

void Game::preloadBossEffects() {
    // Unlike the other callers, this one does not clamp the volume. The volume is only compared
    // with 5.
    const int volume = level ? level->levelVolume() : volumeOfLevel(playingLevel);
    GxLog("we preload boss effects");
    forEachEffect(kBossEffects, &gxaudio::AudioEngine::preloadEffect);
    if (volume == 5) {
        GxLog("we preload boss 5 effects");
        forEachEffect(kBoss5Effects, &gxaudio::AudioEngine::preloadEffect);
    }
}

void Game::preloadLevelMusic() {
    if (!level) return;
    // Marks the level before loading. For a boss level, the music playing now is stopped before
    // the boss track loads.
    level->setMusicPreloaded(true);
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    if (level->isBossLevel()) {
        audio->stopBackgroundMusic();
        // Only volume 3's boss hall has its own music loaded ahead; the last boss's is loaded as it
        // starts to play.
        audio->preloadBackgroundMusic(level->levelVolume() == 3 ? "boss3.aifc" : "boss.aifc");
    } else {
        // A normal level loads its volume's track, for example "game2.aifc" for volume 2.
        audio->preloadBackgroundMusic(volumeMusic(clampedVolume(level->levelVolume())).c_str());
    }
}

void Game::playLevelMusic() {
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    // Checked before anything else, so music stops even when no level exists.
    if (otherAudioIsPlaying()) {
        audio->stopBackgroundMusic();
        return;
    }
    if (!level) return;
    // Volumes 3 and 5 play boss3.aifc at a boss, and the others play boss.aifc. Both loop.
    const int volume = clampedVolume(level->levelVolume());
    if (level->isBossLevel())
        audio->playBackgroundMusic(volume == 3 || volume == 5 ? "boss3.aifc" : "boss.aifc", true);
    else
        audio->playBackgroundMusic(volumeMusic(volume).c_str(), true);
}

void Game::restartMenuMusic() {
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    if (otherAudioIsPlaying()) {
        audio->stopBackgroundMusic();
        return;
    }
    // Only the menu screens start the looping menu track. Any other screen leaves the music as it
    // is.
    switch (currentScreen) {
        case kScreenMainMenu:
        case kScreenOptions:
        case kScreenLevelSelect:
        case kScreenProgress:
        case kScreenCredits:
        case kScreenBallSkins:
            audio->playBackgroundMusic("menu.aifc", true);
            break;
        default:
            break;
    }
}

// The name already ends in ".caf" because it is not built through effectFile.
void Game::playClickSound() {
    gxaudio::AudioEngine::sharedEngine()->playEffect("btn_click1.caf", false);
}
