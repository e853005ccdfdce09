/*
 * Carries the lost flying pack from its fall to its end. Each tick MoveChopperTumble either spins
 * and drops freeCHOP or, once its frame set is chopcrashFRAME, burns it as a wreck. A fall ends at
 * the floor, where CrashChopper swaps in the wreck, settles it, lays a rider down and sets off a
 * bomb, or outside the room, where the pack is switched off and the hero dies. Water and trees
 * don't end it: they set landed, after which neither is tested again, and the pack falls on.
 */
#include "game/objects/GH3_PackTumble.h"

#include <initializer_list>

#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_FreeRect.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Bombs.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Sparks.h"
#include "game/objects/GH3_Splashes.h"
#include "game/world/GH3_MaskProbes.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kFloorAbove = 139;
constexpr uint8_t kSwampWater = 40;
constexpr int16_t kLeavesLine = 392;
constexpr int16_t kMaxFall = 24;
constexpr int32_t kFullScale = 0x10000;
constexpr int8_t kBombChain = 4;

int32_t StepOf(int32_t remainder) {
    return remainder > 8 ? 8 : (remainder < -8 ? -8 : remainder);
}

// The pivot is stored in 1/256 pixel, and Point takes v before h.
Point Pivot(const FreeSprite& f) {
    return Point{int16_t(f.quad.pivotV >> 8), int16_t(f.quad.pivotH >> 8)};
}

uint8_t FloorUnder(const Rect& b) {
    return WallPixel(CentreH(b), b.bottom);
}

// Up out of the floor, then down onto it, never past the room's top or
// bottom.
void SettleWreck() {
    // The second loop stops on the first row that reads above 139, so the wreck touches the floor
    // instead of hanging above it. Each loop is capped at 2048 passes.
    const Rect& room = mainLEVEL.levelRect;
    for (int32_t pass = 0; pass < 2048 && FloorUnder(freeCHOP.GetBounds()) > kFloorAbove &&
                           freeCHOP.GetBounds().bottom > room.top;
         ++pass)
        OffsetFreeSprite(&freeCHOP, 0, -1);
    for (int32_t pass = 0; pass < 2048 && FloorUnder(freeCHOP.GetBounds()) <= kFloorAbove &&
                           freeCHOP.GetBounds().bottom < room.bottom;
         ++pass)
        OffsetFreeSprite(&freeCHOP, 0, 1);
}

// The hero who rode the pack lies dead on the wreck's bottom line.
void LayRiderDown(const Rect& wreck) {
    SetHeroFrameSet(fallFRAME, 0, HeroAnchorH::centre, HeroAnchorV::bottom);
    CentreHeroOn(HERO, CentreH(wreck), CentreV(wreck));
    OffsetSprite(HERO, 0, short(wreck.bottom - HERO.rect.bottom));
    HERO.on = 1;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.animDir = 1;
    HERO.alive = 0;
    HERO.pixMap = heroPMAP;
    HERO.moveDeltaH = HERO.moveDeltaV = 0;
}

void BlowUpWreck(const Rect& wreck) {
    // Without a free bomb slot the wreck simply burns with no explosion.
    const int8_t n = FreeBomb();
    if (n < 0)
        return;
    SpriteGH& bomb = _BOMB[n];
    bomb.prevAction = bomb.action;
    bomb.SetFrame(FrameSetHead(bombFRAME));
    bomb.action = bombFRAME;
    bomb.frameIndex = 0;
    bomb.animCount = 0;
    bomb.DisableParts();
    bomb.on = 1;
    const Frame* frame = bomb.GetFrame(0);
    const Rect fr = frame ? frame->frameRect : Rect{0, 0, 0, 0};
    const short width = short(fr.right - fr.left);
    const short height = short(fr.bottom - fr.top);
    // Centred on the pivot: a frame 40 wide with the pivot at 200 spans 180 to 220.
    const short left = short(Pivot(freeCHOP).h - width / 2);
    bomb.rect = {short(wreck.bottom - height), left, wreck.bottom, short(left + width)};
    bomb.SetDrawRect();
    bomb.soundChan = NextChan();
    ExplodeBomb(&bomb, kBombChain, 0);
}

// The splash just made (the highest _EXTRA slot DoSplash took).
SpriteGH* LastSplash() {
    return extraNum >= 0 && extraNum < kExtras ? &_EXTRA[extraNum] : nullptr;
}

