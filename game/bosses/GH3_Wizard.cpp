/*
 * Plays the wizard's scene as a state machine on w.action, and holds the hero for both casters
 * through BindHeroToCaster. Reading and PageTurn alternate until WizardChant switches to the
 * chant; Chant conjures the fireball and passes to Cast, whose strokes lift it, drop it and later
 * call Lightning. Cast goes back through Chant and PageTurn to Reading once the hero is marked or
 * gone. Both spells use the single SPELL sprite, so its on flag decides which of them may start.
 */
#include "game/bosses/GH3_Wizard.h"

#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/enemies/GH3_Eyes.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Sparks.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

// The hero's action parameters: held in the turn-forward pose, and marked
// to be carried off when his death countdown ends.
constexpr int16_t kHoldPose = 5;
constexpr int16_t kZapMark = wizzapFRAME;
constexpr uint8_t kFireballKind = 1;
constexpr uint16_t kFireballGlow = 0x76A1;

void Conjure(Boss& w) {
    // A busy spell sprite is a race with another effect, not a reason to
    // stop the program: the fireball is left out and the chant goes on.
    if (SPELL.on)
        return;
    // Reset comes first, since the fields set below would be lost to a later one; the frame set
    // comes before the centring, which depends on its size.
    SPELL.Reset();
    placement::StartFrameSet(SPELL, fireballFRAME);
    placement::CentreOn(SPELL, short(CentreH(w.rect) + 32), short(CentreV(w.rect) + 12));
    SPELL.Activate();
    SPELL.hSpeed = -4;
    SPELL.vSpeed = 0;
    SPELL.facing = 1;
    SPELL.subFlag = 4;
    SPELL.timer = 1;
    SPELL.kind = kFireballKind;
    SPELL.tint.a = 0;
    SPELL.glowColor = kFireballGlow;
    w.linkedSprite = &SPELL;
}

// Resets SPELL without looking at it, so the caller must make sure that the sprite is free.
void Lightning(Boss& w) {
    SPELL.Reset();
    placement::StartFrameSet(SPELL, wizzapFRAME);
    placement::CentreOn(SPELL, short(CentreH(w.rect) - 32), short(CentreV(w.rect) + 24));
    SPELL.pixMap = w.pixMap;
    // With the shift of -12, 4 further down, the bolt ends 4 left and 12 below its first place for
    // a hero in the zone, and 12 left and 4 below for one outside it.
    if (Overlaps(HERO.rect, w.zoneRect))
        OffsetSprite_GH(SPELL, 8, 8);
    SPELL.Activate();
    // Refreshes the draw rectangle before the sound call that uses it; the last shift comes after
    // both.
    SPELL.SetDrawRect();
    PlaySound_GH3(&lightningSND, NextChan(), &SPELL.drawRect, 255, 60, -1, -1);
    SPELL.timer2 = 1;
    OffsetSprite_GH(SPELL, -12, 4);
    SPELL.flipH = 0;
    HERO.mode = kZapMark;
    // The count is narrowed to 8 bits, so three seconds must stay below 256 ticks.
    HERO.deathCount = uint8_t(GameSecs(3.0f));
    HERO.tint.r = HERO.tint.g = HERO.tint.b = 63;
    DoSparks(32, 15, 16, *TempRGBA(24, 31, 31, 32), CentreH(HERO.rect), CentreV(HERO.rect), 1, -1,
             -1, 1);
}

void Reading(Boss& w) {
    // Tried only at frame 1, one chance in 15. Otherwise the frames run 0, 1, 2, 1 and over again.
    if (w.frameIndex == 1 && SubRandom() % 15 == 0) {
        placement::StartFrameSet(w, wizpageFRAME);
        w.animDir = 1;
        return;
    }
    if (w.animDir == -1) {
        w.frameIndex = 0;
        w.animDir = 1;
    } else if (w.frameIndex < 2) {
        ++w.frameIndex;
    } else {
        w.frameIndex = 1;
        w.animDir = -1;
    }
    w.animCount = 2;
}

void PageTurn(Boss& w) {
    if (w.animDir == -1) {
        placement::StartFrameSet(w, wizreadFRAME, 1);
        w.animDir = 1;
        w.animCount = 2;
        return;
    }
    if (w.frameIndex == 4)
        PlayLevelSound_GH3(&pageSND, NextChan(), &w.rect, 64, 60, -1, -1);
    if (w.frameIndex < 7) {
        ++w.frameIndex;
    } else {
        w.frameIndex = 0;
        // One time in four another page follows at once; otherwise the -1 sends the next step back
        // to Reading.
        w.animDir = (SubRandom() & 3) == 0 ? 1 : -1;
    }
}

