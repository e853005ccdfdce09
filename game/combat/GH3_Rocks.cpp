/*
 * Moves and animates the shots in _ROCK: rocks, fireballs, stoneballs and crossbow bolts.
 * MoveRocks sends each active slot to the bolt, held or free-flight path, and a free shot takes up
 * to four sub-steps a tick, each testing wall, water and then enemies. HitEnemies can call back
 * into BounceRock, which finds its shot through rockNum, so the loop cursor must stay on the slot
 * until its move is done. Splats and splashes no longer move; AnimateRocks plays them out and
 * frees the splat's slot.
 */
#include "game/combat/GH3_Rocks.h"

#include <algorithm>

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_Explosions.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/combat/GH3_Stalactites.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Sparks.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RoomSpecials.h"

using namespace FrameId;

namespace {

constexpr uint8_t kNote = 60;
constexpr uint8_t kWood = 138;
constexpr uint8_t kSolid = 252;
constexpr int kSubSteps = 4;
// A third of full volume in 16.16: the soft bloop of a projectile in water.
constexpr int32_t kWaterScale = 0x5555;
constexpr uint16_t kFireTop = 7782;
constexpr uint16_t kFireBottom = 8038;
constexpr uint16_t kBrick = 149;
constexpr int8_t kFireLit = 12;

bool IsBarrier(uint16_t piece) {
    return piece == 285 || piece == 541 || piece == 797;
}

// Solid is 252 and above, and wood is exactly 138; values between them let shots through.
bool Holds(uint8_t mask) {
    return mask >= kSolid || mask == kWood;
}

// The splat's frame about the old centre, flight over.
void BecomeSplat(SpriteGH& s) {
    placement::StartFrameSet(s, splatFRAME);
    effects::RefitCentred(s);
    s.speed = 0;
}

void LightFireplace(SpriteGH& ball, int32_t cell, uint16_t piece) {
    Level& room = placement::Room();
    Rect fire = room.GetPieceRect(cell);
    levelEXTRA.fireCell = int16_t(cell);
    // Either half may be struck, but the rectangle is stretched 32 pixels over both and fireCell
    // is always stored as the lower cell: with rows of 20, a hit on upper cell 40 stores 60.
    if (piece == kFireBottom) {
        fire.top = short(fire.top - 32);
    } else {
        fire.bottom = short(fire.bottom + 32);
        levelEXTRA.fireCell = int16_t(cell + pieceROW);
    }
    fire.top = short(fire.top + 8);
    fire.left = short(fire.left + 8);
    fire.bottom = short(fire.bottom - 8);
    // The right edge ends 8 pixels beyond the piece, so a piece from 64 to 96 gives a fire from 72
    // to 104.
    fire.right = short(fire.right - 8 + 16);
    levelEXTRA.fireRect = fire;
    DoSmallFlames(&ball.realRect, 4);
    DoFireSmoke(&ball.realRect, 4);
    // The ball is spent before the level is looked at, so it is also used up by a fire that
    // already burns.
    ball.on = 0;
    if (levelEXTRA.fireLevel >= kFireLit)
        return;
    // Lighting takes two balls from cold: 0 becomes 10, still below 12, then 20. Later balls
    // return above, so the sound and loop start once.
    levelEXTRA.fireLevel = int8_t(levelEXTRA.fireLevel + 10);
    if (levelEXTRA.fireLevel < kFireLit)
        return;
    PlayLevelSound_GH3(&flameSND, NextChan(), &levelEXTRA.fireRect, 255, kNote, -1, -1);
    // The loop was loaded with the room (no file is read in the tick).
    if (fireplaceSND.data) {
        loopSND[0] = &fireplaceSND;
        StartLoopSound(&fireplaceSND, loopCHAN[0], 320);
    }
}

void HitWall(SpriteGH& rock, short h, short v, uint8_t mask) {
    Level& room = placement::Room();
    const int32_t cell = room.GetPieceNumber(h, v);
    // Outside the map no piece is looked up, but the shot still splats or bounces below.
    if (cell >= 0 && cell < room.NumPieces()) {
        const uint16_t piece = room.GetPiece(4, cell);
        if (rock.action == fireballFRAME && (piece == kFireTop || piece == kFireBottom))
            LightFireplace(rock, cell, piece);
        if (piece == kBrick && BreakBrick(cell))
            rock.on = 0;
        if (IsBarrier(piece))
            DoBarrier(cell, int16_t(piece), 0, 1);
        else
            PlaySound_GH3(&rockSND[mask == kWood ? 1 : 0], NextChan(), &rock.drawRect, 255, kNote,
                          -1, -1);
    }
    if (!DoSplat(&rock) && rock.action != splatFRAME) {
        rock.bounced = 1;
        rock.speed = 1;
        // Sends the shot back horizontally at speed 1: leftward angles such as 170 become 0, and
        // others such as 45 become 180. With bounced set it no longer tests walls or enemies and
        // simply drops.
        rock.angle = rock.angle >= 91 && rock.angle <= 269 ? 0 : 180;
    }
}

// The position is the centre in 1/256 pixel, and the rectangle is derived from it: posH 25600 and
// a width of 16 give 92 to 108. Moving only the rectangle would be undone at the next sub-step.
void Rebuild(SpriteGH& rock) {
    const short w = placement::FrameWidth(rock);
    const short h = placement::FrameHeight(rock);
    rock.rect.left = short((rock.posH >> 8) - w / 2);
    rock.rect.top = short((rock.posV >> 8) - h / 2);
    rock.rect.right = short(rock.rect.left + w);
    rock.rect.bottom = short(rock.rect.top + h);
    if (rock.action == fireballFRAME || rock.action == stoneballFRAME)
        SetSpriteReal(&rock, 0);
    else
        rock.realRect = rock.rect;
}

bool Flying(const SpriteGH& rock) {
    return rock.on && !rock.bounced && rock.action != splatFRAME;
}

void Trail(const SpriteGH& rock) {
    const short h = CentreH(rock.realRect);
    const short v = CentreV(rock.realRect);
    if (rock.action == fireballFRAME)
        DoSparks(1, 1, 1, *TempRGBA(31, 24, 12, 32), h, v, 0, -1, -1, 1);
    else if (rock.action == stoneballFRAME)
        DoSparks(5, 1, 1, *TempRGBA(16, 31, 0, 32), h, v, 0, -1, -1, 1);
}

void SubStep(SpriteGH& rock, int8_t hitKind, bool& last) {
    // An angle outside 0 to 359 is read as 0, keeping the table lookups in range.
    const int a = rock.angle >= 0 && rock.angle < 360 ? rock.angle : 0;
    rock.posH += cos360[a] * int8_t(rock.speed);
    rock.posV += sin360[a] * int8_t(rock.speed);
    if (rock.action != splatFRAME)
        rock.posV = int32_t(float(rock.posV) + rock.driftV);
    // 64 is a quarter pixel, so four sub-steps add up to whole pixels per tick: speed 3 gives 3 *
    // 64 * 4 = 768, which is 3 pixels.
    rock.posH += rock.hSpeed * 64;
    rock.posV += rock.vSpeed * 64;
    Rebuild(rock);
    if (Flying(rock)) {
        const short h = CentreH(rock.realRect);
        const short v = CentreV(rock.realRect);
        const uint8_t mask = WallPixel(h, v);
        if (Holds(mask))
            HitWall(rock, h, v, mask);
        if (CheckWaterSplash_Self(&rock, 0, kWaterScale, nullptr, 1)) {
            last = true;
            return;
        }
    }
    // A bounced shot can still fall into water. The result is not needed, since a change to the
    // splash set is caught by the next test.
    if (rock.on && rock.bounced)
        CheckWaterSplash_Self(&rock, 0, kWaterScale, nullptr, 1);
    if (!rock.on || rock.action == splatFRAME || rock.action == splashFRAME) {
        last = true;
        return;
    }
    if (!rock.bounced && HitEnemies(&rock, &rock.realRect, hitKind, 0)) {
        // A hit that neither splats the shot nor bounces it uses it up.
        if (!DoSplat(&rock) && !rock.bounced && rock.action != splatFRAME)
            rock.on = 0;
    }
    Trail(rock);
}

void Fly(SpriteGH& rock) {
    // Chosen once, before the sub-steps can change the frame set.
    const int8_t hitKind = rock.action == fireballFRAME    ? kHitFireball
                           : rock.action == stoneballFRAME ? kHitStoneball
                                                           : kHitRock;
    bool last = false;
    for (int n = 0; n < kSubSteps && !last; ++n)
        SubStep(rock, hitKind, last);
    // Gravity, added once per tick but applied in every sub-step: after the first tick 30 moves
    // the shot 4 * 30 = 120, almost half a pixel. A bounced shot falls faster.
    rock.driftV += rock.bounced ? 100.0f : 30.0f;
    if (!Overlaps(rock.rect, placement::Room().actionRect))
        rock.on = 0;
    CalculateMoveDelta(rock);
}

// The rock stays in hand only during these three frame sets; in any other it disappears.
void Held(SpriteGH& rock) {
    if (In(HERO.action, {standFRAME, chopflyFRAME, choplandFRAME})) {
        if (HERO.linkedSprite == &rock)
            HeroAlignRock();
        return;
    }
    // The hand may hold an orb or armour by now: only this rock is let go.
    if (HERO.linkedSprite == &rock)
        HERO.linkedSprite = nullptr;
    rock.held = 0;
    rock.on = 0;
}

// ---- Crossbow bolts -------------------------------------------------------------------

constexpr int16_t kStuckTicks = 20;
constexpr int16_t kDropTicks = 10;

struct Probe {
    short h;
    short v;
};

// The foremost pixel of a bolt 24 wide. The right edge is exclusive, hence the step back: from 100
// to 124 the tip is 123 facing right and 100 facing left.
Probe Tip(const SpriteGH& b) {
    short h = short(CentreH(b.rect) + 12 * b.facing);
    if (b.facing > 0)
        --h;
    return {h, short(b.rect.top + 2)};
}

Probe Tail(const SpriteGH& b) {
    return {short(CentreH(b.rect) - 12 * b.facing), short(b.rect.top + 2)};
}

bool InWall(Probe p) {
    return Holds(WallPixel(p.h, p.v));
}

// Sticks at the target piece: the edge given, the stuck frame's size kept to
// it and about the centre vertically.
void StickAt(SpriteGH& b, int32_t cell, short inset) {
    DoSwitchPiece(uint16_t(cell), 0);
    // Must come before the size is read, because it changes to the stuck frame set whose width and
    // height are used below.
    ArrowHitWall(&b);
    const Rect piece = placement::Room().GetPieceRect(cell);
    const short w = placement::FrameWidth(b);
    const short h = placement::FrameHeight(b);
    if (b.facing == -1) {
        b.rect.left = short(piece.left + inset);
        b.rect.right = short(b.rect.left + w);
    } else {
        b.rect.right = short(piece.right - inset);
        b.rect.left = short(b.rect.right - w);
    }
    b.rect.top = short(CentreV(b.rect) - h / 2);
    b.rect.bottom = short(b.rect.top + h);
}

// The horizontal steps; true when the bolt stopped at a wall.
bool BoltSteps(SpriteGH& b) {
    Level& room = placement::Room();
    int32_t d = b.hSpeed;
    while (d != 0) {
        // Moves at most 8 pixels between tests so that a fast bolt cannot skip a target or a thin
        // wall: 20 is taken as 8, 8 and 4.
        const int32_t step = d > 8 ? 8 : d < -8 ? -8 : d;
        d -= step;
        OffsetSprite_GH(b, short(step), 0);
        const int32_t cell = room.GetPieceNumber(CentreH(b.rect), short(CentreV(b.rect) - 14));
        const uint16_t piece = placement::PieceAt(4, cell);
        if (piece == 3365 || piece == 3366) {
            StickAt(b, cell, 0);
            // False although it has stopped: the bolt is already stuck, and BoltAtWall must not
            // handle it again.
            return false;
        }
        if (piece == 2852 || piece == 2855) {
            StickAt(b, cell, 16);
            return false;
        }
        // The tail must be clear, so a bolt lying wholly within wall pixels flies on until it
        // comes out.
        if (InWall(Tip(b)) && !InWall(Tail(b)))
            return true;
    }
    return false;
}

void BoltAtWall(SpriteGH& b) {
    // Bounded by the room's width: a mask that reads wall all the way
    // cannot hold the loop.
    for (int n = effects::PushLimit(); n > 0 && InWall(Tip(b)); --n) {
        b.rect.left = short(b.rect.left - b.facing);
        b.rect.right = short(b.rect.right - b.facing);
    }
    Level& room = placement::Room();
    // Looks 12 pixels beyond the tip, since the tip has just been backed out of the wall and would
    // miss the barrier piece.
    const Probe p = {short(CentreH(b.rect) + 24 * b.facing), b.rect.top};
    const int32_t cell = room.GetPieceNumber(p.h, p.v);
    const uint16_t piece = placement::PieceAt(4, cell);
    if (cell >= 0 && cell < room.NumPieces() && IsBarrier(piece)) {
        DoBarrier(cell, int16_t(piece), 0, 1);
        b.hSpeed = -b.hSpeed;
        b.facing = int8_t(-b.facing);
        b.flipH = b.flipH ? 0 : 1;
        // Also keeps FlyingBolt from removing the turned bolt when it hits an enemy.
        b.bounced = 1;
        return;
    }
    ArrowHitWall(&b);
}

void FlyingBolt(SpriteGH& b, bool hitEnemies) {
    if (BoltSteps(b))
        BoltAtWall(b);
    b.rect.top = short(b.rect.top + b.vSpeed);
    b.rect.bottom = short(b.rect.bottom + b.vSpeed);
    Rect area = placement::Room().actionRect;
    area.top = short(area.top - 32);
    area.left = short(area.left - 32);
    area.bottom = short(area.bottom + 32);
    area.right = short(area.right + 32);
    if (!InLevelBounds(b) || !Overlaps(b.rect, area))
        b.on = 0;
    if (hitEnemies && HitEnemies(&b, &b.rect, kHitBolt, 0) && !b.bounced)
        b.on = 0;
    // One more pixel of fall every 11 ticks, up to 8 per tick.
    if (b.timer == 0) {
        if (b.vSpeed < 8)
            ++b.vSpeed;
        b.timer = kDropTicks;
    } else {
        --b.timer;
    }
}

void StuckBolt(SpriteGH& b) {
    if (b.timer == 0)
        b.on = 0;
    else
        --b.timer;
    int8_t next = -1;
    // While the timer is above 10 the bolt quivers between frames 1 and 2; then it rests at frame
    // 0 until the timer runs out.
    if (b.timer > 10)
        next = b.frameIndex == 1 ? 2 : 1;
    else if (b.frameIndex != 0)
        next = 0;
    if (next >= 0)
        AlignNextAction(&b, arrowstickFRAME, next, 0, 0);
}

} // namespace

