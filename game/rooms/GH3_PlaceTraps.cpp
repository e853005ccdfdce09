// The room's static traps and mechanisms that are ordinary sprites: the
// trap door, the chain lifts, the gears, the pounder, the cogwheel, the
// flag, the storm cloud and the floating logs' generator.
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_Clouds.h"
#include "game/objects/GH3_Pounders.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_MaskProbes.h"

using namespace placement;

namespace {

constexpr int16_t kChainLiftFrame = 249;
constexpr int16_t kTrapDoorFrame = 259;
constexpr int16_t kLightCloudFrame = 299;
constexpr int16_t kFlagFrame = 312;
constexpr int16_t kGearsFrame = 313;
constexpr int16_t kCogwheelFrame = 331;
constexpr int16_t kPounderFrame = 345;
constexpr int16_t kLogFloatKind = 270;
constexpr int16_t kPounderAdvance[4] = {12, 11, 10, 7};
constexpr char kFlagLayer = 3;
constexpr char kWaterLayer = 6;

// Null means the table had no slot to give; callers must test for it before touching the sprite.
SpriteGH* TakeTrap() {
    SpriteGH* trap = TakeSlot(_TRAP, trapNum);
    if (trap)
        trap->Reset();
    return trap;
}

// One chain lift of the pair; half 0 hangs right of the marker and goes
// down first, half 1 left of it.
void PlaceChainLift(const Rect& r, int half) {
    SpriteGH* lift = TakeSlot(_LIFT, liftNum);
    if (!lift)
        return;
    lift->Reset();
    StartFrameSet(*lift, kChainLiftFrame);
    const short h = FrameHeight(*lift);
    lift->rect = StandOnBottom(r, FrameWidth(*lift), h);
    // Replaces the vertical position StandOnBottom gave: the lift hangs from the top of the cell
    // instead of standing on its bottom.
    lift->rect.top = r.top;
    lift->rect.bottom = short(r.top + h);
    const short side = half == 0 ? 18 : -18;
    lift->dirV = half == 0 ? 1 : -1;
    CentreOn(*lift, short(CentreH(r) + side), CentreV(lift->rect));
    // Taken before the starting offset below, so homeRect describes the same height for both
    // halves.
    lift->homeRect = lift->rect;
    // The two halves start at different heights. With h 20, half 0 moves down 52 px, which puts
    // its bottom 72 px below r.top whatever h is; half 1 moves up 24 px.
    lift->rect = Offset(lift->rect, 0, half == 0 ? short(72 - h) : -24);
    lift->Activate();
    lift->timer2 = 40;
    lift->timer = 40;
    lift->hSpeed = 0;
    // Half 0 gets stepV 4 and vSpeed -4, half 1 gets -4 and 4; the two fields start with opposite
    // signs.
    lift->stepV = int8_t(4 * lift->dirV);
    lift->vSpeed = -lift->stepV;
    // The home area grows by 8 px left, right and below but not above. The lift's own rect is
    // already set and does not change.
    lift->homeRect.left = short(lift->homeRect.left - 8);
    lift->homeRect.right = short(lift->homeRect.right + 8);
    lift->homeRect.bottom = short(lift->homeRect.bottom + 8);
}

// Day runs from 5:00 to 18:14; at 18:15 the answer turns false.
bool ByDay() {
    const int hour = gameTIME.hour;
    return (hour >= 5 && hour <= 17) || (hour == 18 && gameTIME.minute < 15);
}

} // namespace

void PlaceTrapDoor(Rect cellRect, int32_t cell) {
    SpriteGH* trap = TakeTrap();
    if (!trap)
        return;
    StartFrameSet(*trap, kTrapDoorFrame);
    CentreOn(*trap, short(cellRect.left + 32), short(cellRect.top + 4));
    trap->Activate();
    trap->fadeLevel = 24;
    // A random 30 to 59, so doors placed together need not act at the same moment.
    trap->timer = int16_t(30 + SubRandom() % 30);
    trap->cell = cell;
    trap->kind = 0;
}

void PlaceChains(int32_t cell, Rect cellRect) {
    const Rect r = Stamped(cell, cellRect);
    PlaceChainLift(r, 0);
    PlaceChainLift(r, 1);
}

void PlaceGears(int32_t cell, Rect cellRect) {
    const Rect r = Stamped(cell, cellRect);
    SpriteGH* gears = TakeTrap();
    if (!gears)
        return;
    StartFrameSet(*gears, kGearsFrame);
    CentreOn(*gears, CentreH(r), short(CentreV(r) + 28));
    const short roomTop = Room().levelRect.top;
    // The gears climb one pixel at a time until the pixel above their top centre is solid or they
    // reach the top of the room. With a solid pixel at 79 the top stops at 80. The room test ends
    // the walk where there is no ceiling.
    while (WallPixel(CentreH(gears->rect), short(gears->rect.top - 1)) < kFloorMask &&
           roomTop < gears->rect.top)
        gears->rect = Offset(gears->rect, 0, -1);
    gears->Activate();
    gears->hSpeed = gears->vSpeed = 0;
    gears->flipH = 0;
    gears->animCount = 0;
    // Copied after the climb so that it matches the final position, then narrowed by 2 px on each
    // side.
    gears->realRect = gears->rect;
    gears->realRect.left = short(gears->realRect.left + 2);
    gears->realRect.right = short(gears->realRect.right - 2);
}

