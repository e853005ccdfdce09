/*
 * Moves the sprites in _WEAP and handles the change from held to loose. MoveWeapons walks the
 * slots and MoveOne picks movers by the weapon's kind and its inFlight and falling fields.
 * DropWeapon poses the weapon through WeaponFall, gives it speed and unlinks it; from then on the
 * movers bounce it until WeaponOnFloor lays it down. The falling field serves both as the loose
 * flag and as the tumble step, so it must stay nonzero while a weapon is to be moved. The morning
 * star, crossbow and flying cleaver have movers of their own.
 */
#include "game/objects/GH3_Weapons.h"

#include "engine/core/QN_ErrorDialog.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Knives.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_BeltRoll.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr int16_t kMorningStar = 262;
constexpr int16_t kMorningStarLying = 263;
constexpr int16_t kWhip = 316;
constexpr int16_t kMace = 320;
constexpr int16_t kShovel = 321;
constexpr int16_t kHammer = 325;
constexpr int16_t kCleaver = 326;
constexpr int16_t kSword = 328;
constexpr int16_t kCrossbow = 334;
constexpr int16_t kDirtSplash = 238;
constexpr uint8_t kSolidWall = 252;
constexpr uint8_t kCleaverWall = 138;
constexpr int8_t kMorningStarHitKind = 4;
constexpr int32_t kMaxCleaverFall = 24;
constexpr short kCleaverStep = 8;

// The kinds that tumble while they fall: Tumble switches them between frames 5 and 0, so other
// kinds must stay out.
bool IsLong(int16_t kind) {
    return kind == kMace || kind == kShovel || kind == kHammer || kind == kSword;
}

