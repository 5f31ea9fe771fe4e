// The scripts of the volume-5 level classes that a replay does not show on its own: level 67's
// keys dealt from the level's seeded source (so a replay meets the same doors) and its
// achievement, level 69's deadly "body_90" checked when the file loads, level 74's sign and the
// boom boxes that levels 65 and 71 send walking. Each runs the real level class on a small
// cave fixture. And on the bundle's own caves: what a restart at a check-point hands the ball.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/base/array.h"
#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/levels/volume_5.h"
#include "game/objects/enemy.h"
#include "game/objects/key_door.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/levels/bundle_level_fixture.h"
#include "tests/game/objects/scenery/scenery_fixture.h"

namespace {

// The fixture's flat floor again as the numbered body the cave levels are built from, the mask
// over the whole frame, and the exit door at the right end with its key out of reach.
std::string caveXml(const std::string& extra) {
    return kxtest::flatLevelXml(
        "<caveMask><p><a x=\"0\" y=\"0\"/><a x=\"1000\" y=\"0\"/><a x=\"1000\" y=\"480\"/><a x=\"0\" "
        "y=\"480\"/></p></caveMask>" +
        kxtest::boxEntry("body_0", -10, 460, 1200, 20) + kxtest::sensorBox("key0", 900, 20, 30, 20) +
        kxtest::boxEntry("door0", 980, 0, 20, 460, 0, "check=\"9\"") + extra);
}

// A boom box standing high above the floor, where it never sees the ball at its height.
std::string idleBoomBox(const std::string& name, float x) {
    return kxtest::boxEntry(name, x, 20, 24, 24, 0, "phase=\"0\"");
}

class Volume5LevelsTest : public kxtest::SceneryFixture {};

TEST(Level67KeysTest, EveryOrderOfTheThreeKeysIsDealtAboutEquallyOften) {
    std::map<std::vector<int>, int> seen;
    LevelRandom random(5);
    for (int i = 0; i < 600; ++i) {
        std::vector<int> keys = dealLevel67Keys(random);
        std::vector<int> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{2, 3, 4}));
        ++seen[keys];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_GT(count, 60) << order[0] << order[1] << order[2];
}

// Key 2 lies on the ball's way, keys 3 and 4 out of reach: whichever door the shuffle gave key 2
// opens. The achievement comes exactly when that is door 2, before doors 3 and 4.
TEST_F(Volume5LevelsTest, Level67DealsItsKeysFromTheSeededSourceAndRewardsDoorTwoFirst) {
    std::string extra;
    for (int i = 1; i <= 4; ++i) extra += idleBoomBox("boom" + std::to_string(i), 600 + 20 * i);
    // Closed until a check-point the run never reaches.
    for (int i = 1; i <= 4; ++i)
        extra += kxtest::boxEntry("door" + std::to_string(i), 700 + 40 * i, 0, 20, 300, 0, "check=\"9\"");
    extra += kxtest::sensorBox("key1", 800, 20, 30, 20) + kxtest::sensorBox("key2", 250, 400, 30, 40) +
             kxtest::sensorBox("key3", 820, 20, 30, 20) + kxtest::sensorBox("key4", 860, 20, 30, 20);
    writeLevel(67, caveXml(extra));
    std::set<bool> outcomes;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<int> dealt;
        std::vector<std::vector<std::string>> doorKeys;
        int opened = 0;
        Replay r = replay(67, "90 R\n");
        r.seed = seed;
        host_.achievements.clear();
        const RunOutcome out = playClass(
            makeLevel67, r,
            [&](Level& level) {
                dealt = level.keyOrder;
                for (int door = 2; door <= 4; ++door) {
                    auto* d = dynamic_cast<KeyDoor*>(
                        level.objectOfBody(level.findBody("door" + std::to_string(door))));
                    ASSERT_NE(d, nullptr);
                    doorKeys.push_back(d->keyNames);
                }
            },
            [&](int, Level& level) {
                for (int door = 2; door <= 4; ++door) {
                    auto* d = dynamic_cast<KeyDoor*>(
                        level.objectOfBody(level.findBody("door" + std::to_string(door))));
                    if (d && d->unlocked && opened == 0) opened = door;
                }
            });
        EXPECT_EQ(out.refused, "");
        // The same seed deals the same keys: what the level drew is what the seeded source gives.
        LevelRandom again(seed);
        ASSERT_EQ(dealt, dealLevel67Keys(again));
        ASSERT_EQ(doorKeys.size(), 3u);
        for (int door = 2; door <= 4; ++door)
            EXPECT_EQ(doorKeys[door - 2], std::vector<std::string>{"key" + std::to_string(dealt[door - 2])});
        const int doorOfKey2 = static_cast<int>(std::find(dealt.begin(), dealt.end(), 2) - dealt.begin()) + 2;
        EXPECT_EQ(opened, doorOfKey2);
        const bool rewarded = std::count(host_.achievements.begin(), host_.achievements.end(), 76) == 1;
        EXPECT_EQ(rewarded, doorOfKey2 == 2);
        outcomes.insert(rewarded);
    }
    EXPECT_EQ(outcomes.size(), 2u) << "the seeds should deal key 2 to door 2 and to another door";
}

