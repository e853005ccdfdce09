/*
 * Runs the crossbow guards together with their arrows and the doors they come out of. The three
 * pools share one index: _ARROW[i] belongs to _GUARD[i], and NewGuardDoor picks a door's slot by a
 * free guard slot. MoveGuards handles walking, aiming and arrow flight, while AnimateGuards
 * advances frames, knock-downs and doors, and a door makes its guard through NewGuard partway
 * through opening. HitGuard turns a hit into a deflection, a fall, fire or stone, and KnockedDown
 * plays the fall out. guardNum is the shared cursor that Shoot, SetGuardArmPosition and HitGuard
 * read, so it must name the guard before they are called.
 */
#include "game/enemies/GH3_Guards.h"

#include <algorithm>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/combat/GH3_Explosions.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Splashes.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_MaskProbes.h"

using placement::CentreH;
using placement::CentreV;

namespace {

enum : int16_t {
    kWalk = FrameId::guardwalkFRAME,
    kDown = FrameId::guardfallFRAME,
    kDoor = FrameId::doorFRAME,
    kArrow = FrameId::arrowFRAME,
    kStuck = FrameId::arrowstickFRAME,
    kStonePieces = FrameId::stoneFRAME,
    kCrossbow = FrameId::crossbowFRAME,
    kPounder = FrameId::pounderFRAME,
    kShieldUse = FrameId::shielduseFRAME,
    kJump = FrameId::jumpFRAME,
    kRunJump = FrameId::runjumpFRAME,
    kSlide = FrameId::slideFRAME,
};
static_assert(kWalk == 78 && kDown == 89 && kDoor == 239 && kArrow == 129 && kCrossbow == 334);

constexpr uint8_t kRaised = 4;
constexpr uint8_t kSolidWall = 255;
constexpr uint16_t kSafeMarker = 3084;
constexpr char kBarrierLayer = 4;
// Pieces on the barrier layer that send an arrow back instead of letting it stick.
constexpr int16_t kBarriers[] = {285, 541, 797};
constexpr int8_t kArrowAlign = 0;
// A lying guard gets up when his timer is exactly 0 and only positive values are counted down, so
// -1 keeps him on the floor.
constexpr int16_t kForGood = -1;
constexpr float kLyingSeconds[4] = {10.0f, 8.0f, 6.0f, 5.0f};

Level& Room() {
    return placement::Room();
}

bool Armoured(const SpriteGH& g) {
    return mgguardTABLE && g.colorTable == mgguardTABLE;
}

bool Stone(const SpriteGH& g) {
    return stoneTABLE && g.colorTable == stoneTABLE;
}

void Face(SpriteGH& s, int8_t dir) {
    s.facing = dir;
    s.flipH = dir == -1 ? 1 : 0;
}

void TurnAround(SpriteGH& g) {
    g.facing = int8_t(-g.facing);
    g.flipH = int16_t(g.flipH ? 0 : 1);
}

// Down a pixel at a time until the bottom centre meets floor, stopping at
// the room's bottom edge.
void DropToFloor(SpriteGH& s) {
    const short bottom = Room().levelRect.bottom;
    while (WallPixel(CentreH(s.rect), s.rect.bottom) < kFloorMask && s.rect.bottom < bottom)
        OffsetSprite_GH(s, 0, 1);
}

// A door keeps the edge on its facing's far side and its bottom.
void FitDoor(SpriteGH& door) {
    const short w = placement::FrameWidth(door), h = placement::FrameHeight(door);
    Rect& r = door.rect;
    if (door.facing == -1) {
        r.left = short(r.right - w);
    } else if (door.facing == 1) {
        r.right = short(r.left + w);
    } else {
        r.left = short(CentreH(r) - w / 2);
        r.right = short(r.left + w);
    }
    r.top = short(r.bottom - h);
}

void FitGuard(SpriteGH& g) {
    effects::RefitBottom(g);
}

// ---- Walking ---------------------------------------------------------------------------

bool TurnsOnWalk(SpriteGH& g, short lookAhead) {
    const short h = CentreH(g.rect);
    const int8_t dir = g.facing;
    // Four probes ahead turn the guard: solid wall at chest height, wall at his feet, no floor
    // just below them, and the level's bounds. lookAhead moves the first and last further out:
    // facing 1 with centre 100 and lookAhead 20, the wall probe is at 132.
    if (WallPixel(short(h + (lookAhead + 12) * dir), short(g.rect.bottom - 32)) == kSolidWall)
        return true;
    if (WallPixel(short(h + 12 * dir), short(g.rect.bottom - 4)) >= kFloorMask)
        return true;
    if (WallPixel(short(h + 12 * dir), short(g.rect.bottom + 4)) == 0)
        return true;
    const short v = short(g.rect.bottom - 8);
    if ((dir == -1 && BoundsPixel(short(g.rect.left - lookAhead), v)) ||
        (dir == 1 && BoundsPixel(short(g.rect.right + lookAhead), v)))
        return true;
    if (!g.toggle)
        return false;
    // With the hero on his line, a guard walking away from him turns back on about one step in
    // 200, but not while the hero is sunk.
    if (SubRandom() % 200 != 0 || HERO.sunk)
        return false;
    const short heroH = CentreH(HERO.realRect);
    return (dir == 1 && h > heroH) || (dir == -1 && h < heroH);
}

bool OnSafeCell() {
    const int32_t c = Room().GetPieceNumber(CentreH(HERO.rect), short(HERO.rect.bottom - 8));
    return placement::PieceAt(placement::kMarkerLayer, c) == kSafeMarker;
}

void Shoot(SpriteGH& g) {
    // One arrow per guard, in the slot of the same index; WalkingGuard checks that it is free
    // before calling. The start is taken from the arm's rect, so the arm must have been placed for
    // this tick.
    SpriteGH& arrow = _ARROW[guardNum];
    arrow.Reset();
    placement::StartFrameSet(arrow, kArrow, 0);
    const Rect& arm = g.parts[0].rect;
    const short left = short(CentreH(arm) - 12);
    arrow.rect = Rect{short(arm.top - 2), left, short(arm.top + 2), short(left + 24)};
    arrow.Activate();
    PlaySound_GH3(&arrowSND, NextChan(), &arrow.drawRect, 255, 60, 0, 0);
    Face(arrow, g.facing);
    arrow.vSpeed = 0;
    arrow.hSpeed = 20 * g.facing;
    // FlyingArrow counts this down before it first adds to vSpeed, so the arrow starts out level.
    arrow.timer = 10;
    g.guardTimer = GameSecs(4.0f);
}

void WalkingGuard(SpriteGH& g) {
    // With the crossbow on its way up the guard looks 20 pixels further ahead.
    const short lookAhead = g.phase > 1 ? 20 : 0;
    if (Armoured(g) && HERO.action == kShieldUse && Overlaps(g.realRect, HERO.rect)) {
        TurnAround(g);
        SetGuardArmPosition();
    }
    // trapNum is a shared cursor too, and this loop leaves it at -1.
    for (trapNum = kTraps - 1; trapNum >= 0; --trapNum) {
        const SpriteGH& trap = _TRAP[trapNum];
        if (!trap.on || trap.action != kPounder)
            continue;
        // Where the pounder lies when it is down: the foot of its travel.
        const short h = short(trap.rect.bottom - trap.rect.top);
        // The guard keeps out of the place where the pounder lands, wherever it is now: with a
        // height of 40 and a home bottom of 300 the strip is 260 to 300.
        const Rect rest = {short(trap.homeRect.bottom - h), trap.rect.left, trap.homeRect.bottom,
                           trap.rect.right};
        if (Overlaps(rest, g.realRect)) {
            TurnAround(g);
            SetGuardArmPosition();
        }
    }
    // A tick that turns does not step. The arm is placed again afterwards because it depends on
    // both rect and facing.
    if (TurnsOnWalk(g, lookAhead))
        TurnAround(g);
    else
        OffsetSprite_GH(g, short(3 * g.facing), 0);
    SetGuardArmPosition();
    // During a jump or slide the hero's feet say nothing about his floor, so toggle keeps its last
    // value. Otherwise it is set while his feet are less than 40 pixels above or below the
    // guard's; on first sight the guard waits 2 seconds before he may shoot.
    if (HERO.action != kJump && HERO.action != kRunJump && HERO.action != kSlide) {
        if (HERO.rect.bottom > g.rect.bottom - 40 && HERO.rect.bottom < g.rect.bottom + 40) {
            if (!g.toggle)
                g.guardTimer = GameSecs(2.0f);
            g.toggle = 1;
        } else {
            g.toggle = 0;
        }
    }
    // The crossbow goes up or down one phase a tick, from 1 to kRaised in three ticks.
    if (g.toggle && g.phase <= 3)
        ++g.phase;
    else if (!g.toggle && g.phase > 1)
        --g.phase;
    // Must come before the widening below: it sets realRect anew, and the raised crossbow then
    // adds 8 pixels in front.
    SetSpriteReal(&g, 0);
    if (g.phase == kRaised) {
        if (g.facing < 0)
            g.realRect.left = short(g.realRect.left - 8);
        else
            g.realRect.right = short(g.realRect.right + 8);
    }
    if (g.guardTimer != 0) {
        --g.guardTimer;
        return;
    }
    // A chance of one in 50 a tick; at skill 0 a second roll halves it to about one in 100.
    bool allowed = SubRandom() % 50 == 0;
    if (placement::Skill() == 0 && SubRandom() % 100 <= 49)
        allowed = false;
    const short h = CentreH(g.rect), heroH = CentreH(HERO.rect);
    const bool facesHero = (g.facing == 1 && h < heroH) || (g.facing == -1 && h > heroH);
    if (g.phase == kRaised && !_ARROW[guardNum].on && facesHero && HERO.alive && allowed &&
        !OnSafeCell())
        Shoot(g);
}

// ---- Arrows ----------------------------------------------------------------------------

bool Holds(uint8_t mask) {
    return mask == 138 || mask >= 252;
}

short TipH(const SpriteGH& a) {
    // The column of the outermost pixel in front. A rect from 100 to 124 has its centre at 112, so
    // the tip is 123 facing right and 100 facing left; the 1 is taken off because the right edge
    // lies outside the rect.
    return short(CentreH(a.rect) + 12 * a.facing - (a.facing == 1 ? 1 : 0));
}

bool TipIn(const SpriteGH& a) {
    return Holds(WallPixel(TipH(a), short(a.rect.top + 2)));
}

void ArrowAtWall(SpriteGH& a) {
    // Backs the arrow out of the wall, so that it sticks at the surface or can fly back without
    // hitting the same wall at once.
    for (int n = effects::PushLimit(); n > 0 && TipIn(a); --n)
        OffsetSprite_GH(a, short(-a.facing), 0);
    // Looks up the cell 24 pixels ahead of the centre, beyond the tip, to learn what was struck.
    const int32_t c = Room().GetPieceNumber(short(CentreH(a.rect) + 24 * a.facing), a.rect.top);
    const int16_t piece = int16_t(placement::PieceAt(kBarrierLayer, c));
    if (std::find(std::begin(kBarriers), std::end(kBarriers), piece) != std::end(kBarriers)) {
        DoBarrier(c, piece, 0, 1);
        a.hSpeed = -a.hSpeed;
        TurnAround(a);
        return;
    }
    PlayLevelSound_GH3(&vibrateSND, NextChan(), &a.rect, 255, 60, 0, 0);
    AlignNextAction(&a, kStuck, 0, kArrowAlign, -1);
    // StuckArrow quivers between frames 1 and 2 while this is 11 or more, then rests on frame 0
    // and goes out once it has reached 0.
    a.timer = 20;
    a.hSpeed = a.vSpeed = 0;
}

void FlyingArrow(SpriteGH& a) {
    int16_t d = int16_t(a.hSpeed);
    while (d != 0) {
        // Steps of at most 8 pixels keep the tip from skipping a thin wall: a speed of 20 goes as
        // 8, 8 and 4.
        const int16_t step = d >= 9 ? 8 : d <= -9 ? -8 : d;
        OffsetSprite_GH(a, step, 0);
        d = int16_t(d - step);
        const bool tail =
            Holds(WallPixel(short(CentreH(a.rect) - 12 * a.facing), short(a.rect.top + 2)));
        // Only a tip entering a wall from the open counts; if the tail is in a wall as well, the
        // arrow flies on.
        if (TipIn(a) && !tail) {
            ArrowAtWall(a);
            break;
        }
    }
    // A stuck arrow has vSpeed 0 by now, so this does not pull it off its place.
    OffsetSprite_GH(a, 0, short(a.vSpeed));
    if (!InLevelBounds(a))
        a.on = 0;
    if (a.timer != 0) {
        --a.timer;
    } else {
        if (a.vSpeed < 8)
            ++a.vSpeed;
        a.timer = 10;
    }
}

void StuckArrow(SpriteGH& a) {
    if (a.timer != 0)
        --a.timer;
    else
        a.on = 0;
    if (a.timer >= 11)
        AlignNextAction(&a, kStuck, int8_t(a.frameIndex == 1 ? 2 : 1), kArrowAlign, -1);
    else if (a.frameIndex != 0)
        AlignNextAction(&a, kStuck, 0, kArrowAlign, -1);
}

// ---- Animation -------------------------------------------------------------------------

void KnockedDown(SpriteGH& g) {
    // animDir -1 is getting up: the fall frames run backward, and at frame 0 the guard walks again
    // with his crossbow lowered and his arm shown.
    if (g.animDir == -1) {
        if (g.frameIndex == 0) {
            placement::StartFrameSet(g, kWalk, 0);
            FitGuard(g);
            g.toggle = 0;
            g.phase = 1;
            g.parts[0].on = 1;
        } else {
            --g.frameIndex;
            FitGuard(g);
        }
        return;
    }
    if (g.frameIndex < 3) {
        ++g.frameIndex;
        FitGuard(g);
    } else {
        // The timer runs only once he lies flat on frame 3, so the fall itself does not use up
        // lying time. A burning guard does not get up; at 0 he gives off a last blast, and
        // doneFlag lets GuardStep remove him.
        if (g.burning && !g.doneFlag && g.timer == 0) {
            FireBlast(&g, 8, 0, 1, nullptr);
            g.doneFlag = 1;
        }
        if (g.timer > 0)
            --g.timer;
        if (g.timer == 0 && !g.burning)
            g.animDir = -1;
    }
    // The 32 pixel frame is widened by 12 on both sides to 56; the next FitGuard sets the size
    // anew.
    if (g.frameIndex == 1 && g.rect.right - g.rect.left == 32) {
        g.rect.left = short(g.rect.left - 12);
        g.rect.right = short(g.rect.right + 12);
    }
    // mark is set by a hit and cleared here, so the thud sounds once per fall though frame 3 lasts
    // many ticks.
    if (g.frameIndex == 3 && g.mark) {
        PlaySound_GH3(&guardfallSND, g.soundChan, &g.drawRect, 255, 60, 0, 0);
        g.mark = 0;
    }
}

void GuardStep(SpriteGH& g) {
    if (g.on && fireTABLE && g.colorTable == fireTABLE) {
        AnimateSprite_Fire(&g, 0);
        // A burnt guard vanishes in the tick after its smoke.
        if (g.doneFlag) {
            EnemyOff(&g);
            return;
        }
    }
    if (!g.on || Stone(g))
        return;
    if (g.action == kWalk) {
        g.frameIndex = int8_t(g.frameIndex >= 7 ? 0 : g.frameIndex + 1);
        FitGuard(g);
        // Frames 0, 1, 4 and 5 shift him back 2 pixels and 2, 3, 6 and 7 forward 2. Over the eight
        // frames this cancels out, so his real progress comes from WalkingGuard.
        const bool back = (g.frameIndex & 2) == 0;
        OffsetSprite_GH(g, short((back ? -2 : 2) * g.facing), 0);
    } else if (g.action == kDown) {
        KnockedDown(g);
    }
}

bool AnotherDoorOpenOnLine(int index, short bottom) {
    for (int i = kGuards - 1; i >= 0; --i) {
        const SpriteGH& d = _GDOOR[i];
        if (i != index && d.on && d.frameIndex != 0 && d.rect.bottom == bottom)
            return true;
    }
    return false;
}

void DoorStep(int index) {
    SpriteGH& door = _GDOOR[index];
    if (!door.on)
        return;
    if (door.timer != 0) {
        --door.timer;
        return;
    }
    if (door.animDir == -1) {
        if (door.frameIndex == 0) {
            door.on = 0;
            return;
        }
        --door.frameIndex;
        FitDoor(door);
        // Undoes the two 4 pixel shifts made on opening frames 1 and 2, so the closed door ends
        // where it began.
        if (door.frameIndex <= 1)
            OffsetSprite_GH(door, short(-4 * door.facing), 0);
        if (door.frameIndex == 1)
            PlaySound_GH3(&doorSND[1], NextChan(), &door.drawRect, 255, 60, 0, 0);
        return;
    }
    // Doors with the same bottom take turns. AnimateGuards steps the highest index first, so that
    // one opens and the others wait until it is shut.
    if (door.frameIndex >= 7 || AnotherDoorOpenOnLine(index, door.rect.bottom))
        return;
    ++door.frameIndex;
    FitDoor(door);
    if (door.frameIndex == 1 || door.frameIndex == 2)
        OffsetSprite_GH(door, short(4 * door.facing), 0);
    if (door.frameIndex == 5) {
        const short h = short(door.flipH ? door.genLinkA + 15 : door.genLinkA - 16);
        const uint8_t armoured = mgguardTABLE && door.colorTable == mgguardTABLE;
        // NewGuard leaves guardNum on the slot it took, which the next lines use; afterwards the
        // cursor is put back to this door's index. If no slot is free, the door still opens and
        // closes without a guard.
        if (NewGuard(h, door.genLinkB, door.generator, armoured)) {
            SpriteGH& g = _GUARD[guardNum];
            g.genLinkA = door.genLinkA;
            g.genLinkB = door.genLinkB;
        }
        guardNum = int8_t(index);
    }
    if (door.frameIndex == 7) {
        door.timer = 5;
        door.animDir = -1;
    }
}

} // namespace

