#include "tests/game/objects/enemies/enemy_arena.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/base/files/file_utils.h"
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
    return flatLevelXml(more);
}

void EnemyArena::SetUp() {
    LevelFixture::SetUp();
    const auto& frames = requiredFrames();
    for (const char* sheet : {"RollBox", "TaranBox", "NinjaBox", "AlienBox", "BombBox", "BoomBox"}) {
        addFrames(frames.at(sheet));
    }
    addFrames(numberedFrames("laserSplash", 1, 4));
    addFrames({"teleportIn", "back5"});
    // The scenery of the volume 4 and 5 levels.
    addFrames(numberedFrames("decor_1", 1, 8));
    addFrames(numberedFrames("decor_2", 1, 2));
    addFrames(numberedFrames("decor_3", 1, 9));
    addFrames(numberedFrames("decor_4", 1, 11));
    addFrames(numberedFrames("bat", 1, 4));
    // The drowning bubbles, so that a drowned box leaves the missing-name report empty.
    using kxtools::PlistValue;
    dir_.write("dot.png", kxtools::pngFile(2, 2, kxtools::Pixels(16, 255)));
    for (const char* plist : {"bubbles.plist", "teleportIn.plist"}) {
        dir_.write(plist, kxtools::plistXml(PlistValue::dict({
                              {"maxParticles", PlistValue::integerValue(8)},
                              {"duration", PlistValue::realValue(-1)},
                              {"particleLifespan", PlistValue::realValue(1)},
                              {"textureFileName", PlistValue::string("dot.png")},
                          })));
    }
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    files->purgeCachedEntries();  // paths found in an earlier test's folder
    files->addSearchPath(dir_.path());
}

std::vector<std::string> EnemyArena::missingOfEnemies(const RunOutcome& out) {
    std::vector<std::string> left;
    for (const std::string& m : out.missing) {
        // Volume 5's tile sheet and key door are the level's, not the enemies'.
        if (m == "texture \"Volume_05.pvr.gxz\"" || m.rfind("object kind \"KeyDoor", 0) == 0) continue;
        left.push_back(m);
    }
    return left;
}

int EnemyArena::count(const std::string& effect) const {
    return static_cast<int>(std::count(host_.effects.begin(), host_.effects.end(), effect));
}

int EnemyArena::countAchievement(int id) const {
    return static_cast<int>(std::count(host_.achievements.begin(), host_.achievements.end(), id));
}

}  // namespace kxtest