// Level 69 marks "body_90" deadly after its joints: a file without it is refused with a message
// naming it, and the class builds its empty level without reading through the missing body.
TEST_F(Volume5LevelsTest, Level69NeedsItsDeadlyBodyAndRefusesAFileWithoutIt) {
    const std::string parts =
        idleBoomBox("boom2", 600) + idleBoomBox("boom4", 640) + idleBoomBox("boom5", 680) +
        kxtest::boxEntry("door1", 800, 0, 20, 300) + kxtest::sensorBox("key1", 800, 20, 30, 20) +
        kxtest::boxEntry("cargo1", 300, 300, 60, 20, 2) + kxtest::boxEntry("wheel1", 300, 320, 20, 20, 2) +
        kxtest::boxEntry("wheel2", 340, 320, 20, 20, 2);
    const std::string pit = kxtest::boxEntry("body_90", 500, 450, 100, 12);
    struct Case {
        const char* name;
        std::string xml;
        bool refused;
    };
    const Case cases[] = {
        {"with body_90", caveXml(parts + pit), false},
        {"without body_90", caveXml(parts), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLevel(69, c.xml);
        bool deadly = false;
        const RunOutcome out = playClass(makeLevel69, replay(69, "2 -\n"), [&](Level& level) {
            rbBody* body = level.findBody("body_90");
            deadly = body && body->m_deadly;
        });
        if (c.refused) {
            EXPECT_NE(out.refused.find("\"body_90\": entry the level uses is missing"), std::string::npos)
                << out.refused;
            EXPECT_FALSE(deadly);
        } else {
            EXPECT_EQ(out.refused, "");
            EXPECT_TRUE(deadly);
        }
    }
}

// Level 74's sign to the boss shows exactly while the exit door fades below half opacity.
TEST_F(Volume5LevelsTest, Level74ShowsItsSignOnlyWhileTheExitDoorFades) {
    addFrames({"bossLabel"});
    std::string extra = idleBoomBox("boom71", 600) + idleBoomBox("boom73", 640);
    extra += kxtest::boxEntry("door1", 800, 0, 20, 300) + kxtest::sensorBox("key1", 800, 20, 30, 20);
    for (const char* door : {"door22", "door23"}) extra += kxtest::boxEntry(door, 860, 0, 20, 300);
    for (const char* key : {"key21", "key22", "key23"}) extra += kxtest::sensorBox(key, 820, 20, 30, 20);
    extra += "<bossLabel x=\"700\" y=\"200\"/>";
    // The exit key on the ball's way.
    std::string xml = caveXml(extra);
    const std::string far = kxtest::sensorBox("key0", 900, 20, 30, 20);
    xml.replace(xml.find(far), far.size(), kxtest::sensorBox("key0", 150, 400, 30, 40));
    writeLevel(74, xml);
    bool visibleAtBuild = true;
    int mismatches = 0, shownFrames = 0;
    playClass(
        makeLevel74, replay(74, "120 R\n"),
        [&](Level& level) {
            visibleAtBuild = false;
            gx::GxArray* children = level.getChildren();
            for (uint32_t k = 0; children && k < children->count(); ++k) {
                auto* child = static_cast<gx::GxNode*>(children->objectAtIndex(k));
                const char* name = static_cast<const char*>(child->getUserData());
                if (name && std::string(name) == "bossLabel") visibleAtBuild = child->isVisible();
            }
        },
        [&](int, Level& level) {
            auto* door = dynamic_cast<gx::GxRGBAProtocol*>(level.keyDoor->node);
            gx::GxArray* children = level.getChildren();
            for (uint32_t k = 0; children && k < children->count(); ++k) {
                auto* child = static_cast<gx::GxNode*>(children->objectAtIndex(k));
                const char* name = static_cast<const char*>(child->getUserData());
                if (!name || std::string(name) != "bossLabel") continue;
                mismatches += child->isVisible() != (door->getOpacity() < 125);
                shownFrames += child->isVisible();
            }
        });
    EXPECT_FALSE(visibleAtBuild);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(shownFrames, 0) << "the door never faded";
}

// The boom box "boom2" of level 71 walks right once it stands left of x 6720 points, from the
// first frame, whether or not the ball is near.
TEST_F(Volume5LevelsTest, Level71SendsItsBoomBoxRightWhenItStandsLeftOfTheMark) {
    struct Case {
        float x;  // map units
        int direction;
    };
    const Case cases[] = {{100, 1}, {4300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        std::string extra =
            kxtest::boxEntry("door1", 800, 0, 20, 300) + kxtest::sensorBox("key1", 800, 20, 30, 20);
        extra += idleBoomBox("boom1", 600) + idleBoomBox("boom2", c.x);
        writeLevel(71, caveXml(extra));
        int direction = -9;
        playClass(makeLevel71, replay(71, "1 -\n"), nullptr, [&](int frame, Level& level) {
            if (frame != 0) return;
            auto* box = dynamic_cast<Enemy*>(level.objectOfBody(level.findBody("boom2")));
            ASSERT_NE(box, nullptr);
            direction = box->direction;
        });
        EXPECT_EQ(direction, c.direction);
    }
}

class Volume5RestartTest : public kxtest::BundleLevelTest {};

// A door opens on a restart when its check-point is reached; the check-point must then lie behind
// it, or a ball that passed by the key without taking it, and died, finds the way open. Nor may a
// restart put the ball on a key: every door still shut stays shut while the ball rests where the
// restart placed it, and the exit is never open on a restart.
TEST_F(Volume5RestartTest, ARestartOpensOnlyTheDoorsBehindTheBallAndHandsOverNoKey) {
    for (int n = 61; n <= 74; ++n) {
        size_t checkPoints = 0;
        play(
            n, 0, 1, [&](Level& level) { checkPoints = level.checkPoints.size(); }, nullptr);
        ASSERT_GT(checkPoints, 1u) << "level " << n;
        for (int cp = 1; cp < static_cast<int>(checkPoints); ++cp) {
            SCOPED_TRACE("level " + std::to_string(n) + ", check-point " + std::to_string(cp));
            std::map<KeyDoor*, bool> openAtStart;
            std::set<int> openedLater;
            const auto doors = [](Level& level) {
                std::vector<KeyDoor*> found;
                for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext())
                    if (auto* door = dynamic_cast<KeyDoor*>(level.objectOfBody(b))) found.push_back(door);
                return found;
            };
            const RunOutcome out = play(
                n, cp, 30,
                [&](Level& level) {
                    const float ballX = level.player->node->getPosition().x;
                    for (KeyDoor* door : doors(level)) {
                        openAtStart[door] = door->unlocked;
                        EXPECT_FALSE(door->isExit && door->unlocked) << "the exit is open";
                        if (door->unlocked && door->node) {
                            EXPECT_LT(door->node->getPosition().x, ballX) << "door" << door->doorIndex;
                        }
                    }
                },
                [&](int, Level& level) {
                    for (KeyDoor* door : doors(level))
                        if (door->unlocked && !openAtStart[door]) openedLater.insert(door->doorIndex);
                });
            EXPECT_TRUE(openedLater.empty()) << "the ball is put on the key of door" << *openedLater.begin();
            EXPECT_EQ(out.refused, "");
            EXPECT_FALSE(out.won);
        }
    }
}

}  // namespace
