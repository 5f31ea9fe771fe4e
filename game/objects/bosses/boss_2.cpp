#include "game/objects/bosses/boss_2.h"

#include <algorithm>

#include "game/level/level.h"
#include "game/objects/blade.h"
#include "game/objects/ninja_box.h"
#include "game/objects/player.h"
#include "physics/body.h"

namespace {

const BossProfile kBoss2 = {2,      600,          1800, 5.5f,  3.5f, 17.9f,
                            2.4f,   12.9f,        5.0f, 16.0f, 9.0f, kChargingBossMoods,
                            286.0f, "boss_damage"};

// A ball restarted at the ninja phase stands where the first ninja box drops: the boss waits this
// much longer than it does in play before it calls it, so the player has time to get moving and
// an idle ball outlives its first ten seconds there with room to spare.
constexpr float kNinjaRestartWait = 5.5f;

// Restarted there it calls one ninja box, not three. A ninja box never stops jumping, so each is
// a scramble that a steady hand wins only now and then; a player sent back to the first of three
// would have to win it three times running before the charge, which still wants all its blows.
constexpr int kNinjaCallsAfterRestart = 1;

// Rebuilt at a check-point, a ball that bumps the boss's side while it rests at a turn of its
// charge wakes it: this long (seconds) and it charges again. Its rest is a chance for a ball that
// comes down on it, and a ball rocked to and fro with jump held bumps it far more often than it
// lands on it.
constexpr float kBumpedRest = 0.25f;

// Rebuilt at a check-point, its rests at the turns of its charge last from kTurnRestMin to
// kTurnRestMin + kTurnRestSpread seconds, a round of kTurnRests lengths drawn from the level's
// seeded random source as the fight is built (so they do not hang on how often the ball jumped,
// which draws from it too). A rest of one fixed length lets a ball rocked blindly at a fitting pace
// stay in step with the charge and come down on it at turn after turn; a player who watches it
// lands on it whatever the rest lasts.
constexpr float kTurnRestMin = 1.4f;
constexpr float kTurnRestSpread = 1.4f;
constexpr int kTurnRestSteps = 15;

// Rebuilt at a check-point, only a ball that took off after standing on the floor this long
// (seconds) deals a blow when it comes down on the boss: one bounced without a pause with jump held
// falls on it by chance, one that waits for the rest and jumps has watched for its moment.
constexpr float kSettledTakeOff = 0.3f;

}  // namespace

Boss2::Boss2(Level* level) : BossBox(level, kBoss2) {}

void Boss2::startAt(int c) {
    if (c == 1) {
        state = kBossCallHelp;
        restartWait_ = kNinjaRestartWait;
        ninjaCalls_ = kNinjaCallsAfterRestart;
    }
    if (c == 2) enterCharge();
}

void Boss2::hurtByEnemy() {
    if (rebuiltAt > 0 && mood == kMoodTired && !settledTakeOff_) glancing_ = true;
    const bool bump = glancing_;
    BossBox::hurtByEnemy();
    if (bump && mood == kMoodTired) timer = std::min(timer, kBumpedRest);
}

void Boss2::turnAround() {
    const bool resting = mood == kMoodTired;
    BossBox::turnAround();
    if (resting || rebuiltAt == 0 || state != kBossCharge) return;
    timer = turnRests_[turns_++ % kTurnRests];
}

// Its charge comes last and sets check-point 2.
int Boss2::checkPointOfState(BossState newState) const {
    return newState == kBossCharge ? 2 : BossBox::checkPointOfState(newState);
}

void Boss2::buildParts(int checkPoint) {
    if (checkPoint > 0) {
        for (float& rest : turnRests_) {
            const int draw = level->random().next() % kTurnRestSteps;
            rest = kTurnRestMin +
                   kTurnRestSpread * static_cast<float>(draw) / static_cast<float>(kTurnRestSteps - 1);
        }
    }
    blade1 = dynamic_cast<Blade*>(level->makeObject("Blade", "blade1", nullptr, 0.0f));
    blade2 = dynamic_cast<Blade*>(level->makeObject("Blade", "blade2", nullptr, 0.0f));
    blade1Carrier = level->findBody("body_6");
    blade2Carrier = level->findBody("body_8");
    // The saws take their joints from the joint list, so the joints come after the saws.
    level->createJoints();
}

void Boss2::runStates(float dt) {
    if (const Player* target = ball()) {
        if (target->onGround > 0) {
            ballSettled_ += dt;
            settledTakeOff_ = ballSettled_ >= kSettledTakeOff;
        } else {
            ballSettled_ = 0.0f;
        }
    }
    // It charges in jumps.
    if (state == kBossCharge) jumpPressed = true;
    chargeTurning();
    if (state == kBossCallHelp) callNinjas();
    if (state == kBossSaws) sendSaws();
}

bool Boss2::chargeBack() {
    if (direction == 0) {
        faceCentre();
        showMood("angry");
    }
    jumpPressed = true;
    return (moveRight && x() > patrolMaxX) || (moveLeft && x() < patrolMinX);
}

