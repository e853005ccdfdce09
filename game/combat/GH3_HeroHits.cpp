/*
 * Tests the hero against the room's hazards, one group after another, and turns a touch into
 * death, a stun, poison or a shock. Gated decides once for the whole pass, so a hero killed by one
 * group can still meet the later ones. Armour turns some kills into a loss of health, and the icon
 * flash that StatusArmor starts then serves several groups as a pause between hits. Most loops run
 * on global cursors, so that handlers called without an argument, such as HeroTouchEye, can tell
 * which sprite is meant.
 */
#include "game/combat/GH3_HeroHits.h"

#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Knives.h"
#include "game/bosses/GH3_Mugs.h"
#include "game/combat/GH3_HeroTouches.h"
#include "game/combat/GH3_Touch.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/hero/GH3_HeroBumps.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/pests/GH3_Pests.h"
#include "game/render/GH3_GameTicks.h"

using combat::AwayFrom;
using combat::Inset;
using combat::Narrowed;
using combat::Touches;

namespace {

// These index both heroFILE.armor and statARMOR, so a piece and its icon must keep the same place
// in the two.
enum : int8_t { kHelmet = 0, kBodyArmour = 1, kBoots = 3 };

constexpr int16_t kNoFrameSet = -1;
constexpr uint8_t kAimRaised = 4;
constexpr int32_t kLargeFlame = 50; // percent
constexpr int kFlamesThatBurn = 10;
constexpr int8_t kLastGasFrame = 5;
constexpr short kBladeReach = 8;

const Rect& Hero() {
    return HERO.realRect;
}

bool Wears(int8_t piece) {
    return heroFILE.armor[piece] != 0;
}

// The piece's icon flashes after an armoured hit.
bool Flashing(int8_t piece) {
    return statARMOR[piece].on != 0;
}

void OwAtHero(SndCommand2* sound) {
    PlaySound_GH3(sound, NextChan(), &HERO.drawRect, 255, 60, -1, -1);
}

void ThudAtHero(SndCommand2* sound) {
    PlayLevelSound_GH3(sound, NextChan(), &HERO.rect, 255, 60, -1, -1);
}

// An armoured stun that leaves the hero's stun flag clear, so the final
// boss's lunge is absorbed again while he is down.
void ArmouredStun(int8_t dir, int8_t damage) {
    // When HeroStun returns 0, the icon does not flash and the flag keeps its value.
    if (HeroStun(dir, damage)) {
        StatusArmor(kBodyArmour, 1, 1);
        HERO.stunned = 0;
    }
}

bool Gated() {
    const Rect& r = HERO.realRect;
    return HERO.action == FrameId::flyingFRAME || HERO.landState || r.bottom <= r.top ||
           r.right <= r.left || !HERO.on || !HERO.alive || HERO.struckFlag ||
           heroFILE.info.exitCode != 0;
}

void SpikeWall() {
    if (BARRIER.on && BARRIER.action == FrameId::spikewallFRAME &&
        Touches(BARRIER.realRect, Hero()))
        HeroKill(AwayFrom(Hero(), BARRIER.realRect));
}

void FinalBoss() {
    if (!MORGRATH.on || !MORGRATH.alive)
        return;
    if (MORGRATH.action == FrameId::mglungeFRAME && MORGRATH.hSpeed != 0) {
        const Rect hot = GetHotRect(&MORGRATH, 1);
        if (Touches(hot, Hero())) {
            OwAtHero(&pummelSND);
            // Body armour absorbs a lunge only while stunned is clear; a lunge that meets an
            // already stunned hero kills.
            if (!HERO.stunned && Wears(kBodyArmour)) {
                StatusArmor(kBodyArmour, 1, 1);
                HeroStun(MORGRATH.facing, -45);
            } else {
                HeroKill(MORGRATH.facing);
            }
            // Added after HeroStun or HeroKill, so the boss's speed comes on top of whatever they
            // leave in hSpeed, in both cases.
            HERO.hSpeed += MORGRATH.hSpeed;
        }
    }
    // The body kills through armour, even in the tick where the lunge was absorbed. Armour helps
    // only where the hot rectangle reaches beyond realRect.
    if (Touches(MORGRATH.realRect, Hero()))
        HeroKill(AwayFrom(Hero(), MORGRATH.realRect));
}

// A still mug or knife throws the hero away from it, a flying one its way.
int8_t ThrowDirection(const SpriteGH& s) {
    return s.hSpeed == 0 ? AwayFrom(Hero(), s.realRect) : s.facing;
}

void Mugs() {
    for (mugNum = kMugs - 1; mugNum >= 0; --mugNum) {
        const SpriteGH& mug = _MUG[mugNum];
        // hitDelay is set after a hit, so one mug holds off the rest of the table as well as the
        // following ticks.
        if (!mug.on || HERO.hitDelay != 0 || !Touches(mug.realRect, Hero()))
            continue;
        // Read before BounceMug, which may alter the speed and facing it comes from.
        const int8_t dir = ThrowDirection(mug);
        if (!Wears(kBodyArmour)) {
            HeroKill(dir);
        } else {
            HeroStun(dir, -35);
            // The loss of 35 may have emptied his health; the icon then does not flash.
            if (HERO.health != 0)
                StatusArmor(kBodyArmour, 1, 1);
        }
        BounceMug(0);
        HERO.hitDelay = int8_t(GameSecs(0.75f));
    }
}

void Knives() {
    for (bossPowNum = kBossPows - 1; bossPowNum >= 0; --bossPowNum) {
        const SpriteGH& knife = _BOSSPOW[bossPowNum];
        if (!knife.on || knife.action != FrameId::mgknifeFRAME || knife.bounced ||
            !Touches(knife.realRect, Hero()))
            continue;
        const int8_t dir = ThrowDirection(knife);
        if (!Wears(kBodyArmour)) {
            HeroKill(dir);
            continue;
        }
        HeroStun(dir, -45);
        BounceKnife(0);
        if (HERO.health != 0)
            StatusArmor(kBodyArmour, 1, 1);
    }
}

void Cleavers() {
    for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum) {
        Weapon& cleaver = _WEAP[weapNum];
        // Cleavers with harmful set are left out of this test, whatever the flag's name suggests.
        if (!cleaver.on || cleaver.action != FrameId::knifeFRAME || !cleaver.inFlight ||
            cleaver.harmful)
            continue;
        cleaver.realRect = Inset(cleaver.rect, 4);
        if (!Touches(cleaver.realRect, Hero()))
            continue;
        const int8_t dir = cleaver.hSpeed < 0 ? -1 : 1;
        // The cleaver stays in play after a hit, so the flash is what keeps an armoured hero from
        // being stunned again on each tick of contact. Without armour it changes nothing but the
        // sound.
        const bool flashing = Flashing(kBodyArmour);
        if (!flashing)
            ThudAtHero(&pummelSND);
        if (!Wears(kBodyArmour))
            HeroKill(dir);
        else if (!flashing)
            ArmouredStun(dir, -30);
    }
}

