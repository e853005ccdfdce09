/*
 * Runs two per-tick countdowns over shared state: the hero's health loses a point when drainCount
 * has run out, and the status bar's refill raises his lives one at a time, after which the profile
 * can be saved. HealthCountdown steps the drain before the beep, so the beep test sees health just
 * lowered. RefillLives keeps its progress in statusBAR between ticks.
 */
#include "game/hero/GH3_HealthCountdown.h"

#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroShield.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"

namespace {

// Ticks between two points, less one: the counter runs down to 0 first.
constexpr uint8_t kDrainTicks = 57;
constexpr uint8_t kPoisonedNoviceTicks = 10;
constexpr uint8_t kPoisonedTicks = 5;
constexpr uint8_t kLastingPoison = 2;
constexpr int8_t kNovice = 0;
constexpr uint8_t kBeepHealth = 20;
constexpr uint8_t kBeepNote = 60;
constexpr int16_t kToneVolume = 256;

uint8_t DrainTicks() {
    if (HERO.poisonKind != kLastingPoison)
        return kDrainTicks;
    return heroFILE.SkillLevel() == kNovice ? kPoisonedNoviceTicks : kPoisonedTicks;
}

void DrainOnePoint() {
    // Noted before the point is taken, so that the step from above 0 to 0 kills and a later drain
    // at 0 does not call HeroKill again.
    const bool hadHealth = HERO.health > 0;
    HeroHealth(-1);
    if (HERO.health == 0 && hadHealth) {
        if (HeroUsingShield())
            HERO.alive = 1;
        HeroKill(HERO.facing);
    }
    HERO.drainCount = DrainTicks();
}

void BeepWhenLow() {
    if (HERO.health > kBeepHealth)
        return;
    if (HERO.beepCount != 0) {
        --HERO.beepCount;
        return;
    }
    if (HERO.health > 0)
        PlaySound(&healthSND, NextChan(), kBeepNote);
    // At health 5 the count runs 5 to 0 over five ticks and the sixth beeps. At 0 the count stays
    // 0 and no sound is played.
    HERO.beepCount = HERO.health;
}

} // namespace

void HealthCountdown() {
    if (storyMODE || !(HERO.alive || HeroUsingShield()) || HERO.sunk)
        return;
    if (HERO.drainCount != 0)
        --HERO.drainCount;
    else
        DrainOnePoint();
    BeepWhenLow();
}

void RefillLives() {
    StatusBar& bar = statusBAR;
    if (bar.refillStep) {
        if (bar.refillDelay != 0) {
            --bar.refillDelay;
            DisplayLives(0);
        } else if (heroFILE.info.lives < heroFILE.MaxLives()) {
            // A rising scale: the note climbs with the lives.
            PlaySound_Stereo(&toneSND, NextChan(), &bar.livesRect, kToneVolume,
                             uint8_t(kBeepNote + heroFILE.info.lives), -1, -1);
            ++heroFILE.info.lives;
            DisplayLives(1);
            bar.refillDelay = 1;
        } else {
            bar.refillStep = 0;
            DisplayLives(0);
            CheckLives();
        }
    }
    // refillStep was cleared above if the refill has just ended, so that same tick can already
    // save.
    if (bar.refillAsk != 0 || bar.refillStep || !InSaveRoom())
        return;
    if (!heroFILE.temporary || DemoPlaying())
        heroFILE.special[kDemoComplete] = 1;
    if (gameSAVE) {
        heroFILE.Save();
        gameSAVE = 0;
    }
}
