#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/core/game_fixture.h"

namespace kxtest {
namespace {

class MedalsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        kit = new RecordingGameKit();
        game()->setGameKitBridge(std::unique_ptr<GameKitBridge>(kit));
    }

    // Enters level n of the given mode with a level stand-in on display.
    FakeLevel* play(int n, int mode = 0, int maxScore = 1000) {
        FakeLevel* level = FakeLevel::create(n, maxScore);
        level->retain();
        levels.push_back(level);
        game()->level = level;
        game()->playingLevel = n;
        game()->mode = mode;
        game()->currentScreen = kScreenLevel;
        game()->playedInput = true;  // played, not merely watched
        return level;
    }
    void TearDown() override {
        for (FakeLevel* level : levels) level->release();
        GameTest::TearDown();
    }
    float lastPercent(const char* id) const {
        for (auto it = kit->reports.rbegin(); it != kit->reports.rend(); ++it)
            if (it->id == id) return it->percent;
        return -1;
    }

    RecordingGameKit* kit = nullptr;
    std::vector<FakeLevel*> levels;
};

TEST(MedalRulesTest, MedalsFromScoreAndTimeMedalsFromTime) {
    const struct {
        int score, max, medal;
    } scores[] = {{1000, 1000, 3}, {660, 1000, 2},  {330, 1000, 1}, {329, 1000, 0},
                  {999, 1000, 2},  {1200, 1000, 3},  // more than the maximum is still the full score
                  {0, 0, 3},                         // nothing to score: no 0/0
                  {100, 0, 3}};
    for (const auto& c : scores)
        EXPECT_EQ(Game::medalForScore(c.score, c.max), c.medal) << c.score << "/" << c.max;

    // Level 1: target 14.7 s, so 16.7 s is the three-medal limit.
    const struct {
        float time;
        int medal;
    } times[] = {{16.0f, 3}, {16.6f, 3}, {20.0f, 2}, {25.0f, 2}, {30.0f, 1}, {33.3f, 1}, {34.0f, 0}};
    for (const auto& c : times) EXPECT_EQ(Game::timeMedalForTime(c.time, 14.7f), c.medal) << c.time;
}

TEST_F(MedalsTest, AMedalOnlyRisesAndAnImprovementShowsTheBanner) {
    FakeLevel* level = play(3);
    game()->levelScore = 330;
    game()->awardMedals();
    EXPECT_EQ(game()->levelMedals[2], 1);
    EXPECT_EQ(std::count(level->events.begin(), level->events.end(), "banner MEDAL_IMPROVED"), 0);

    game()->levelScore = 1000;
    game()->awardMedals();
    EXPECT_EQ(game()->levelMedals[2], 3);
    EXPECT_EQ(std::count(level->events.begin(), level->events.end(), "banner MEDAL_IMPROVED"), 1);

    game()->levelScore = 0;
    game()->awardMedals();
    EXPECT_EQ(game()->levelMedals[2], 3);
    EXPECT_EQ(std::count(level->events.begin(), level->events.end(), "banner MEDAL_IMPROVED"), 1);
    // The volume's perfect achievement is reported at every win: 1 of 15 levels perfect.
    EXPECT_NEAR(lastPercent("Krullex4Free_Episode1Perfect"), 100.0f / 15, 1e-3);
}

TEST_F(MedalsTest, ALevelWithNothingToScoreEarnsTheFullMedal) {
    play(20, 0, 0);
    game()->levelScore = 0;
    game()->awardMedals();
    EXPECT_EQ(game()->levelMedals[19], 3);
}

