/*
 * Drives the single free sprite CHAND, which is either a chandelier or a throne according to its
 * frameSet. MoveChandelier is the tick entry and picks the branch; ChandelierShake and RockThrone
 * only start a shake, which later ticks play out. For the chandelier, Jiggle counts finished
 * shakes and calls ChandelierFall at the second, then Fall moves it down until ChandelierCrash
 * replaces it with a wreck. For the throne, ShakeThrone hands over to ToppleThrone. Both share
 * launchState, stateA and stateB, so a change to one of these fields must be checked against both
 * objects.
 */
#include "game/objects/GH3_Chandelier.h"

#include <cmath>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/combat/GH3_Explosions.h"
#include "game/hero/GH3_HeroBumps.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_FreeRect.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Sparks.h"
#include "game/objects/GH3_Swings.h"
#include "game/objects/GH3_Weapons.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr int16_t kChandelier = 1;
constexpr int16_t kThrone = 31;
constexpr int16_t kCandles = 25;
constexpr int16_t kWood = 343;
constexpr int16_t kSword = 328;
constexpr int8_t kSwordFallStep = 16;
constexpr uint8_t kChandelierSlot = 100;
constexpr uint8_t kFloorAbove = 139;
constexpr int16_t kPivotDrop = 64;
constexpr uint8_t kShakesToFall = 2;
constexpr uint8_t kShakesToTopple = 5;
constexpr uint8_t kNote = 60;

// Hanging, shaking, and falling or toppling.
enum : uint8_t { kStill = 0, kShaking = 1, kFalling = 2 };

// An angle of 90 hangs straight down and means no turn. For example 100 gives 10, while 80 gives
// -10 and so 350.
short HangingTurn(float angle) {
    short a = short(std::trunc(angle - 90.0f));
    if (a < 0)
        a = short(a + 360);
    return a;
}

float Wrapped(float a) {
    while (a < 0.0f)
        a += 360.0f;
    while (a >= 360.0f)
        a -= 360.0f;
    return a;
}

// The quad's unturned outline. Its corners are kept at full size about the
// pivot, so for the chandelier drawn at half size the outline's top to its
// vertical centre spans the hanging picture, and once the pivot has dropped
// that span lies pivotDrop lower.
Rect Bounds() {
    return CHAND.quad.GetBounds();
}

// Limits one move to 8 pixels either way, so that Fall tests for floor along the path: a speed of
// 20 is taken as 8, 8 and 4.
int32_t StepOf(int32_t remainder) {
    return remainder > 8 ? 8 : (remainder < -8 ? -8 : remainder);
}

void Debris(Rect r, int16_t sparks) {
    DoShatter(&r, stoneFRAME, 8, 1, 0, 0);
    DoSparks(sparks, 4, 8, *TempRGBA(16, 16, 16, 32), CentreH(r), r.top, 0, -1, -1, 1);
}

// The sprite shows frame 0 of the set, its rectangle that frame's size.
void Show(SpriteBase& s, int16_t set, int8_t step) {
    // prevAction must be saved before action is overwritten. The rectangle is left to the caller,
    // and step picks the frame shown: 0 for the look and the wreck, 16 for the sword.
    s.prevAction = s.action;
    s.SetFrame(FrameSetHead(set));
    s.action = set;
    s.frameIndex = step;
    s.animCount = 0;
}

// The seated boss looks up at the shaking chandelier.
void BossLooksUp() {
    if (!MORGRATH.on)
        return;
    // Searches for a free slot from the top; extraNum ends at -1 when all are taken, and the boss
    // then gets no look sprite.
    for (extraNum = kExtras - 1; extraNum >= 0; --extraNum)
        if (!_EXTRA[extraNum].on)
            break;
    if (extraNum < 0)
        return;
    SpriteGH& look = _EXTRA[extraNum];
    look.Reset();
    Show(look, mgalertFRAME, 0);
    look.DisableParts();
    if (const Frame* f = look.GetFrame(0))
        CenterRectToFrame(&look.rect, 320, 320, *f);
    look.Activate();
    look.pixMap = morgrathPMAP;
    MORGRATH.linkedSprite = &look;
    // stateB is 1 during the second shake, the same case in which ChandelierShake picks its longer
    // count.
    if (CHAND.stateB == 1)
        look.animCount = 15;
}

void Creak(float a) {
    FreeSprite& c = CHAND;
    // The latch reopens only when the swing slows near its turning point, so each pass through 80
    // to 90 degrees creaks once, not on every tick spent there. Volume follows speed: 2.5 gives
    // 128, and 5 or more gives the full 256.
    if (c.turnSpeed > -1.0f && c.turnSpeed < 1.0f)
        c.swingLatch = 0;
    if (a > 80.0f && a < 90.0f && !c.swingLatch && c.turnSpeed >= 1.0f) {
        int32_t volume = int32_t(c.turnSpeed * 256.0f / 5.0f);
        if (volume > 256)
            volume = 256;
        Rect r = c.quad.GetBounds();
        PlayLevelSound_GH3(&creakSND, NextChan(), &r, int16_t(volume), kNote, -1, -1);
        c.swingLatch = 1;
    }
}