int8_t Sign(int32_t v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Moves toward 0 by one, never past it.
int32_t Friction(int32_t speed) {
    return speed > 0 ? speed - 1 : (speed < 0 ? speed + 1 : 0);
}

// The rectangle stays as it is when the current frame cannot be found.
void Refit(Weapon& w, int8_t hAnchor, int8_t vAnchor) {
    if (const Frame* f = w.GetFrame(w.frameIndex))
        SetRectToFrame2(w, *f, hAnchor, vAnchor);
}

// The frame a lying weapon shows; the kinds with too few frames keep theirs.
void LyingFrame(Weapon& w) {
    if (w.action == kSword)
        w.frameIndex = 1;
    else if (w.action == kMace || w.action == kShovel || w.action == kHammer)
        w.frameIndex = 9;
}

bool SolidAt(short h, short v) {
    return WallPixel(h, v) >= kSolidWall;
}

// Pushes the weapon out of walls away from a holder facing `facing`; the
// push stops at the room's edges.
void PushOutOfWalls(Weapon& w, int8_t facing) {
    if (facing == 0)
        return;
    // Read once: the pushes are horizontal, so the centre row does not change.
    const short v = placement::CentreV(w.rect);
    const Rect room = mainLEVEL.levelRect;
    if (facing < 0) {
        // The second probe, 8 pixels inward, keeps the push going when the edge is already clear
        // but wall still lies under the weapon. The room limit ends the loop where the whole row
        // is solid.
        while (w.rect.right < room.right &&
               (SolidAt(w.rect.left, v) || SolidAt(short(w.rect.left + 8), v)))
            OffsetSprite(w, 1, 0);
    } else {
        while (w.rect.left > room.left &&
               (SolidAt(w.rect.right, v) || SolidAt(short(w.rect.right - 8), v)))
            OffsetSprite(w, -1, 0);
    }
}

void WallBounce(Weapon& w, SndCommand2* sound, int16_t volume, bool level) {
    if (level)
        PlayLevelSound_GH3(sound, NextChan(), &w.rect, volume, kNote, -1, -1);
    else
        PlaySound_GH3(sound, NextChan(), &w.drawRect, volume, kNote, -1, -1);
    // Integer division loses the fraction: a speed of 7 comes back as -3, and a speed of 1 stops.
    w.hSpeed = -(w.hSpeed / 2);
    w.facing = int8_t(-w.facing);
}

// ---- The cleaver in flight ----------------------------------------------------------------

void CleaverHitsBarrier(Weapon& w, int32_t cell, uint16_t piece) {
    // DoBarrier supplies the rectangle that the cleaver then bounces off.
    Rect bar = DoBarrier(cell, int16_t(piece), 0, 1);
    BounceCleaver(&w, &bar, 0);
}

// One step of at most 8 pixels; true when the move ends here.
bool CleaverStep(Weapon& w, int32_t step) {
    OffsetSprite(w, short(step), 0);
    // With harmful set the wall and barrier tests are skipped, so the cleaver passes through both
    // and only leaving the view ends it here.
    if (!w.harmful) {
        // The probe lies 8 pixels ahead of the centre on the facing side, so facing must agree
        // with the direction of flight.
        const short h = short(placement::CentreH(w.rect) + 8 * w.facing);
        const short v = placement::CentreV(w.rect);
        const uint8_t code = WallPixel(h, v);
        if (code == kCleaverWall || code >= kSolidWall) {
            BounceCleaver(&w, nullptr, 1);
            return true;
        }
        const int32_t cell = mainLEVEL.GetPieceNumber(h, v);
        if (cell >= 0 && cell < mainLEVEL.NumPieces()) {
            const uint16_t piece = mainLEVEL.GetPiece(4, cell);
            if (piece == 285 || piece == 541 || piece == 797) {
                CleaverHitsBarrier(w, cell, piece);
                return true;
            }
        }
    }
    if (!Overlaps(w.rect, mainLEVEL.viewRect)) {
        w.on = 0;
        return true;
    }
    return false;
}

void MoveCleaver(Weapon& w) {
    if (w.harmful) {
        // Speed grows by 1 a tick and stops at 24.
        if (w.vSpeed <= kMaxCleaverFall - 1)
            ++w.vSpeed;
        // Friction acts on every 11th tick: count1 runs from 10 down to 0, and the tick after that
        // slows the cleaver by 1.
        if (w.count1 > 0) {
            --w.count1;
        } else {
            w.hSpeed = Friction(w.hSpeed);
            w.count1 = 10;
        }
        if (w.tint.a <= 0)
            w.on = 0;
    }
    OffsetSprite(w, 0, short(w.vSpeed));
    int32_t left = w.hSpeed;
    // A speed of 20 is walked as 8, 8 and 4, so a narrow wall or barrier between the start and the
    // end is still probed. A bounce drops the rest of the move.
    while (left != 0) {
        const int32_t step =
            left > kCleaverStep ? kCleaverStep : (left < -kCleaverStep ? -kCleaverStep : left);
        left -= step;
        if (CleaverStep(w, step))
            break;
    }
    // The frame alternates each tick and angle advances on every second one, so a full turn takes
    // 8 ticks. The sound plays once a turn, and not while harmful is set.
    if (w.frameIndex != 0) {
        w.frameIndex = 0;
        w.angle = int16_t((w.angle + 1) % 4);
        if (w.angle == 0 && !w.harmful)
            PlayLevelSound_GH3(&whipSND[0], FreeChan(), &w.rect, 255, kNote, -1, -1);
    } else {
        w.frameIndex = 1;
    }
}

// ---- Loose weapons --------------------------------------------------------------------------

void MoveCrossbow(Weapon& w) {
    if (MoveSprite_H(&w, 1))
        WallBounce(w, &woodClunkSND[1], 255, true);
    if (w.restFlag)
        return;
    if (MoveSprite_V(&w, 0, 1)) {
        PlayLevelSound_GH3(&woodClunkSND[1], NextChan(), &w.rect, 255, kNote, -1, -1);
        // A landing at 12 rebounds at -3; at 11 or less the crossbow stops dead.
        w.vSpeed = w.vSpeed > 11 ? -(w.vSpeed / 4) : 0;
    }
    if (CheckFloors(&w, 0, 0, 1)) {
        w.hSpeed = Friction(w.hSpeed);
        w.onFloor = 1;
    } else {
        w.vSpeed += 4;
        w.onFloor = 0;
    }
}

void MoveFallingMorningStar(Weapon& w) {
    if (MoveSprite_H(&w, 1))
        WallBounce(w, &weaponSND[0], 255, false);
    if (CheckFloors(&w, 0, 0, 1)) {
        w.hSpeed = Friction(w.hSpeed);
        return;
    }
    w.vSpeed += 4;
    if (!MoveSprite_V(&w, 0, 1))
        return;
    // Only the first landing sounds, because the next line changes the frame set to the lying one.
    if (w.action == kMorningStar)
        PlaySound_GH3(&weaponSND[0], NextChan(), &w.drawRect, 255, kNote, -1, -1);
    placement::StartFrameSet(w, kMorningStarLying);
    Refit(w, 0, -1);
    w.vSpeed = -(w.vSpeed / 2);
}

// Steps 1 to 8 are four angles with two frames each: step 3 shows frame 5 at angle 1, step 4 frame
// 0 at angle 1. After 8 it returns to 1 and not to 0, since 0 would mean that the weapon is no
// longer loose.
void Tumble(Weapon& w) {
    const uint8_t s = w.falling;
    w.frameIndex = int8_t(s % 2 == 1 ? 5 : 0);
    w.angle = int16_t((s - 1) / 2);
    Refit(w, 0, 0);
    w.falling = uint8_t(s >= 8 ? 1 : s + 1);
}

void MoveLooseWeapon(Weapon& w) {
    if (MoveSprite_H(&w, 1))
        WallBounce(w, &weapdropSND[0], 128, false);
    // A weapon at rest keeps its falling field, so it still slides to a stop here and starts to
    // fall again when the floor under it goes.
    if (w.onFloor) {
        w.hSpeed = Friction(w.hSpeed);
        if (!CheckFloors(&w, 0, 0, 1)) {
            w.onFloor = 0;
            w.vSpeed = 2;
        }
        return;
    }
    if (IsLong(w.action))
        Tumble(w);
    if (w.rideSprite)
        w.vSpeed += w.rideSprite->vSpeed;
    if (MoveSprite_V(&w, 0, 1)) {
        // Landing at 10 rebounds at -5; at 4 or less the weapon settles through WeaponOnFloor. One
        // channel is kept for all the bounces of a fall, and WeaponOnFloor lets go of it.
        if (w.vSpeed > 4) {
            if (!w.soundChan)
                w.soundChan = NextChan();
            PlaySound_GH3(&weapdropSND[0], w.soundChan, &w.drawRect, 128, kNote, -1, -1);
            w.vSpeed = -(w.vSpeed / 2);
        } else {
            WeaponOnFloor(&w);
        }
    }
    w.vSpeed += 2;
}

// ---- The hero's morning star ----------------------------------------------------------------

void DuckPose(Weapon& w, int8_t frame, short width, short dh, short dtop) {
    w.frameIndex = frame;
    const short left = short(placement::CentreH(HERO.rect) + dh * HERO.facing - width / 2);
    const short top = short(HERO.rect.top + dtop);
    w.rect = {top, left, short(top + 24), short(left + width)};
}

void PlaceHeldMorningStar(Weapon& w) {
    const int8_t st = HERO.frameIndex;
    switch (HERO.action) {
    // Returns instead of breaking, so the hit test below is skipped as well.
    case pickupFRAME:
        return;
    case swingmstarFRAME:
        // The hero's swing frames 0 to 3 map to the weapon's 3 to 6; the clamp keeps other values
        // in that range.
        w.frameIndex = int8_t(3 + (st < 0 ? 0 : (st > 3 ? 3 : st)));
        AlignSprite(&w, 0, &HERO, 4);
        break;
    case duckFRAME:
        // Going down and coming up share poses: frame 4 uses that of 0, and frame 3 that of 1.
        if (st == 0 || st == 4)
            DuckPose(w, 0, 16, 5, 22);
        else if (st == 1 || st == 3)
            DuckPose(w, 1, 24, 14, 28);
        else if (st == 2)
            DuckPose(w, 6, 24, 10, 33);
        break;
    case turnforwFRAME:
        w.frameIndex = int8_t(st == 1 ? 1 : 0);
        AlignSprite(&w, 0, &HERO, 4);
        break;
    case putawayFRAME:
        w.frameIndex = 1;
        AlignSprite(&w, 0, &HERO, 4);
        break;
    default:
        AlignSprite(&w, 0, &HERO, 4);
        break;
    }
    if (w.inFlight) {
        HitEnemies(&w, &w.rect, kMorningStarHitKind, 1);
        ++w.count1;
    }
}

void RideBelt(Weapon& w) {
    // For the morning star the frame set decides: 262 is never rolled by a belt, 263 is treated as
    // lying whatever onFloor said.
    if (w.action == kMorningStar)
        w.onFloor = 0;
    else if (w.action == kMorningStarLying)
        w.onFloor = 1;
    if (!w.onFloor)
        return;
    // The belt it was carried along decides which end it may drop off.
    const int32_t dir = CheckBeltRoll(&w, 1);
    if (dir == 0)
        return;
    // Any marker 4 pixels ahead of the centre at the bottom edge means that the weapon is still
    // carried.
    const short h = short(placement::CentreH(w.rect) + 4 * dir);
    if (WallPixel(h, w.rect.bottom) != 0)
        return;
    // A nonzero falling hands the weapon back to the loose movers on the next tick; a long one
    // starts its tumble at step 2.
    w.onFloor = 0;
    OffsetSprite(w, short(2 * dir), 4);
    w.vSpeed = 4;
    w.falling = 2;
}

// The tests are not exclusive and run in this order, so a belt acts on the position the movers
// have just set.
void MoveOne(Weapon& w) {
    if (w.action == kCleaver && w.inFlight)
        MoveCleaver(w);
    if (w.action == kCrossbow && !w.MasterSprite())
        MoveCrossbow(w);
    if (w.falling && (w.action == kMorningStar || w.action == kMorningStarLying))
        MoveFallingMorningStar(w);
    if (w.falling && w.action != kWhip && w.action != kMorningStar &&
        w.action != kMorningStarLying && w.action != kCrossbow)
        MoveLooseWeapon(w);
    if (HERO.HasWeapon(0) == &w && (w.action == kMorningStar || w.action == kMorningStarLying))
        PlaceHeldMorningStar(w);
    RideBelt(w);
}

} // namespace

