/*
 * Runs each broom as a small state machine: broomFlag holds it still while timer counts down,
 * after which it either walks or, with toggle set, is replaced by smaller brooms. HitBroom only
 * sets up that hold, and the next MoveBrooms ticks carry it out. Stone brooms bypass this and go
 * through the shared stoned movement. The global broomNum selects the current broom, and
 * MoveBrooms leaves it at -1 when its loop runs out.
 */
#include "game/enemies/GH3_Brooms.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr uint8_t kNote = 60;
constexpr uint16_t kTurnMarker = 2311;
// A small broom whose centre is on this marker does not turn at a wall, ledge or room edge; it
// keeps its horizontal step.
constexpr uint16_t kSmallGoesOn = 3598;
constexpr int8_t kSmall = 2;
constexpr int32_t kSplashVolume = 0x8000;
constexpr short kMaxStep = 8;

// How far below its centre a broom of the size reaches.
short Reach(const SpriteGH& broom) {
    static constexpr short kReach[3] = {24, 18, 14};
    return kReach[std::clamp<int>(broom.frameRow, 0, 2)];
}

bool Petrified(const SpriteGH& s) {
    return s.colorTable == stoneTABLE;
}

// The rectangle takes the size of the first frame of the broom's row,
// about its centre.
void SizeToRow(SpriteGH& broom) {
    // Rows hold four frames, so rows 0, 1 and 2 start at frames 0, 4 and 8. The index is only
    // borrowed for the refit and then put back.
    const int8_t keep = broom.frameIndex;
    broom.frameIndex = int8_t(4 * std::clamp<int>(broom.frameRow, 0, 2));
    effects::RefitCentred(broom);
    broom.frameIndex = keep;
}

// Facing and speed change sign together, because Walk probes by facing but moves by hSpeed.
void Reverse(SpriteGH& broom) {
    broom.facing = int8_t(-broom.facing);
    broom.hSpeed = -broom.hSpeed;
}

uint16_t MarkerAt(short h, short v) {
    return placement::PieceAt(placement::kMarkerLayer, placement::Room().GetPieceNumber(h, v));
}

bool FeetOn(const SpriteGH& broom, short v, uint8_t atLeast) {
    // Both feet are probed 6 pixels in from the sides; the right edge is exclusive, hence 7. One
    // foot on the mask is enough.
    return WallPixel(short(broom.rect.left + 6), v) >= atLeast ||
           WallPixel(short(broom.rect.right - 7), v) >= atLeast;
}

// Falls by its vertical speed in steps of at most 8 pixels; false when the
// broom fell into water and became a splash.
bool Fall(SpriteGH& broom) {
    const short h = Reach(broom);
    const short footV = short(CentreV(broom.rect) + h + 4);
    // Speed grows only when both feet are over empty mask, 4 pixels below the reach. A broom with
    // keepLedge set gains no fall speed here.
    if (WallPixel(short(broom.rect.left + 6), footV) == 0 &&
        WallPixel(short(broom.rect.right - 7), footV) == 0 && !broom.keepLedge)
        broom.vSpeed += 2;
    // A speed of 20 is taken as 8, 8 and 4, with water and floor tested after each step, so a fast
    // fall cannot jump over a thin floor. A speed of zero or less skips the loop.
    for (int32_t left = broom.vSpeed; left > 0;) {
        const short step = short(std::min<int32_t>(left, kMaxStep));
        left -= step;
        OffsetSprite_GH(broom, 0, step);
        if (CheckWaterSplash_Self(&broom, 0, kSplashVolume, nullptr, 1))
            return false;
        const short landV = short(CentreV(broom.rect) + h - 2);
        if (FeetOn(broom, landV, kFloorMask)) {
            // Lifts the broom a pixel at a time until its feet clear the floor; PushLimit bounds
            // the loop should it be buried deep in a wall.
            for (int n = effects::PushLimit();
                 n > 0 && FeetOn(broom, short(CentreV(broom.rect) + h - 2), kFloorMask); --n)
                OffsetSprite_GH(broom, 0, -1);
            broom.vSpeed = 0;
            break;
        }
    }
    return true;
}