TEST_F(MedalsTest, TimeAttackAwardsTimeMedalsAndSubmitsTheLeaderboard) {
    FakeLevel* level = play(1, 1);
    game()->levelTimeMedals[10] = 3;
    game()->levelTimeMedals[11] = 3;
    game()->levelTimeMedals[40] = 1;
    game()->levelTime = 16.0f;
    game()->awardMedals();
    EXPECT_EQ(game()->levelTimeMedals[0], 3);
    EXPECT_EQ(game()->levelMedals[0], 0);
    ASSERT_EQ(kit->scores.size(), 1u);
    EXPECT_EQ(kit->scores.back(), 100);  // three 3s and one 1
    EXPECT_EQ(kit->lastCategory, "Krullex4Free_TimeAttack");
    EXPECT_NEAR(lastPercent("Krullex4Free_Episode1Champion"), 300.0f / 15, 1e-3);  // levels 1, 11, 12
    EXPECT_TRUE(level->events.empty());  // a first time medal shows no banner

    game()->levelTimeMedals[0] = 1;
    game()->levelTime = 20.0f;
    game()->awardMedals();
    EXPECT_EQ(game()->levelTimeMedals[0], 2);
    EXPECT_EQ(level->events, std::vector<std::string>{"banner TIME_IMPROVED"});
}

TEST_F(MedalsTest, CounterAchievementsCompleteWithAPopupOnlyOnce) {
    FakeLevel* level = play(7);
    game()->totalStars = 249;
    EXPECT_TRUE(game()->reportAchievement(53, false));
    EXPECT_NEAR(lastPercent("Krullex4Free_Stargazer"), 99.6f, 1e-3);
    EXPECT_TRUE(level->events.empty());

    game()->totalStars = 250;
    game()->reportAchievement(53, false);
    EXPECT_NEAR(lastPercent("Krullex4Free_Stargazer"), 100.0f, 1e-3);
    EXPECT_EQ(level->events, std::vector<std::string>{"popup 53"});

    game()->totalStars = 300;
    game()->reportAchievement(53, false);
    EXPECT_NEAR(lastPercent("Krullex4Free_Stargazer"), 120.0f, 1e-3);  // counters may pass 100
    EXPECT_EQ(level->events.size(), 1u);
}

TEST_F(MedalsTest, PartialAchievementsCountTheirLevelFlags) {
    FakeLevel* level = play(12);
    EXPECT_TRUE(game()->reportAchievement(44, false));
    EXPECT_EQ(defaults()->getIntegerForKey("ach_44_12"), 1);
    EXPECT_NEAR(lastPercent("Krullex4Free_Inhumanstars"), 100.0f / 3, 1e-3);
    EXPECT_EQ(level->events, std::vector<std::string>{"popup 44"});

    game()->setAchievementFlag(44, 6);
    play(25);
    game()->reportAchievement(44, true);
    EXPECT_NEAR(lastPercent("Krullex4Free_Inhumanstars"), 100.0f, 1e-3);
    EXPECT_EQ(game()->getAchievementFlag(44, 25), 1);
}

TEST_F(MedalsTest, ReportsNeedAnAuthenticatedPlayerAndTimeAttackOnlyReportsChampions) {
    play(5, 1);
    EXPECT_FALSE(game()->reportAchievement(17, false));
    EXPECT_TRUE(game()->reportAchievement(17, true));
    EXPECT_TRUE(game()->reportAchievement(57, false));
    EXPECT_FALSE(game()->reportAchievement(0, false));
    EXPECT_FALSE(game()->reportAchievement(81, false));

    kit->authenticated = false;
    kit->reports.clear();
    game()->mode = 0;
    play(4);
    EXPECT_FALSE(game()->reportAchievement(43, false));
    EXPECT_EQ(game()->getAchievementFlag(43, 4), 0);
    EXPECT_TRUE(kit->reports.empty());
    // Medals are still awarded and kept.
    game()->levelScore = 700;
    game()->awardMedals();
    EXPECT_EQ(game()->levelMedals[3], 2);
}