void MoveWeapons() {
    // weapNum is the shared slot cursor and is left at -1 after the loop.
    for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum) {
        Weapon& w = _WEAP[weapNum];
        if (!w.on || w.action == kWhip || w.action == kDirtSplash)
            continue;
        MoveOne(w);
    }
    HeroAlignWeapon();
}

void DropWeapon(SpriteGH* holder, uint8_t heroMark, int8_t dh, int8_t dv) {
    if (!holder) {
        ErrorDialog("The sprite is nil!"_p, "DropWeapon()"_p, 0, 1);
        return;
    }
    Weapon* w = holder->HasWeapon(0);
    if (!w)
        return;
    w->heroDrop = 0;
    if (holder == &HERO) {
        heroFILE.info.weaponHeld = 0;
        heroFILE.info.weaponStowed = 0;
        w->drawPass = 0;
        if (heroMark)
            w->heroDrop = 1;
    }
    // Must come before the speeds are set, as WeaponFall clears both.
    WeaponFall(w);
    w->hSpeed = dh;
    w->vSpeed = dv;
    w->facing = Sign(dh);
    w->dirV = Sign(dv);
    // Uses the holder's facing, not the weapon's, which follows the sign of dh and may be 0.
    PushOutOfWalls(*w, holder->facing);
    holder->UnlinkWeapon();
}