short NewGuard(short h, short v, short generator, uint8_t armoured) {
    SpriteGH* slot = placement::TakeSlot(_GUARD, guardNum);
    if (!slot)
        return 0;
    SpriteGH& g = *slot;
    g.Reset();
    placement::StartFrameSet(g, kWalk, 0);
    const short w = placement::FrameWidth(g), fh = placement::FrameHeight(g);
    g.rect = Rect{short(v - fh), short(h - w / 2), v, short(h - w / 2 + w)};
    const Rect& room = Room().levelRect;
    // He starts toward the middle of the room, unless the hero's centre is within 63 pixels of his
    // in height; then he starts away from the hero. With the hero at 100 and the guard at 300 the
    // direction is 1. The test uses the height asked for, before the drop to the floor.
    int8_t dir = CentreH(g.rect) > CentreH(room) ? -1 : 1;
    if (std::abs(CentreV(HERO.rect) - CentreV(g.rect)) <= 63)
        dir = CentreH(HERO.rect) < CentreH(g.rect) ? 1 : -1;
    DropToFloor(g);
    g.Activate();
    Face(g, dir);
    g.toggle = 0;
    g.phase = 1;
    g.alive = 1;
    if (armoured)
        g.colorTable = g.colorTable2 = mgguardTABLE;
    SetGuardArmPosition();
    SetSpriteReal(&g, 0);
    g.generator = int8_t(generator);
    // Counts the guard as one of his generator's living; a guard without a generator is left
    // uncounted.
    if (Generator* gen = GeneratorOf(g.generator))
        ++gen->liveCount;
    return 1;
}