bool Poisoning(const SpriteGH& gas) {
    // A puff poisons while it is young and still visible: frames 0 to 5 and an alpha of 4 or more.
    return gas.action == FrameId::smokecloudFRAME && gas.frameIndex <= kLastGasFrame &&
           effects::Alpha(gas.tint) > 3 && HERO.smokeDelay == 0 && Touches(gas.rect, Hero());
}

void GasAndDragonFire() {
    // Gas, dragon fire and knives share _BOSSPOW and are told apart by action. Flames are just
    // counted in the loop, as a single one does not burn him.
    int flames = 0;
    for (bossPowNum = kBossPows - 1; bossPowNum >= 0; --bossPowNum) {
        const SpriteGH& s = _BOSSPOW[bossPowNum];
        if (!s.on)
            continue;
        if (Poisoning(s)) {
            const bool reeling = HERO.action == FrameId::dizzyFRAME ||
                                 HERO.action == FrameId::shakeFRAME ||
                                 HERO.action == FrameId::fallFRAME;
            // Already poisoned and reeling, he is spared a second dose, yet smokeDelay restarts
            // below all the same, so gas is ignored for another second.
            if (!(HERO.poisonKind && reeling)) {
                OwAtHero(&yuckSND);
                HeroPoison(2);
            }
            HERO.smokeDelay = int8_t(GameSecs(1.0f));
        } else if (s.action == FrameId::dragfireFRAME && Touches(s.rect, Hero()) &&
                   s.aux >= kLargeFlame) {
            ++flames;
        }
    }
    // Ten large flames must touch in the same tick: nine do nothing, and twenty still give one
    // shock.
    if (flames >= kFlamesThatBurn)
        HeroShock(1);
}

