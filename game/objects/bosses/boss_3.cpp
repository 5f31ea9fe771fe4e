#include "game/objects/bosses/boss_3.h"

#include <cmath>
#include <string>

#include "game/level/level.h"
#include "game/objects/bomb_box.h"
#include "game/objects/hammer.h"
#include "game/objects/player.h"
#include "physics/body.h"

namespace {

const char* const kBoss3Moods[5] = {"1-6, 5-1", "1-10", "1-12", "10-19, 18-10", "1-11, 10-2"};
// It has no air control of its own; it steers in the air like boss 1.
const BossProfile kBoss3 = {3,      0,    1200,  5.5f, 3.5f,        17.9f,  2.0f,
                            10.75f, 5.0f, 16.0f, 9.0f, kBoss3Moods, 286.0f, "boss_damage"};

// A ball restarted at the bomb run stands where the bombs come in: the boss waits off screen a
// while, so the player has time to cross the hall before the first bomb, and an idle ball
// outlives its first ten seconds there with room to spare.
constexpr float kBombRunRestartWait = 8.0f;
// In a fight taken up at a check-point the bombs are a dodge a ball can learn where it was put
// back: the boss stops for them this share of the hall further in than the edge (a bomb lit where
// it comes in burns out about two thirds of the way across, so only a boss standing that far in is
// reached by a bomb the ball let pass by jumping in place), and after each hit it comes back in on
// the side it ran out of, so every bomb comes in on the ball's side of the hall.
constexpr float kRestartBombStopInset = 0.25f;
// A ball put back at the waves stands where the last wave of three falls: the first wave waits
// this much longer than in play, so an idle ball outlives its first ten seconds there with room
// to spare, and a player has time to see the hammers before they fall.
constexpr float kWavesRestartFirstWait = 3.0f;
// A ball restarted at the waves is wherever the last wave left it: before the first bomb the
// boss stays away long enough for the player to steer it to a stop where a bomb can be jumped.
constexpr float kWavesRestartBombWait = 3.0f;
// There the bombs come in already charging and lit from this far beyond the edge, on a fuse that
// burns out where the boss stands: where the ball waits does not change where they go off, and
// a ball waiting against the wall has time to jump one once the boss lands.
constexpr float kWavesRestartBombStart = -160.0f;
// The fuse is set by how far the boss stands: a charging bomb covers about this many points a
// second, and burns out this far short of the boss.
constexpr float kWavesRestartBombPace = 280.0f;
constexpr float kWavesRestartBombShort = 80.0f;

// In a fight taken up at a check-point the boss watches the ball: unless it has stood on the floor
// this long (seconds) when a bomb goes off, the boss keeps clear of the blast. A ball bounced
// without pause with jump held lets the bombs pass under it without looking; one that jumps a bomb
// on purpose is down again, and waiting, by the time the bomb reaches the boss.
constexpr float kSettledBall = 0.3f;
// There a bomb that goes off without hurting the boss makes it whole again (as rebuilt): the
// fight is won by bombs jumped one after another, as a player who has learned the dodge does, not
// by a few that got by now and then.
constexpr float kRebuiltHealth = 30.0f;

}  // namespace

Boss3::Boss3(Level* level) : BossBox(level, kBoss3) {}

void Boss3::startAt(int c) {
    placeAt(c == 0 ? screenWidth() - 160 : screenWidth() + 160, 0);
    if (c == 1) state = kBossHammerWaves;
    if (c == 2) {
        state = kBossCallHelp;
        timer = kBombRunRestartWait;
    }
}

int Boss3::checkPointOfState(BossState newState) const {
    return newState == kBossCallHelp ? 2 : BossBox::checkPointOfState(newState);
}

void Boss3::buildParts(int /*checkPoint*/) {
    for (int i = 0; i < 6; ++i) {
        const std::string entryName = "hammer" + std::to_string(i);
        hammers[i] = dynamic_cast<Hammer*>(level->makeObject("Hammer", entryName, nullptr, 0.0f));
    }
    limitBody = level->createBody("limitBody");
}

void Boss3::runStates(float dt) {
    if (limitBody && body) limitBody->SetTransform(body->GetPosition(), 0);
    dampSpinWhenStanding(3.0f);
    const Player* target = ball();
    ballSettled_ = target && target->onGround > 0 ? ballSettled_ + dt : 0.0f;
    if (state == kBossCallHelp) sendBombs();
    if (state == kBossHammerRun) runUnderHammers();
    if (state == kBossHammerWaves) dropWaves();
}

void Boss3::wrapAround(float inset) {
    const float W = screenWidth();
    const float at = x();
    if ((at > -40 + inset && at < W / 2 && direction == 1) ||
        (at < W + 40 - inset && at > W / 2 && direction == -1)) {
        direction = 0;
    }
    if (at < -160 && direction == -1) placeAt(W + 320, 0);
    if (at > W + 160 && direction == 1) placeAt(-320, 0);
}

