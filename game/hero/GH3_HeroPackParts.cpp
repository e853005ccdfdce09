/*
 * Runs one tick of the worn flying pack in four steps whose order matters, since they share state
 * in CHOP and HERO. Fuel burns gas on a timer and, once the engine is dry or broken, uses up a
 * stock of sputters. A sputter starts a failure countdown (chopState) and a dip (sinkTarget),
 * which Countdown and Sink take up in the same tick. The engine stops when the last sputter's dip
 * reaches its end, and the end of the countdown then leans the hero out.
 */
#include "game/hero/GH3_HeroPackParts.h"

#include "engine/levels/QN_SpriteAlign.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_PackTumble.h"
#include "game/world/GH3_RoomSpecials.h"

namespace {

using namespace FrameId;

constexpr int kPackPart = 2;
constexpr int16_t kScreenMiddle = 320;
constexpr uint8_t kFailTicks = 50;
constexpr uint8_t kThrustTicks = 25;
constexpr uint8_t kIdleTicks = 90;
constexpr uint8_t kSputterGap = 75;
constexpr uint8_t kLastSputterGap = 8;
constexpr uint8_t kCrashCount = 20;

Part* Pack() {
    return HERO.parts.Size() > uint32_t(kPackPart) ? &HERO.parts[kPackPart] : nullptr;
}

void Loop(SndCommand2* sound) {
    loopSND[1] = sound;
    StartLoopSound(sound, heroLoopCHAN, kScreenMiddle);
}

void StopEngine() {
    StopLoopChannel(heroLoopCHAN);
    CHOP.engineOn = 0;
    if (Part* pack = Pack())
        pack->frameIndex = 0;
}

bool Dry() {
    return heroFILE.info.gas == 0 || CHOP.broken;
}

void EngineSound() {
    if (!CHOP.engineOn)
        return;
    if (!CHOP.broken && HERO.action != choplandFRAME) {
        const bool idle = !HERO.moveH && HERO.action != chopturnFRAME;
        SndCommand2* want = idle ? &chopperSND[0] : &chopperSND[1];
        // Compared with the sound Loop last recorded, so that the loop is started on a change and
        // not afresh on every tick.
        if (loopSND[1] != want)
            Loop(want);
    }
    if (Part* pack = Pack())
        pack->frameIndex = int8_t((pack->frameIndex + 1) % 4);
}

// With an unbroken engine the wait of 75 until the next sputter is longer than the countdown of
// 50, so one countdown ends before another begins. After the last sputter the wait is 8.
void Sputter() {
    Loop(&chopperSND[0]);
    CHOP.propFast = 0;
    HERO.chopState = kFailTicks;
    HERO.headPose = 3;
    HERO.moveH = HERO.moveV = 0;
    CHOP.sinkTarget = 3;
    --CHOP.sputters;
    CHOP.fuelTimer = CHOP.sputters == 0 ? kLastSputterGap : kSputterGap;
}

// The timer is reloaded with 25 in thrust or 90 when idle and rests one tick at 0, so a unit of
// gas lasts 26 or 91 ticks. A broken engine does not wait for the timer.
void Fuel() {
    // Thrust begun during an idle wait shortens it at once: 80 ticks left become 25.
    if (!CHOP.broken && heroFILE.info.gas != 0 && CHOP.propFast && CHOP.fuelTimer > kThrustTicks)
        CHOP.fuelTimer = kThrustTicks;
    if (CHOP.fuelTimer != 0 && !CHOP.broken) {
        --CHOP.fuelTimer;
        return;
    }
    const bool standing = HERO.action == choplandFRAME;
    if (Dry()) {
        if (standing && CHOP.engineOn)
            StopEngine();
    } else {
        --heroFILE.info.gas;
        DisplayGas();
        if (heroFILE.info.gas == 0)
            ChopperNoGas();
    }
    if (!CHOP.broken && (heroFILE.info.gas != 0 || (CHOP.sputters != 0 && !standing)))
        CHOP.fuelTimer = CHOP.propFast ? kThrustTicks : kIdleTicks;
    // Comes after the reload above, because Sputter puts its own wait into the same timer.
    if (Dry() && CHOP.sputters != 0 && !standing)
        Sputter();
}

void PackRect(short k, short top) {
    Part* pack = Pack();
    if (!pack)
        return;
    const short left = short(CentreH(HERO.rect) + k - 14);
    const short t = short(HERO.rect.top + top);
    pack->rect = {t, left, short(t + 8), short(left + 28)};
    pack->on = 1;
}

// The engine is dead: the hero leans out of the pack.
void LeanOut() {
    SetHeroFrameSet(chopleanFRAME, 0, HeroAnchorH::none, HeroAnchorV::none);
    HERO.animDir = 1;
    for (int8_t n : {int8_t(0), int8_t(1)}) {
        SetPartFrameSet(n, armleanFRAME, 0);
        if (uint32_t(n) < HERO.parts.Size())
            AlignPart(&HERO.parts[uint32_t(n)], 0, &HERO, 0);
    }
    PackRect(short(-2 * HERO.facing), 3);
    CHOP.tipped = 1;
}

void Countdown() {
    if (HERO.chopState == 0 || HERO.action == chopfallFRAME)
        return;
    const uint8_t count = --HERO.chopState;
    if (count == 26 || count == 2)
        HERO.headPose = 1;
    else if (count == 24)
        HERO.headPose = 4;
    const bool standing = HERO.action == choplandFRAME;
    if (count == kCrashCount && (CHOP.tipped || standing)) {
        if (standing) {
            CrashChopper(CentreH(HERO.rect), CentreV(HERO.rect));
            HERO.vSpeed = -16;
        } else {
            HeroFall_Chopper();
            HERO.alive = 0;
        }
    }
    // An engine that Sink has revved up again still has engineOn set, so its countdown runs out
    // without the lean.
    if (HERO.chopState == 0 && !CHOP.tipped && !CHOP.engineOn && HERO.action != choplandFRAME)
        LeanOut();
}

// Moves the offset by one a tick. From a sputter's target of 3 it goes 1, 2, 3, then down to -3,
// where the engine stops or is revved up again, and last back to 0.
void Sink() {
    if (!Dry())
        return;
    if (CHOP.sinkOffset < CHOP.sinkTarget)
        ++CHOP.sinkOffset;
    else if (CHOP.sinkOffset > CHOP.sinkTarget)
        --CHOP.sinkOffset;
    else
        return;
    if (CHOP.sinkOffset != CHOP.sinkTarget)
        return;
    if (CHOP.sinkTarget > 0) {
        CHOP.sinkTarget = int8_t(-CHOP.sinkTarget);
    } else if (CHOP.sinkTarget < 0) {
        CHOP.sinkTarget = 0;
        if (CHOP.sputters == 0) {
            StopEngine();
            loopSND[1] = nullptr;
            if (!CHOP.broken)
                CHOP.tipped = 0;
        } else {
            Loop(&chopperSND[1]);
            CHOP.propFast = 1;
        }
    }
}

} // namespace

void AnimateHeroPackParts() {
    if (!HERO.flying)
        return;
    EngineSound();
    Fuel();
    Countdown();
    Sink();
}