// true when the blade touched: the pass ends.
bool SwingingBlade() {
    const FreeSprite& blade = swingBLADE;
    if (!blade.active || blade.freeFrame == 0 || !Touches(blade.hitRect, Hero()))
        return false;
    // A lower edge less than 8 pixels below the hero's top kills: with rect.top 100, a blade
    // bottom of 107 does, while 108 goes to HeroHitSwingBlade.
    if (blade.hitRect.bottom < HERO.rect.top + kBladeReach)
        HeroKill(AwayFrom(Hero(), blade.hitRect));
    else
        HeroHitSwingBlade();
    return true;
}

void Stalactites() {
    for (stalacNum = kStalactites - 1; stalacNum >= 0; --stalacNum) {
        const SpriteGH& s = _STALAC[stalacNum];
        if (!s.on || s.action != FrameId::stalacFRAME || s.timer != 0 || !Touches(s.rect, Hero()))
            continue;
        if (!Wears(kHelmet)) {
            HeroKill(AwayFrom(Hero(), s.rect));
        } else if (!Flashing(kHelmet)) {
            // The flash started here spares him further knocks while the stalactite still overlaps
            // him.
            HeroHitHead(0, -45);
            StatusArmor(kHelmet, 1, 1);
        }
    }
}

void Crows() {
    for (crowNum = kCrows - 1; crowNum >= 0; --crowNum) {
        const SpriteGH& crow = _CROW[crowNum];
        if (crow.on && crow.alive && crow.action != FrameId::splashFRAME &&
            Touches(crow.realRect, Hero()))
            HeroKill(AwayFrom(Hero(), crow.realRect));
    }
}

// The arm part counts once the crossbow is raised at the hero.
bool ArmTouches(const SpriteGH& guard) {
    // The size is tested first, as parts[0] below needs at least one part.
    if (guard.parts.Size() == 0 || !guard.toggle || guard.phase != kAimRaised)
        return false;
    const Part& arm = guard.parts[0];
    return arm.on && Touches(arm.rect, Hero());
}

void GuardsAndArrows() {
    for (guardNum = kGuards - 1; guardNum >= 0; --guardNum) {
        const SpriteGH& guard = _GUARD[guardNum];
        if (guard.on && guard.alive && guard.action != FrameId::guardfallFRAME &&
            (Touches(guard.realRect, Hero()) || ArmTouches(guard)))
            HeroKill(AwayFrom(Hero(), guard.realRect));
        // Guard and arrow share an index, but the arrow is tested even when its guard is off or
        // dead, so a shot outlives its archer.
        SpriteGH& arrow = _ARROW[guardNum];
        if (!arrow.on || arrow.action != FrameId::arrowFRAME || !Touches(arrow.rect, Hero()))
            continue;
        if (!Wears(kBodyArmour)) {
            HeroKill(arrow.facing);
        } else {
            // Here the flash mutes only the sound. The stun is tried regardless, and the arrow is
            // spent at its first touch, so it cannot repeat.
            if (!Flashing(kBodyArmour))
                ThudAtHero(&pummelSND);
            ArmouredStun(arrow.facing, -30);
        }
        arrow.on = 0;
    }
}

void Henchmen() {
    // No touch test is made here: HeroHitHench is called for each henchman who is on and not
    // falling, and the test is left to it.
    for (henchNum = kHenchmen - 1; henchNum >= 0; --henchNum)
        if (_HENCH[henchNum].on && _HENCH[henchNum].action != FrameId::henchfallFRAME)
            HeroHitHench();
}

