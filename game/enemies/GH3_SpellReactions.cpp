/*
 * Turns a sprite to stone, moves the statue tick by tick, and starts a small blast of smoke and
 * fire. HitEnemy_Stone sets the stone colour table, by which a later hit knows the sprite, and
 * loads timer with the shake that MoveEnemy_Stoned counts down. Each tick builds up vSpeed, works
 * it off in FallStep and, on floor contact, lets Land choose the ending from the frame set in
 * action. Only a sprite that is still on afterwards slides by hSpeed.
 */
#include "game/enemies/GH3_SpellReactions.h"

#include <algorithm>

#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_BigBird.h"
#include "game/bosses/GH3_Gargoyle.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/enemies/GH3_Crows.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Splashes.h"
#include "game/pests/GH3_Pests.h"
#include "game/world/GH3_FloorFit.h"

namespace {

constexpr int16_t kShake = 10;
constexpr int32_t kGravity = 4;
constexpr int32_t kFallLimit = 48;
constexpr short kStep = 8;
// A stone hero breaks on a fall of 88 pixels or more.
constexpr short kHeroBreakingFall = 87;
constexpr uint16_t kFireGlow = 0x7311;

bool In(int16_t set, std::initializer_list<int16_t> sets) {
    return std::find(sets.begin(), sets.end(), set) != sets.end();
}

// Cuts a distance to one step and keeps its sign: 20 is covered as 8, 8 and 4. A longer step could
// jump over a thin floor between two tests.
short Clamped(int16_t d) {
    return short(std::clamp<int16_t>(d, -kStep, kStep));
}

void Crumble(SpriteGH& s, int16_t volume, uint8_t note) {
    PlayLevelSound_GH3(&crumbleSND, NextChan(), &s.rect, volume, note, -1, -1);
}

// The gargoyle and the big bird wait to come back; anything else goes.
void LeavePlay(SpriteGH& s) {
    if (s.action == FrameId::gargflapFRAME)
        ResetGargoyle(&s);
    else if (s.action == FrameId::bigbirdFRAME)
        ResetBigBird(&s);
    else
        EnemyOff(&s);
}

// Picks the ending by frame set, after FallStep has lifted the sprite out of the floor. The hero
// is told by address before any set is looked at, and a fall too short to break him changes
// nothing here. Sets in none of the lists stay whole and bounce.
void Land(SpriteGH& s) {
    const int16_t set = s.action;
    if (&s == &HERO) {
        if (s.rect.bottom - s.fallStart > kHeroBreakingFall) {
            Crumble(s, 255, 60);
            DoShatter(&s.rect, FrameId::stoneFRAME, 16, 0, 0, 1);
            s.on = 0;
        }
    } else if (In(set, {81, 83, 84, 85, 86, 87, 88, 128})) {
        MutantShatter(&s);
    } else if (set == FrameId::burneyeFRAME) {
        Crumble(s, 255, 60);
        DoShatter(&s.rect, FrameId::stoneFRAME, 16, 0, 0, 1);
        EnemyKill(&s);
    } else if (In(set, {94, 95, 96, 97, 98, 106, 107, 109, 110, 111, 122, 141, 142, 150})) {
        PestShatter(&s);
    } else if (In(set, {100, 101, 103, 145, 148, 149})) {
        Crumble(s, 256, 78);
        DoShatter(&s.rect, FrameId::stoneFRAME, 8, 1, 0, 1);
        EnemyKill(&s);
    } else if (set == FrameId::gargflapFRAME || set == FrameId::bigbirdFRAME) {
        Crumble(s, 255, 60);
        DoShatter(&s.rect, FrameId::stoneFRAME, 32, 0, 0, 1);
        LeavePlay(s);
    } else {
        // 48 becomes -12, and a speed of 3 or less becomes 0 by the integer division, so the
        // bouncing dies out.
        s.vSpeed = -s.vSpeed / 4; // a statue that bounces
    }
}

// Up out of the floor one pixel at a time, no further than the room's top.
void RaiseOutOfFloor(SpriteGH& s) {
    const short top = placement::Room().levelRect.top;
    while (s.rect.top > top && CheckFloors(&s, 0, -1, 1))
        OffsetSprite(s, 0, -1);
}

// The vertical pass; it ends when the sprite lands, splashes or leaves play.
void FallStep(SpriteGH& s, int32_t splashScale) {
    // d is what is left of this tick's path, while vSpeed stays whole for Land to use. Leaving
    // play, a splash or a landing drops the rest, since the sprite may be gone by then.
    for (int16_t d = int16_t(s.vSpeed); d != 0;) {
        const short step = Clamped(d);
        OffsetSprite_GH(s, 0, step);
        d = int16_t(d - step);
        if (effects::LeftPlay(s.rect)) {
            LeavePlay(s);
            return;
        }
        if (CheckWaterSplash_Self(&s, 0, splashScale, nullptr, 1))
            return;
        if (CheckFloors(&s, 0, 0, 1)) {
            RaiseOutOfFloor(s);
            Land(s);
            return;
        }
    }
}

void SlideStep(SpriteGH& s) {
    for (int16_t d = int16_t(s.hSpeed); d != 0;) {
        const short step = Clamped(d);
        OffsetSprite_GH(s, step, 0);
        d = int16_t(d - step);
        if (effects::LeftPlay(s.rect)) {
            LeavePlay(s);
            return;
        }
    }
}

void StartBlastSprite(SpriteGH& s, short h, short v) {
    const short oldH = short(s.rect.left + (s.rect.right - s.rect.left) / 2);
    const short oldV = short(s.rect.top + (s.rect.bottom - s.rect.top) / 2);
    if (const Frame* f = CurrentFrame(s))
        CenterRectToFrame(&s.rect, h, v, *f);
    // How far the centre moved when the rectangle was set on the point; without a frame nothing
    // moves and both are 0.
    s.alignDH = short(s.rect.left + (s.rect.right - s.rect.left) / 2 - oldH);
    s.alignDV = short(s.rect.top + (s.rect.bottom - s.rect.top) / 2 - oldV);
    s.Activate();
    s.hSpeed = 0;
    s.aux = 0;
    s.fadeLevel = 24;
    // The first hold comes from count1, so the caller must set it before this call.
    s.animCount = s.count1;
}

} // namespace