void Walk(SpriteGH& broom) {
    const short h = Reach(broom);
    const short cx = CentreH(broom.rect), cy = CentreV(broom.rect);
    // The marker is looked up half a reach ahead, 12 pixels for the largest broom. This comes
    // before f is read, so the probes below look in the new direction.
    if (MarkerAt(short(cx + (h / 2) * broom.facing), cy) == kTurnMarker)
        Reverse(broom);
    const int8_t f = broom.facing;
    const Rect& room = placement::Room().levelRect;
    // A turn is due at a wall 12 pixels ahead, at a missing floor a third of the reach ahead, or
    // at a room edge while still heading outward. Small brooms ignore the missing floor and walk
    // off ledges unless keepLedge is set.
    const bool due = WallPixel(short(cx + 12 * f), short(cy + h - 4)) >= kFloorMask ||
                     (WallPixel(short(cx + (h / 3) * f), short(cy + h + 4)) < kFloorMask &&
                      (broom.frameRow < kSmall || broom.keepLedge)) ||
                     (broom.rect.left < room.left && f == -1) ||
                     (broom.rect.right > room.right && f == 1);
    // A tick with a turn due has no fall. The step at the end then uses the reversed speed, moving
    // the broom away from the obstacle.
    if (due) {
        if (!(broom.frameRow == kSmall && MarkerAt(cx, cy) == kSmallGoesOn))
            Reverse(broom);
    } else if (!Fall(broom)) {
        return;
    }
    OffsetSprite_GH(broom, short(broom.hSpeed), 0);
}

void Hold(SpriteGH& broom) {
    if (broom.timer != 0) {
        --broom.timer;
        return;
    }
    // The broom is switched off before the split, and its rectangle, facing and row are still read
    // from it afterwards. The split point lies 2 pixels right of centre when flipped, else 2
    // pixels left.
    if (broom.toggle) {
        broom.on = 0;
        SplitBroom(short(CentreH(broom.rect) + 4 * (broom.flipH ? 1 : 0) - 2), broom.rect.bottom,
                   broom.facing, broom.frameRow);
    } else {
        broom.broomFlag = 0;
    }
}

void Leaving(SpriteGH& broom) {
    const Rect& area = placement::Room().drawRect;
    // A broom that is no longer alive goes as soon as it leaves the draw area, whatever its size.
    // For the others, the largest size is left to CheckSpriteBounds and the smaller two use the
    // draw area. The on flag is tested again because Hold may have cleared it.
    if (broom.on && !broom.alive && !Overlaps(broom.rect, area))
        EnemyOff(&broom);
    if (!broom.on)
        return;
    if (broom.frameRow == 0)
        CheckSpriteBounds(&broom);
    else if (!Overlaps(broom.rect, area))
        EnemyOff(&broom);
}

// The extras' drift: dust puffs by their centre in 1/256 pixel, whatever
// MoveExtras does not move by whole pixels. Leaves and the smoke that
// MoveExtras already moves are left alone, so each moves once a tick.
void DriftExtras() {
    for (extraNum = kExtras - 1; extraNum >= 0; --extraNum) {
        SpriteGH& s = _EXTRA[extraNum];
        if (!s.on)
            continue;
        switch (s.action) {
        case puffFRAME: {
            // For puffs the speeds are in 1/256 pixel: at 128, posH going from 25600 to 25728
            // still gives pixel 100, and the next tick gives 101. The parts are shifted by the
            // distance the centre really moved, not by the speed.
            s.posH += s.hSpeed;
            s.posV += s.vSpeed;
            const short h = short(s.posH / 256), v = short(s.posV / 256);
            const short oldH = CentreH(s.rect), oldV = CentreV(s.rect);
            placement::CentreOn(s, h, v);
            OffsetParts(s, short(CentreH(s.rect) - oldH), short(CentreV(s.rect) - oldV));
            CalculateMoveDelta(s);
            break;
        }
        case leafFRAME:
        case smokepuffFRAME:
        case smokecloudFRAME:
        case platcrushFRAME:
            break;
        default:
            OffsetSprite_GH(s, short(s.hSpeed), short(s.vSpeed));
            break;
        }
    }
}

} // namespace