// What happens in a level counts only once the player has given input there: a ball left alone
// was seen lost on spikes again and again (80, 75), rolled into a kill (50, 51), a star or a
// place that earns one (13, 64, 66), a death count (12). The progress achievements count medals
// already won and are not held back.
TEST_F(MedalsTest, AchievementsOfLevelPlayWaitForThePlayersInput) {
    const struct {
        int number;
        bool needsPlay;
    } table[] = {{80, true},  {75, true},  {73, true}, {50, true}, {51, true}, {53, true},
                 {13, true},  {64, true},  {66, true}, {12, true}, {44, true}, {14, false},
                 {60, false}, {72, false}, {9, false}, {70, false}};
    for (const auto& row : table) EXPECT_EQ(achievementNeedsPlay(row.number), row.needsPlay) << row.number;
    for (int k = 1; k <= kAchievementCount; ++k) {
        SCOPED_TRACE("achievement " + std::to_string(k));
        const AchievementKind kind = achievementKind(k);
        const bool progress = kind == AchievementKind::VolumePerfect ||
                              kind == AchievementKind::VolumeChampion || kind == AchievementKind::Bosses ||
                              kind == AchievementKind::BossVolume4;
        EXPECT_EQ(achievementNeedsPlay(k), !progress);
        // Champions report only in time attack; the rest in normal mode.
        play(44, kind == AchievementKind::VolumeChampion ? 1 : 0);
        game()->totalStars = 1000;
        game()->totalEnemies = 1000;
        kit->reports.clear();
        game()->playedInput = false;
        EXPECT_EQ(game()->reportAchievement(k, false), progress);
        EXPECT_EQ(kit->reports.empty(), !progress);
        // Quiet reports (progress checks, a loaded game) are not level play.
        EXPECT_TRUE(game()->reportAchievement(k, true));
        game()->playedInput = true;
        kit->reports.clear();
        EXPECT_TRUE(game()->reportAchievement(k, false));
        EXPECT_FALSE(kit->reports.empty());
    }
    // A level started anew waits for input again.
    game()->resetLevelCounters();
    EXPECT_FALSE(game()->playedInput);
}

TEST_F(MedalsTest, OneShotsPopUpUntilCompleteAndBossesUnlockTheirBall) {
    FakeLevel* level = play(2);
    game()->reportAchievement(1, false);
    game()->reportAchievement(1, false);
    EXPECT_EQ(level->events, std::vector<std::string>{"popup 1"});

    // Winning the three bosses of volumes 1-3 completes achievement 9 and its ball.
    game()->levelMedals[14] = 1;
    game()->levelMedals[29] = 2;
    game()->reportAchievement(9, false);
    EXPECT_NEAR(lastPercent("Krullex4Free_Bossloss"), 200.0f / 3, 1e-3);
    EXPECT_FALSE(defaults()->getBoolForKey("kx4black"));
    game()->levelMedals[44] = 1;
    game()->reportAchievement(9, false);
    EXPECT_TRUE(defaults()->getBoolForKey("kx4black"));
    EXPECT_EQ(std::count(level->events.begin(), level->events.end(), "popup 9"), 2);

    // A ball unlocked loudly shows the banner once.
    kit->known["Krullex4Free_Episode1Perfect"] = 100;
    game()->unlockBall(14, false);
    game()->unlockBall(14, false);
    EXPECT_EQ(std::count(level->events.begin(), level->events.end(), "banner NEW_BALL_LABEL"), 1);
    game()->unlockBall(12, false);  // no ball for this one
}

TEST_F(MedalsTest, UpdateBallsSetsTheSkinsOfCompletedAchievements) {
    kit->known["Krullex4Free_Farsideofthemoon"] = 100;  // 13
    kit->known["Krullex4Free_Episode3Perfect"] = 99;    // 16, not yet
    game()->updateBalls();
    EXPECT_TRUE(defaults()->getBoolForKey("kx4cover"));
    EXPECT_FALSE(defaults()->getBoolForKey("kx4berry"));
    EXPECT_TRUE(game()->isAchievementComplete(13));
    EXPECT_FALSE(game()->isAchievementComplete(16));
}

TEST_F(MedalsTest, CheckProgressReportsTheGroupsQuietlyAndTheLeaderboard) {
    game()->levelTimeMedals.fill(3);
    game()->checkProgressAchievements(false);
    ASSERT_EQ(kit->reports.size(), 12u);
    EXPECT_EQ(kit->reports.front().id, "Krullex4Free_Bossloss");
    EXPECT_EQ(kit->reports.back().id, "Krullex4Free_Episode5Champion");
    EXPECT_NEAR(kit->reports.back().percent, 100.0f, 1e-3);
    EXPECT_EQ(kit->scores, std::vector<int64_t>{2250});
}

}  // namespace
}  // namespace kxtest
