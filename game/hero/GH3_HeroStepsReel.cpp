// Reeling after a knock, shaking the head clear, getting up after a
// tumble, standing up out of hay, dusting off and giving up.
#include "engine/sound/QN_MixerChannels.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/render/GH3_GameTicks.h"

namespace {

using namespace FrameId;

// Steps the hero, and in the dizzy and shake poses the prince too, through recovery from a hit or
// fall, with waits counted in timer. Getting up leads to dusting off, dizziness or standing. A
// dizzy pass ends in the shake pose, which either mirrors him for another pass or starts the head
// shake. Head shake, dusting off and giving up finish through turnforwFRAME at frame 1 with
// animDir -1, so the turn code must run next to bring him to standFRAME.
constexpr uint8_t kNote = 60;
constexpr uint8_t kPrinceNote = 57;
constexpr int16_t kZapped = 356;
constexpr int16_t kCasting = 355;
constexpr int16_t kArmourMode = 12;
constexpr int16_t kTrippedMode = 4;
// The call that plays the sound sets this count and 12 more calls run it down, so the sounds come
// 13 calls apart.
constexpr uint8_t kDizzySoundGap = 12;

// The hero's sounds go to his channel; the prince's to any, a little lower.
void ReelSound(Hero& hero, SndCommand2* sound) {
    if (IsHero(&hero))
        PlaySound_GH3(sound, heroCHAN, &hero.drawRect, 255, kNote, -1, -1);
    else
        PlaySound_GH3(sound, NextChan(), &hero.drawRect, 256, kPrinceNote, -1, -1);
}

bool WizardsCasting() {
    for (int slot = kBosses - 1; slot >= 0; --slot)
        if (!_BOSS[slot].on || _BOSS[slot].action != kCasting)
            return false;
    return true;
}

// While each boss slot is on and casting, a hero outside mode 12 stays in the shake with
// shakeCount 0, and the ending is tried again on his next step.
void EndShake(Hero& hero) {
    if (hero.mode != kArmourMode && WizardsCasting())
        return;
    // The prince turns to the viewer with the hero and the story begins;
    // then both turn back and stand.
    if (IsHero(&hero))
        SetHeroFrameSet(hero, turnforwFRAME, 1);
    else
        TavrinTurnForward();
    hero.nextAction = standFRAME;
    hero.animDir = -1;
    hero.sunk = 0;
    if (hero.mode == kArmourMode)
        hero.alive = 1;
}

void Dissolve(Hero& hero) {
    if (hero.tint.a == 20) {
        DoSmokePuff(CentreH(hero.rect), hero.rect.bottom);
        DoDust(short(CentreH(hero.rect) + 12), CentreV(hero.rect), 1);
        DoDust(short(CentreH(hero.rect) - 12), CentreV(hero.rect), -1);
    }
    // Signed arithmetic is needed because the tint is unsigned: from 32 it runs to 20, then 8,
    // then -4 is stored as 0 and the sprite goes off. Smoke and dust appear on the step that finds
    // exactly 20.
    const int32_t alpha = int32_t(hero.tint.a) - 12;
    hero.tint.a = uint16_t(alpha < 0 ? 0 : alpha);
    if (alpha <= 0)
        hero.on = 0;
}

// One shake takes four steps, frames 1, 0, 2, 0, and lowers shakeCount on the last. A count of 3
// gives the sound on the second step, the drop to 2 clears poison kind 1, and 0 ends the shake on
// the following step.
void ShakeHead(Hero& hero) {
    hero.dizzy = 0;
    hero.stunCount = 0;
    if (hero.animDir == -1) {
        if (hero.frameIndex == 2) {
            hero.frameIndex = 0;
            hero.animDir = 1;
            --hero.shakeCount;
            if (hero.shakeCount == 2) {
                if (IsHero(&hero))
                    ResetHeroColors();
                if (hero.poisonKind == 1)
                    hero.poisonKind = 0;
            }
        } else {
            hero.frameIndex = 2;
        }
        ReanchorHero(hero);
        return;
    }
    if (hero.shakeCount == 0) {
        EndShake(hero);
        return;
    }
    if (hero.frameIndex == 1) {
        hero.frameIndex = 0;
        hero.animDir = -1;
        if (hero.shakeCount == 3)
            ReelSound(hero, &shakeSND);
    } else if (hero.frameIndex == 0) {
        hero.frameIndex = 1;
    }
    ReanchorHero(hero);
}

} // namespace