void Boss2::callNinjas() {
    if (step == 0) {
        direction = 0;
        timer = 1.0f + restartWait_;
        restartWait_ = 0.0f;
        showMood("static");
        step = 1;
    }
    if (step == 1 && timer <= 0) {
        jump();
        showMood("static");
        step = 2;
    }
    if (step == 2 && landed) {
        ninjaCount += 1;
        ninjaBox = dynamic_cast<NinjaBox*>(level->createNinjaBox("ninjaBox1"));
        // It drops onto the ball from above the screen.
        Player* target = level->player;
        float targetX = x() / kPointsPerMetre;
        if (target && target->body) {
            targetX = target->body->GetPosition().x;
        } else if (target && target->node) {
            targetX = target->node->getPosition().x / kPointsPerMetre;
        }
        if (ninjaBox && ninjaBox->body) {
            ninjaBox->body->SetTransform(rbVec2(targetX, (screenHeight() + 48) / kPointsPerMetre), 0);
        }
        step = 3;
    }
    if (step == 3 && gone(ninjaBox) && chargeBack()) step = ninjaCount < ninjaCalls_ ? 0 : 4;
    if (step == 4) {
        timer = 1.0f;
        showMood("angry");
        enterCharge();
    }
}

float Boss2::sawX(const Blade* saw) const {
    return saw && saw->node ? saw->node->getPosition().x : 0.0f;
}

void Boss2::launch(Blade* saw, rbBody* carrier, bool fromRight) {
    if (!saw || !saw->body) return;
    const float W = screenWidth();
    const float y = saw->body->GetPosition().y;
    if (fromRight) {
        saw->body->SetTransform(rbVec2((W + 120) / kPointsPerMetre, y), saw->body->GetAngle());
        saw->trackMinX = x() + 160;
        saw->trackMaxX = W + 800;
        saw->direction = -1;
    } else {
        saw->body->SetTransform(rbVec2(-2.5f, y), saw->body->GetAngle());
        saw->trackMinX = -800;
        saw->trackMaxX = x() - 160;
        saw->direction = 1;
    }
    if (carrier) carrier->SetTransform(saw->body->GetPosition(), 0);
    sentToward(saw) = fromRight ? -1 : 1;
}

int Boss2::halfOf(const Blade* saw) {
    if (const int half = sentToward(saw)) return half;
    const float middle = screenWidth() / 2;
    return x() > middle ? 1 : x() < middle ? -1 : 0;
}

bool Boss2::hasGone(Blade* saw) {
    if (!saw) return true;
    const float W = screenWidth();
    const float sx = sawX(saw);
    // On the middle line, before its first launch, a saw goes off neither edge.
    const int half = halfOf(saw);
    const bool away =
        (half > 0 && sx < -120 && saw->direction < 0) || (half < 0 && sx > W + 120 && saw->direction > 0);
    if (away) saw->direction = 0;
    return away;
}

void Boss2::sendSaws() {
    const float W = screenWidth();
    if (step == 0) {
        showMood("static");
        jump();
        step = 1;
    }
    if (step == 1 && landed) {
        rest(3.0f);
        launch(blade1, blade1Carrier, x() <= W / 2);
        step = 2;
    }
    if (step == 2 && hasGone(blade1)) step = 3;
    if (step == 3 && chargeBack()) step = 4;
    if (step == 4) {
        direction = 0;
        timer = 1.0f;
        showMood("static");
        if (health == 30) {
            enterCallHelp();
            return;
        }
        step = 5;
    }
    if (step == 5 && timer <= 0) {
        jump();
        step = 6;
    }
    if (step == 6 && landed) {
        rest(3.0f);
        launch(blade1, blade1Carrier, x() <= W / 2);
        if (blade1) Level::syncNodeWithBody(blade1->node, blade1->body);
        step = 7;
    }
    if (step == 7) {
        // The second saw follows once the first has crossed the middle, or has turned back
        // short of it: a boss resting far from its wall turns the first saw before the middle,
        // and waiting for the crossing would stall the fight for good.
        const int away = blade1 ? blade1->direction : 0;
        if (x() > W / 2 && (sawX(blade1) > W / 2 || away < 0)) {
            launch(blade2, blade2Carrier, false);
            step = 8;
        } else if (x() < W / 2 && (sawX(blade1) < W / 2 || away > 0)) {
            launch(blade2, blade2Carrier, true);
            step = 8;
        }
        if (blade2 && blade2->body) {
            if (blade2Carrier) blade2Carrier->SetTransform(blade2->body->GetPosition(), 0);
            Level::syncNodeWithBody(blade2->node, blade2->body);
        }
    }
    if (step == 8) {
        hasGone(blade1);
        if (hasGone(blade2)) step = 3;
    }
    // The saws turn 256 points before their near track end, so they never reach the boss (on
    // the half each was sent toward).
    for (Blade* saw : {blade1, blade2}) {
        if (!saw) continue;
        if (halfOf(saw) <= 0) {  // the middle line counts as the left half
            saw->trackMinX = x() + 160;
        } else {
            saw->trackMaxX = x() - 160;
        }
    }
}
