/*
 * Plays the witch's scene as a state machine on w.action, with nextAction holding the planned
 * change and stirCount the stirs left before it. WitchChant plans the first cast; Casting then
 * plans the spoon, Spooning sets teleportFlag and plans a second cast, and that one ends with no
 * plan. linkedSprite carries the same spell sprite from creature to stone ball and is cleared at
 * the throw. WitchTeleportSpell waits for that cleared link and for casting frame 3 before it
 * fades the hero.
 */
#include "game/bosses/GH3_Witch.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/bosses/GH3_Wizard.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Splashes.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_RoomSpecials.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int16_t kNoPlan = 0;
constexpr int16_t kCreature = snakefallFRAME;
constexpr uint16_t kCreatureGlow = 0x3205;
// Align points: the creature over the cauldron, the ball on the spoon.
constexpr int8_t kCauldron = 4;
constexpr int8_t kSpoon = 1;
constexpr int32_t kHalfSize = 0x8000;
constexpr int16_t kZapMark = wizzapFRAME;
constexpr uint8_t kTeleportCountdown = 30;
// Below this alpha the fading hero gives off no more sparkles.
constexpr int16_t kSparkleAlpha = 7;

void Splash(short h, short v, int8_t start) {
    // extraNum is used only after DoSplash reports success, so a failed splash recolours nothing.
    if (DoSplash(splashFRAME, h, v, 0, start, 1, kHalfSize))
        _EXTRA[extraNum].colorTable = shieldTABLE;
}

void ConjureCreature(Boss& w) {
    // A busy spell sprite is a race with another effect, not a reason to
    // stop the program: the creature is left out and the cast goes on.
    if (SPELL.on)
        return;
    SPELL.Reset();
    placement::StartFrameSet(SPELL, kCreature);
    SPELL.Activate();
    SPELL.glowColor = kCreatureGlow;
    SPELL.colorTable = shieldTABLE;
    SPELL.flipV = 1;
    w.linkedSprite = &SPELL;
    // The frame set must be in place before the creature is aligned, and the clip below is built
    // from the aligned rectangle.
    AlignSprite(&SPELL, 0, &w, kCauldron);
    // Its lower part stays hidden in the cauldron.
    Rect clip = SPELL.rect;
    clip.left = short(clip.left - 8);
    clip.right = short(clip.right + 8);
    clip.top = short(clip.top - 32);
    clip.bottom = short(clip.bottom - 18);
    SPELL.SetClip(&clip);
    Splash(CentreH(clip), clip.bottom, 5);
}

void Stirring(Boss& w) {
    AlignNextStep(&w, 0, -1);
    const int8_t f = w.frameIndex;
    if (f == 1 && w.animDir == 1)
        PlayLevelSound_GH3(&stirSND, NextChan(), &w.rect, 64, 60, -1, -1);
    if (f == 4 && w.animDir == 1)
        w.animDir = -1;
    else if (f == 0 && w.animDir == -1)
        w.animDir = 1;
    w.animCount = 1;
    // Frame 0 ends a full stir and uses up one count. With no count and no plan left, one chance
    // in two gives a pause of 1 or 2 seconds, followed by two stirs before the next chance.
    if (f == 0 && w.stirCount > 0)
        --w.stirCount;
    if (f == 0 && (SubRandom() & 1) == 0 && w.stirCount == 0 && w.nextAction == kNoPlan) {
        w.animCount = GameSecs(float(1 + (SubRandom() & 1)));
        w.stirCount = 2;
    }
    // The spoon is taken up only at frame 0, once the stir that Casting asked for is done.
    if (f == 0 && w.stirCount == 0 && w.nextAction == witchspoonFRAME) {
        PlayLevelSound_GH3(&witchSND[0], NextChan(), &w.rect, 255, 60, -1, -1);
        AlignNextAction(&w, witchspoonFRAME, 0, 0, -1);
        w.animDir = 1;
        return;
    }
    // The cast starts from frame 2 on the forward stroke. This test takes a count of its own
    // besides the one at frame 0, so a stirCount of 2 can be gone within one stir.
    if (f == 2 && w.nextAction == witchcastFRAME && w.animDir == 1) {
        if (w.stirCount > 0)
            --w.stirCount;
        if (w.stirCount != 0)
            return;
        AlignNextAction(&w, witchcastFRAME, 0, 0, -1);
        w.animDir = 1;
        w.animCount = 1;
        // The second cast, made with teleportFlag set, brings up no creature and so leaves
        // linkedSprite empty for the teleport.
        if (!w.teleportFlag)
            ConjureCreature(w);
    }
}