void WeaponFall(Weapon* weapon) {
    Weapon& w = *weapon;
    w.falling = 1;
    w.hSpeed = w.vSpeed = 0;
    w.onFloor = 0;
    if (IsLong(w.action)) {
        w.frameIndex = 5;
        w.angle = 0;
    } else if (w.action == kCrossbow) {
        // The crossbow's falling stays 0 because its mover goes by the lack of a master sprite.
        w.frameIndex = 0;
        w.angle = 0;
        w.falling = 0;
    }
    Refit(w, 0, 0);
}

uint8_t WeaponOnFloor(Weapon* weapon) {
    Weapon& w = *weapon;
    w.vSpeed = 0;
    w.onFloor = 1;
    w.soundChan = nullptr;
    LyingFrame(w);
    // The lying pose is drawn at angle 0, so a weapon that landed in the second half of its turn
    // keeps that as a horizontal flip.
    if (w.angle == 2 || w.angle == 3)
        w.flipH = w.flipH ? 0 : 1;
    w.angle = 0;
    Refit(w, 0, -1);
    OffsetSprite(w, 0, -8);
    return AdjustSpriteToFloor(&w, 0, 140, 0);
}

void DropStoredWeapon() {
    // Copied first, because the profile entry is cleared before the kind is used to fill the slot.
    const uint16_t kind = heroFILE.weapon;
    if (kind == kWeaponNone)
        return;
    StatusWeapon(0, 0);
    heroFILE.weapon = kWeaponNone;
    statPOW.on = 0;
    Weapon* w = placement::TakeSlot(_WEAP, weapNum);
    if (!w)
        return;
    w->Reset();
    w->falling = 1;
    if (kind == kCrossbow) {
        placement::StartFrameSet(*w, kCrossbow, 0);
        w->angle = 0;
        w->falling = 0;
    } else {
        placement::StartFrameSet(*w, int16_t(kind), kind == kMorningStar ? 1 : 5);
    }
    const Rect& body = HERO.realRect;
    placement::CentreOn(*w, placement::CentreH(body), placement::CentreV(body));
    w->Activate();
    if (kind == kMorningStar)
        OffsetSprite(*w, 0, -4);
}

void ResetWeapon() {
    // Needed because weapNum is -1 once MoveWeapons has finished its loop.
    if (weapNum < 0 || weapNum >= kWeapons)
        return;
    Weapon& w = _WEAP[weapNum];
    w.flipH = w.flipV = 0;
    w.angle = 0;
    w.falling = 0;
    w.onFloor = 0;
    w.soundChan = nullptr;
    w.targetPiece = 0;
}
