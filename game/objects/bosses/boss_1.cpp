#include "game/objects/bosses/boss_1.h"

#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/objects/player.h"
#include "game/objects/roll_box.h"
#include "game/objects/taran_box.h"
#include "physics/body.h"

namespace {

const BossProfile kBoss1 = {1,      700,          2100, 5.5f,  3.5f,  17.9f,
                            2.0f,   10.75f,       5.0f, 16.0f, 9.55f, kChargingBossMoods,
                            286.0f, "boss_damage"};

// A fight rebuilt at a check-point gives the ball room that play from the start does not need:
// a ball coming back there has its full health but none of the fight's rhythm. Before the first
// box the boss waits this much longer than in play, so the player can get moving;
constexpr float kRestartBoxWait = 2.0f;
// before the first chase it holds back this long;
constexpr float kRestartChasePause = 3.0f;
// every chase is this short, so it tires before it has crossed the room after a ball that ran
// from it (in play the chase lasts 5 s);
constexpr float kRestartChaseTime = 2.5f;
// and after a blow it stands calm this long (0.75 s in play), so the ball that bounced off it
// comes down and rolls away before the next chase: holding one way is dodge enough.
constexpr float kRestartCalm = 1.5f;
// Its boxes come in on the side away from it there, so the ball that waits at that wall meets
// them and not the boss. The lone first box comes in this much nearer the middle than its entry,
// not on top of the ball waiting at the wall, and so does one box of each pair, so that the two
// are not built inside each other.
constexpr float kRestartPairGap = 160.0f;

}  // namespace

Boss1::Boss1(Level* level) : BossBox(level, kBoss1) {}

void Boss1::startAt(int c) {
    // Rebuilt at a check-point it stands still, as it does when it enters either phase in play:
    // the level file's direction would send it charging through its box release, which has no
    // turn at the walls, and it would stay pressed against a wall, angry, over its own boxes.
    if (c >= 1) {
        direction = 0;
        maxChaseTime = kRestartChaseTime;
    }
    if (c == 1) {
        state = kBossCallHelp;
        restartWait_ = kRestartBoxWait;
    }
    if (c == 2) {
        state = kBossChase;
        timer = kRestartChasePause;
    }
}

void Boss1::showReady() {
    // Rebuilt at a check-point it stays calm through its box waves, so the ball fights the boxes
    // and not the boxes and the boss at once; only a ball that leaves the boxes for the boss's
    // own half of the room while they are out meets its anger (an idle ball the boxes push there
    // is still lost).
    if (rebuiltAt > 0 && state == kBossCallHelp) {
        Player* target = ball();
        const bool bossLeft = x() < screenWidth() / 2;
        const bool onBossSide =
            target && target->node && (target->node->getPosition().x < screenWidth() / 2) == bossLeft;
        const BossMood want = boxesOut() && onBossSide ? kMoodAngry : kMoodCalm;
        if (mood != want) {
            mood = want;
            showMood(want == kMoodAngry ? "angry" : "static");
        }
        return;
    }
    BossBox::showReady();
}

void Boss1::sendAway(Enemy* box, float inward) {
    if (rebuiltAt == 0 || !box || !box->body || !box->node) return;
    const float w = screenWidth();
    const bool bossLeft = x() < w / 2;
    float at = box->node->getPosition().x;
    if ((at < w / 2) == bossLeft) {
        at = w - at;
        const float minX = box->patrolMinX;
        box->patrolMinX = w - box->patrolMaxX;
        box->patrolMaxX = w - minX;
        box->direction = -box->direction;
        // A ram box goes back to its home stretch after every charge.
        if (auto* ram = dynamic_cast<TaranBox*>(box)) {
            ram->homeMinX = box->patrolMinX;
            ram->homeMaxX = box->patrolMaxX;
        }
    }
    at += bossLeft ? -inward : inward;
    box->body->SetTransform(rbVec2(at / kPointsPerMetre, box->body->GetPosition().y), box->body->GetAngle());
    box->node->setPosition(gx::GxPoint(at, box->node->getPosition().y));
}

bool Boss1::boxesOut() const {
    return !gone(rollBox1) || !gone(rollBox2) || !gone(taranBox1) || !gone(taranBox2);
}

void Boss1::hurtByEnemy() {
    if (glancing_) {
        BossBox::hurtByEnemy();
        return;
    }
    BossBox::hurtByEnemy();
    if (rebuiltAt > 0 && state == kBossChase) timer = kRestartCalm;
}

// The chase sets check-point 2.
int Boss1::checkPointOfState(BossState newState) const {
    return newState == kBossChase ? 2 : BossBox::checkPointOfState(newState);
}

void Boss1::runStates(float dt) {
    chargeTurning();
    if (state == kBossCallHelp) releaseBoxes();
    if (state == kBossChase) chase(dt);
    if (state == kBossCharge && health == 30 && timer <= 0) enterCallHelp();
}

bool Boss1::runBack() {
    // Rebuilt at a check-point it gathers itself where it stands: a run to the far side would
    // take it to the wall where the ball fought its boxes, and send the next wave to the wall the
    // ball has just left.
    if (rebuiltAt > 0) return true;
    if (direction == 0) {
        faceCentre();
        showMood("angry");
    }
    return isBeyondPatrol();
}

void Boss1::standStill() {
    direction = 0;
    timer = 1.0f;
    showMood("static");
}

void Boss1::releaseBoxes() {
    auto roll = [this](const char* entry) { return dynamic_cast<RollBox*>(level->createRollBox(entry)); };
    auto taran = [this](const char* entry) { return dynamic_cast<TaranBox*>(level->createTaranBox(entry)); };
    if (step == 0) {
        timer = 1.0f + restartWait_;
        restartWait_ = 0.0f;
        step = 1;
    }
    if (step == 1 && timer <= 0) {
        jump();
        showMood("static");
        step = 2;
    }
    if (step == 2 && landed) {
        step = 3;
        // In play the box comes in on the boss's own half of the screen.
        rollBox1 = roll(x() < screenWidth() / 2 ? "rollBox2" : "rollBox1");
        sendAway(rollBox1, kRestartPairGap);
    }
    if (step == 3 && gone(rollBox1) && runBack()) step = 4;
    if (step == 4) {
        standStill();
        step = 5;
    }
    if (step == 5 && timer <= 0) {
        jump();
        step = 6;
    }
    if (step == 6 && landed) {
        step = 7;
        rollBox1 = roll("rollBox1");
        rollBox2 = roll("rollBox2");
        const bool bossLeft = x() < screenWidth() / 2;
        sendAway(rollBox1, bossLeft ? 0.0f : kRestartPairGap);
        sendAway(rollBox2, bossLeft ? kRestartPairGap : 0.0f);
    }
    if (step == 7 && gone(rollBox1) && gone(rollBox2) && runBack()) step = 8;
    if (step == 8) {
        standStill();
        step = 9;
    }
    if (step == 9 && timer <= 0) {
        jump();
        step = 10;
    }
    if (step == 10 && landed) {
        step = 11;
        taranBox1 = taran("taranBox1");
        taranBox2 = taran("taranBox2");
        const bool bossLeft = x() < screenWidth() / 2;
        sendAway(taranBox1, bossLeft ? 0.0f : kRestartPairGap);
        sendAway(taranBox2, bossLeft ? kRestartPairGap : 0.0f);
    }
    if (step == 11 && gone(taranBox1) && gone(taranBox2)) {
        timer = rebuiltAt > 0 ? kRestartChasePause : 1.0f;
        showMood("angry");
        setState(kBossChase);
    }
}
