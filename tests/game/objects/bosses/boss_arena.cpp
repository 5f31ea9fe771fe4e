#include "tests/game/objects/bosses/boss_arena.h"

#include <sstream>
#include <utility>

#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/objects/machinery/machinery_fixture.h"
#include "tests/game/resources/bundle_frames.h"

namespace kxtest {

namespace {

// The side walls are of category 2; what must run out of the room and back (the saws, boss 3
// and its bombs) does not collide with them, while the ball stays inside.
const std::string kPassWalls = "mask=\"65533\"";

// Where the ball waits: on the shelf high in the middle of the room.
const rbVec2 kShelf(320.0f / 30.0f, (768.0f - 1.6f * 40.0f) / 48.0f);

}  // namespace

std::string bossRoomXml(const std::string& extra, float wallBottom) {
    std::ostringstream o;
    o << "<level>";
    o << "<frame x=\"0\" y=\"0\" w=\"640\" h=\"480\"/>";
    o << "<frameLeft x=\"0\" y=\"0\" geom=\"1\" frc=\"0\" category=\"2\"><a x=\"0\" y=\"0\"/><a x=\"0\" y=\""
      << wallBottom << "\"/></frameLeft>";
    o << "<frameRight x=\"640\" y=\"0\" geom=\"1\" frc=\"0\" category=\"2\"><a x=\"0\" y=\"0\"/><a x=\"0\" "
         "y=\""
      << wallBottom << "\"/></frameRight>";
    o << "<playerBall x=\"320\" y=\"40\" type=\"2\" den=\"1\" frc=\"0.6\" "
         "geom=\"0\"><radius>30</radius></playerBall>";
    o << "<checkPoints><c x=\"320\" y=\"40\"/></checkPoints>";
    o << "<viewPoints><v x=\"0\" f=\"0.3\" h=\"240\"/></viewPoints>";
    o << boxEntry("ground1", -300, 326, 1300, 40);
    o << boxEntry("shelf", 260, 56, 120, 10);
    o << extra;
    o << "</level>";
    return o.str();
}

namespace {

// The boss stands on the floor (80 map units, 128 points square) and charges between map x 100
// and 540 (160 and 864 points) unless told otherwise; its entry's direction is `phase`.
std::string bossEntry(float x, const std::string& more = "", float x1 = 100, float x2 = 540, int phase = 0) {
    return enemyEntry("bossBox", x, 286,
                      "x1=\"" + std::to_string(x1) + "\" x2=\"" + std::to_string(x2) + "\" phase=\"" +
                          std::to_string(phase) + "\" " + more,
                      80);
}

}  // namespace

std::string boss1Room(int bossPhase) {
    const std::string patrol = "x1=\"40\" x2=\"600\" ";
    return bossRoomXml(bossEntry(500, "", 100, 540, bossPhase) +
                       enemyEntry("rollBox1", 580, 306, patrol + "phase=\"-1\"") +
                       enemyEntry("rollBox2", 60, 306, patrol + "phase=\"1\"") +
                       enemyEntry("taranBox1", 580, 306, patrol + "phase=\"-1\"") +
                       enemyEntry("taranBox2", 60, 306, patrol + "phase=\"1\""));
}

std::string boss2Room() {
    // Each saw (diameter 2 m) runs 60 map units above the floor on a carrier that slides on the
    // ground (its joint first), the saw turning on it; the track spans the whole room.
    std::string saws, joints;
    const struct {
        const char* saw;
        const char* carrier;
        float x;
    } kSaws[] = {{"blade1", "body_6", 760}, {"blade2", "body_8", -120}};
    for (const auto& s : kSaws) {
        const float y = 293.5f;
        saws += circleEntry(s.saw, s.x, y, 60, 2, "x1=\"-500\" x2=\"1140\" phase=\"0\" " + kPassWalls) +
                boxEntry(s.carrier, s.x, y, 60, 30, 2, "mask=\"0\"");
        joints += prismaticJoint(s.carrier, "ground", s.x, y, 1, 0, 0, 10000) +
                  revoluteJoint(s.saw, s.carrier, s.x, y);
    }
    // Boss 2 turns close to the walls (72 and 952 points): a saw sent at it turns 416 points
    // before it and must still cross the middle of the room for the second saw to follow.
    return bossRoomXml(bossEntry(500, "", 45, 595) +
                       enemyEntry("ninjaBox1", 320, -60, "x1=\"40\" x2=\"600\"") + saws + "<joints>" +
                       joints + "</joints>");
}

std::string boss3Room() {
    // Six hammers 2 x 1 m over the floor, held up at map y 100 and falling onto the floor.
    std::string hammers, joints;
    for (int i = 0; i < 6; ++i) {
        const float x = 40 + 100.0f * static_cast<float>(i);
        const std::string name = "hammer" + std::to_string(i);
        const std::string patch = "patch" + std::to_string(i);
        hammers += boxEntry(name, x, 100, 60, 30, 2,
                            "patch=\"" + patch + "\" limitA=\"110\" limitB=\"280\" control=\"1\"") +
                   boxEntry(patch, x + 20, -60, 20, 20);
        joints += prismaticJoint(name, "ground", x, 100, 0, -1, 2, 2000,
                                 "<isLimit>1</isLimit><limitA>-0.5</limitA><limitB>6.6</limitB>");
    }
    return bossRoomXml(bossEntry(500, kPassWalls) + hammers +
                       boxEntry("limitBody", 0, 0, 20, 20, 0, "sens=\"1\"") +
                       enemyEntry("bomb1", 700, 306, "x1=\"-40\" x2=\"680\" " + kPassWalls) + "<joints>" +
                       joints + "</joints>");
}

std::string bossRecipe(int number) {
    return "b shelf\nobj BossBox bossBox - " + std::to_string(number);
}

void BallDropper::operator()(Level& level, BossBox& boss) {
    Player* ball = level.player;
    if (!ball || !ball->body || !boss.body || !ball->alive) return;
    if (sinceDrop_ >= 0 && ++sinceDrop_ >= 30) {
        ball->body->SetTransform(kShelf, 0);
        ball->body->SetLinearVelocity(rbVec2(0, 0));
        ball->body->SetAngularVelocity(0);
        sinceDrop_ = -1;
    }
    if (sinceDrop_ < 0 && boss.alive && boss.mood == kMoodTired && boss.timer > 0.6f &&
        boss.health > downTo_ && boss.hurtTimer <= 0) {
        ball->body->SetTransform(boss.body->GetPosition() + rbVec2(0, 2.2f), 0);
        ball->body->SetLinearVelocity(rbVec2(0, 0));
        ball->body->SetAngularVelocity(0);
        sinceDrop_ = 0;
        drops += 1;
    }
}

void BossFightLog::record(int frame, Level& level, BossBox& boss) {
    if (states.empty() || states.back() != boss.state) {
        states.push_back(boss.state);
        checkPoints.push_back(level.session().checkPoint);
    }
    if (healths.empty() || healths.back() != boss.health) healths.push_back(boss.health);
    if (!boss.alive && deathFrame < 0) deathFrame = frame;
}

RunOutcome BossArena::fight(int number, int checkPoint, int frames,
                            std::function<void(int, Level&, BossBox&)> each,
                            std::function<void(Level&)> afterBuild) {
    BallDropper dropper;
    const Replay r = replay(15 * number, std::to_string(frames) + " -\n", 0, checkPoint);
    return play(
        r, bossRecipe(number), 0, nullptr,
        [&](int frame, Level& level) {
            BossBox& boss = *bossOf(level);
            each(frame, level, boss);
            dropper(level, boss);
        },
        std::move(afterBuild));
}

void BossArena::SetUp() {
    EnemyArena::SetUp();
    for (const char* sheet : {"Boss_1", "Boss_2", "Boss_3"}) addFrames(requiredFrames().at(sheet));
    addFrames({"blade", "press", "pressPatch", "pressRod"});
}

}  // namespace kxtest