short NewGuardDoor(short h, short v, short generator) {
    // Only the index is wanted here. The guard slot is not held, so NewGuard looks for a free one
    // again when the door has opened far enough.
    if (!placement::TakeSlot(_GUARD, guardNum))
        return 0;
    SpriteGH& door = _GDOOR[guardNum];
    door.Reset();
    door.facing = h > CentreH(Room().levelRect) ? -1 : 1;
    // The place asked for is kept as given, since the door's own rect is dropped and shifted
    // below; DoorStep places the guard from these two values.
    door.genLinkA = h;
    door.genLinkB = v;
    door.rect = Rect{short(v - 16), short(h - 16), short(v + 16), short(h + 16)};
    placement::StartFrameSet(door, kDoor, 0);
    FitDoor(door);
    DropToFloor(door);
    // Moves the door back by its own width, against its facing: 32 wide and facing 1, it goes 32
    // pixels left.
    OffsetSprite_GH(door, short((door.rect.left - door.rect.right) * door.facing), 0);
    door.Activate();
    door.animDir = 1;
    door.flipH = door.facing == -1 ? 1 : 0;
    door.generator = int8_t(generator);
    return 1;
}

void SetGuardArmPosition() {
    SpriteGH& g = _GUARD[guardNum];
    Part& arm = g.parts[0];
    // The arm is a 32 pixel square with its centre 10 pixels in front of the guard's, swinging 2
    // pixels forward or back with the stride. At centre 100, facing 1, on frame 1 it spans 96 to
    // 128.
    const short left = short(CentreH(g.rect) + 10 * g.facing - 16);
    const short top = short(CentreV(g.rect) - 16 + 3);
    short bob = 0;
    if (g.frameIndex == 1 || g.frameIndex == 5)
        bob = short(2 * g.facing);
    else if (g.frameIndex == 3 || g.frameIndex == 7)
        bob = short(-2 * g.facing);
    arm.rect = Rect{top, short(left + bob), short(top + 32), short(left + bob + 32)};
    arm.on = 1;
}