void Chant(Boss& w) {
    // Going forward, frame 3 conjures the fireball and frame 4 starts the voice; at frame 8 the
    // next step enters Cast at its frame 1. Going backward, the frames run down to 0 and out
    // through the page turn.
    if (w.animDir == 1 && w.frameIndex < 8) {
        AlignNextStep(&w, 0, -1);
        if (w.frameIndex > 2)
            w.animCount = 3;
        if (w.frameIndex == 3) {
            Conjure(w);
            return;
        }
        if (w.frameIndex == 4)
            PlaySound_GH3(&wizspellSND, heroCHAN, &w.drawRect, 255, 60, -1, -1);
    } else if (w.animDir == 1) {
        AlignNextAction(&w, wizcastFRAME, 1, 0, -1);
        // The longer wait is for a conjured fireball; without one the cast goes straight on.
        if (w.linkedSprite)
            w.animCount = 20;
        w.animDir = 1;
    } else if (w.frameIndex == 0) {
        // Back through the page turn, still going back, to reading.
        AlignNextAction(&w, wizpageFRAME, 0, 0, -1);
    } else {
        AlignNextStep(&w, 0, w.frameIndex == 6 ? 0 : -1);
    }
}

void Cast(Boss& w) {
    SpriteGH* spell = w.linkedSprite;
    if (w.animDir == 1 && w.frameIndex == 1) {
        // While the link is set and the hero is on, the stroke goes on even if he is already
        // marked. With no link, the mark alone is enough to end the cast.
        if (spell && HERO.on) {
            if (spell->on) {
                spell->vSpeed = -4;
                HERO.headPose = 0;
            }
        } else if (HERO.mode == kZapMark || HERO.action == bonesFRAME || !HERO.on) {
            AlignNextAction(&w, wizchantFRAME, 8, 0, -1);
            w.animDir = -1;
            return;
        }
    }
    if (w.animDir == 1 && w.frameIndex < 4) {
        AlignNextStep(&w, 0, -1);
        w.animCount = 3;
        if (w.frameIndex == 1 && spell && spell->action == fbringFRAME)
            w.animCount = GameSecs(1.0f);
    } else if (w.animDir == 1) {
        // Stops the climb at the top of the stroke; the first step of the way down then drops the
        // fireball at speed 10.
        if (spell && spell->on)
            spell->vSpeed = 0;
        w.animDir = -1;
    } else {
        if (w.frameIndex == 4 && spell)
            spell->vSpeed = 10;
        if (w.frameIndex > 0) {
            AlignNextStep(&w, 0, -1);
            return;
        }
        // The spell sprite is read itself, not only through the link: with
        // the fireball left out the link is empty, and another effect may
        // still hold the sprite.
        if (!SPELL.on && HERO.on)
            Lightning(w);
        w.animDir = 1;
        // Strokes come faster, after 4 ticks instead of 10, once the hero is marked or in the
        // shock frames.
        w.animCount = HERO.mode == kZapMark || HERO.action == shockFRAME ? 4 : 10;
    }
}

} // namespace

void BindHeroToCaster(int8_t facing) {
    HERO.facing = facing;
    HERO.flipH = facing == -1 ? 1 : 0;
    // The hero is anchored by his bottom edge and by the right or left one according to facing, so
    // a frame of another size does not shift him off his floor.
    SetHeroFrameSet(turnforwFRAME, 0, facing == -1 ? HeroAnchorH::right : HeroAnchorH::left,
                    HeroAnchorV::bottom);
    HERO.mode = kHoldPose;
    HERO.animDir = 1;
    HERO.headPose = -1;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.alive = 0;
    HERO.staring = 1;
    DisableEyes();
}

void WizardChant() {
    Boss& w = _BOSS[bossNum];
    AlignNextAction(&w, wizchantFRAME, 0, 0, -1);
    w.animDir = 1;
    w.subMode2 = 0;
    w.sparkB = 2;
    w.holdCount = 0;
    w.animCount = 1;
    HeroStand();
    // A hero already inside homeRect stays where he stands; any other is centred across zoneRect
    // at his own height.
    if (!Overlaps(HERO.rect, w.homeRect))
        CentreHeroOn(HERO, CentreH(w.zoneRect), CentreV(HERO.rect));
    BindHeroToCaster(1);
}

void AnimateWizard() {
    Boss& w = _BOSS[bossNum];
    switch (w.action) {
    case wizreadFRAME:
        Reading(w);
        break;
    case wizpageFRAME:
        PageTurn(w);
        break;
    case wizchantFRAME:
        Chant(w);
        break;
    case wizcastFRAME:
        Cast(w);
        break;
    default:
        break;
    }
}
