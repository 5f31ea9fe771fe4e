// The rules of each volume (volume_N.cpp), which a level with exceptions derives its own from
// (in its level_NN.cpp, handed out through its volume's header).
#pragma once

#include "game/level/level_rules.h"

// What every volume shares: the achievements a won level earns.
class VolumeRules : public LevelRules {
public:
    void levelWon(Level& level, const WinTally& tally) const override;
};

class Volume1Rules : public VolumeRules {
public:
    float waterWaveScale(int n, const std::string& water) const override;
};

// Volume 2: caves cut by water, bushes and grass; joints go to their objects.
class Volume2Rules : public VolumeRules {
public:
    // `landOffset` lifts the cave strips and the grass (points); `caveStrips` is their count.
    explicit Volume2Rules(float landOffset = 0.0f, int caveStrips = 6)
        : landOffset_(landOffset), caveStrips_(caveStrips) {}

    const char* secondVolumeAtlas() const override { return "Volume_02a"; }
    void frameRead(Level& level) const override;
    bool scalesToContent(const std::string& frameName) const override;
    bool objectsTakeJoints() const override { return true; }
    void createScenery(Level& level) const override;
    void jointsRead(Level& level) const override;
    float waterCutsCave(float /*flowSpeed*/) const override { return 1.0f; }
    float waterWaveScale(int n, const std::string& water) const override;
    void aimCamera(Level& level, CameraAim& aim) const override;
    BackdropLayout backdropLayout() const override { return {1.8282f, 1.488f, false, true}; }

private:
    float landOffset_;
    int caveStrips_;
};

// Volume 3: chains, plank and sphere bodies; the boss can be crushed.
class Volume3Rules : public VolumeRules {
public:
    bool crushesInBossRoom() const override { return true; }
    int crushDeathAchievement() const override { return 37; }
    bool chainsNumberedBodies() const override { return true; }
    void bodyMade(rbBody* body, const std::string& frameName) const override;
    bool objectsTakeJoints() const override { return true; }
    BackdropLayout backdropLayout() const override { return {1.5f, 2.3297f, false, false}; }
};

// Volume 4: lower gravity and slower time, teleports at both ends, check-point boxes, gravity
// pads and a camera that leads the ball.
class Volume4Rules : public VolumeRules {
public:
    // The level is left through the finish teleport, and restarts leave the walls where they are.
    LevelFrameRules frameRules(bool bossLevel) const override { return {!bossLevel, false, false}; }
    float gravity() const override { return 13.0f; }
    float timeScale() const override { return 0.9375f; }
    bool hasOwnAtlas() const override { return false; }
    bool startsFromTeleport(const Level& level) const override;
    bool bossRoomEndsAtScreen() const override { return false; }
    bool progressRunsLeftToRight() const override { return false; }
    bool keepsPassedFlags() const override { return true; }
    bool closesOutlines() const override { return false; }
    bool objectsTakeJoints() const override { return true; }
    void createScenery(Level& level) const override;
    bool winsThroughTeleport() const override { return true; }
    void aimCamera(Level& level, CameraAim& aim) const override;
    bool jumpsAgainstGravity() const override { return true; }
    bool enemiesSeeOnScreenOnly() const override { return true; }
    BackdropLayout backdropLayout() const override { return {1.5f, 0.0f, true, false}; }

protected:
    // The ball in the middle of the screen, and the view at its height.
    virtual bool cameraCentred() const { return false; }
    virtual bool cameraFollowsHeight() const { return true; }
    // How far below the view's top the ball may climb (screen heights) when it climbs past it.
    virtual float cameraTopMargin() const { return 0.1f; }
};

// Volume 5: caves drawn from a mask, scales from the file, a spinning start, emitters.
class Volume5Rules : public VolumeRules {
public:
    // A cave is one screen wide or climbs; restarts leave the walls where they are.
    LevelFrameRules frameRules(bool bossLevel) const override { return {false, false, !bossLevel}; }
    bool hasOwnAtlas() const override { return false; }
    bool bossRoomEndsAtScreen() const override { return false; }
    bool progressRunsLeftToRight() const override { return false; }
    bool spritesScaleFromFile() const override { return true; }
    bool placesBodyNodes() const override { return true; }
    void createScenery(Level& level) const override;
    void playing(Level& level, float dt) const override;
    void aimCamera(Level& level, CameraAim& aim) const override;
    bool hasBackdrop() const override { return false; }
    bool shakesLevel() const override { return true; }
    bool jumpsAgainstGravity() const override { return true; }
    bool pitFallTurnsGravity() const override { return true; }
    bool enemiesSeeOnScreenOnly() const override { return true; }
    bool starsOverBall() const override { return true; }
    float platformStartPause() const override { return 0.0f; }
    bool showsBossHearts(const Level& level) const override;
    bool bossHeartFramesGo() const override { return true; }

protected:
    // The ball's spin as it starts the level from the beginning (radians per second).
    virtual float startSpin() const { return -5.0f; }
    // The ball in the middle of the screen at the view's height.
    static void centreOnBall(CameraAim& aim);
    // A ball that climbs past the view's top tenth takes the view up with it.
    static void keepBallBelowTop(CameraAim& aim);
};

// A volume-5 cave that winds every way: the view keeps the ball in its middle.
class Volume5CentredRules : public Volume5Rules {
public:
    void aimCamera(Level& level, CameraAim& aim) const override {
        Volume5Rules::aimCamera(level, aim);
        centreOnBall(aim);
    }
};

// A volume-5 cave climbed upward: the view goes up with the ball.
class Volume5ClimbRules : public Volume5Rules {
public:
    void aimCamera(Level& level, CameraAim& aim) const override {
        Volume5Rules::aimCamera(level, aim);
        keepBallBelowTop(aim);
    }
};
