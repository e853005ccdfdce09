/*
 * Calls the move and animation steps of the bosses and their powers, choosing each by the slot's
 * action. MoveBosses and AnimateBosses count the globals bossNum and bossPowNum down as their loop
 * variables, and step functions without arguments find their slot through them, so a step must
 * leave them unchanged. A step that leaves the room sets bossPassEnded, which stops the move pass
 * before another slot is touched. AnimateBosses adds dragon breath and chants, then lets StepFrame
 * hold or advance the frame.
 */
#include "game/bosses/GH3_BossDispatch.h"

#include "engine/core/QN_Random.h"
#include "game/bosses/GH3_Banshee.h"
#include "game/bosses/GH3_BigBird.h"
#include "game/bosses/GH3_BossPowers.h"
#include "game/bosses/GH3_Dragon.h"
#include "game/bosses/GH3_FireJets.h"
#include "game/bosses/GH3_Gargoyle.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/bosses/GH3_MorgrathArmor.h"
#include "game/bosses/GH3_SkullJaw.h"
#include "game/bosses/GH3_Tentacle.h"
#include "game/bosses/GH3_Warthog.h"
#include "game/bosses/GH3_Witch.h"
#include "game/bosses/GH3_Wizard.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_RectOverlap.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

// Cleared at the start of MoveBosses and set by a step such as the banshee's when it changes the
// level.
uint8_t bossPassEnded = 0;

namespace {

constexpr int16_t kFireJet = -3;
// Must equal the action ResetBigBird stores; otherwise a waiting bird would fall to the default
// case and stay still for good.
constexpr int16_t kBirdWaiting = -2;
constexpr int16_t kGargoyleWaiting = -1;
constexpr uint8_t kWizard = 12;
constexpr uint8_t kWitch = 13;
constexpr short kChantBand = 20;
constexpr int kFlamesPerBreath = 4;
constexpr int kGargoyleLastFlame = 4;
constexpr int16_t kBurntCountdown = 50;
constexpr int16_t kBurnWait = 10;

// Runs each animation tick the mouth is fully open. Smoke joins the four flames when the hold is
// down to 10 ticks, 32 to 103 pixels ahead for a random number that is not negative.
void Breathe(const Boss& dragon) {
    const short cx = CentreH(dragon.rect);
    const short cy = CentreV(dragon.rect);
    for (int n = 0; n < kFlamesPerBreath; ++n) {
        DoDragonFire(short(cx + 24 * dragon.facing), short(cy + 12), dragon.facing, 0);
        if (dragon.animCount <= 10)
            DoSmokeCloud(short(cx + short(SubRandom() % 72 + 32) * dragon.facing), short(cy + 16));
    }
}

// The hero must stand or run, with his whole width within 20 pixels of the zone's centre: for a
// centre of 200, left above 180 and right below 220. The wizard also accepts any overlap with
// homeRect.
void ChantTest(const Boss& caster) {
    if (HERO.action != standFRAME && HERO.action != runFRAME)
        return;
    const Rect& hero = HERO.rect;
    const short c = CentreH(caster.zoneRect);
    const bool inBand = Overlaps(hero, caster.zoneRect) && hero.left > c - kChantBand &&
                        hero.right < c + kChantBand;
    const bool atHome = caster.kind == kWizard && Overlaps(hero, caster.homeRect);
    if (!inBand && !atHome)
        return;
    // AnimateBosses passes in just these two kinds, so the other one is the witch.
    if (caster.kind == kWizard)
        WizardChant();
    else
        WitchChant();
}

// The mouth closes one frame per step about the same centre below the same
// top; the open mouth, once its hold is over, starts the recoil.
void DragonMouth(Boss& dragon) {
    if (dragon.animDir == -1 && dragon.frameIndex > 0) {
        const short cx = CentreH(dragon.rect);
        --dragon.frameIndex;
        const short w = placement::FrameWidth(dragon);
        dragon.rect.left = short(cx - w / 2);
        dragon.rect.right = short(dragon.rect.left + w);
        dragon.rect.bottom = short(dragon.rect.top + placement::FrameHeight(dragon));
    } else if (dragon.animDir == 1 && dragon.frameIndex == 2) {
        // The turn keeps frame 2 for this call. No new hold is set, so the next two calls close
        // the mouth to 1 and then 0.
        dragon.animDir = -1;
        dragon.hSpeed = -2 * dragon.facing;
        dragon.stepH = int8_t(-12 * dragon.facing);
        dragon.timer = 4;
    }
}

// Goes through three stages over many calls: the frames up to the last, a wait counted in
// flameCount, then a fade of the tint that ends in a reset.
void GargoyleFlames(Boss& g) {
    if (g.frameIndex < kGargoyleLastFlame) {
        ++g.frameIndex;
        effects::RefitCentred(g);
        // A hold of 1 makes each earlier frame last two ticks. The last one sets no hold, so the
        // wait is counted every tick.
        if (g.frameIndex < kGargoyleLastFlame)
            g.animCount = 1;
        else
            g.timer = kBurntCountdown;
        return;
    }
    if (g.flameCount < kBurnWait) {
        ++g.flameCount;
        return;
    }
    // The fade waits for as long as the fire animation answers true.
    if (AnimateSprite_Fire(&g, 0))
        return;
    int16_t alpha = effects::Alpha(g.tint);
    // Takes 2 off per call without going below 0: 32 needs 16 calls, and 1 goes straight to 0.
    if (alpha != 0)
        alpha = int16_t(alpha > 2 ? alpha - 2 : 0);
    g.tint.a = uint16_t(alpha);
    if (alpha == 0) {
        // A timer2 of -1 has to outlive the reset, so it is saved before and put back after.
        const int16_t respawn = g.timer2;
        ResetGargoyle(&g);
        if (respawn == -1)
            g.timer2 = -1;
    }
}

// Steps 0, 1, 2 and then keeps the last frame. Reaching frame 2 also moves the bird 8 pixels the
// way it faces, once, since the test above stops further calls.
void BirdFalls(Boss& bird) {
    if (bird.frameIndex >= 2)
        return;
    ++bird.frameIndex;
    effects::RefitCentred(bird);
    if (bird.frameIndex == 2)
        OffsetSprite_GH(bird, short(8 * bird.facing), 0);
    bird.animCount = 1;
}

void StepFrame(Boss& boss) {
    // animCount is the number of ticks to wait: with 1, this tick counts down and the next one
    // acts. At 0 the step runs every tick until it sets a new hold.
    if (boss.animCount != 0) {
        --boss.animCount;
        return;
    }
    switch (boss.action) {
    case splashFRAME:
        AnimateSprite_Splash(&boss);
        break;
    case dragonFRAME:
        DragonMouth(boss);
        break;
    case gargflameFRAME:
        GargoyleFlames(boss);
        break;
    case bbirddeadFRAME:
        BirdFalls(boss);
        break;
    case witchstirFRAME:
    case witchcastFRAME:
    case witchspoonFRAME:
        AnimateWitch();
        break;
    case wizchantFRAME:
    case wizreadFRAME:
    case wizpageFRAME:
    case wizcastFRAME:
        AnimateWizard();
        break;
    default:
        break;
    }
}

// One slot's move; false when the pass ends here.
bool MoveBoss(Boss& boss) {
    // The negative actions are waiting states without a frame set. The banshee has none: it waits
    // under its own frame set and tells the phases apart by mode.
    switch (boss.action) {
    case kFireJet:
        MoveFireJet();
        break;
    case kBirdWaiting:
        BigBirdWaiting();
        break;
    case kGargoyleWaiting:
    case gargflapFRAME:
    case gargflameFRAME:
        MoveGargoyle();
        break;
    case dragonFRAME:
    case dragsleepFRAME:
        MoveDragon();
        break;
    case bigbirdFRAME:
    case bbirddeadFRAME:
        MoveBigBird();
        break;
    case bansheeFRAME:
        MoveBanshee();
        break;
    case hogrunFRAME:
        MoveWarthog();
        break;
    case skulljawFRAME:
        MoveSkullJaw();
        break;
    case tentacleFRAME:
        MoveTentacle();
        break;
    case witchcastFRAME:
        WitchTeleportSpell(boss);
        break;
    default:
        break;
    }
    // Read after the step, so whichever one has changed the room ends the pass.
    return !bossPassEnded;
}

} // namespace