void Sway(float a) {
    FreeSprite& c = CHAND;
    // A pendulum about 90 degrees: each degree off centre changes the speed by 0.05 the other way,
    // then 1 percent is lost. At 100 degrees and speed 0 the new speed is -0.5 * 0.99 = -0.495.
    c.turnSpeed = float(double(c.turnSpeed) + (double(a) - 90.0) * -0.05);
    c.turnSpeed *= 0.99f;
    // Damping alone would bring the chandelier to rest. On the side given by swingDir the speed is
    // held at 0.1 or more in size, which keeps a slight sway going.
    if (c.swingDir == -1 && c.turnSpeed > -0.1f && c.turnSpeed < 0.0f)
        c.turnSpeed = -0.1f;
    if (c.swingDir == 1 && c.turnSpeed >= 0.0f && c.turnSpeed < 0.1f)
        c.turnSpeed = 0.1f;
}

void Jiggle() {
    FreeSprite& c = CHAND;
    if (c.stateA == 0)
        return;
    // Even counts move right and odd ones left, so a count of 4 gives +1, -1, +1, -1 and ends
    // where it began.
    OffsetFreeSprite(&c, c.stateA % 2 == 0 ? 1 : -1, 0);
    if (--c.stateA != 0)
        return;
    // The test must be for equality. ChandelierFall sets stateA to 2, so the jiggle runs out once
    // more during the fall and raises stateB to 3, which must not start a second fall.
    if (++c.stateB == kShakesToFall)
        ChandelierFall();
}

void Fall() {
    FreeSprite& c = CHAND;
    c.speedV = int16_t(c.speedV + 3);
    int32_t remainder = c.speedV;
    while (remainder != 0 && c.active) {
        const int32_t step = StepOf(remainder);
        OffsetFreeSprite(&c, 0, short(step));
        remainder -= step;
        const Rect b = Bounds();
        // After ChandelierFall the outline reads pivotDrop too high, so the drop is added back to
        // find the picture's lower edge.
        const short floorV = short(CentreV(b) + c.pivotDrop);
        if (WallPixel(CentreH(b), floorV) > kFloorAbove) {
            ChandelierCrash(Rect{short(b.top + c.pivotDrop), b.left, floorV, b.right});
            return;
        }
        // With two points or fewer left after clipping to the level, nothing remains inside it,
        // and the chandelier goes off without a wreck.
        ClipFreeRect(&c.quad, &mainLEVEL.levelRect);
        if (c.quad.clippedCount <= 2)
            c.active = 0;
    }
}

void MoveHangingChandelier() {
    FreeSprite& c = CHAND;
    c.freeFrame = int8_t((c.freeFrame + 1) % 4);
    const float a = Wrapped(c.Angle() + c.turnSpeed);
    // Only the still state sways; a falling chandelier keeps the constant spin set by
    // ChandelierFall. The new speed takes effect on the next tick, as this tick's angle is already
    // worked out.
    if (c.launchState == kStill)
        Sway(a);
    Creak(a);
    c.ChangeAngle(a);
    Jiggle();
    // Tested after Jiggle, so the tick that ends the second shake also makes the first drop.
    if (c.launchState == kFalling && c.active)
        Fall();
    if (!c.active)
        return;
    // The quad is turned before the hero is aligned, so that he hangs from this tick's position
    // and not the last one's.
    RotateFreeRect(&c.quad, HangingTurn(a));
    if (HERO.action == swingFRAME && HERO.ropeSlot == kChandelierSlot)
        AlignHeroToSwing(&CHAND);
}

