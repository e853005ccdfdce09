/*
 * Runs the room's traps for a tick. MoveTraps walks the trap table from the last slot down and
 * picks a step by the slot's action, then runs the lasers, specials, orb and slaves. Trap door,
 * weight and spike steps take no argument but work on the slot that trapNum names, so it has to be
 * right when they are called. DropWeight fills a slot with a weight, which then falls in short
 * steps and is tested against hero, guards, henchmen and floor after each of them.
 */
#include "game/objects/GH3_Traps.h"

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Knives.h"
#include "game/enemies/GH3_Crows.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/hero/GH3_HeroBumps.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Lasers.h"
#include "game/objects/GH3_Pounders.h"
#include "game/objects/GH3_Slaves.h"
#include "game/objects/GH3_Specials.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RoomSpecials.h"

extern Level mainLEVEL;

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr uint8_t kFloor = 140;
constexpr uint8_t kNote = 60;
constexpr int16_t kBucketFrame = 54;

// Edges that merely touch do not overlap: 0 to 10 and 10 to 20 are apart. An empty rectangle lying
// inside the other does count.
bool Overlap(const Rect& a, const Rect& b) {
    return ((a.left >= b.left && a.left < b.right) || (b.left >= a.left && b.left < a.right)) &&
           ((a.top >= b.top && a.top < b.bottom) || (b.top >= a.top && b.top < a.bottom));
}