void AnimateHero_Dizzy(Hero& hero) {
    // Sounds are counted before the pose timer is checked, so a held pose does not delay them.
    // Here index is the number still to play.
    if (hero.index != 0) {
        if (hero.dizzyCount == 0) {
            ReelSound(hero, &dizzySND);
            hero.dizzyCount = kDizzySoundGap;
            --hero.index;
        } else {
            --hero.dizzyCount;
        }
    }
    if (hero.timer != 0) {
        --hero.timer;
        return;
    }
    if (hero.frameIndex >= 7) {
        SetHeroFrameSet(hero, shakeFRAME, 0);
        hero.animDir = 1;
        hero.timer = 1;
        // With turns left, AnimateHero_Shake mirrors him and starts another dizzy pass, so
        // dizzyTurns 2 gives three passes before the head shake.
        if (hero.dizzyTurns == 0)
            HeroShake(&hero);
        return;
    }
    // Sideways shift for the frame just entered, mirrored by facing. The entries add up to zero,
    // so the sway itself causes no drift over a full pass.
    static constexpr int8_t kOffsets[8] = {0, 4, -6, -12, 2, 10, -2, 4};
    ++hero.frameIndex;
    ReanchorHero(hero);
    OffsetSprite_GH(hero, short(kOffsets[hero.frameIndex] * hero.facing), 0);
    hero.timer = hero.frameIndex == 3 || hero.frameIndex == 6 ? 2 : 1;
}

void AnimateHero_Shake(Hero& hero) {
    if (hero.mode == kZapped) {
        Dissolve(hero);
        return;
    }
    if (hero.timer != 0) {
        --hero.timer;
        return;
    }
    if (hero.dizzyTurns != 0) {
        SetHeroFrameSet(hero, dizzyFRAME, 0);
        hero.timer = 1;
        hero.facing = int8_t(-hero.facing);
        hero.flipH = hero.flipH ? 0 : 1;
        --hero.dizzyTurns;
        return;
    }
    ShakeHead(hero);
}

void HeroSteps_GetUp() {
    if (HERO.timer != 0) {
        --HERO.timer;
        return;
    }
    if (HERO.frameIndex >= 2) {
        if (HERO.mode == dustoffFRAME) {
            HeroDustOff();
            // HeroSteps_DustOff reads this when its count runs out and goes to the head shake
            // instead of the forward turn.
            HERO.nextAction = shakeFRAME;
        } else if (HERO.mode == dizzyFRAME || HERO.mode == kTrippedMode || HERO.poisonKind == 1) {
            HeroDizzy(&HERO);
        } else {
            HeroStand();
        }
        HERO.stunCount = 0;
        HERO.stunned = 0;
        return;
    }
    ++HERO.frameIndex;
    ReanchorHero(HERO);
    HERO.timer = 2;
}

void HeroSteps_StandUp() {
    if (HERO.frameIndex <= 0) {
        ++HERO.frameIndex;
        ReanchorHero(HERO);
    } else {
        HeroDustOff();
    }
}

// A starting index of n gives n - 1 puffs of dust: with 2 he reaches frame 3, goes back to 0,
// raises dust on the way up again, and ends at the second frame 3.
void HeroSteps_DustOff() {
    if (HERO.animDir == 1) {
        // Step 3 is shown for a tick before the count decides what follows.
        if (HERO.frameIndex <= 2) {
            ++HERO.frameIndex;
            ReanchorHero(HERO);
            return;
        }
        if (HERO.frameIndex != 3)
            return;
        if (HERO.index != 0)
            --HERO.index;
        if (HERO.index == 0) {
            if (HERO.nextAction == shakeFRAME) {
                HeroShake(&HERO);
            } else {
                SetHeroFrameSet(turnforwFRAME, 1);
                HERO.nextAction = standFRAME;
                HERO.animDir = -1;
            }
        } else {
            --HERO.frameIndex;
            ReanchorHero(HERO);
            HERO.animDir = -1;
        }
        return;
    }
    if (HERO.frameIndex > 0) {
        --HERO.frameIndex;
        ReanchorHero(HERO);
        return;
    }
    HERO.frameIndex = 1;
    ReanchorHero(HERO);
    HERO.animDir = 1;
    PlaySound(&dustSND, heroCHAN, kNote);
    const short cx = CentreH(HERO.rect);
    const short cy = CentreV(HERO.rect);
    DoDust(short(cx - 4), short(cy + 4), -1);
    DoDust(short(cx + 4), short(cy + 4), 1);
}

void HeroSteps_GiveUp() {
    HERO.animCount = 1;
    if (HERO.animDir == 1) {
        if (HERO.frameIndex <= 0) {
            ++HERO.frameIndex;
            ReanchorHero(HERO);
        }
        // A separate test, not an else, so the call that reaches frame 1 also reverses the
        // direction and sets the longer count.
        if (HERO.frameIndex == 1) {
            HERO.animDir = -1;
            HERO.animCount = morgrathDEFEAT ? GameSecs(1.0f) : 5;
        }
        return;
    }
    if (HERO.frameIndex > 0) {
        --HERO.frameIndex;
        ReanchorHero(HERO);
        return;
    }
    SetHeroFrameSet(turnforwFRAME, 1);
    HERO.animDir = -1;
    HERO.nextAction = standFRAME;
}