int16_t NewBroom(int16_t h, int16_t v, int8_t dir, int8_t size, int8_t push) {
    SpriteGH* slot = placement::TakeSlot(_BROOM, broomNum);
    if (!slot)
        return 0;
    SpriteGH& broom = *slot;
    broom.Reset();
    placement::StartFrameSet(broom, broomFRAME);
    broom.frameRow = int8_t(std::clamp<int>(size, 0, 2));
    // The row's first frame is selected only while CentreOn sizes the rectangle; the index then
    // returns to 0, with frameRow keeping the size.
    broom.frameIndex = int8_t(4 * broom.frameRow);
    placement::CentreOn(broom, h, v);
    broom.frameIndex = 0;
    broom.Activate();
    // The walking direction is random and independent of dir, which only sets the flip. Speed
    // takes its sign from facing, as Reverse relies on.
    broom.facing = (SubRandom() & 1) ? -1 : 1;
    broom.hSpeed = 2 * broom.facing;
    broom.broomFlag = 1;
    broom.timer = 8;
    broom.toggle = 0;
    broom.animDir = (SubRandom() & 1) ? -1 : 1;
    broom.flipH = dir == -1 ? 1 : 0;
    broom.keepLedge = 0;
    broom.alive = 1;
    const short reach = Reach(broom);
    const int8_t s = push < 0 ? -1 : 1;
    // A push of 20 goes in steps of 8, 8 and 4. Each step is made before its probes, so at least
    // one happens; a wall ahead or a missing floor then ends the push. Widening to int keeps a
    // push of -128 valid.
    for (int left = std::abs(int(push)); left > 0;) {
        const short step = short(std::min(left, int(kMaxStep)));
        left -= step;
        OffsetSprite_GH(broom, short(step * s), 0);
        const short cx = CentreH(broom.rect), cy = CentreV(broom.rect);
        if (WallPixel(short(cx + 12 * s), short(cy + reach - 4)) != 0 ||
            WallPixel(short(cx + 8 * s), short(cy + reach + 4)) == 0)
            break;
    }
    AdjustSpriteToFloor(&broom, 0, kFloorMask, 0);
    return 1;
}

void MoveBrooms() {
    for (broomNum = kBrooms - 1; broomNum >= 0; --broomNum) {
        SpriteGH& broom = _BROOM[broomNum];
        if (!broom.on)
            continue;
        // Stone is tested first so that a petrified broom neither counts down its hold nor splits.
        // A broom in another frame set is not moved here, only checked for leaving.
        if (Petrified(broom))
            MoveEnemy_Stoned(&broom, kSplashVolume);
        else if (broom.action == broomFRAME && broom.broomFlag)
            Hold(broom);
        else if (broom.action == broomFRAME)
            Walk(broom);
        Leaving(broom);
    }
    DriftExtras();
}

int16_t HitBroom(int8_t hitKind) {
    // The check matters because MoveBrooms and a failed NewBroom leave broomNum at -1.
    if (broomNum < 0 || broomNum >= kBrooms)
        return 0;
    SpriteGH& broom = _BROOM[broomNum];
    if (Petrified(broom)) {
        if (!BreaksStatue(hitKind))
            return 0;
        PlayLevelSound_GH3(&crumbleSND, NextChan(), &broom.rect, 256, 72, -1, -1);
        // Larger brooms break into more pieces: 9, 6 and 3 for rows 0, 1 and 2.
        const int8_t pieces = int8_t((3 - std::clamp<int>(broom.frameRow, 0, 2)) * 3);
        DoShatter(&broom.rect, stoneFRAME, pieces, 0, 0, 1);
        EnemyKill(&broom);
        return 1;
    }
    if (hitKind == kHitStoneball)
        return HitEnemy_Stone(&broom, 0, nullptr);
    SizeToRow(broom);
    broom.frameIndex = 0;
    broom.broomFlag = 1;
    const bool small = broom.frameRow >= kSmall;
    PlaySound_GH3(&broomSND[small ? 0 : 1], NextChan(), &broom.drawRect, 255, kNote, -1, -1);
    // A small broom waits 16 ticks and walks on at the next. A larger one waits 4 and splits on
    // the fifth. Another hit during the hold starts the count again.
    broom.timer = small ? 16 : 4;
    broom.toggle = small ? 0 : 1;
    return 1;
}