void ArrowHitWall(SpriteGH* bolt) {
    PlayLevelSound_GH3(&vibrateSND, NextChan(), &bolt->rect, 255, kNote, -1, -1);
    AlignNextAction(bolt, arrowstickFRAME, 0, 0, 0);
    // The timer that paced the fall now counts down the time left in the wall.
    bolt->timer = kStuckTicks;
    bolt->hSpeed = bolt->vSpeed = 0;
}

void MoveSprite_Arrow(SpriteGH* bolt, bool hitEnemies) {
    if (bolt->action == arrowFRAME)
        FlyingBolt(*bolt, hitEnemies);
    else if (bolt->action == arrowstickFRAME)
        StuckBolt(*bolt);
}

// Tells the caller whether the shot became a splat; on false the caller must bounce or remove it.
// Ordinary rocks splat only in halloweenMODE.
bool DoSplat(SpriteGH* sprite) {
    SpriteGH& s = *sprite;
    const bool medusa = medusaTABLE && s.colorTable == medusaTABLE;
    if (s.action == stoneballFRAME || medusa) {
        PlayLevelSound_GH3(&splatSND, NextChan(), &s.rect, 255, kNote, -1, -1);
        BecomeSplat(s);
        s.tint.a = 10;
        if (!medusa)
            s.colorTable = glowTABLE;
        return true;
    }
    if (!halloweenMODE || s.action == fireballFRAME)
        return false;
    PlayLevelSound_GH3(&splatSND, NextChan(), &s.rect, 255, kNote, -1, -1);
    BecomeSplat(s);
    s.colorTable = eggTable;
    return true;
}