void MoveGuards() {
    for (guardNum = kGuards - 1; guardNum >= 0; --guardNum) {
        SpriteGH& g = _GUARD[guardNum];
        if (g.on) {
            if (Stone(g))
                MoveEnemy_Stoned(&g, 0x10000);
            else if (g.action == kWalk)
                WalkingGuard(g);
        }
        CheckSpriteBounds(&g);
        // Stands outside the test on the guard, so an arrow flies on after the guard who shot it
        // is gone.
        SpriteGH& a = _ARROW[guardNum];
        if (!a.on)
            continue;
        if (a.action == kArrow)
            FlyingArrow(a);
        else if (a.action == kStuck)
            StuckArrow(a);
    }
    guardNum = -1;
}

void AnimateGuards() {
    // Loops on a local index because DoorStep can move guardNum when it makes a guard.
    for (int index = kGuards - 1; index >= 0; --index) {
        guardNum = int8_t(index);
        GuardStep(_GUARD[index]);
        DoorStep(index);
    }
    guardNum = -1;
}

int16_t HitGuard(SpriteClass* attacker, int8_t hitKind, Rect* area) {
    SpriteGH& g = _GUARD[guardNum];
    g.soundChan = NextChan();
    // Armour stops everything but a stoneball or a sword. The hit still answers 1, although the
    // guard does not fall.
    if (Armoured(g) && hitKind != kHitStoneball && hitKind != kHitSword) {
        PlaySound_GH3(&guardhitSND, g.soundChan, &g.drawRect, 255, 60, 0, 0);
        // Only a bolt of the hero's is sent back.
        SpriteGH* bolt = nullptr;
        // The attacker is known only by its address; if it is not one of the _ROCK slots, bolt
        // stays null and nothing is turned back.
        for (SpriteGH& r : _ROCK)
            if (static_cast<SpriteClass*>(&r) == attacker)
                bolt = &r;
        if (hitKind == kHitBolt && bolt) {
            bolt->hSpeed = -bolt->hSpeed;
            TurnAround(*bolt);
            bolt->bounced = 1;
        }
        if (hitKind == kHitHand)
            HeroReverseWeaponSwing();
        return 1;
    }
    if (Stone(g)) {
        if (BreaksStatue(hitKind)) {
            GuardShatter(&g);
            return 1;
        }
        return 0;
    }
    if (hitKind == kHitStoneball) {
        // Read before petrifying, because armour and stone are both told by colorTable. The tint
        // of 16 is what GuardShatter later uses to pick dark pieces.
        const bool armoured = Armoured(g);
        HitEnemy_Stone(&g, 0, area);
        if (armoured)
            g.tint.SetBright(16);
        return 1;
    }
    const Rect r = area ? *area : g.rect;
    if (hitKind == kHitFireball || hitKind == kHitBlast) {
        PlaySound_GH3(&blastSND, g.soundChan, &g.drawRect, 255, 60, 0, 0);
        Rect spray = r;
        FireBlast(&g, 0, 20, 0, &spray);
        DoSmallFireBlast(CentreH(r), CentreV(r), nullptr);
        g.colorTable = fireTABLE;
        g.burning = 1;
        g.timer = GameSecs(2.0f);
    } else {
        PlaySound_GH3(&guardhitSND, g.soundChan, &g.drawRect, 255, 60, 0, 0);
        g.burning = 0;
        g.timer = GameSecs(placement::BySkill(kLyingSeconds));
        // These three kinds knock him down for good; others leave him lying 10, 8, 6 or 5 seconds
        // by skill.
        if (hitKind == kHitThrown || hitKind == kHitHand || hitKind == kHitSword)
            g.timer = kForGood;
    }
    // A guard hit while lying or getting up falls on from his present frame: hit at frame 2 on the
    // way up, he goes back down to 3 instead of starting the fall over.
    const int8_t frame = g.action == kWalk ? int8_t(0) : g.frameIndex;
    placement::StartFrameSet(g, kDown, frame);
    FitGuard(g);
    g.animDir = 1;
    g.mark = 1;
    return 1;
}

void GuardShatter(SpriteGH* guard) {
    PlaySound_GH3(&crumbleSND, guard->soundChan, &guard->drawRect, 256, 72, 0, 0);
    // An armoured statue is drawn darker; so are its pieces.
    const uint8_t dark = guard->tint.r == 16 && guard->tint.g == 16 && guard->tint.b == 16 ? 1 : 0;
    DoShatter(&guard->rect, kStonePieces, 20, 0, dark, 1);
    EnemyKill(guard);
    // Comes after EnemyKill, yet the bow is centred on guard->rect, so the slot's rect must still
    // hold the guard's last place.
    Weapon* bow = placement::TakeSlot(_WEAP, weapNum);
    if (!bow)
        return;
    bow->Reset();
    placement::StartFrameSet(*bow, kCrossbow, 0);
    placement::CentreOn(*bow, CentreH(guard->rect), CentreV(guard->rect));
    bow->Activate();
    // The secret sound plays for the first crossbow dropped, not when it is picked up. With no
    // free weapon slot the function has already left, so the flag stays clear for a later guard.
    uint8_t& got = heroFILE.special[kGotCrossbow];
    if (!got) {
        PlaySound(&secretSND, NextChan(), 60);
        got = 1;
    }
}
