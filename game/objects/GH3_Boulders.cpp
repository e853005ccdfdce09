/*
 * Rolls the objects of _BOULD through the room one tick at a time. MoveBoulders puts each moving
 * slot in bouldNum and calls Roll, which cuts the tick's travel into short steps and after each
 * one tests for landing, water and walls. The fine position is the master and Place derives the
 * rect from it, so code that pushes the rect out of a floor or wall has to write the result back:
 * Bounce does it for fineV, BoulderHitWall for fineH. BoulderHitWall works on bouldNum, not on a
 * sprite passed to it.
 */
#include "game/objects/GH3_Boulders.h"

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr short kProbe = 6;
// Eight pixels, the longest step along either axis between two collision tests; a speed of 5000 is
// walked as 2048, 2048 and 904.
constexpr int32_t kMaxStep = 2048;
constexpr uint16_t kPassWalls = 3599;
constexpr int32_t kFullScale = 0x10000;
constexpr int32_t kWaterScale = 0xC000;

SndCommand2* KindSound(int16_t kind) {
    switch (kind) {
    case drumFRAME:
        return &drumSND;
    case steelballFRAME:
        return &steelBallSND;
    case logrollFRAME:
        return &logrollSND;
    default:
        return &bouldSND;
    }
}

bool IsBarrier(uint16_t piece) {
    return piece == 285 || piece == 541 || piece == 797;
}

bool IsStair(uint8_t mask) {
    return mask == 1 || mask == 2;
}

void Place(SpriteGH& b) {
    placement::CentreOn(b, short(b.fineH >> 8), short(b.fineV >> 8));
}

bool Contains(const Rect& r, short h, short v) {
    return r.left <= h && h < r.right && r.top <= v && v < r.bottom;
}

struct Feet {
    short left, right, v;
};

// Two points 6 pixels either side of the centre and 2 above the bottom: centre 100 and bottom 200
// give (94, 198) and (106, 198).
Feet FeetOf(const SpriteGH& b) {
    const short c = CentreH(b.rect);
    return {short(c - kProbe), short(c + kProbe), short(b.rect.bottom - 2)};
}

// A floor needs one foot in solid mask while both points 8 pixels higher are clear, which tells a
// floor's top from the inside of a wall. As a step is at most 8 pixels, the upper points are no
// lower than the feet were before it.
bool FloorAt(const SpriteGH& b) {
    const Feet f = FeetOf(b);
    const short above = short(b.rect.bottom - 10);
    return (WallPixel(f.left, f.v) > 139 || WallPixel(f.right, f.v) > 139) &&
           WallPixel(f.left, above) <= 139 && WallPixel(f.right, above) <= 139;
}

bool InFloor(const SpriteGH& b) {
    const Feet f = FeetOf(b);
    return WallPixel(f.left, f.v) > 139 || WallPixel(f.right, f.v) > 139;
}

bool OnStair(const SpriteGH& b) {
    const Feet f = FeetOf(b);
    return IsStair(WallPixel(f.left, f.v)) || IsStair(WallPixel(f.right, f.v));
}

bool TouchesLift(const SpriteGH& b, const SpriteGH& lift) {
    const Feet f = FeetOf(b);
    return Contains(lift.rect, f.left, f.v) || Contains(lift.rect, f.right, f.v);
}

// Raised a pixel at a time while the test holds, at most the room's size.
template <typename Test> void RaiseWhile(SpriteGH& b, Test test) {
    for (int n = effects::PushLimit(); n > 0 && test(); --n)
        OffsetSprite_GH(b, 0, -1);
}