void Casting(Boss& w) {
    SpriteGH* linked = w.linkedSprite;
    if (w.frameIndex == 0 && w.animDir == -1) {
        AlignNextAction(&w, witchstirFRAME, 3, 0, -1);
        w.animCount = 1;
        w.animDir = 1;
        w.stirCount = 1;
        w.nextAction = w.teleportFlag ? kNoPlan : int16_t(witchspoonFRAME);
        // The creature is only switched off. The link stays, because Spooning turns the same
        // sprite into the stone ball.
        if (linked)
            linked->on = 0;
        return;
    }
    AlignNextStep(&w, 0, -1);
    w.animCount = 1;
    if (linked) {
        if (w.frameIndex == 2 && w.animDir == -1)
            Splash(CentreH(linked->rect), short(linked->rect.bottom - 4), 0);
        // Realigned after the witch's own step, so the creature follows her new frame up and back
        // down.
        AlignSprite(linked, 0, &w, kCauldron);
    }
    if (w.frameIndex == 3 && w.animDir == 1) {
        w.animDir = -1;
        if (w.teleportFlag) {
            PlayLevelSound_GH3(&witchTeleSND, NextChan(), &w.rect, 255, 60, -1, -1);
            // The long hold at frame 3 is the time in which WitchTeleportSpell can work, as it
            // does nothing on other frames.
            w.animCount = GameSecs(4.0f);
        } else {
            w.animCount = GameSecs(1.0f);
        }
    }
}

void Spooning(Boss& w) {
    if (w.animDir == -1 && w.frameIndex == 0) {
        AlignNextAction(&w, witchstirFRAME, 0, 0, -1);
        w.teleportFlag = 1;
        w.animDir = 1;
        w.nextAction = witchcastFRAME;
        return;
    }
    AlignNextStep(&w, 0, -1);
    SpriteGH* linked = w.linkedSprite;
    // Passed again on the way back, but by then the throw has cleared the link, so no second ball
    // appears.
    if (w.frameIndex == 2 && linked) {
        placement::StartFrameSet(*linked, stoneballFRAME);
        linked->on = 1;
        linked->ResetClip();
        AlignSprite(linked, 0, &w, kSpoon);
        Splash(CentreH(linked->rect), linked->rect.bottom, 0);
    }
    if (linked && linked->on)
        AlignSprite(linked, 0, &w, kSpoon);
    if (w.frameIndex == 4 && w.animDir == 1) {
        w.animDir = -1;
        w.animCount = GameSecs(2.0f);
        if (linked) {
            // Flung towards the hero.
            linked->hSpeed = 4;
            linked->vSpeed = -4;
        }
        // Letting go of the ball stops the realigning above, which would pull it back to the
        // spoon, and opens the way for the teleport.
        w.linkedSprite = nullptr;
    }
}

void Sparkle() {
    SpriteGH* s = effects::StartEffect(_SPEC, specNum, orbshineFRAME);
    if (!s)
        return;
    const Rect& r = HERO.rect;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // A random point inside the hero's rectangle; an empty width or height falls back to the left
    // or top edge instead of dividing by zero.
    const short x = short(r.left + (w > 0 ? int(SubRandom() % uint32_t(w)) : 0));
    const short y = short(r.top + (h > 0 ? int(SubRandom() % uint32_t(h)) : 0));
    placement::CentreOn(*s, x, y);
    s->Activate();
    s->sizeScale = kHalfSize;
    s->hSpeed = s->vSpeed = 0;
    s->fadeLevel = 0;
    s->animDir = 1;
    s->kind = 1;
    effects::SetRGB(s->tint, 24, 12, 32);
}

} // namespace

void WitchChant() {
    Boss& w = _BOSS[bossNum];
    PlayLevelSound_GH3(&witchSND[1], NextChan(), &w.rect, 255, 60, -1, -1);
    w.nextAction = witchcastFRAME;
    // Cuts short a stirring pause, so the chant does not wait for it to run out.
    w.animCount = 0;
    w.stirCount = 2;
    HeroStand();
    CentreHeroOn(HERO, CentreH(w.zoneRect), CentreV(HERO.rect));
    BindHeroToCaster(-1);
}

void AnimateWitch() {
    Boss& w = _BOSS[bossNum];
    switch (w.action) {
    case witchstirFRAME:
        Stirring(w);
        break;
    case witchcastFRAME:
        Casting(w);
        break;
    case witchspoonFRAME:
        Spooning(w);
        break;
    default:
        break;
    }
}

void WitchTeleportSpell(const Boss& witch) {
    if (witch.frameIndex != 3 || witch.linkedSprite)
        return;
    // Tested before the subtraction: the call that brings alpha to 0 still leaves the hero on, and
    // the next one marks him and switches him off.
    if (effects::Alpha(HERO.tint) == 0) {
        HERO.mode = kZapMark;
        HERO.deathCount = kTeleportCountdown;
        HERO.on = 0;
        return;
    }
    // The shield pays first, one tick a call, and alpha drops only when it is used up. Sparkles
    // still appear meanwhile.
    if (HERO.shieldTicks != 0)
        --HERO.shieldTicks;
    else
        HERO.tint.a = uint16_t(HERO.tint.a - 1);
    if (effects::Alpha(HERO.tint) > kSparkleAlpha)
        Sparkle();
}