void MoveBosses() {
    bossPassEnded = 0;
    MoveMorgrath();
    MoveTavrin();
    // Tested before the first slot is touched, because the slots may already belong to another
    // room.
    if (bossPassEnded) { // the ending walked into its next room
        bossNum = -1;
        bossPowNum = -1;
        return;
    }
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum) {
        Boss& boss = _BOSS[bossNum];
        if (boss.on && !MoveBoss(boss)) {
            // Leaves both indexes as a finished pass would; the armor and the powers are skipped
            // for this tick.
            bossNum = -1;
            bossPowNum = -1;
            return;
        }
    }
    // Comes after the loop, so bossNum is -1 here and while the powers move: neither can reach a
    // boss through it.
    MoveMorgrathArmor();
    for (bossPowNum = kBossPows - 1; bossPowNum >= 0; --bossPowNum)
        if (_BOSSPOW[bossPowNum].on)
            MoveBossPower(_BOSSPOW[bossPowNum]);
}

void AnimateBosses() {
    AnimateMorgrath();
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum) {
        Boss& boss = _BOSS[bossNum];
        if (!boss.on)
            continue;
        // Comes before StepFrame, so the breath still sees the open mouth in the tick its hold
        // runs out.
        if (boss.action == dragonFRAME && boss.frameIndex == 2)
            Breathe(boss);
        if (boss.kind == kWizard || boss.kind == kWitch)
            ChantTest(boss);
        // The tentacle counts its own delay: its collision rectangle and
        // flash follow every tick.
        if (boss.action == tentacleFRAME)
            AnimateTentacle();
        else
            StepFrame(boss);
    }
    for (bossPowNum = kBossPows - 1; bossPowNum >= 0; --bossPowNum)
        if (_BOSSPOW[bossPowNum].on)
            AnimateBossPower(_BOSSPOW[bossPowNum]);
}
