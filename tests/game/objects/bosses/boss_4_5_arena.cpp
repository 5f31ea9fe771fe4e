#include "tests/game/objects/bosses/boss_4_5_arena.h"

#include <cmath>
#include <sstream>

#include "game/level/level.h"
#include "tests/game/resources/bundle_frames.h"

namespace kxtest {

namespace {

// The common shell of a one-screen boss room (640 x 480 map units = 1024 x 768 points).
std::string roomXml(float ballX, float ballY, const std::string& inside) {
    std::ostringstream o;
    o << "<level>";
    o << "<frame x=\"0\" y=\"0\" w=\"640\" h=\"480\"/>";
    o << "<frameLeft x=\"0\" y=\"0\" geom=\"1\" frc=\"0\"><a x=\"0\" y=\"0\"/><a x=\"0\" "
         "y=\"480\"/></frameLeft>";
    o << "<frameRight x=\"640\" y=\"0\" geom=\"1\" frc=\"0\"><a x=\"0\" y=\"0\"/><a x=\"0\" "
         "y=\"480\"/></frameRight>";
    o << "<playerBall x=\"" << ballX << "\" y=\"" << ballY
      << "\" type=\"2\" den=\"1\" frc=\"0.6\" geom=\"0\"><radius>30</radius></playerBall>";
    o << "<checkPoints><c x=\"" << ballX << "\" y=\"" << ballY << "\"/></checkPoints>";
    o << "<viewPoints><v x=\"0\" f=\"0.5\" h=\"240\"/><v x=\"640\" f=\"0.5\" h=\"240\"/></viewPoints>";
    o << inside << "</level>";
    return o.str();
}

// A laser line at map x `x`: emitter under the ceiling, splash on the floor, and a thin sensor
// "body_N" (made by the level, taken over by the line) whose origin is 0 so that moving the line
// moves the body by the same amount.
std::string laserLine(int n, float x) {
    const std::string id = std::to_string(n);
    std::ostringstream o;
    o << "<laser_" << id << " body=\"body_" << id << "\"><laserTop_" << id << "/><laserSplash_" << id
      << "/></laser_" << id << ">";
    o << "<laserTop_" << id << " x=\"" << x << "\" y=\"80\" dx=\"" << (n == 1 ? 1 : 0) << "\" rot=\"90\"/>";
    o << "<laserSplash_" << id << " x=\"" << x << "\" y=\"400\"/>";
    o << "<body_" << id << " x=\"0\" y=\"0\" type=\"0\" sens=\"1\" den=\"1\" geom=\"2\"><p><t x=\""
      << x - 1.25f << "\" y=\"80\"/><t x=\"" << x + 1.25f << "\" y=\"80\"/><t x=\"" << x + 1.25f
      << "\" y=\"400\"/><t x=\"" << x - 1.25f << "\" y=\"400\"/></p></body_" << id << ">";
    return o.str();
}

// A dynamic octagon lying on a face, centred on (x, y) map units, `apothem` from its centre to each
// face: the rolling box of boss 5 (a square one this size cannot be tipped by its own torque).
std::string octagonEntry(const std::string& name, float x, float y, float apothem, const std::string& more) {
    const double r = apothem / std::cos(M_PI / 8);
    std::ostringstream o;
    o << "<" << name << " x=\"" << x << "\" y=\"" << y
      << "\" type=\"2\" den=\"1\" frc=\"0.5\" geom=\"2\" dx=\"0.5\" dy=\"0.5\" " << more << "><p>";
    for (int i = 0; i < 8; ++i) {
        const double a = M_PI / 8 + i * M_PI / 4;
        o << "<t x=\"" << r * std::cos(a) << "\" y=\"" << r * std::sin(a) << "\"/>";
    }
    o << "</p></" << name << ">";
    return o.str();
}

}  // namespace

std::string centredBox(const std::string& name, float x, float y, float w, float h, int type,
                       const std::string& more) {
    std::ostringstream o;
    o << "<" << name << " x=\"" << x << "\" y=\"" << y << "\" type=\"" << type
      << "\" den=\"1\" frc=\"0.6\" geom=\"2\" " << more << "><p><t x=\"" << -w / 2 << "\" y=\"" << -h / 2
      << "\"/><t x=\"" << w / 2 << "\" y=\"" << -h / 2 << "\"/><t x=\"" << w / 2 << "\" y=\"" << h / 2
      << "\"/><t x=\"" << -w / 2 << "\" y=\"" << h / 2 << "\"/></p></" << name << ">";
    return o.str();
}

std::string boss4ArenaXml(const std::string& extra) {
    std::string inside = boxEntry("ground1", -400, 400, 1440, 80) + boxEntry("ceiling", -400, 0, 1440, 80);
    // 128 points square, standing on the floor (top 128 points): centre at 192 points.
    inside += enemyEntry("bossBox", 500, 360, "x1=\"125\" x2=\"515\" phase=\"-1\"", 80);
    inside += centredBox("grav_1", 40, 385, 40, 30, 0, "sens=\"1\"");
    inside += centredBox("grav_2", 600, 95, 40, 30, 0, "sens=\"1\" rot=\"180\"");
    inside += laserLine(1, -25) + laserLine(2, 665);
    return roomXml(100, 385, inside + extra + "<joints/>");
}

std::string boss5ArenaXml(const std::string& extra) {
    std::string inside =
        "<caveMask><p><t x=\"0\" y=\"0\"/><t x=\"640\" y=\"0\"/><t x=\"640\" y=\"480\"/><t "
        "x=\"0\" y=\"480\"/></p></caveMask>";
    // The floor's top is at 104 points: the ball (radius 24) rests at 128, the boss (179.2
    // points square) at 193.6, where placeAt puts it.
    inside += boxEntry("ground1", -200, 415, 1040, 65);
    inside += octagonEntry("bossBox", 540, 359, 56, "x1=\"125\" x2=\"515\" phase=\"-1\"");
    inside += centredBox("bossKey", 570, 150, 25, 25, 0, "sens=\"1\"");
    inside += sensorBox("stairs_0", 0, 100, 60, 315) + sensorBox("stairs_1", 580, 100, 60, 315);
    inside +=
        "<decor_1 x=\"30\" y=\"250\" image=\"stairsLeft\"/><decor_2 x=\"610\" y=\"250\" "
        "image=\"stairsRight\"/><decor_3 x=\"320\" y=\"20\" image=\"bat_0001\"/>";
    inside += centredBox("stone", 320, 40, 40, 35, 2);
    inside += centredBox("cage", 320, 100, 60, 90, 1, "sens=\"1\"");
    inside +=
        "<princessBall x=\"320\" y=\"405\" type=\"2\" den=\"1\" frc=\"0.6\" "
        "geom=\"0\"><radius>20</radius></princessBall>";
    // Three guns on each wall, pointing into the room.
    for (int i = 0; i < 6; ++i) {
        const bool left = i < 3;
        inside += centredBox(
            "emitter_" + std::to_string(i), left ? 10.0f : 630.0f, 150.0f + 60.0f * (i % 3), 16, 16, 0,
            std::string("startDelay=\"0.5\" to_0=\"1.5\" rot=\"") + (left ? "180" : "0") + "\"");
    }
    return roomXml(100, 400, inside + extra + "<joints/>");
}

WalkProbe::WalkProbe(Level* owner, rbBody* probeBody, std::function<void(Level&)> onUpdate)
    : GameObject(owner), onUpdate_(std::move(onUpdate)) {
    attachSprite(probeBody);
}

void WalkProbe::update(float dt) {
    GameObject::update(dt);
    if (onUpdate_) onUpdate_(*level);
}

void BossArena45::SetUp() {
    EnemyArena::SetUp();
    for (const char* sheet : {"Boss_4", "Boss_5", "Volume_04", "Volume_05"})
        addFrames(requiredFrames().at(sheet));
    addFrames({"stairsLeft", "stairsRight"});
}

void BossArena45::clearSession() {
    LevelSession& s = host_.session();
    s.levelScore = 0;
    s.bankedKills = 0;
    s.bankedStars = 0;
    s.bankedJumps = 0;
    s.totalEnemies = 0;
    s.rememberedObjects.clear();
    host_.effects.clear();
    host_.achievements.clear();
}

}  // namespace kxtest