bool Meets(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The throne breaks loose: the armour on it falls and every cracked or
// intact floor piece under it breaks.
void BreakThroneFloor(Rect r) {
    PlayLevelSound_GH3(&crumbleSND, NextChan(), &r, 256, 72, -1, -1);
    // Zero ends the rocking, and ToppleThrone lets the throne drop from the next tick.
    CHAND.rockDir = 0;
    for (int8_t n = kItems - 1; n >= 0; --n)
        if (_ITEM[n].on && _ITEM[n].action == armorFRAME)
            _ITEM[n].mode = 0;
    const int32_t cells = mainLEVEL.numPieces;
    // Each layer's piece and its right-hand partner break apart; a cell may
    // hold both kinds.
    const auto breakPair = [cells](char layer, int32_t i, uint16_t broken) {
        // Only the left half's number is looked for; the partner gets the next one. A 0x3533 at
        // cell i becomes 0x3433, and cell i + 1 becomes 0x3434. The bound keeps the last cell from
        // writing past the layer.
        SetUpdatePiece(layer, long(i), broken);
        if (i + 1 < cells)
            SetUpdatePiece(layer, long(i + 1), uint16_t(broken + 1));
    };
    for (int32_t i = 0; i < cells; ++i) {
        const uint16_t p3 = mainLEVEL.GetPiece(3, i);
        const uint16_t p2 = mainLEVEL.GetPiece(2, i);
        const bool floor = p3 == 0x3533 || p3 == 0x3633;
        const bool front = p2 == 0x3535 || p2 == 0x3635;
        if (!floor && !front)
            continue;
        if (floor)
            breakPair(3, i, 0x3433);
        if (front)
            breakPair(2, i, 0x3435);
        const Rect cell = mainLEVEL.GetPieceRect(i);
        // Centres the debris on the seam of the pair: a cell from 320 to 352 gives 344 to 360,
        // around 352.
        Rect debris = {short(cell.top + 4), short(cell.left + 16 + 8), short(cell.bottom - 4),
                       short(cell.right + 16 - 8)};
        DoShatter(&debris, stoneFRAME, 4, 0, 0, 1);
    }
}

void ShakeThrone(const Rect& r) {
    FreeSprite& t = CHAND;
    OffsetFreeSprite(&t, short(t.speedH), short(t.speedV));
    // From RockThrone's speed of -1 the sideways moves repeat as -1, -1, +1, +1. stateA drops once
    // per round, at ticks 1, 5, 9 and 13, so its 4 runs out on the 13th tick.
    if (t.rockDir == -1) {
        if (t.speedH >= 0) {
            t.speedH = int16_t(t.speedH - 2);
        } else {
            t.rockDir = 1;
            if (--t.stateA == 0) {
                if (t.stateB >= kShakesToTopple) {
                    Rect at = r;
                    PlayLevelSound_GH3(&crumbleSND, NextChan(), &at, 255, kNote, -1, -1);
                    // rockDir is already 1 here, which makes ToppleThrone begin by rocking rather
                    // than dropping.
                    t.launchState = kFalling;
                    t.stateA = 2;
                    t.speedH = 0;
                } else {
                    t.launchState = kStill;
                }
            }
        }
    } else if (t.rockDir == 1) {
        if (t.speedH <= 0)
            t.speedH = int16_t(t.speedH + 2);
        else
            t.rockDir = -1;
    }
}

void ToppleThrone(const Rect& r) {
    FreeSprite& t = CHAND;
    float a = t.Angle();
    if (t.rockDir != 0) {
        Rect piece = r;
        DoShatter(&piece, stoneFRAME, 1, 1, 0, 1);
    }
    // Rocks between 88 and 92 degrees, one degree a tick. stateA falls each time 92 is reached, so
    // the 2 set by ShakeThrone gives two full rocks before the floor breaks. rockDir is set to 1
    // before BreakThroneFloor, whose 0 has to be the last value written.
    if (t.rockDir == 1) {
        a -= 1.0f;
        if (a <= 88.0f)
            t.rockDir = -1;
    } else if (t.rockDir == -1) {
        a += 1.0f;
        if (a >= 92.0f) {
            t.rockDir = 1;
            if (--t.stateA == 0)
                BreakThroneFloor(r);
        }
    } else {
        t.speedV = int16_t(t.speedV + 1);
        OffsetFreeSprite(&t, short(t.speedH), short(t.speedV));
        if (!Meets(r, viewRECT))
            t.active = 0;
    }
    t.ChangeAngle(a);
}

void MoveThrone() {
    FreeSprite& t = CHAND;
    const Rect b = t.quad.GetBounds();
    // A strip 16 high around the throne's foot, used for the dust, the sounds and the test for
    // leaving the view.
    const Rect r = {short(b.bottom - 8), b.left, short(b.bottom + 8), b.right};
    if (t.launchState == kShaking)
        ShakeThrone(r);
    else if (t.launchState == kFalling)
        ToppleThrone(r);
    RotateFreeRect(&t.quad, HangingTurn(t.Angle()));
}

} // namespace

void ChandelierShake() {
    FreeSprite& c = CHAND;
    if (!c.active || c.frameSet != kChandelier)
        return;
    const Rect b = Bounds();
    const Rect r = {b.top, short(CentreH(b) - 8), CentreV(b), short(CentreH(b) + 8)};
    // The second shake runs 15 ticks instead of 4, delaying the fall. Setting stateA again before
    // it reaches 0 only lengthens the shake, because Jiggle raises stateB at 0.
    c.stateA = c.stateB == 1 ? 15 : 4;
    Debris(r, 32);
    Rect at = r;
    PlayLevelSound_GH3(&chandelierSND[1], NextChan(), &at, 255, kNote, -1, -1);
    BossLooksUp();
}