bool SplatFireball(SpriteGH* sprite) {
    SpriteGH& s = *sprite;
    // DoSplat turns ordinary fireballs away, so hits that should burst one come here.
    if (s.action != fireballFRAME)
        return false;
    PlayLevelSound_GH3(&flameSND, NextChan(), &s.rect, 255, kNote, -1, -1);
    BecomeSplat(s);
    s.tint.a = 10;
    s.colorTable = fireTABLE;
    return true;
}

void BounceRock(Rect* area) {
    // The cursor is -1 after a full scan, so a call with no current shot must do nothing.
    if (rockNum < 0 || rockNum >= kRocks)
        return;
    SpriteGH& rock = _ROCK[rockNum];
    if (DoSplat(&rock))
        return;
    rock.bounced = 1;
    rock.speed = 1;
    // Sends the shot away from the struck area: area centre 100 and rock centre 110 give angle 0,
    // to the right.
    rock.angle = CentreH(*area) < CentreH(rock.rect) ? 0 : 180;
}

void MoveRocks() {
    for (rockNum = kRocks - 1; rockNum >= 0; --rockNum) {
        SpriteGH& rock = _ROCK[rockNum];
        if (!rock.on || rock.action == splatFRAME || rock.action == splashFRAME)
            continue;
        if (rock.action == arrowFRAME || rock.action == arrowstickFRAME)
            MoveSprite_Arrow(&rock, true);
        else if (rock.held)
            Held(rock);
        else
            Fly(rock);
    }
    MoveStalactites();
    MoveExplosions();
}

void AnimateRocks() {
    for (rockNum = kRocks - 1; rockNum >= 0; --rockNum) {
        SpriteGH& rock = _ROCK[rockNum];
        if (!rock.on)
            continue;
        if (rock.animCount != 0) {
            --rock.animCount;
            continue;
        }
        switch (rock.action) {
        case splashFRAME:
            AnimateSprite_Splash(&rock);
            break;
        case splatFRAME:
            if (rock.frameIndex < 4)
                ++rock.frameIndex;
            else
                rock.on = 0;
            // The alpha is unsigned, so it is clamped at 0 before being stored; a splat started at
            // 10 fades 8, 6, 4, 2, 0.
            rock.tint.a = uint16_t(std::max(0, effects::Alpha(rock.tint) - 2));
            break;
        case rockFRAME:
            if (halloweenMODE)
                rock.index = int16_t((rock.index + 1) & 3);
            break;
        case fireballFRAME:
        case stoneballFRAME:
            rock.frameIndex = int8_t((rock.frameIndex + 1) & 3);
            rock.subFlag = rock.subFlag ? 0 : 1;
            break;
        default:
            break;
        }
    }
}