void PlacePounder(int32_t cell, Rect cellRect, uint16_t marker) {
    const int8_t skill = Skill();
    // A higher skill gives a smaller advance, from 12 at skill 0 to 7 at skill 3; a skill out of
    // range uses 12.
    const int16_t steps = kPounderAdvance[skill >= 0 && skill <= 3 ? skill : 0];
    SpriteGH* pounder = TakeTrap();
    if (!pounder)
        return;
    const Rect r = Stamped(cell, cellRect);
    StartFrameSet(*pounder, kPounderFrame);
    pounder->Activate();
    pounder->homeRect = r;
    // The home area reaches 64 px above the cell and 96 px below it. A cell from 200 to 232 gives
    // 136 to 328, whose centre is 232, and the pounder is then centred 56 px higher, at 176.
    pounder->homeRect.top = short(r.top - 64);
    pounder->homeRect.bottom = short(r.bottom + 96);
    pounder->dirV = 1;
    pounder->pixMap = specPMAP;
    CentreOn(*pounder, CentreH(r), short(CentreV(pounder->homeRect) - 56));
    // This marker alone starts with an advance. The call comes last because the position, home
    // area and direction must be set by then.
    if (marker == 0x2744)
        MovePounder(steps);
}

void PlaceCogwheel(Rect cellRect, int32_t cell) {
    const Rect r = Stamped(cell, cellRect);
    SpriteGH* cog = TakeSlot(_EXTRA, extraNum);
    if (!cog)
        return;
    cog->Reset();
    StartFrameSet(*cog, kCogwheelFrame);
    CentreOn(*cog, CentreH(r), CentreV(r));
    cog->animDir = 0;
    cog->Activate();
}

void PlaceFlag(Rect cellRect, int32_t cell) {
    SpriteGH* flag = TakeTrap();
    if (!flag)
        return;
    // The other table's cursor only staggers neighbouring flags.
    StartFrameSet(*flag, kFlagFrame, int8_t(extraNum % 2 == 0 ? 0 : 5));
    CentreOn(*flag, CentreH(cellRect), short(CentreV(cellRect) + 1));
    // The layer 3 piece in the same cell decides how far left the flag moves: 23 px for 5007, 9 px
    // for 5010, otherwise not at all.
    const uint16_t under = PieceAt(kFlagLayer, cell);
    if (under == 5007)
        OffsetSprite_GH(*flag, -23, 0);
    else if (under == 5010)
        OffsetSprite_GH(*flag, -9, 0);
    flag->Activate();
}

void PlaceCloud(Rect cellRect) {
    SpriteGH* cloud = TakeSlot(_CLOUD, cloudNum);
    if (!cloud)
        return;
    cloud->Reset();
    StartFrameSet(*cloud, kLightCloudFrame);
    cloud->facing = (SubRandom() & 1) ? -1 : 1;
    // The speed depends on the cursor passed to TakeSlot, so clouds in different slots drift at
    // different speeds: slot 2 gives 5 or -5.
    cloud->hSpeed = (cloudNum + 3) * cloud->facing;
    SetCloudDelay(cloud);
    const short h = FrameHeight(*cloud);
    cloud->rect = StandOnBottom(cellRect, FrameWidth(*cloud), h);
    cloud->rect.top = cellRect.top;
    cloud->rect.bottom = short(cellRect.top + h);
    const short roomTop = Room().levelRect.top;
    // A cloud marked lower down is lifted to the top of the room; one at or above the top stays
    // where it is.
    if (cloud->rect.top > roomTop)
        cloud->rect = Offset(cloud->rect, 0, short(roomTop - cloud->rect.top));
    // By day the cloud is still placed, but one cloud height further up and with a tint alpha of
    // 0.
    if (ByDay()) {
        cloud->rect = Offset(cloud->rect, 0, short(-h));
        cloud->tint.a = 0;
    }
    cloud->Activate();
}

void PlaceLogGenerator(int32_t cell, Rect cellRect) {
    Generator* gen = TakeGenerator();
    if (!gen)
        return;
    gen->Reset();
    const Rect r = Stamped(cell, cellRect);
    gen->active = 1;
    gen->h = CentreH(r);
    gen->v = r.top;
    gen->kind = kLogFloatKind;
    // The default drift is towards the middle of the room; the water piece found at the
    // generator's point may override it below.
    int8_t drift = gen->h < CentreH(Room().levelRect) ? 1 : -1;
    const uint16_t water = PieceAt(kWaterLayer, Room().GetPieceNumber(gen->h, gen->v));
    // Each range covers 20 pieces: the upper one forces a drift of -1, the lower one a drift of 1.
    // Any other piece keeps the default.
    if (water >= 15676 && water <= 15695)
        drift = -1;
    else if (water >= 15420 && water <= 15439)
        drift = 1;
    gen->option = uint8_t(drift);
}