void Boulders() {
    for (bouldNum = kBoulders - 1; bouldNum >= 0; --bouldNum) {
        const SpriteGH& b = _BOULD[bouldNum];
        if (!b.on || b.action == 0 || b.action == FrameId::barrsplatFRAME ||
            b.action == FrameId::splashFRAME || !Touches(b.rect, Hero()))
            continue;
        // The boulder is not used up by a hit, so the flash paces the stuns as it does for
        // cleavers.
        const bool flashing = Flashing(kBodyArmour);
        if (!flashing)
            ThudAtHero(&pummelSND);
        if (!Wears(kBodyArmour))
            HeroKill(b.facing);
        else if (!flashing)
            ArmouredStun(b.facing, -45);
    }
}

void Buckets() {
    for (enemyNum = kEnemies - 1; enemyNum >= 0; --enemyNum) {
        SpriteGH& bucket = _ENEMY[enemyNum];
        if (!bucket.on || !bucket.alive)
            continue;
        bucket.realRect = Narrowed(bucket.rect, 4);
        if (Touches(bucket.realRect, Hero()))
            HeroKill(AwayFrom(Hero(), bucket.realRect));
    }
}

void Brooms() {
    for (broomNum = kBrooms - 1; broomNum >= 0; --broomNum) {
        SpriteGH& broom = _BROOM[broomNum];
        if (!broom.on || !broom.alive)
            continue;
        broom.realRect = Narrowed(broom.rect, 4);
        // A broom with broomFlag set does no harm, though its realRect is still refreshed.
        if (Touches(broom.realRect, Hero()) && !broom.broomFlag)
            HeroKill(AwayFrom(Hero(), broom.realRect));
    }
}

void Mutants() {
    for (mutantNum = kMutants - 1; mutantNum >= 0; --mutantNum) {
        SpriteGH& mutant = _MUTANT[mutantNum];
        if (!mutant.on)
            continue;
        // Refreshed for a dead mutant too, so alive is asked only afterwards; buckets and brooms
        // skip their dead before this step.
        mutant.realRect = Narrowed(mutant.rect, 4);
        if (Touches(mutant.realRect, Hero()) && mutant.alive)
            HeroKill(AwayFrom(Hero(), mutant.realRect));
    }
}

void Eyes() {
    for (eyeNum = kEyes - 1; eyeNum >= 0; --eyeNum) {
        SpriteGH& eye = _EYE[eyeNum];
        if (!eye.on || !eye.alive ||
            (eye.action != FrameId::burneyeFRAME && eye.action != FrameId::medusaFRAME))
            continue;
        eye.realRect = Inset(eye.rect, 2);
        if (Touches(eye.realRect, Hero()))
            HeroTouchEye();
    }
}

void Fireballs() {
    for (fireNum = kFires - 1; fireNum >= 0; --fireNum) {
        SpriteGH& fire = _FIRE[fireNum];
        if (!fire.on)
            continue;
        // The whole rectangle is the default, which SetSpriteReal may then replace for a
        // fireballFRAME; the other way round its result would be lost.
        fire.realRect = fire.rect;
        if (fire.action == FrameId::fireballFRAME)
            SetSpriteReal(&fire, 0);
        if (Touches(fire.realRect, Hero()))
            HeroTouchFireball();
    }
}

void Lasers() {
    for (laserNum = 0; laserNum < kLasers; ++laserNum) {
        const SpriteGH& laser = _LASER[laserNum];
        if (laser.on && laser.action != kNoFrameSet && Touches(laser.realRect, Hero()))
            HeroShock(2);
    }
}

// Spikes that are out hurt feet coming down on them, not a rising hero or
// one crouching to jump off them.
bool OnSpikes(const SpriteGH& t) {
    // Spikes hurt from frame 2 on, and the hero's feet may be at most 1 pixel below their bottom:
    // for a bottom of 200, 201 counts and 202 does not.
    return t.on && t.action == FrameId::spikesFRAME && t.frameIndex >= 2 &&
           Touches(t.rect, Hero()) && HERO.rect.bottom <= t.rect.bottom + 1 && HERO.vSpeed >= 0 &&
           !(HERO.action == FrameId::landFRAME && HERO.nextAction == FrameId::jumpFRAME);
}