int16_t HitEnemy_Stone(SpriteGH* sprite, uint8_t, Rect*) {
    // Without the null test, a sprite with no colour table would pass for stone while stoneTABLE
    // is null.
    if (stoneTABLE && sprite->colorTable == stoneTABLE)
        return 0;
    PlayLevelSound_GH3(&freezeSND, NextChan(), &sprite->rect, 255, 60, -1, -1);
    sprite->colorTable = stoneTABLE;
    sprite->colorTable2 = stoneTABLE;
    sprite->alive = 0;
    sprite->timer = kShake;
    return 1;
}

void MoveEnemy_Stoned(SpriteGH* sprite, int32_t splashScale) {
    SpriteGH& s = *sprite;
    if (s.timer != 0) {
        // Even counts go right and odd ones left, so a shake from 10 down to 1 makes five steps
        // each way and adds no drift.
        OffsetSprite_GH(s, s.timer % 2 == 0 ? 1 : -1, 0);
        --s.timer;
    }
    // On a staircase the stone hero only shakes; gravity, fall and slide are all skipped.
    if (&s == &HERO && (s.action == FrameId::downstairFRAME || s.action == FrameId::upstairFRAME))
        return;
    // From rest the speed goes 4, 8, 12 and reaches 48 on the twelfth tick without a floor.
    if (!CheckFloors(&s, 0, 0, 1))
        s.vSpeed = std::min(s.vSpeed + kGravity, kFallLimit);
    FallStep(s, splashScale);
    if (s.on)
        SlideStep(s);
    // Truncation brings the slide to a full stop: 8, 6, 4, 3, 2, 1, 0. The 64-bit product cannot
    // overflow.
    s.hSpeed = int32_t(int64_t(s.hSpeed) * 3 / 4);
}

void DoSmallFireBlast(int16_t h, int16_t v, MixerChannel* channel) {
    if (!channel)
        channel = NextChan();
    const Rect spot = {short(v - 4), short(h - 4), short(v + 4), short(h + 4)};
    PlayLevelSound_GH3(&flameSND, channel, &spot, 128, 60, -1, -1);
    if (SpriteGH* smoke = effects::StartEffect(_SPEC, specNum, FrameId::smokecloudFRAME)) {
        smoke->animDir = 1;
        smoke->vSpeed = -1;
        smoke->count1 = 1;
        effects::SetRGB(smoke->tint, 16, 16, 16);
        smoke->tint.a = 8;
        StartBlastSprite(*smoke, h, v);
    }
    if (SpriteGH* fire = effects::StartEffect(_SPEC, specNum, FrameId::bombfireFRAME, 4)) {
        fire->animDir = -1;
        fire->vSpeed = -1;
        fire->count1 = 0;
        fire->glowColor = kFireGlow;
        StartBlastSprite(*fire, h, v);
    }
}
