/*
 * Runs one tick of movement for the room's loose objects: drifting effects, items, bombs, moths
 * and the spike wall here, and mugs, fireballs, spells, markers, sparks and clouds through their
 * own routines. MoveExtras calls the passes in a fixed order, so a bomb item that lands hard has
 * its _BOMB slot before the bomb pass runs. The table loops count down in shared globals such as
 * extraNum and bombNum, so a called routine that changes the current one also changes which slot
 * comes next.
 */
#include <algorithm>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Mugs.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_BeltRoll.h"
#include "game/objects/GH3_Bombs.h"
#include "game/objects/GH3_Clouds.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_ExtrasTick.h"
#include "game/objects/GH3_Fireballs.h"
#include "game/objects/GH3_Markers.h"
#include "game/objects/GH3_Sparks.h"
#include "game/objects/GH3_Spells.h"
#include "game/objects/GH3_Splashes.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/rooms/GH3_Activation.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RoomSpecials.h"

namespace {

using placement::CentreH;
using placement::CentreV;

constexpr int32_t kBombSplashScale = 0xC000;
constexpr short kSpaceFloor = 415;

// A step toward 0 by one.
int32_t Drag(int32_t speed) {
    return speed < 0 ? speed + 1 : speed > 0 ? speed - 1 : 0;
}

bool OnFloor(SpriteClass& s, int8_t dv = 0) {
    return CheckFloors(&s, 0, dv, dv == 0 ? 1 : 0) != 0;
}

// Lifts the sprite until one more pixel up would be clear of the floor, so it ends still touching;
// PushLimit ends the loop when the floor goes on.
void Settle(SpriteGH& s) {
    for (int n = effects::PushLimit(); n > 0 && OnFloor(s, -1); --n)
        OffsetSprite(s, 0, -1);
}

// A leaf swings as it falls: drag wears hSpeed down to 0, then it turns and starts again at
// paramA. With paramA 3 it drifts 3, 2 and 1 pixels, 6 in all, before turning. Once at rest vSpeed
// is 0, which stops the turning, and alpha drops by 1 a tick until the leaf is switched off.
void Leaf(SpriteGH& leaf) {
    OffsetSprite_GH(leaf, short(leaf.hSpeed), short(leaf.vSpeed));
    leaf.hSpeed = Drag(leaf.hSpeed);
    if (leaf.hSpeed == 0 && leaf.vSpeed != 0) {
        leaf.facing = int8_t(-leaf.facing);
        leaf.hSpeed = leaf.paramA * leaf.facing;
        leaf.flipH = leaf.facing == -1 ? 1 : 0;
    }
    auto resting = [&](short dv) {
        return CheckFloors(&leaf, 0, int8_t(dv), dv == 0 ? 1 : 0) ||
               StairPixel(CentreH(leaf.rect), short(leaf.rect.bottom + dv)) != 0;
    };
    if (!resting(0)) {
        leaf.vSpeed = leaf.paramB;
        return;
    }
    for (int n = effects::PushLimit(); n > 0 && resting(-1); --n)
        OffsetSprite(leaf, 0, -1);
    leaf.vSpeed = 0;
    leaf.tint.a = uint16_t(effects::Alpha(leaf.tint) - 1);
    if (effects::Alpha(leaf.tint) <= 0)
        leaf.on = 0;
}

void Extras() {
    for (extraNum = kExtras - 1; extraNum >= 0; --extraNum) {
        SpriteGH& s = _EXTRA[extraNum];
        if (!s.on)
            continue;
        switch (s.action) {
        case FrameId::smokepuffFRAME:
        case FrameId::smokecloudFRAME:
            OffsetSprite_GH(s, short(s.hSpeed), short(s.vSpeed));
            break;
        case FrameId::platcrushFRAME:
            OffsetSprite_GH(s, short(s.hSpeed), short(s.vSpeed));
            CheckWaterClipping(&s);
            break;
        case FrameId::cogwheelFRAME:
            s.drawInFront = HERO.rect.bottom < CentreV(s.rect) + 8 ? 1 : 0;
            break;
        case FrameId::leafFRAME:
            Leaf(s);
            break;
        default:
            break;
        }
    }
}

// Acts on every third call, as bobDelay counts 2 down between steps; a bobLimit of 0 means no bob.
// With bobLimit 2 from rest, bobOffset runs 1, 3, 5, 6, 6, 5, 3, 1, 0, 0 and repeats, because the
// limit changes sign whenever the speed reaches it.
void Bob(ItemGH& item) {
    if (item.bobLimit == 0)
        return;
    if (item.bobDelay != 0) {
        --item.bobDelay;
        return;
    }
    if (item.bobSpeed < item.bobLimit)
        ++item.bobSpeed;
    else if (item.bobSpeed > item.bobLimit)
        --item.bobSpeed;
    else
        item.bobLimit = int8_t(-item.bobLimit);
    item.bobDelay = 2;
    item.bobOffset = int8_t(item.bobOffset + item.bobSpeed);
}

// A treasure or trophy shines every fifth tick while _SPEC has room.
void Shine(ItemGH& item) {
    if (item.animCount != 0) {
        --item.animCount;
        return;
    }
    SpriteGH* shine = effects::StartEffect(_SPEC, specNum, FrameId::orbshineFRAME);
    if (!shine)
        return;
    const short h = short(CentreH(item.rect) - short(SubRandom() % 20) + 10);
    const short v = short(CentreV(item.rect) - short(SubRandom() % 18) + 16);
    placement::CentreOn(*shine, h, v);
    shine->kind = 1;
    if (item.action == FrameId::treasureFRAME) {
        effects::SetRGB(shine->tint, 32, 24, 12);
    } else {
        shine->tint.SetBright(32);
        shine->drawInFront = item.drawInFront;
    }
    shine->Activate();
    shine->sizeScale = 0x8000;
    shine->hSpeed = shine->vSpeed = 0;
    shine->fadeLevel = 0;
    shine->animDir = 1;
    item.animCount = 4;
}

// A bomb item landing hard becomes a bomb exploding where it landed.
void BombLanding(ItemGH& item) {
    // Only the top speed of 24 counts as hard: at 4 a tick from rest the bomb must land on its
    // sixth tick of falling or later. Without a free _BOMB slot the item stays an item.
    if (item.kind != 5 || item.vSpeed <= 23)
        return;
    SpriteGH* bomb = placement::TakeSlot(_BOMB, bombNum);
    if (!bomb)
        return;
    item.on = 0;
    bomb->rect = item.rect;
    bomb->soundChan = NextChan();
    ExplodeBomb(bomb, 4, 0);
}

void Fall(ItemGH& item) {
    const int gravity = item.action == FrameId::armorFRAME ? 2 : 4;
    if (item.vSpeed < 24)
        item.vSpeed = std::min(item.vSpeed + gravity, 24);
    item.hSpeed = Drag(item.hSpeed);
    OffsetSprite_GH(item, short(item.hSpeed), 0);
    if (!spaceLevel) {
        if (MoveSprite_V(&item, 0, 1)) {
            // Needs the landing speed, so it comes before vSpeed is cleared.
            BombLanding(item);
            item.vSpeed = 0;
        }
        return;
    }
    OffsetSprite_GH(item, 0, short(item.vSpeed));
    // In space no floor is probed; kSpaceFloor stands in for it. Setting restFlag keeps Items from
    // calling Fall again, and bobLimit -1 starts the item bobbing in place.
    for (int n = effects::PushLimit(); n > 0 && item.rect.bottom > kSpaceFloor; --n) {
        OffsetSprite(item, 0, -1);
        item.moveDeltaH = item.moveDeltaV = 0;
        item.restFlag = 1;
        item.bobLimit = -1;
    }
}

void Items() {
    for (itemNum = kItems - 1; itemNum >= 0; --itemNum) {
        ItemGH& item = _ITEM[itemNum];
        if (!item.on || item.action == FrameId::splashFRAME)
            continue;
        Bob(item);
        if (item.action == FrameId::treasureFRAME || item.action == FrameId::trophyFRAME)
            Shine(item);
        CheckBeltRoll(&item, 1);
        if ((!OnFloor(item) || item.vSpeed != 0) && item.restFlag != 1)
            Fall(item);
    }
}

void BombFalls(SpriteGH& bomb) {
    if (bomb.action != FrameId::bombfallFRAME) {
        placement::StartFrameSet(bomb, FrameId::bombfallFRAME);
        effects::RefitBottom(bomb);
    }
    if (bomb.vSpeed < 24)
        bomb.vSpeed = std::min(bomb.vSpeed + 4, 24);
    bomb.hSpeed = Drag(bomb.hSpeed);
    OffsetSprite_GH(bomb, short(bomb.hSpeed), 0);
    int rest = bomb.vSpeed;
    // Falls in steps of at most 8 pixels, 24 becoming 8, 8 and 8, with a floor test after each;
    // one full step could jump a thin floor.
    while (rest != 0) {
        const int step = rest > 8 ? 8 : rest < -8 ? -8 : rest;
        OffsetSprite_GH(bomb, 0, short(step));
        rest -= step;
        if (effects::LeftPlay(bomb.rect)) {
            // Off and below the room, its floor reads would be the clamped
            // edge's: it stops stepping instead of exploding there.
            bomb.on = 0;
            return;
        }
        if (OnFloor(bomb)) {
            Settle(bomb);
            ExplodeBomb(&bomb, 4, 0);
            return;
        }
    }
}

void Bombs() {
    for (bombNum = kBombs - 1; bombNum >= 0; --bombNum) {
        SpriteGH& bomb = _BOMB[bombNum];
        if (!bomb.on ||
            (bomb.action != FrameId::bombFRAME && bomb.action != FrameId::bombfallFRAME))
            continue;
        CheckBeltRoll(&bomb, 1);
        if (!OnFloor(bomb) || bomb.vSpeed != 0)
            BombFalls(bomb);
        if (!bomb.on)
            continue;
        if (!CheckWaterSplash_Self(&bomb, 0, kBombSplashScale, bomb.soundChan, 1))
            CheckTreesCrash_Self(&bomb, 0, kBombSplashScale, bomb.soundChan, 1);
        // The filter at the top lets in only bombs not yet exploding, so this hits enemies just
        // once, in the tick the bomb's action became bombexplFRAME.
        if (bomb.action == FrameId::bombexplFRAME)
            HitEnemies(&bomb, &bomb.rect, 3, 1);
    }
}

// Speeds are in 1/256 pixel a tick: half a pixel more per tick toward the target, at most 4
// pixels. From rest the top speed takes 8 ticks.
int32_t Toward(int32_t speed, int centre, int target) {
    if (target < centre)
        speed -= 128;
    else if (target > centre)
        speed += 128;
    return std::clamp(speed, -1024, 1024);
}

void Moth(SpriteGH& moth) {
    moth.frameIndex = int8_t(moth.frameIndex == 0 ? 1 : 0);
    short h = moth.homeRect.left, v = moth.homeRect.top;
    // A moth whose generator lies outside the table steers to its own
    // centre: it keeps its speed.
    const bool known = moth.generator >= 0 && moth.generator < kGenerators;
    if (known) {
        h = _GENER[moth.generator].h;
        v = _GENER[moth.generator].v;
    }
    // On each axis, about one tick in four, the target shifts by -3 to 4 pixels, which keeps the
    // flight uneven.
    if ((SubRandom() & 3) == 0)
        h = short(h + int(SubRandom() & 7) - 3);
    if ((SubRandom() & 3) == 0)
        v = short(v + int(SubRandom() & 7) - 3);
    moth.fadeLevel = uint8_t(moth.fadeLevel + moth.animDir);
    // Brightness swings between 32 and 48, so a moth must start inside that range.
    if (moth.fadeLevel == 32 || moth.fadeLevel == 48)
        moth.animDir = int8_t(-moth.animDir);
    if (moth.restFlag == 1)
        moth.tint.SetBright(char(moth.fadeLevel));
    if (known) {
        moth.hSpeed = Toward(moth.hSpeed, CentreH(moth.rect), h);
        moth.vSpeed = Toward(moth.vSpeed, CentreV(moth.rect), v);
    }
    if (WallPixel(CentreH(moth.rect), moth.rect.top) > 139) {
        for (int n = effects::PushLimit();
             n > 0 && WallPixel(CentreH(moth.rect), moth.rect.top) >= kFloorMask; --n)
            OffsetSprite(moth, 0, 1);
        // posH and posV are taken again from the pushed rectangle, or CentreOn below would put the
        // moth back in the wall.
        moth.posH = CentreH(moth.rect) * 256;
        moth.posV = CentreV(moth.rect) * 256;
        // Bounces at two thirds of the speed: -300 becomes 200.
        moth.vSpeed = (-moth.vSpeed / 3) * 2;
    }
    moth.posH += moth.hSpeed;
    moth.posV += moth.vSpeed;
    placement::CentreOn(moth, short(moth.posH >> 8), short(moth.posV >> 8));
    CalculateMoveDelta(moth);
}

void Moths() {
    for (flyNum = kFlies - 1; flyNum >= 0; --flyNum) {
        SpriteGH& moth = _FLY[flyNum];
        if (moth.on && moth.action == FrameId::mothFRAME)
            Moth(moth);
    }
}

// The wall shakes 1 pixel left and right by the parity of count1, and once that falls below 1 it
// also sinks, faster by 1 a tick up to 4. With count1 at 2 it moves left, then right and down 1,
// then left and down 2. It is switched off when fully outside its clip.
void SpikeWall() {
    if (!BARRIER.on || BARRIER.action != FrameId::spikewallFRAME)
        return;
    OffsetSprite_GH(BARRIER, short(BARRIER.count1 % 2 == 0 ? -1 : 1), 0);
    --BARRIER.count1;
    if (BARRIER.count1 < 1) {
        if (BARRIER.vSpeed < 4)
            ++BARRIER.vSpeed;
        OffsetSprite_GH(BARRIER, 0, short(BARRIER.vSpeed));
    }
    if (!Overlaps(BARRIER.rect, BARRIER.clip))
        BARRIER.on = 0;
    else
        SetSpriteReal(&BARRIER, 0);
}

} // namespace

void MoveExtras() {
    MoveMugs();
    Extras();
    for (torchNum = kTorches - 1; torchNum >= 0; --torchNum)
        CheckSpriteBounds(&_TORCH[torchNum]);
    Items();
    Bombs();
    Moths();
    MoveFireballs();
    MoveSpells();
    MoveMarker();
    MoveSparks();
    MoveClouds();
    SpikeWall();
}