void SpikesAndGears() {
    // Spikes and gears share _TRAP but take a pass each, so the gears, which no armour stops, come
    // after the spikes are settled.
    for (trapNum = kTraps - 1; trapNum >= 0; --trapNum) {
        const SpriteGH& t = _TRAP[trapNum];
        if (!OnSpikes(t))
            continue;
        const int8_t dir = AwayFrom(Hero(), t.rect);
        const bool flashing = Flashing(kBoots);
        if (!flashing)
            ThudAtHero(&spikesSND);
        if (!Wears(kBoots)) {
            HeroKill(dir);
        } else if (!flashing) {
            // Boots turn the kill into a loss of 35 health, but a loss that empties it kills after
            // all, without the flash.
            HeroHealth(-35);
            if (HERO.health == 0) {
                HeroKill(dir);
            } else {
                StatusArmor(kBoots, 1, 1);
                OwAtHero(&owSND);
            }
        }
    }
    for (trapNum = kTraps - 1; trapNum >= 0; --trapNum) {
        const SpriteGH& t = _TRAP[trapNum];
        if (t.on && t.action == FrameId::gearsFRAME && Touches(t.realRect, Hero()))
            HeroKill(0);
    }
}

void StormClouds() {
    for (cloudNum = kClouds - 1; cloudNum >= 0; --cloudNum) {
        const SpriteGH& cloud = _CLOUD[cloudNum];
        if (cloud.on && cloud.frameIndex != 0 && Touches(cloud.realRect, Hero()))
            HeroShock(0);
    }
}

// The big bird breaks off at a touch; its frame stays within its set.
void BigBirdTouch(Boss& bird) {
    if (!Touches(bird.rect, Hero()))
        return;
    // The next frame is looked up before the index moves, so on the last frame the index stays
    // where it is.
    if (bird.GetFrame(short(bird.frameIndex + 1)))
        ++bird.frameIndex;
    effects::RefitCentred(bird);
    // Cleared whether or not the hero survives: the shield test below decides only about the kill.
    bird.toggle = 0;
    if (HERO.action != FrameId::shielduseFRAME)
        HeroKill(0);
}

void Bosses() {
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum) {
        Boss& boss = _BOSS[bossNum];
        if (!boss.on || !boss.alive)
            continue;
        // A reference, not a copy: the hogrun case rewrites boss.realRect and then tests r, which
        // has to show the new value.
        const Rect& r = boss.realRect;
        switch (boss.action) {
        case FrameId::bigbirdFRAME:
            BigBirdTouch(boss);
            break;
        case FrameId::dragonFRAME:
        case FrameId::dragsleepFRAME:
            if (r.left < r.right && r.top < r.bottom && Touches(r, Hero()))
                HeroKill(AwayFrom(Hero(), r));
            break;
        case FrameId::hogrunFRAME:
            boss.realRect = Inset(boss.rect, 4);
            if (Touches(r, Hero()))
                HeroKill(AwayFrom(Hero(), r));
            break;
        case FrameId::tentacleFRAME:
            if (Touches(r, Hero()))
                HeroKill(AwayFrom(Hero(), r));
            break;
        default:
            break; // the other bosses deal with the hero themselves
        }
    }
}

} // namespace

void HeroCheckHits() {
    if (Gated())
        return;
    SpikeWall();
    FinalBoss();
    Mugs();
    Knives();
    Cleavers();
    GasAndDragonFire();
    // A touch of the blade ends the checks for this tick, so none of the groups below can hit him
    // as well.
    if (SwingingBlade())
        return;
    Stalactites();
    Crows();
    GuardsAndArrows();
    HeroTouchPests();
    Henchmen();
    Boulders();
    Buckets();
    Brooms();
    Mutants();
    Eyes();
    Fireballs();
    Lasers();
    SpikesAndGears();
    StormClouds();
    Bosses();
}
