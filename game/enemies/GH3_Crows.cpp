/*
 * Moves the crows first and then lets the frame set they end up in choose their behaviour for the
 * tick, so a flyer that lands is already treated as perched. Speeds ease toward or stop at targets
 * kept in stepH and stepV, whose meaning changes with the state; code that switches state must
 * therefore reset them. HitCrow starts the fall, Moves ends it on a floor as a splat, and
 * AnimateCrows plays the splat out and removes the crow. All of them share crowNum, which both
 * tick loops leave at -1.
 */
#include "game/enemies/GH3_Crows.h"

#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_RectUtils.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Splashes.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

using placement::CentreH;
using placement::CentreV;

namespace {

enum : int16_t {
    kFace = FrameId::crowfaceFRAME,
    kFall = FrameId::crowfallFRAME,
    kSplat = FrameId::crowsplatFRAME,
    kSit = FrameId::crowsitFRAME,
    kFly = FrameId::crowflyFRAME,
    kSplash = FrameId::splashFRAME,
    kStonePieces = FrameId::stoneFRAME,
};
// Pins the numbers, since callers may pass a frame set such as 145 to NewCrow directly.
static_assert(kFace == 145 && kFall == 146 && kSplat == 147 && kSit == 148 && kFly == 149 &&
              kSplash == 238);

constexpr int8_t kAlign = 0;
constexpr int8_t kFallLimit = 16;
constexpr int16_t kIdleTicks = 10;

bool Stone(const SpriteGH& c) {
    // The null test keeps a crow without a colour table from counting as stone while stoneTABLE is
    // null.
    return stoneTABLE && c.colorTable == stoneTABLE;
}

// A dir of 0 faces the viewer and is drawn unflipped.
void Face(SpriteGH& c, int8_t dir) {
    c.facing = dir;
    c.flipH = dir == -1 ? 1 : 0;
}

int8_t RandomSide() {
    return (SubRandom() & 1) ? -1 : 1;
}

void ToFrame(SpriteGH& c, int8_t frame) {
    AlignNextStep(&c, kAlign, frame);
}

void ToSet(SpriteGH& c, int16_t set, int8_t frame) {
    AlignNextAction(&c, set, frame, kAlign, -1);
}

void Splat(SpriteGH& c) {
    PlaySound_GH3(&splatSND, NextChan(), &c.drawRect, 255, 60, 0, 0);
    // The new frame has another size, so the rectangle is refitted at its bottom edge to keep the
    // splat on the floor.
    placement::StartFrameSet(c, kSplat, 0);
    effects::RefitBottom(c);
    c.vSpeed = 0;
    c.stepV = 0;
    c.flipH = 0;
    c.animDir = 1;
}

void IdleFrames(SpriteGH& c) {
    if (c.timer != 0) {
        --c.timer;
        return;
    }
    // Frame 1 is the middle pose. A draw of one in ten leaves it for frame 0, and one in ten of
    // those goes straight on to frame 2; either pose later returns to 1. Frame 3 is left to
    // FacingTheViewer.
    switch (c.frameIndex) {
    case 1:
        if (SubRandom() % 10 == 0) {
            ToFrame(c, 0);
            c.timer = kIdleTicks;
            if (SubRandom() % 10 == 0)
                ToFrame(c, 2);
        }
        break;
    case 0:
    case 2:
        if (SubRandom() % 10 == 0) {
            ToFrame(c, 1);
            c.timer = kIdleTicks;
        }
        break;
    default:
        break;
    }
}

bool TakesOff(SpriteGH& c) {
    // One draw in a hundred takes off regardless of floor or restFlag. Otherwise the crow must be
    // off the floor, falling faster than 5 and free of restFlag, which turns a hop over an edge
    // into flight.
    if (SubRandom() % 100 != 0 && (CheckFloors(&c, 0, 0, 1) || c.vSpeed <= 5 || c.restFlag))
        return false;
    PlayLevelSound_GH3(&crowSND[0], NextChan(), &c.rect, 255, 60, 0, 0);
    OffsetSprite_GH(c, 0, -8);
    // A side must be chosen before the speeds are set, because both horizontal values use facing.
    // Facing right gives a target of 7 to 10, facing left 5 to 8.
    Face(c, c.facing == 0 ? RandomSide() : c.facing);
    ToSet(c, kFly, 1);
    // Every crow first heads right: the target is never negative.
    c.stepH = int8_t(6 + c.facing + int(SubRandom() % 4));
    c.hSpeed = c.facing;
    c.stepV = int8_t(-1 - int(SubRandom() % 4));
    c.restFlag = 0;
    return true;
}

void FacingTheViewer(SpriteGH& c) {
    // Frame 3 is left again on the next tick that gets here.
    if (c.frameIndex == 3)
        ToFrame(c, 1);
    else if (SubRandom() % 20 == 0 && c.frameIndex == 1)
        ToFrame(c, 3);
    if (SubRandom() % 50 == 0 && !c.restFlag) {
        Face(c, RandomSide());
        ToSet(c, kSit, 2);
    }
}

void PerchedSideways(SpriteGH& c) {
    if (SubRandom() % 50 == 0 && c.hSpeed == 0 && c.vSpeed == 0) {
        Face(c, 0);
        ToSet(c, kFace, 1);
    }
    if (c.vSpeed != 0) {
        // A hop starts at -4 and gains 3 a tick: -1, 2, 5, 8. It never passes through 0, so the
        // vSpeed test above stays true until landing. At 8 with no floor below, TakesOff makes it
        // fly on the next tick.
        if (!CheckFloors(&c, 0, 0, 1)) {
            c.vSpeed += 3;
        } else {
            for (int n = effects::PushLimit(); n > 0 && CheckFloors(&c, 0, -1, 0); --n)
                OffsetSprite_GH(c, 0, -1);
            // stepH counts the hops still to follow the current one, so a start value of 3 gives
            // four hops in all.
            if (c.stepH > 0) {
                c.vSpeed = -4;
                --c.stepH;
            } else {
                c.hSpeed = c.vSpeed = 0;
            }
        }
    }
    // Facing is 0 if the crow has just turned to the viewer above, which keeps it from hopping off
    // in that pose.
    if (SubRandom() % 50 == 0 && c.facing != 0 && c.stepH == 0) {
        c.stepH = int8_t(1 + SubRandom() % 10);
        c.hSpeed = 4 * c.facing;
        c.vSpeed = -4;
    }
}

// The size is base to base + 3 with a random sign: 9 gives 9 to 12 either way, 1 gives 1 to 4.
// Zero is not possible for these bases, so a new target always keeps the crow moving.
int8_t RandomTarget(int base) {
    const int8_t t = int8_t(base + int(SubRandom() % 4));
    return SubRandom() % 2 == 0 ? int8_t(-t) : t;
}

void Flying(SpriteGH& c) {
    const Rect& room = placement::Room().levelRect;
    // At the top of the room, or 24 pixels above its bottom, the vertical target is reversed and
    // the speed restarts from 0.
    if (c.rect.top == room.top || c.rect.bottom == room.bottom - 24) {
        c.vSpeed = 0;
        c.stepV = int8_t(-c.stepV);
    }
    if (SubRandom() % 100 == 0)
        c.stepH = RandomTarget(9);
    if (SubRandom() % 100 == 0)
        c.stepV = RandomTarget(1);
    // A speed of 0 counts as left, so a flyer does not keep the facing of 0 it may have been
    // created with.
    Face(c, c.hSpeed < 1 ? -1 : 1);
    ToFrame(c, int8_t(c.frameIndex == 0 ? 1 : 0));
    // Speeds change by 1 a tick, so going from 1 to a target of 8 takes seven ticks and turns are
    // gradual.
    if (c.hSpeed < c.stepH)
        ++c.hSpeed;
    else if (c.hSpeed > c.stepH)
        --c.hSpeed;
    if (c.vSpeed < c.stepV)
        ++c.vSpeed;
    else if (c.vSpeed > c.stepV)
        --c.vSpeed;
}

void Falling(SpriteGH& c) {
    // From rest the speed runs 4, 8, 12, 16 and then holds at the limit in stepV. The flip
    // alternates each tick to make the crow tumble.
    c.vSpeed = c.vSpeed < c.stepV ? c.vSpeed + 4 : c.stepV;
    c.flipH = int16_t(c.flipH ? 0 : 1);
    if (CheckWaterSplash_Self(&c, 0, 0x8000, nullptr, 1))
        return;
    if (effects::LeftPlay(c.rect))
        EnemyKill(&c);
}

void Moves(SpriteGH& c) {
    movePARAMS.skipRisingFloors = 1;
    // Landing ends a fall as a splat and a flight as a perch. The flight targets are cleared
    // because a perched crow would read stepH as hops.
    if (MoveSprite_V(&c, 0, 1)) {
        if (c.action == kFall) {
            Splat(c);
        } else if (c.action == kFly) {
            ToSet(c, kSit, 2);
            c.hSpeed = c.vSpeed = 0;
            c.stepH = c.stepV = 0;
        }
    }
    // A falling crow skips the sideways move and the room limits, so it can drop out of the room
    // and be removed by Falling.
    if (c.action == kFall)
        return;
    if (MoveSprite_H(&c, 1))
        StopCrow(&c);
    Rect room = placement::Room().levelRect;
    ContainRect(&c.rect, &room);
    // StopCrow zeroes hSpeed, so a crow already turned by the wall above fails this test and is
    // not turned back.
    if ((c.rect.left == room.left && c.hSpeed < 0) || (c.rect.right == room.right && c.hSpeed > 0))
        StopCrow(&c);
}

// Out of the area around the view: the marker goes back for next time.
void LeaveView(SpriteGH& c) {
    Level& room = placement::Room();
    // The cell is checked against the level's size before writing; a crow without a valid marker
    // is just switched off.
    if (c.markerCell >= 0 && c.markerCell < room.NumPieces())
        room.SetPiece(placement::kMarkerLayer, c.markerCell, uint16_t(c.markerPiece));
    EnemyOff(&c);
}

} // namespace