bool Holds(const Rect& r, int h, int v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// The spawn of a slot: reset, the frame set's first frame centred on (h, v)
// with the parts following the shift, on.
void Spawn(SpriteGH& s, int16_t set, short h, short v) {
    s.Reset();
    placement::StartFrameSet(s, set);
    const short oldH = CentreH(s.rect);
    const short oldV = CentreV(s.rect);
    placement::CentreOn(s, h, v);
    // The shift is measured from the sprite after it has been centred, so the parts move by
    // exactly what the rectangle moved.
    s.alignDH = short(CentreH(s.rect) - oldH);
    s.alignDV = short(CentreV(s.rect) - oldV);
    OffsetParts(s, s.alignDH, s.alignDV);
    s.Activate();
}

void StartBulkWater(const SpriteGH& bucket) {
    Spawn(WATER, FrameId::bulkwaterFRAME, CentreH(bucket.rect), short(bucket.rect.top + 11));
    // These follow Spawn because it resets the slot first.
    WATER.tint.a = 16;
    WATER.pixMap = bucket.pixMap;
}

// Tips from frame 0 to 6, a frame a tick, and lets the water out at frame 2 unless some is already
// on. At frame 6 it turns round and waits until the water is off, then goes back to 0, where the
// room's pieces are put back and the slot is freed.
void BucketStep(SpriteGH& bucket) {
    if (bucket.animDir == 1) {
        if (bucket.frameIndex > 5)
            return;
        if (bucket.frameIndex == 0)
            PlaySound_GH3(&bucketSND[0], NextChan(), &bucket.drawRect, 255, kNote, -1, -1);
        ++bucket.frameIndex;
        effects::RefitCentred(bucket);
        if (bucket.frameIndex == 6)
            bucket.animDir = -1;
        if (bucket.frameIndex == 2 && !WATER.on)
            StartBulkWater(bucket);
        return;
    }
    if (bucket.animDir != -1 || bucket.frameIndex <= 0 || WATER.on)
        return;
    if (bucket.frameIndex == 6)
        PlaySound_GH3(&bucketSND[1], NextChan(), &bucket.drawRect, 255, kNote, -1, -1);
    --bucket.frameIndex;
    effects::RefitCentred(bucket);
    if (bucket.frameIndex == 0) {
        // A cell outside the room is left alone by SetUpdatePiece, so a
        // bucket in the room's last cell still hangs its own piece again.
        SetUpdatePiece(7, long(bucket.cell), 2956);
        SetUpdatePiece(7, long(bucket.cell + 1), 2957);
        bucket.on = 0;
        levelEXTRA.trapSet = 0;
    }
}

// The timer counts pulses, not ticks. A pulse takes 16 ticks: 8 to climb from 0 to 32 by 4, and 8
// to sink back, when the timer loses one. A timer of 3 thus lasts 48 ticks, after which the orb
// stays on at level 0.
void OrbPulse() {
    if (!ORB.on || ORB.timer == 0)
        return;
    if (ORB.fadeLevel == 0) {
        PlaySound_GH3(&orbSND[0], heroCHAN, &ORB.drawRect, 255, kNote, -1, -1);
        ORB.fadeLevel = 4;
        ORB.animDir = 1;
    } else if (ORB.animDir == 1) {
        if (ORB.fadeLevel < 32)
            ORB.fadeLevel = uint8_t(ORB.fadeLevel + 4);
        if (ORB.fadeLevel > 31) {
            ORB.fadeLevel = 32;
            ORB.animDir = -1;
        }
    } else if (ORB.animDir == -1) {
        if (ORB.fadeLevel > 0)
            ORB.fadeLevel = uint8_t(ORB.fadeLevel > 4 ? ORB.fadeLevel - 4 : 0);
        if (ORB.fadeLevel < 1) {
            ORB.fadeLevel = 0;
            --ORB.timer;
        }
    }
}

void PounderHeadTest(const SpriteGH& pounder) {
    if (!HERO.alive)
        return;
    // Only the top 8 pixels of the hero count, and the pounder is narrowed by 4 on both sides, so
    // a graze at its edge or a rising pounder does no harm.
    Rect head = HERO.realRect;
    head.bottom = short(head.top + 8);
    Rect body = pounder.rect;
    body.left = short(body.left + 4);
    body.right = short(body.right - 4);
    if (Overlap(body, head) && pounder.vSpeed > 0)
        HeroSquash();
}

// A weight step's hits on the henchmen below it.
void CrushHenchmen(SpriteGH& weight) {
    // One point stands for the weight: its centre, 9 pixels above the bottom edge.
    const short cx = CentreH(weight.rect);
    const short v = short(weight.rect.bottom - 9);
    for (henchNum = kHenchmen - 1; henchNum >= 0; --henchNum) {
        Henchman& hench = _HENCH[henchNum];
        // A henchman already falling is passed over, so a weight that takes several steps through
        // him hits him once.
        if (!hench.on || hench.action == FrameId::henchfallFRAME || !Holds(hench.realRect, cx, v))
            continue;
        PlayLevelSound_GH3(&hkillSND, NextChan(), &hench.rect, 255, kNote, -1, -1);
        HenchDropBoulder(&hench);
        // The action is looked at before the fall's frame set is started, while it still tells
        // whether he was throwing.
        if (hench.action == FrameId::b_henchthrowFRAME)
            if (Weapon* knife = hench.HasWeapon(0))
                DropKnife(knife);
        placement::StartFrameSet(hench, FrameId::henchfallFRAME);
        hench.count1 = 0;
        hench.alive = 0;
        effects::RefitBottom(hench);
        const short before = CentreH(hench.rect);
        // The fall is centred on his home rectangle across, while his height is kept; the parts
        // are then shifted by the same distance.
        if (const Frame* f = hench.GetFrame(0))
            CenterRectToFrame(&hench.rect, CentreH(hench.homeRect), CentreV(hench.rect), *f);
        const short dh = short(CentreH(hench.rect) - before);
        OffsetParts(hench, dh, 0);
        // Slows the weight for the next tick. This tick's distance was already taken by
        // MoveWeight, so the fall goes on unless the weight lands.
        weight.vSpeed = 16;
        weight.toggle2 = 1;
        weight.linkIndex = henchNum;
    }
}

// True when the weight landed.
bool LandWeight(SpriteGH& weight) {
    const short cx = CentreH(weight.rect);
    if (WallPixel(cx, weight.rect.bottom) < kFloor)
        return false;
    const short top = mainLEVEL.levelRect.top;
    // The weight may have sunk up to a whole step into the floor, so it is raised a pixel at a
    // time. The room's top ends the loop where the mask is solid all the way up.
    while (WallPixel(cx, weight.rect.bottom) >= kFloor && weight.rect.top > top)
        OffsetSprite_GH(weight, 0, -1);
    PlayLevelSound_GH3(&weightSND, NextChan(), &weight.rect, 255, kNote, -1, -1);
    weight.vSpeed = 0;
    // Turns off the gravity in MoveWeight; with the speed at 0 as well, the weight rests from now
    // on.
    weight.toggle = 1;
    if (HERO.mode == 2)
        PlaySound_GH3(&tripSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
    ShakeScreen(0, 1, 0, 1, 7);
    return true;
}

} // namespace

// Once the delay has run out, a door at 24 goes to 20 with the sound, to 16 with the change of
// pieces, and to 12; the tick after that switches it off.
void MoveTrapDoor() {
    SpriteGH& door = _TRAP[trapNum];
    if (door.timer != 0) {
        --door.timer;
        return;
    }
    if (door.fadeLevel == 24)
        PlayLevelSound_GH3(&slideSND[0], NextChan(), &door.rect, 255, kNote, -1, -1);
    if (door.fadeLevel > 12) {
        door.fadeLevel = uint8_t(door.fadeLevel - 4);
    } else {
        door.on = 0;
        return;
    }
    // A cell outside the room is left alone by SetUpdatePiece, so a door in
    // the room's last cell still changes its own piece.
    if (door.fadeLevel == 16) {
        SetUpdatePiece(3, long(door.cell), 1576);
        SetUpdatePiece(3, long(door.cell + 1), 1577);
    }
}

void MoveWeight() {
    SpriteGH& weight = _TRAP[trapNum];
    // The distance is taken before gravity is added, so a new weight falls 16, then 24, then 32
    // pixels a tick and no faster.
    int32_t d = weight.vSpeed;
    if (!weight.toggle)
        weight.vSpeed = weight.vSpeed + 8 > 32 ? 32 : weight.vSpeed + 8;
    while (d != 0) {
        const int32_t step = d > 8 ? 8 : d < -8 ? -8 : d;
        OffsetSprite_GH(weight, 0, short(step));
        d -= step;
        const short cx = CentreH(weight.rect);
        if (HERO.alive && cx >= HERO.realRect.left && cx < HERO.realRect.right &&
            weight.rect.bottom - 9 >= HERO.realRect.top &&
            weight.rect.bottom - 9 < HERO.realRect.bottom) {
            HeroSquash();
            weight.vSpeed = 16;
            // Ends the fall for this tick, but the guards, henchmen and floor are still tested at
            // this place.
            d = 0;
        }
        for (guardNum = kGuards - 1; guardNum >= 0; --guardNum) {
            SpriteGH& guard = _GUARD[guardNum];
            if (!guard.on || guard.action == FrameId::deadFRAME)
                continue;
            // The right edge is drawn in by 8 for both the test and the hit, then restored.
            // Leaving the loop body in between would make the weight narrower for good.
            weight.rect.right = short(weight.rect.right - 8);
            if (Overlap(weight.rect, guard.realRect))
                HitGuard(&weight, 5, &weight.rect);
            weight.rect.right = short(weight.rect.right + 8);
        }
        CrushHenchmen(weight);
        if (LandWeight(weight))
            return;
    }
}

// Frames run 0, 2, 4, 6, 7 one way and 7, 5, 3, 1, 0 the other. The sprite rests for timer ticks
// at frame 7 and for timer2 ticks at frame 0.
void AnimateSpikes() {
    SpriteGH& spikes = _TRAP[trapNum];
    if (spikes.animCount != 0) {
        --spikes.animCount;
        return;
    }
    if (spikes.animDir == -1) {
        if (spikes.frameIndex > 0) {
            spikes.frameIndex = int8_t(spikes.frameIndex > 2 ? spikes.frameIndex - 2 : 0);
            effects::RefitBottom(spikes);
        }
        if (spikes.frameIndex == 0) {
            spikes.animCount = spikes.timer2;
            spikes.animDir = 1;
        }
    } else if (spikes.animDir == 1) {
        if (spikes.frameIndex < 7) {
            spikes.frameIndex = int8_t(spikes.frameIndex < 5 ? spikes.frameIndex + 2 : 7);
            effects::RefitBottom(spikes);
        }
        if (spikes.frameIndex == 7) {
            spikes.animCount = spikes.timer;
            spikes.animDir = -1;
        }
    }
}

void MoveTraps() {
    bool slammed = false;
    for (trapNum = kTraps - 1; trapNum >= 0; --trapNum) {
        SpriteGH& trap = _TRAP[trapNum];
        if (!trap.on)
            continue;
        switch (trap.action) {
        case FrameId::trapdoorFRAME:
            MoveTrapDoor();
            break;
        case FrameId::weightFRAME:
            MoveWeight();
            break;
        case FrameId::pounderFRAME:
            if (MovePounder(1) > 0)
                slammed = true;
            // Follows the pounder's move, so it sees this tick's place and speed.
            PounderHeadTest(trap);
            break;
        case kBucketFrame:
            BucketStep(trap);
            break;
        default:
            break;
        }
    }
    // One sound serves the tick however many pounders slammed, and the two sounds take turns.
    if (slammed) {
        PlaySound(&pounderSND[whichPounderSound & 1], NextChan(), kNote);
        whichPounderSound = whichPounderSound == 0 ? 1 : 0;
    }
    // The walk has left trapNum below 0 here, so it names no slot for what follows.
    MoveLasers();
    AnimateSpecials();
    OrbPulse();
    MoveSlaves();
}

void DropWeight(int32_t cell, uint16_t marker) {
    // With no free slot the weight is silently not made.
    SpriteGH* weight = placement::TakeSlot(_TRAP, trapNum);
    if (!weight)
        return;
    const Rect r = mainLEVEL.GetPieceRect(cell);
    const short h = CentreH(r);
    const short v = CentreV(r);
    const uint16_t p = mainLEVEL.GetPiece(4, cell);
    short ch = h;
    short cv = short(v - 52);
    // The layer 4 piece goes before the marker. For a cell centred on (100, 200) the weight starts
    // at (100, 148) by default, at (112, 148) for piece 1304 and at (132, 116) for marker 4303.
    if (p == 1304 || p == 1560) {
        ch = short(h + 12);
    } else if (p == 1305 || p == 1561) {
        ch = short(h - 12);
    } else if (marker == 4303) {
        ch = short(h + 32);
        cv = short(v - 84);
    } else if (marker == 4305) {
        ch = short(h - 32);
        cv = short(v - 84);
    }
    Spawn(*weight, FrameId::weightFRAME, ch, cv);
    weight->kind = 1;
    weight->hSpeed = 0;
    // Set after Spawn, which resets the slot; the cleared toggle further down lets gravity work.
    weight->vSpeed = 16;
    weight->toggle2 = 0;
    weight->linkIndex = 0;
    weight->toggle = 0;
}
