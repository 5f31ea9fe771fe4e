// The end of the game: level 75 (its own class, in the last boss's hall) played through the game
// from its finale, the check-point after the boss's death: the ball touches the key three times,
// the cage opens, and 2 s later the won level hands over to the game. The level goes for good,
// progress moves on to 76 and is saved, and in normal mode the last boss video plays, after which
// the level selection opens on the fifth volume with the news alert; in time attack the selection
// comes straight away, without a video. Also the layer of level 75 on screens of several shapes,
// and a hall file without one of the boss's props refused by the class.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/base/files/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/core/video_player.h"
#include "game/level/generic_level.h"
#include "game/level/level.h"
#include "game/level/level_scene.h"
#include "game/levels/volume_5.h"
#include "game/objects/bosses/boss_5.h"
#include "game/objects/player.h"
#include "game/screens/select_level.h"
#include "physics/body.h"
#include "tests/game/objects/bosses/boss_4_5_arena.h"
#include "tests/game/screens/menu_fixture.h"

namespace {

class FinaleTest : public kxtest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The hall of the boss tests, standing on a floor of its own, built by the game's class
        // of level 75 (the hall's file takes the place of the bundle's, if any).
        levels.write("level_75.xml",
                     kxtest::boss5ArenaXml(kxtest::centredBox("body_0", 320, 447.5f, 1040, 65, 0)));
        registerLevelClass(75, makeLevel75);
    }

    // Level 75 from its finale, reached from the level selection; plays until the level is
    // gone (or 40 s have passed), touching the key whenever it is offered. Returns the touches.
    int playFinale(int mode) {
        game()->mode = mode;
        game()->currentLevel = 75;
        game()->checkPoint = 2;
        game()->currentScreen = kScreenLevelSelect;
        game()->startLevel(75);
        // The touches below stand in for the player's play, which the fight's points wait for.
        game()->playedInput = true;
        seconds(1);
        LevelInterface* playing = game()->level;
        EXPECT_NE(playing, nullptr);
        if (!playing) return 0;
        auto* level = static_cast<Level*>(playing->levelNode());
        auto* boss = dynamic_cast<Boss5*>(level->boss);
        EXPECT_NE(boss, nullptr);
        if (!boss) return 0;
        EXPECT_EQ(boss->state, kBossFinale);
        EXPECT_FALSE(boss->alive);
        // The layer of a 4:3 screen keeps its scale.
        EXPECT_EQ(level->getScale(), 1.0f);

        int touches = 0, sinceTouch = 1000;
        for (int frame = 0; frame < 40 * 60 && game()->level == playing; ++frame) {
            rbBody* ball = level->playerBody();
            const Boss5Props& props = boss->props;
            ++sinceTouch;
            if (ball && props.keyBody && !props.keyParked() && sinceTouch > 80) {
                ball->SetTransform(props.keyBody->GetPosition(), 0);
                sinceTouch = 0;
                ++touches;
                seenGuns = static_cast<int>(level->emitters.size());
                cageWasDown = props.cageBody != nullptr;
            } else if (ball && sinceTouch > 3) {
                // Out of the guns' line of fire, beyond the left wall.
                ball->SetTransform(rbVec2(-100 / 48.0f, 200 / 48.0f), 0);
            }
            if (ball) {
                ball->SetLinearVelocity(rbVec2(0, 0));
                ball->SetAngularVelocity(0);
            }
            frames(1);
        }
        return touches;
    }
    long count(const std::string& entry) const { return std::count(outside.begin(), outside.end(), entry); }

    int seenGuns = 0;
    bool cageWasDown = false;
};

TEST_F(FinaleTest, TheWonLastLevelLeadsToTheLastVideoThenTheFifthVolumesSelection) {
    EXPECT_EQ(playFinale(0), 3);
    EXPECT_EQ(seenGuns, 6);
    EXPECT_TRUE(cageWasDown);
    // The level is gone with its scene's children, and nothing reaches it through the game.
    EXPECT_EQ(game()->level, nullptr);
    EXPECT_EQ(running()->getChildrenCount(), 0u);
    EXPECT_EQ(count("video boss5.3gp then 4"), 1);
    EXPECT_EQ(game()->currentScreen, kScreenVideo);
    EXPECT_EQ(game()->playingLevel, 76);
    EXPECT_EQ(game()->currentLevel, 76);
    EXPECT_EQ(defaults()->getIntegerForKey("currentLevel"), 76);
    EXPECT_GE(game()->levelMedals[74], 1);

    // The video ends: the selection of the fifth volume, and the news alert after it.
    game()->videoPlayer()->stopVideo();
    seconds(2.5f);
    auto* select = screen<SelectLevel>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->currentPage(), 4);
    EXPECT_TRUE(game()->hasAlert(kAlertNews));
    EXPECT_EQ(count("level start 0 76"), 0);
}