void Boss3::sendBombs() {
    const float W = screenWidth();
    const float H = screenHeight();
    const bool restarted = rebuiltAt > 0;
    if (restarted && ((x() > W + 160 && direction == 1) || (x() < -160 && direction == -1)))
        direction = -direction;
    wrapAround(restarted ? kRestartBombStopInset * W : 0.0f);
    if (step == 0) {
        placeAt(W + 160, -3.1415927f);
        direction = -1;
        step = 1;
    }
    if (step == 1 && direction == 0) {
        mood = kMoodAngry;
        showMood("static");
        timer = 2.0f;
        step = 2;
    }
    if (step == 2 && timer <= 0) {
        jump();
        step = 3;
    }
    if (step == 3 && landed) {
        landingBoom(20);
        bombBox = dynamic_cast<BombBox*>(level->createBombBox("bomb1"));
        if (bombBox) {
            // It walks in from the side away from the boss.
            float xb = x() <= W / 2 ? W + 48 : -48;
            if (rebuiltAt == 1) xb = xb < 0 ? kWavesRestartBombStart : W - kWavesRestartBombStart;
            if (bombBox->body)
                bombBox->body->SetTransform(rbVec2(xb / kPointsPerMetre, (H - 505.6f) / kPointsPerMetre), 0);
            bombBox->direction = x() > W / 2 ? 1 : -1;
            bombBox->patrolMaxX = W - 64;
            bombBox->scoreValue = 0;
            if (rebuiltAt == 1) {
                bombBox->becomeAngry();
                bombBox->light();
                bombBox->fuseTimer = (std::fabs(x() - xb) - kWavesRestartBombShort) / kWavesRestartBombPace;
            }
        }
        step = 4;
    }
    if (step == 4 && gone(bombBox)) {
        // The bomb's node stays in the level after its body has gone.
        const float bx = bombBox && bombBox->node ? bombBox->node->getPosition().x : -1e9f;
        if (std::fabs(bx - x()) <= 192 && (rebuiltAt == 0 || ballSettled_ >= kSettledBall)) {
            mood = kMoodTired;
            level->addScore(400, true, 0);
            hurtByEnemy();
            step = 5;
        } else {
            if (rebuiltAt > 0 && health < kRebuiltHealth) {
                health = kRebuiltHealth;
                if (level->overlay()) level->overlay()->updateHealthBar(true);
            }
            step = 6;
        }
    }
    if (step == 5 && timer <= 0) step = 6;
    if (step == 6) {
        if (mood != kMoodAngry) {
            mood = kMoodAngry;
            showMood("angry");
        }
        direction = x() > W / 2 ? 1 : -1;
        step = 1;
    }
}

void Boss3::sweep(const int (&order)[5]) {
    for (int i = 0; i < 5; ++i) {
        if (Hammer* h = hammers[order[i]]) h->dropAfter(0.3f * static_cast<float>(i));
    }
}

void Boss3::runUnderHammers() {
    const float W = screenWidth();
    wrapAround();
    if ((x() < -240 || x() > W + 240) && health <= 30) {
        setState(kBossHammerWaves);
        return;
    }
    auto gather = [this] {
        if (mood != kMoodAngry) {
            mood = kMoodAngry;
            showMood("static");
        }
        jump();
    };
    if (step == 0 && timer <= 0) {
        if (health > 30) {
            gather();
            step = 1;
        } else {
            direction = 1;
        }
    }
    if (step == 1 && landed) {
        sweep({0, 1, 2, 3, 4});
        direction = 1;
        if (level->player) level->player->controlEnabled = true;
        step = 2;
    }
    if (step == 2 && direction == 0) {
        rest(3.0f);
        step = 3;
    }
    if (step == 3 && timer <= 0) {
        if (health <= 30) {
            direction = -1;
        } else {
            gather();
            step = 4;
        }
    }
    if (step == 4 && landed) {
        sweep({5, 4, 3, 2, 1});
        direction = -1;
        step = 5;
    }
    if (step == 5 && direction == 0) {
        rest(3.0f);
        step = 0;
    }
}

void Boss3::dropWaves() {
    if (step == 0) {
        direction = 0;
        timer = 1.0f + (rebuiltAt == 1 && hammerWave == 1 ? kWavesRestartFirstWait : 0.0f);
        step = 1;
    }
    if (step == 1 && timer <= 0) {
        const int w = hammerWave;
        for (int i = 0; i <= (w - 1) / 2 + 1; ++i) {
            if (Hammer* h = hammers[hammerRows[w - 1][i]]) h->drop();
        }
        timer = 4.0f;
        step = 2;
    }
    if (step == 2 && timer <= 0) {
        const int before = hammerWave++;
        if (before < 5) {
            step = 1;
        } else {
            setState(kBossCallHelp);
            if (rebuiltAt == 1) timer = kWavesRestartBombWait;
        }
    }
}
