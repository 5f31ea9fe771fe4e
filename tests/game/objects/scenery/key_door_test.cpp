// Key doors: the exit of a cave level opened by its key and left by the ball, a door built open
// when its check-point was reached, and which keys and pictures each door uses.
#include "game/objects/key_door.h"

#include <gtest/gtest.h>

#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "tests/game/objects/scenery/scenery_fixture.h"

namespace {

using kxtest::countOf;

// A cave level: the mask over the whole frame, the key at map x 250 on the ball's way, and the
// exit door, a wall at map x 400-420 closed until check-point 1.
std::string caveLevel(const std::string& extra = "") {
    return kxtest::flatLevelXml(
        "<caveMask><p><a x=\"0\" y=\"0\"/><a x=\"1000\" y=\"0\"/><a x=\"1000\" y=\"480\"/><a x=\"0\" "
        "y=\"480\"/></p></caveMask>" +
        kxtest::sensorBox("key0", 250, 400, 30, 40) +
        kxtest::boxEntry("door0", 400, 0, 20, 460, 0, "check=\"1\"") + extra);
}

class KeyDoorTest : public kxtest::SceneryFixture {};

TEST_F(KeyDoorTest, TheKeyOpensTheExitAndTheLevelIsWonWhenTheBallLeavesTheScreen) {
    writeLevel(61, caveLevel());
    int openFrame = -1, keyFrame = -1;
    float lastX = 0;
    bool onScreenWhenOpened = false;
    const RunOutcome out = play(replay(61, "900 R\n"), "", 0, nullptr, [&](int frame, Level& level) {
        auto* door = static_cast<KeyDoor*>(level.keyDoor);
        if (keyFrame < 0 && door->unlocked) keyFrame = frame;
        if (openFrame < 0 && door->isOpen) {
            openFrame = frame;
            onScreenWhenOpened = level.player->isOnScreen();
        }
        lastX = level.player->node->getPosition().x;
    });
    EXPECT_TRUE(out.won) << out.summary();
    ASSERT_GT(keyFrame, 0);
    // The keys fly for 0.75 s; the door fades 0.5 s after 0.55 s of it.
    EXPECT_NEAR(openFrame - keyFrame, 63, 2);
    EXPECT_TRUE(onScreenWhenOpened);
    EXPECT_GT(out.frames, openFrame + 10);
    EXPECT_LT(lastX, 1598 + 35.0f);  // left the screen before the finish line
    EXPECT_EQ(countOf(host_.effects, "key_taken"), 1);
    EXPECT_EQ(countOf(host_.effects, "door_open"), 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(KeyDoorTest, WithoutItsKeyTheDoorHoldsTheBall) {
    // The key moved out of reach, high above the ball's way.
    std::string xml = caveLevel();
    const std::string reachable = "<key0 x=\"250\" y=\"400\"";
    xml.replace(xml.find(reachable), reachable.size(), "<key0 x=\"250\" y=\"100\"");
    writeLevel(61, xml);
    float lastX = 0;
    const RunOutcome out = play(replay(61, "600 R\n"), "", 0, nullptr,
                                [&](int, Level& level) { lastX = level.player->node->getPosition().x; });
    EXPECT_FALSE(out.won) << out.summary();
    EXPECT_LT(lastX, 640.0f);
}

TEST_F(KeyDoorTest, ADoorWhoseCheckPointWasReachedIsBuiltOpenInSilence) {
    writeLevel(61, caveLevel());
    bool openAtBuild = false, sensor = false;
    const RunOutcome out = play(replay(61, "600 R\n", 0, 1), "", 0, nullptr, nullptr, [&](Level& level) {
        auto* door = static_cast<KeyDoor*>(level.keyDoor);
        openAtBuild = door->isOpen && door->unlocked;
        sensor = door->body->GetFixtureList()->IsSensor();
    });
    EXPECT_TRUE(openAtBuild);
    EXPECT_TRUE(sensor);
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_EQ(countOf(host_.effects, "door_open"), 0);
    EXPECT_EQ(countOf(host_.effects, "key_taken"), 0);
}

TEST_F(KeyDoorTest, AnyOfThreeKeysOpensTheDoorAndAllThreeFlyToIt) {
    // Level 74's door 2 takes the keys key21-key23; only key22 lies on the ball's way.
    std::string xml = caveLevel(kxtest::boxEntry("door2", 600, 0, 20, 460, 0, "check=\"1\"") +
                                kxtest::sensorBox("key21", 100, 100, 30, 40) +
                                kxtest::sensorBox("key22", 500, 400, 30, 40) +
                                kxtest::sensorBox("key23", 700, 100, 30, 40));
    writeLevel(74, xml);
    std::vector<gx::GxPoint> keysAtOpen;
    gx::GxPoint doorAt;
    bool opened = false;
    const RunOutcome out =
        play(replay(74, "900 R\n"), "obj KeyDoor door2 - 2", 0, nullptr, [&](int, Level& level) {
            rbBody* body = level.findBody("door2");
            auto* door =
                dynamic_cast<KeyDoor*>(static_cast<gx::GxNode*>(body->GetUserData())->getUserObject());
            if (opened || !door->isOpen) return;
            opened = true;
            doorAt = door->node->getPosition();
            for (gx::GxNode* key : door->keyNodes) keysAtOpen.push_back(key->getPosition());
        });
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_TRUE(opened);
    ASSERT_EQ(keysAtOpen.size(), 3u);
    for (const gx::GxPoint& p : keysAtOpen) {
        EXPECT_NEAR(p.x, doorAt.x, 0.5f);
        EXPECT_NEAR(p.y, doorAt.y, 0.5f);
    }
    EXPECT_EQ(countOf(host_.effects, "key_taken"), 2);  // the exit's key and door 2's
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST(KeyDoorNames, EachDoorHasItsKeysAndPictures) {
    struct Case {
        int level, door;
        std::vector<std::string> keys;
        const char *doorFrame, *lockFrame, *keyFrame;
        float lockOffset;
    };
    const Case cases[] = {
        {61, 0, {"key0"}, "door0", "lock0", "key0", 0},
        {63, 1, {"key1"}, "door1", "lock1", "key1", -12},
        {65, 2, {"key2"}, "door2", "lock2", "key2", -12},
        {67, 2, {"key4"}, "door2", "lock2", "key2", -12},  // the dealt order (4, 2, 3)
        {67, 4, {"key3"}, "door2", "lock2", "key2", 0},
        {68, 1, {"key1b"}, "door1Long", "lock1", "key1", 0},
        {68, 3, {"key3"}, "door1", "lock1", "key1", 0},
        {69, 1, {"key1"}, "door1", "lock1", "key1", -10},
        {70, 2, {"key0"}, "door0", "lock0", "key0", 0},
        {74, 1, {"key1"}, "door1Middle", "lock1", "key1", 12},
        {74, 3, {"key21", "key22", "key23"}, "door2", "lock2", "key2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " door " + std::to_string(c.door));
        const KeyDoorParts parts = LevelRules::ofLevel(c.level).keyDoor(c.door, {4, 2, 3});
        EXPECT_EQ(parts.keys, c.keys);
        EXPECT_EQ(parts.door, c.doorFrame);
        EXPECT_EQ(parts.lock, c.lockFrame);
        EXPECT_EQ(parts.key, c.keyFrame);
        EXPECT_EQ(parts.lockLift, c.lockOffset);
    }
}

}  // namespace