// The first touched platform from the top slot down wins, and liftNum stays on it. A floating log
// answers with a splash and is sent down at speed 4.
bool LandOnLift(SpriteGH& b) {
    for (liftNum = kLifts - 1; liftNum >= 0; --liftNum) {
        SpriteGH& lift = _LIFT[liftNum];
        if (!lift.on || !lift.isPlatform || !TouchesLift(b, lift))
            continue;
        RaiseWhile(b, [&] { return TouchesLift(b, lift); });
        if (lift.action == logfloatFRAME) {
            DoSplash(splashFRAME, short(CentreH(lift.rect) + 2), short(lift.rect.bottom + 8), 0, 5,
                     1, kFullScale);
            lift.vSpeed = 4;
        }
        return true;
    }
    return false;
}

bool Landed(SpriteGH& b) {
    // Floors and stairs count only while falling and more than 56 pixels below fallStart: with
    // fallStart 100 the centre must be past 156, so higher floors are passed through. Lifts have
    // no such limit.
    const bool deep = CentreV(b.rect) > b.fallStart + 56 && b.vSpeed > 0;
    bool landed = false;
    if (deep && FloorAt(b)) {
        RaiseWhile(b, [&] { return InFloor(b); });
        landed = true;
    }
    if (deep && b.action != boulderFRAME && OnStair(b)) {
        RaiseWhile(b, [&] { return OnStair(b); });
        landed = true;
    }
    if (b.vSpeed > 0 && LandOnLift(b))
        landed = true;
    return landed;
}

void Bounce(SpriteGH& b) {
    if (b.vSpeed > 767)
        PlaySound_GH3(KindSound(b.action), FreeChan(), &b.drawRect, 255, 60, -1, -1);
    b.vSpeed = int32_t(float(-b.vSpeed) * b.bounceFactor);
    // With a factor of 0.5, a fall at 2000 rebounds at -1000, while one at 1200 would give -600,
    // which is too weak and becomes 0. Poor bouncers are also held to 9.5 pixels a tick.
    if (b.bounceFactor <= 0.65f && b.vSpeed < -2432)
        b.vSpeed = -2432;
    if (b.vSpeed > -640)
        b.vSpeed = 0;
    b.fineV = CentreV(b.rect) * 256;
}

uint16_t MarkerAt(int32_t cell) {
    Level& room = placement::Room();
    if (cell < 0 || cell >= room.NumPieces())
        return 0xFFFF;
    return room.GetPiece(placement::kMarkerLayer, cell);
}

bool PassesWalls(const SpriteGH& b) {
    Level& room = placement::Room();
    const int32_t cell = room.GetPieceNumber(CentreH(b.rect), CentreV(b.rect));
    const int32_t above = cell >= pieceROW ? cell - pieceROW : cell;
    return MarkerAt(cell) == kPassWalls || MarkerAt(above) == kPassWalls;
}

// The turn at a wall or the room's edge; true when it turned.
bool Walls(SpriteGH& b) {
    const Rect& room = placement::Room().levelRect;
    const short v = CentreV(b.rect);
    if (v >= room.bottom || PassesWalls(b))
        return false;
    if (b.facing == -1 && b.hSpeed < 0) {
        // The leading side must be in wall and the trailing one clear, so an object wholly inside
        // wall mask is not turned by this test. A bounds pixel of 1 at the leading edge is enough
        // by itself.
        const bool hit = (WallPixel(short(b.rect.left + 1), v) > 251 &&
                          WallPixel(short(b.rect.right - 2), v) <= 251) ||
                         BoundsPixel(b.rect.left, short(b.rect.bottom - 8)) == 1;
        if (!hit)
            return false;
        // The object is backed out before it turns, since BoulderHitWall takes fineH from the
        // rect.
        for (int n = effects::PushLimit();
             n > 0 && (WallPixel(short(b.rect.left + 1), v) > 251 || b.rect.left <= room.left); --n)
            OffsetSprite_GH(b, 1, 0);
        BoulderHitWall(short(b.rect.left + 1), 1);
        return true;
    }
    if (b.facing == 1 && b.hSpeed > 0) {
        const bool hit = (WallPixel(short(b.rect.left + 1), v) <= 251 &&
                          WallPixel(short(b.rect.right - 2), v) > 251) ||
                         BoundsPixel(b.rect.right, short(b.rect.bottom - 8)) == 1;
        if (!hit)
            return false;
        for (int n = effects::PushLimit();
             n > 0 && (WallPixel(short(b.rect.right - 2), v) > 251 || b.rect.right > room.right);
             --n)
            OffsetSprite_GH(b, -1, 0);
        BoulderHitWall(short(b.rect.right - 2), 1);
        return true;
    }
    return false;
}