TEST_F(FinaleTest, InTimeAttackTheLastLevelLeadsStraightToTheSelection) {
    EXPECT_EQ(playFinale(1), 3);
    EXPECT_EQ(game()->level, nullptr);
    EXPECT_EQ(std::count_if(outside.begin(), outside.end(),
                            [](const std::string& e) { return e.rfind("video", 0) == 0; }),
              0);
    EXPECT_EQ(game()->currentLevel, 76);
    seconds(1);
    auto* select = screen<SelectLevel>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->currentPage(), 4);
}

// Level 75's layer in each screen shape, 1024 points wide: the hall unscaled and unmoved
// sideways (anything else leaves void beside it), its floor at the bottom edge on 4:3 and never
// more than 66 points below it on shorter screens, so that a 19.5:9 screen crops the hall from
// the top and keeps the floor.
class Level75LayerTest : public kxtest::BossArena45 {};

TEST_F(Level75LayerTest, TheHallKeepsItsFloorInViewAndIsCroppedFromTheTopOnWiderScreens) {
    const float W = 1024;
    writeLevel(75, kxtest::boss5ArenaXml(kxtest::centredBox("body_0", 320, 447.5f, 1040, 65, 0)));
    for (float ratio : {4.0f / 3.0f, 16.0f / 9.0f, 19.5f / 9.0f}) {
        SCOPED_TRACE(ratio);
        const float H = W / ratio;
        gx::GxDirector::sharedDirector()->setWinSizeInPoints(gx::GxSize(W, H));
        float x = -1, floorOnScreen = -1, scale = -1;
        playClass([](int n) -> Level* { return makeLevel75(n); }, replay(75, "1 -\n"),
                  [&](Level& level) {
                      x = level.getPositionX();
                      floorOnScreen = level.getPositionY() + level.frame.origin.y;
                      scale = level.getScale();
                  });
        EXPECT_EQ(scale, 1.0f);
        EXPECT_EQ(x, 0.0f);
        EXPECT_NEAR(floorOnScreen, std::max(H - 768.0f, -66.0f), 1e-3);
    }
    gx::GxDirector::sharedDirector()->setWinSizeInPoints(gx::GxSize(1024, 768));
}

// The entry `name` (an element and its children, or a childless one) taken out of `xml`.
std::string withoutEntry(std::string xml, const std::string& name) {
    const size_t start = xml.find("<" + name + " ");
    if (start == std::string::npos) return xml;
    const std::string close = "</" + name + ">";
    const size_t tag = xml.find('>', start);
    const size_t end = xml[tag - 1] == '/' ? tag + 1 : xml.find(close, start) + close.size();
    return xml.erase(start, end - start);
}

// A hall without one of the props the last boss builds is refused when it loads, with a message
// naming the missing entry, instead of a boss built around bodies that are not there.
TEST_F(Level75LayerTest, AHallWithoutOneOfTheBosssPropsIsRefusedNamingIt) {
    const std::string hall = kxtest::boss5ArenaXml(kxtest::centredBox("body_0", 320, 447.5f, 1040, 65, 0));
    for (const char* name : {"", "bossKey", "stairs_1", "stone", "cage", "princessBall", "emitter_4"}) {
        SCOPED_TRACE(name);
        const std::string xml = *name ? withoutEntry(hall, name) : hall;
        ASSERT_TRUE(!*name || xml.size() < hall.size()) << "the hall has no entry " << name;
        writeLevel(75, xml);
        RunOptions options;
        options.extraFrames = 0;
        options.makeLevel = [](int n) { return makeLevel75(n); };
        LevelRunner runner(host_, options);
        const RunOutcome out = runner.run(replay(75, "2 -\n"));
        if (*name) {
            EXPECT_NE(out.refused.find("\"" + std::string(name) + "\": entry the level uses is missing"),
                      std::string::npos)
                << out.refused;
        } else {
            EXPECT_EQ(out.refused, "");
        }
    }
}

}  // namespace
