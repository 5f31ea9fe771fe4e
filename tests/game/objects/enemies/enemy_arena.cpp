#include "tests/game/objects/enemies/enemy_arena.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/base/files/file_utils.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "tests/game/resources/bundle_frames.h"
#include "tools/image_writer.h"
#include "tools/plist_writer.h"

namespace kxtest {

std::string enemyEntry(const std::string& name, float x, float y, const std::string& more, float size) {
    const float h = size / 2;
    std::ostringstream o;
    o << "<" << name << " x=\"" << x << "\" y=\"" << y
      << "\" type=\"2\" den=\"1\" frc=\"0.5\" geom=\"2\" dx=\"0.5\" "
      << "dy=\"0.5\" " << more << "><p><t x=\"" << -h << "\" y=\"" << -h << "\"/><t x=\"" << h << "\" y=\""
      << -h << "\"/><t x=\"" << h << "\" y=\"" << h << "\"/><t x=\"" << -h << "\" y=\"" << h << "\"/></p></"
      << name << ">";
    return o.str();
}

std::string arenaXml(int level, const std::string& extra) {
    std::string more = extra;
    // Volume 4 levels are left through a teleport.
    if (level > 45 && level <= 60) more += boxEntry("winTeleport", 1040, 380, 20, 80, 0, "sens=\"1\"");
    // Volume 5 levels are left through a locked door, out of the enemies' way at the far right.
    if (level > 60)
        more += sensorBox("key0", 960, 400, 30, 40) + boxEntry("door0", 990, 0, 20, 460, 0, "check=\"1\"");
    return flatLevelXml(more);
}

void addEnemyFrames() {
    gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
    gx::GxSpriteFrame* any = cache->spriteFrameByName("checkStick");
    std::vector<std::string> names = numberedFrames("laserSplash", 1, 4);
    for (const char* sheet : {"RollBox", "TaranBox", "NinjaBox", "AlienBox", "BombBox", "BoomBox"}) {
        const std::vector<std::string>& more = requiredFrames().at(sheet);
        names.insert(names.end(), more.begin(), more.end());
    }
    for (const std::string& n : names) cache->addSpriteFrame(any, n.c_str());
}

void EnemyArena::SetUp() {
    SceneryFixture::SetUp();
    // The arena's runs stand in for a player's play (a ball set on a box, a blow scripted), and
    // points wait for the player's first press: they count as played.
    host_.session().playedInput = true;
    addEnemyFrames();
    addFrames({"teleportIn"});
    // The scenery of the volume 4 levels.
    addFrames(numberedFrames("decor_1", 1, 8));
    addFrames(numberedFrames("decor_2", 1, 2));
    addFrames(numberedFrames("decor_3", 1, 9));
    addFrames(numberedFrames("decor_4", 1, 11));
    // The particles of volume 4's exit teleport.
    using kxtools::PlistValue;
    dir_.write("dot.png", kxtools::pngFile(2, 2, kxtools::Pixels(16, 255)));
    dir_.write("teleportIn.plist", kxtools::plistXml(PlistValue::dict({
                                       {"maxParticles", PlistValue::integerValue(8)},
                                       {"duration", PlistValue::realValue(-1)},
                                       {"particleLifespan", PlistValue::realValue(1)},
                                       {"textureFileName", PlistValue::string("dot.png")},
                                   })));
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    files->purgeCachedEntries();  // paths found in an earlier test's folder
}

int EnemyArena::count(const std::string& effect) const {
    return static_cast<int>(std::count(host_.effects.begin(), host_.effects.end(), effect));
}

int EnemyArena::countAchievement(int id) const {
    return static_cast<int>(std::count(host_.achievements.begin(), host_.achievements.end(), id));
}

}  // namespace kxtest