int32_t Clamp(int32_t d) {
    return d > kMaxStep ? kMaxStep : d < -kMaxStep ? -kMaxStep : d;
}

void Roll(SpriteGH& b) {
    int32_t dh = b.hSpeed;
    int32_t dv = b.vSpeed;
    b.frameIndex = int8_t(b.frameIndex >= 3 ? 0 : b.frameIndex + 1);
    // The drift is added after dv was taken, so it is felt from the next tick on.
    b.vSpeed = int32_t(float(b.vSpeed) + b.driftV);
    while (dv != 0 || dh != 0) {
        if (dv != 0) {
            const int32_t step = Clamp(dv);
            b.fineV += step;
            dv -= step;
        }
        if (dh != 0) {
            const int32_t step = Clamp(dh);
            b.fineH += step;
            dh -= step;
        }
        Place(b);
        if (Landed(b)) {
            // What was left of the tick's travel is dropped on landing; at a wall only the
            // sideways part is.
            Bounce(b);
            break;
        }
        if (CheckWaterSplash_Self(&b, 0, kWaterScale, nullptr, 1))
            break;
        b.CheckInBounds();
        if (Walls(b))
            dh = 0;
    }
}

} // namespace

int32_t FreeBoulder() {
    return placement::TakeSlot(_BOULD, bouldNum) ? 1 : 0;
}

SpriteGH* NewBoulder(short h, short v) {
    SpriteGH* b = effects::StartEffect(_BOULD, bouldNum, boulderFRAME);
    if (!b)
        return nullptr;
    placement::CentreOn(*b, h, v);
    b->fineH = CentreH(b->rect) * 256;
    b->fineV = CentreV(b->rect) * 256;
    // With hSpeed 0 MoveBoulders passes the boulder over, falling included, until something gives
    // it a sideways speed.
    b->hSpeed = b->vSpeed = 0;
    b->fallStart = 0;
    b->Activate();
    return b;
}

void BoulderHitWall(short h, uint8_t atWall) {
    if (bouldNum < 0 || bouldNum >= kBoulders)
        return;
    SpriteGH& b = _BOULD[bouldNum];
    b.fineH = CentreH(b.rect) * 256;
    if (atWall == 1) {
        Level& room = placement::Room();
        const int32_t cell = room.GetPieceNumber(h, CentreV(b.rect));
        const uint16_t piece = placement::PieceAt(4, cell);
        if (cell >= 0 && cell < room.NumPieces() && IsBarrier(piece))
            DoBarrier(cell, int16_t(piece), 0, 1);
        // In mode 1 the fall is measured anew from the wall, so floors up to 56 pixels further
        // down no longer stop it.
        if (b.mode == 1)
            b.fallStart = CentreV(b.rect);
    }
    PlaySound_GH3(KindSound(b.action), FreeChan(), &b.drawRect, 256, atWall == 1 ? 60 : 63, -1, -1);
    b.hSpeed = -b.hSpeed;
    b.facing = int8_t(-b.facing);
}

void MoveBoulders() {
    for (bouldNum = kBoulders - 1; bouldNum >= 0; --bouldNum) {
        SpriteGH& b = _BOULD[bouldNum];
        if (!b.on || b.action == barrsplatFRAME || b.action == splashFRAME || b.hSpeed == 0)
            continue;
        Roll(b);
        // Roll may have turned the object, so the mirroring follows afterwards.
        b.flipH = b.facing == -1 ? 1 : 0;
        if (!InLevelBounds(b))
            b.on = 0;
        CalculateMoveDelta(b);
    }
}
