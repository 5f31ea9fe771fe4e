#include "tests/game/objects/enemies/enemy_arena.h"

#include <algorithm>
#include <sstream>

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

void EnemyArena::SetUp() {
    LevelFixture::SetUp();
    const auto& frames = requiredFrames();
    for (const char* sheet : {"RollBox", "TaranBox", "NinjaBox", "AlienBox", "BombBox", "BoomBox"}) {
        addFrames(frames.at(sheet));
    }
    addFrames(numberedFrames("laserSplash", 1, 4));
    // The drowning bubbles, so that a drowned box leaves the missing-name report empty.
    using kxtools::PlistValue;
    dir_.write("dot.png", kxtools::pngFile(2, 2, kxtools::Pixels(16, 255)));
    dir_.write("bubbles.plist", kxtools::plistXml(PlistValue::dict({
                                    {"maxParticles", PlistValue::integerValue(8)},
                                    {"duration", PlistValue::realValue(-1)},
                                    {"particleLifespan", PlistValue::realValue(1)},
                                    {"textureFileName", PlistValue::string("dot.png")},
                                })));
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(dir_.path());
}

int EnemyArena::count(const std::string& effect) const {
    return static_cast<int>(std::count(host_.effects.begin(), host_.effects.end(), effect));
}

int EnemyArena::countAchievement(int id) const {
    return static_cast<int>(std::count(host_.achievements.begin(), host_.achievements.end(), id));
}

}  // namespace kxtest