void ChandelierFall() {
    FreeSprite& c = CHAND;
    if (!c.active || c.frameSet != kChandelier)
        return;
    const Rect b = Bounds();
    Rect r = b;
    r.bottom = CentreV(b);
    Debris(r, 16);
    PlayLevelSound_GH3(&crumbleSND, NextChan(), &r, 255, kNote, -1, -1);
    PlayLevelSound_GH3(&chandelierSND[0], NextChan(), &r, 255, kNote, -1, -1);
    // The pivot drops to the middle of the half-size picture, which stays.
    c.pivotDrop = kPivotDrop;
    // The quad's units are twice the drawn size, so a drop of 64 drawn pixels is 128 here, and
    // pivotV also carries 8 fraction bits: 128 * 256 = 32768. The offset of -64 belongs to the
    // same change, and Fall makes up for it with pivotDrop.
    c.quad.pivotV += 2 * kPivotDrop * 256;
    c.quad.pivotAlignPoint.v = int16_t(c.quad.pivotAlignPoint.v + 2 * kPivotDrop);
    OffsetFreeRect(&c.quad, 0, short(-kPivotDrop));
    RotateFreeRect(&c.quad, HangingTurn(c.Angle()));
    c.launchState = kFalling;
    c.stateA = 2;
    c.speedH = 0;
    c.turnSpeed = -3.0f;
    c.moveDeltaH = c.moveDeltaV = 0;
    MG_Jump();
}

void ChandelierCrash(Rect r) {
    AdjustRectToFloor(&r, 0, 140);
    PlayLevelSound_GH3(&chandelierSND[2], NextChan(), &r, 255, kNote, -1, -1);
    for (liftNum = kLifts - 1; liftNum >= 0; --liftNum)
        if (!_LIFT[liftNum].on)
            break;
    // Wreck, candles, wood, blast and sword all depend on a free _LIFT slot. Without one, CHAND
    // still goes off and the screen still shakes.
    if (liftNum >= 0) {
        SpriteGH& wreck = _LIFT[liftNum];
        wreck.Reset();
        Show(wreck, chandcrashFRAME, 0);
        wreck.DisableParts();
        const Frame* f = wreck.GetFrame(0);
        const Rect fr = f ? f->frameRect : Rect{0, 0, 0, 0};
        const short width = short(fr.right - fr.left);
        const short left = short(CentreH(r) - width / 2);
        wreck.rect = {short(r.bottom - (fr.bottom - fr.top)), left, r.bottom, short(left + width)};
        wreck.Activate();
        Rect R = wreck.rect;
        DoShatter(&R, kCandles, 6, 0, 0, 1);
        DoShatter(&R, kWood, 16, 0, 0, 1);
        FireBlast(&wreck, 8, 0, 1, nullptr);
        int8_t n = 0;
        // Candle pieces found in _SPEC are set upright on the wreck, each on its own align point
        // n, until the points run out. The candle shatter above has to come first to supply them.
        for (specNum = kSpecials - 1; specNum >= 0; --specNum) {
            SpriteGH& piece = _SPEC[specNum];
            if (!piece.on || piece.action != kCandles || n >= kAlignPoints)
                continue;
            piece.frameIndex = 0;
            piece.angle = 0;
            AlignSprite(&piece, 0, &wreck, n);
            ++n;
        }
        for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum)
            if (!_WEAP[weapNum].on)
                break;
        if (weapNum >= 0) {
            Weapon& sword = _WEAP[weapNum];
            sword.Reset();
            Show(sword, kSword, kSwordFallStep);
            sword.DisableParts();
            if (const Frame* sf = sword.GetFrame(kSwordFallStep))
                CenterRectToFrame(&sword.rect, short(CentreH(R) + 32), short(R.bottom - 16), *sf);
            sword.Activate();
            WeaponFall(&sword);
            // Written after WeaponFall so that these speeds, right and upward, are the ones that
            // stand.
            sword.hSpeed = 8;
            sword.vSpeed = -8;
            sword.facing = 1;
        }
    }
    CHAND.active = 0;
    ShakeScreen(0, 1, 0, 2, 7);
}

void RockThrone() {
    FreeSprite& t = CHAND;
    if (!t.active || t.frameSet != kThrone)
        return;
    t.launchState = kShaking;
    // The count goes up at the call, not at the shake's end as for the chandelier, so a call
    // during a shake counts too.
    t.stateA = 4;
    t.stateB = uint8_t(t.stateB + 1);
    t.speedH = -1;
    t.rockDir = -1;
}

void MoveChandelier() {
    if (!CHAND.active)
        return;
    if (CHAND.frameSet == kChandelier)
        MoveHangingChandelier();
    else if (CHAND.frameSet == kThrone)
        MoveThrone();
}