short NewCrow(short h, short v, short, int16_t frameSet, uint8_t perched) {
    SpriteGH* slot = placement::TakeSlot(_CROW, crowNum);
    if (!slot)
        return 0;
    SpriteGH& c = *slot;
    c.Reset();
    c.hSpeed = c.vSpeed = 0;
    c.alive = 1;
    c.animDir = 1;
    if (frameSet == kFace) {
        placement::StartFrameSet(c, kFace, int8_t(SubRandom() % 3));
        Face(c, 0);
    } else if (perched) {
        placement::StartFrameSet(c, kSit, int8_t(SubRandom() % 3));
        Face(c, RandomSide());
    } else {
        placement::StartFrameSet(c, kFly, 1);
        Face(c, 0);
    }
    // Centring comes after the frame set is chosen, because the size depends on the frame. Only a
    // crow perched sideways is then let down to the floor; one facing the viewer stays where it
    // was put.
    placement::CentreOn(c, h, v);
    if (perched && frameSet != kFace)
        AdjustSpriteToFloor(&c, 0, kFloorMask, 0);
    c.Activate();
    return 1;
}

void StopCrow(SpriteGH* crow) {
    crow->hSpeed = 0;
    if (crow->action == kFly) {
        // Reversing the target makes Flying build up speed the other way.
        crow->stepH = int8_t(-crow->stepH);
        Face(*crow, int8_t(-crow->facing));
    } else {
        crow->stepH = 0;
    }
}

