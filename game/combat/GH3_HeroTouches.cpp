/*
 * Plays out a touch that has already been found, choosing the outcome by the eye's kind or by the
 * fire entry's current frame set. The touched entry is reached through the global cursors eyeNum
 * and fireNum, so both must still name it when these functions run.
 */
#include "game/combat/GH3_HeroTouches.h"

#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_Touch.h"
#include "game/enemies/GH3_Acid.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_Weapons.h"

using namespace FrameId;
using combat::AwayFrom;
using combat::CentreOf;

namespace {

enum : uint8_t { kFireEye = 0, kSlimeEye = 1, kMedusaEye = 3 };
constexpr int8_t kBoots = 3;
constexpr int16_t kPuddleDrying = 16;

void UsedUp(SpriteGH& s) {
    s.on = 0;
    s.linkedSprite = nullptr;
}

void Fireball(SpriteGH& ball) {
    if (!HERO.staring)
        HeroShock(bossEyeTABLE[0] && ball.colorTable == bossEyeTABLE[0] ? 2 : 1);
    else
        DoSmokePuff(CentreOf(ball.rect.left, ball.rect.right),
                    CentreOf(ball.rect.top, ball.rect.bottom));
    UsedUp(ball);
}

void Puddle(SpriteGH& puddle) {
    // At 16 or below the puddle is harmless; at 17 it still burns.
    if (puddle.timer <= kPuddleDrying)
        return;
    // Boots help only near the puddle's upper part: with its bottom at 200, feet at 195 are shod,
    // feet at 196 are not.
    const bool shod = heroFILE.armor[kBoots] != 0 && HERO.realRect.bottom + 4 < puddle.rect.bottom;
    if (!shod) {
        HeroShock(3);
        AcidSplash(&puddle, 0);
        return;
    }
    // While the boots' icon is on, standing in the acid costs nothing more, so the 20 health is
    // not taken every tick.
    if (statARMOR[kBoots].on)
        return;
    HeroHealth(-20);
    if (HERO.health == 0) {
        HeroKill(AwayFrom(HERO.realRect, puddle.rect));
    } else {
        StatusArmor(kBoots, 1, 1);
        PlaySound_GH3(&owSND, NextChan(), &HERO.drawRect, 255, 60, -1, -1);
    }
    DoSmokePuff(CentreOf(HERO.realRect.left, HERO.realRect.right), short(puddle.aux));
}

} // namespace

void HeroHitSwingBlade() {
    DropWeapon(&HERO, 1, 0, 0);
    PlaySound_GH3(&tripSND, heroCHAN, &HERO.drawRect, 255, 60, -1, -1);
    placement::StartFrameSet(HERO, bladehangFRAME);
    effects::RefitCentred(HERO);
    const Rect& blade = swingBLADE.hitRect;
    // He is turned towards the blade's centre; equal centres turn him left.
    if (CentreOf(HERO.realRect.left, HERO.realRect.right) < CentreOf(blade.left, blade.right)) {
        HERO.flipH = 0;
        HERO.facing = 1;
    } else {
        HERO.flipH = 1;
        HERO.facing = -1;
    }
    HeroDeath();
    // Cleared after HeroDeath, so no speed it may set survives.
    HERO.hSpeed = HERO.vSpeed = 0;
}

void HeroTouchEye() {
    SpriteGH& eye = _EYE[eyeNum];
    switch (eye.kind) {
    case kFireEye:
        HeroShock(1);
        break;
    case kSlimeEye:
        AcidSplash(&eye, 0);
        HeroShock(3);
        break;
    case kMedusaEye:
        HeroStone();
        break;
    default:
        break; // the boss eye's touch does nothing
    }
}

void HeroTouchFireball() {
    SpriteGH& s = _FIRE[fireNum];
    switch (s.action) {
    case fireballFRAME:
        Fireball(s);
        break;
    case aciddropFRAME:
        HeroShock(3);
        AcidSplash(&s, 1);
        break;
    case acidpuddleFRAME:
        Puddle(s);
        break;
    case rockFRAME:
        HeroKill(0);
        UsedUp(s);
        break;
    default:
        break;
    }
}