bool SplashIntoWater() {
    // The first corner found in water, read 8 pixels above the corner itself, decides; the rest
    // are not looked at.
    for (const FreeVertex& corner : freeCHOP.quad.vertices) {
        const short h = short(corner.h);
        const short v = short(corner.v - 8);
        if (WallPixel(h, v) != kSwampWater || !freeCHOP.active)
            continue;
        if (DoSplash(splashFRAME, Pivot(freeCHOP).h, v, 1, 0, 1, kFullScale)) {
            // Raises the splash until the point 8 above its bottom is out of the water, which puts
            // it at the surface however deep the corner went.
            if (SpriteGH* splash = LastSplash())
                for (int32_t pass = 0;
                     pass < 2048 && WallPixel(CentreH(splash->rect),
                                              short(splash->rect.bottom - 8)) == kSwampWater;
                     ++pass)
                    OffsetSprite(*splash, 0, -1);
        }
        freeCHOP.landed = 1;
        const Rect water = mainLEVEL.GetPieceRect(mainLEVEL.GetPieceNumber(h, v));
        freeCHOP.clipRect = mainLEVEL.levelRect;
        // The pack is cut off 4 pixels below the top of the water's piece, so it goes under as it
        // falls on.
        freeCHOP.clipRect.bottom = short(water.top + 4);
        freeCHOP.SetClip(nullptr);
        if (HERO.alive)
            HeroDeath();
        return true;
    }
    return false;
}

bool FallIntoTrees() {
    for (const FreeVertex& corner : freeCHOP.quad.vertices) {
        if (!TreesPixel(short(corner.h), short(corner.v - 8)))
            continue;
        PlaySound_GH3(&leavesSND, NextChan(), &HERO.drawRect, 255, 60, -1, -1);
        if (DoSplash(hayFRAME, Pivot(freeCHOP).h, kLeavesLine, 0, 0, 1, kFullScale)) {
            if (SpriteGH* leaves = LastSplash()) {
                leaves->colorTable = slimeTABLE[0];
                leaves->tint.r = leaves->tint.g = leaves->tint.b = 16;
            }
        }
        freeCHOP.landed = 1;
        return true;
    }
    return false;
}

void Tumble() {
    FreeSprite& pack = freeCHOP;
    // With swingDir 1 or -1 a full turn takes 12 ticks, and the angle is kept from 0 to below 360:
    // 345 + 30 gives 15.
    float a = pack.Angle() + 30.0f * float(pack.swingDir);
    while (a < 0.0f)
        a += 360.0f;
    while (a >= 360.0f)
        a -= 360.0f;
    pack.ChangeAngle(a);
    RotateFreeRect(&pack.quad, a);
    pack.speedV = int16_t(pack.speedV + 4 > kMaxFall ? kMaxFall : pack.speedV + 4);
    OffsetFreeSprite(&pack, short(pack.speedH), 0);
    int32_t remainder = pack.speedV;
    // At most 8 pixels at a time, so a fall of 24 tests floor, water and trees up to three times.
    while (remainder != 0) {
        const int32_t step = StepOf(remainder);
        OffsetFreeSprite(&pack, 0, short(step));
        remainder -= step;
        const Rect b = pack.GetBounds();
        if (!HERO.sunk && FloorUnder(b) > kFloorAbove) {
            CrashChopper(CentreH(b), CentreV(b));
            // freeCHOP is the wreck from here on, so the rest of the fall must not run.
            return;
        }
        if (!pack.landed && (SplashIntoWater() || FallIntoTrees()))
            remainder = 0;
        ClipFreeRect(&pack.quad, &mainLEVEL.levelRect);
        // Two corners or fewer enclose no area: nothing of the pack is left inside the room.
        if (pack.quad.clippedCount <= 2) {
            pack.active = 0;
            HeroDeath();
            return;
        }
    }
}

void BurnWreck() {
    const Point p = Pivot(freeCHOP);
    Rect b = freeCHOP.GetBounds();
    if (SubRandom() % 3 == 0)
        DoSparks(1, 10, 20, *TempRGBA(31, 24, 12, 32), p.h, p.v, 0, -1, -1, 1);
    DoSmallFlames(&b, 1);
    DoFireSmoke(&b, 1);
}

} // namespace

void MoveChopperTumble() {
    if (!freeCHOP.active)
        return;
    if (freeCHOP.frameSet == chopcrashFRAME)
        BurnWreck();
    else
        Tumble();
}

void CrashChopper(int16_t h, int16_t v) {
    if (freeCHOP.active && freeCHOP.frameSet == chopcrashFRAME)
        return;
    // Read before ChopperTumble is given chopcrashFRAME, since the answer depends on the frame set
    // freeCHOP has on entry.
    const bool rode = (freeCHOP.active && freeCHOP.frameSet == chopdieFRAME) ||
                      (HERO.on && In(HERO.action, {chopfallFRAME, choplandFRAME}));
    ChopperTumble(h, v, chopcrashFRAME);
    freeCHOP.speedH = freeCHOP.speedV = 0;
    CHOP.sinkOffset = CHOP.sinkTarget = 0;
    RotateFreeRect(&freeCHOP.quad, freeCHOP.Angle());
    SettleWreck();
    // Taken after settling, so rider and bomb both line up with the wreck's final place.
    const Rect wreck = freeCHOP.GetBounds();
    if (rode)
        LayRiderDown(wreck);
    BlowUpWreck(wreck);
}