void MoveCrows() {
    for (crowNum = kCrows - 1; crowNum >= 0; --crowNum) {
        SpriteGH& c = _CROW[crowNum];
        if (!c.on)
            continue;
        if (Stone(c)) {
            MoveEnemy_Stoned(&c, 0x8000);
            continue;
        }
        if (c.action != kSplat && c.action != kSplash)
            Moves(c);
        switch (c.action) {
        case kFace:
        case kSit:
            IdleFrames(c);
            // After a take-off the perched routines are skipped, as they would misread the new
            // flight targets as hops.
            if (TakesOff(c))
                break;
            if (c.action == kFace)
                FacingTheViewer(c);
            else
                PerchedSideways(c);
            break;
        case kFly:
            Flying(c);
            break;
        case kFall:
            Falling(c);
            break;
        case kSplash:
            AnimateSprite_Splash(&c);
            break;
        default:
            break;
        }
        SetSpriteReal(&c, 0);
        // The on flag is read again because the handlers above may have removed the crow.
        if (c.on && effects::LeftPlay(c.rect))
            LeaveView(c);
    }
    crowNum = -1;
}

void AnimateCrows() {
    for (crowNum = kCrows - 1; crowNum >= 0; --crowNum) {
        SpriteGH& c = _CROW[crowNum];
        if (!c.on || Stone(c))
            continue;
        if (c.animCount != 0) {
            --c.animCount;
            continue;
        }
        if (c.action == kSplat) {
            // The splat steps through its frames up to 2 and is removed on the following animation
            // step.
            if (c.frameIndex >= 2)
                EnemyKill(&c);
            else
                AlignNextStep(&c, kAlign, -1);
        } else if (c.action == kSplash) {
            AnimateSprite_Splash(&c);
        } else if (fireTABLE && c.colorTable == fireTABLE) {
            AnimateSprite_Fire(&c, 0);
        }
    }
    crowNum = -1;
}

int16_t HitCrow(int8_t hitKind) {
    // crowNum must name a valid slot here; it is not checked, and after either tick loop it is -1.
    SpriteGH& c = _CROW[crowNum];
    if (Stone(c)) {
        if (BreaksStatue(hitKind)) {
            PlayLevelSound_GH3(&crumbleSND, NextChan(), &c.rect, 256, 78, 0, 0);
            DoShatter(&c.rect, kStonePieces, 8, 1, 0, 1);
            EnemyKill(&c);
            return 1;
        }
        return 0;
    }
    if (hitKind == kHitStoneball)
        return HitEnemy_Stone(&c, 1, nullptr);
    PlayLevelSound_GH3(&crowSND[1], NextChan(), &c.rect, 255, 60, 0, 0);
    placement::StartFrameSet(c, kFall, 0);
    effects::RefitBottom(c);
    // Horizontal speed and target are cleared so the crow drops straight down, with stepV now
    // serving as the fall limit.
    c.stepH = 0;
    c.hSpeed = c.vSpeed = 0;
    c.stepV = kFallLimit;
    c.timer = 0;
    c.alive = 0;
    if (hitKind == kHitFireball || hitKind == kHitBlast) {
        DoSmallFireBlast(CentreH(c.rect), CentreV(c.rect), nullptr);
        c.colorTable = fireTABLE;
    }
    return 1;
}
