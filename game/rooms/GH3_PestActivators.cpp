// The pest activators: spiders, rats, snakes and grubs (single or from a
// hole) and bats.
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/model/ObjectModel.h"
#include "game/pests/GH3_Pests.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_OptionTags.h"
#include "game/world/GH3_Stamps.h"

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int16_t kBatHang = 106;
constexpr int16_t kRatWalk = 109;
constexpr int16_t kSnakeSet = 96;
constexpr int16_t kGrubSet = 151;
constexpr short kPerchReach = 32;

// Multi-hole re-arm times per skill, in seconds.
constexpr float kMultiMin[4] = {5.0f, 3.0f, 2.5f, 2.0f};
constexpr float kMultiMax[4] = {7.0f, 4.0f, 3.5f, 3.0f};

// These markers make ActivateRat build a hole even when the cell has no generator tags.
bool IsMultiHole(uint16_t marker) {
    switch (marker) {
    case 0x109:
    case 0x10a:
    case 0x209:
    case 0x20a:
    case 0x309:
    case 0x30a:
        return true;
    default:
        return false;
    }
}

// A top-row cell looks for its offset stamps in the row below.
Rect PestStamped(long cell, Rect rect) {
    CheckOffsetStamp(int32_t(cell), cell < pieceROW ? 1 : -1, &rect);
    return rect;
}

// Up out of the wall until the pixel above the bottom is free, ending at
// the room's top edge.
void LiftOutOfWall(Rect& rect) {
    const short top = placement::Room().levelRect.top;
    // The pixel tested is the last row inside the rectangle. With wall at rows 196 to 199 a bottom
    // of 200 climbs to 196. The climb also ends when the top reaches the room's top, even if the
    // bottom is still in the wall.
    while (rect.top > top && WallPixel(CentreH(rect), short(rect.bottom - 1)) >= kFloorMask) {
        --rect.top;
        --rect.bottom;
    }
}

uint8_t Perched(const Rect& rect, Rect* floor) {
    *floor = rect;
    // The drop must be less than 32: a floor 31 pixels down counts as a perch, one 32 down does
    // not. The caller's rectangle stays where it is.
    return AdjustRectToFloor(floor, 0, kFloorMask) && floor->bottom - rect.bottom < kPerchReach;
}

// Returns what the maker returns, which ActivateRat reads as failure when it is 0. Any kind other
// than 4 and 11 gives a rat, and HoleKind has to follow the same mapping.
short SinglePest(char kind, short h, short v, uint8_t perched) {
    switch (kind) {
    case 4:
        return NewSnake(h, v, -1, perched);
    case 11:
        return NewGrub(h, v, -1, perched);
    default:
        return NewRat(h, v, -1, perched, 2);
    }
}

int16_t HoleKind(char kind) {
    return kind == 4 ? kSnakeSet : kind == 11 ? kGrubSet : kRatWalk;
}

void Hole(long cell, uint16_t marker, char kind, const Rect& rect, uint8_t perched, bool multi,
          uint8_t count) {
    Generator* g = placement::TakeGenerator();
    if (!g)
        return;
    g->Reset();
    g->area = rect;
    // A 16 by 16 square near the hole's bottom: a rectangle with left 100 and bottom 200 gives 108
    // to 124 across and 176 to 192 down. Unperched pests then come out at (116, 188), perched ones
    // at the square's bottom after the floor fit.
    Rect square = {short(rect.bottom - 24), short(rect.left + 8), short(rect.bottom - 8),
                   short(rect.left + 24)};
    if (perched)
        AdjustRectToFloor(&square, 0, kFloorMask);
    g->maxCount = multi ? 0 : count;
    g->active = 1;
    g->h = CentreH(square);
    g->v = perched ? square.bottom : short(CentreV(square) + 4);
    g->kind = HoleKind(kind);
    if (multi) {
        g->multiSpawn = 1;
        g->delayA = GameSecs(placement::BySkill(kMultiMin));
        g->delayB = GameSecs(placement::BySkill(kMultiMax));
        // The tag reader takes a signed count, so it works on a copy that is stored back
        // afterwards. The count and delays set above are the defaults it may replace.
        int8_t maxCount = int8_t(g->maxCount);
        CheckMultiGeneratorTags(int32_t(cell), &maxCount, &g->delayA, &g->delayB, &g->facing,
                                reinterpret_cast<int8_t*>(&g->ratFlag), nullptr);
        g->maxCount = uint8_t(maxCount);
        // Drawn after the tags, since they may change delayA. The first pest can come at once,
        // while a plain hole waits 2 to 3 seconds.
        g->timer = int16_t(RandomRange(0, g->delayA));
    } else {
        g->delayA = GameSecs(2.0f);
        g->delayB = GameSecs(3.0f);
        g->timer = int16_t(RandomRange(g->delayA, g->delayB));
    }
    placement::ConsumeMarker(g->markerCell, g->markerPiece, cell, marker);
}

} // namespace

void ActivateSpider(Rect rect, long cell, uint16_t marker) {
    // NewSpider leaves the filled slot in pestNum, which the marker is recorded in below. On
    // failure the marker stays in the room.
    if (!NewSpider(CentreH(rect), short(CentreV(rect) + 5), -1))
        return;
    SpriteGH& spider = _PEST[pestNum];
    placement::ConsumeMarker(spider.markerCell, spider.markerPiece, cell, marker);
}

void ActivateRat(Rect rect, long cell, uint16_t marker, char kind) {
    uint8_t count = 1;
    uint8_t hole = CheckGeneratorTags(int32_t(cell), &count, nullptr);
    const bool multi = IsMultiHole(marker);
    // The marker alone makes a multi-hole, so a tag count of 0 does not cancel it as it does for
    // the other pests.
    if (multi)
        hole = 1;
    else if (hole && count == 0)
        return;
    Rect r = PestStamped(cell, rect);
    // The lift has to come before the perch test, so that the floor is sought from outside the
    // wall.
    LiftOutOfWall(r);
    Rect floor;
    const uint8_t perched = Perched(r, &floor);
    // The hole gets the lifted rectangle, not the floor one; Hole does its own floor fit on a
    // smaller square.
    if (hole)
        return Hole(cell, marker, kind, r, perched, multi, count);
    if (!SinglePest(kind, CentreH(r), short(CentreV(r) + 5), perched))
        return;
    SpriteGH& pest = _PEST[pestNum];
    placement::ConsumeMarker(pest.markerCell, pest.markerPiece, cell, marker);
}

void ActivateSnake(Rect rect, long cell, uint16_t marker) {
    ActivateRat(rect, cell, marker, 4);
}

void ActivateGrub(Rect rect, long cell, uint16_t marker) {
    ActivateRat(rect, cell, marker, 11);
}

uint8_t ActivateBat(Rect, long cell, uint16_t marker) {
    SpriteGH* bat = placement::TakeSlot(_PEST, pestNum);
    if (!bat)
        return 0;
    bat->Reset();
    const Rect r = PestStamped(cell, placement::Room().GetPieceRect(cell));
    placement::StartFrameSet(*bat, kBatHang);
    placement::CentreOn(*bat, CentreH(r), short(CentreV(r) - 8));
    const short bottom = placement::Room().levelRect.bottom;
    // A bat that starts inside the wall is pushed down until its top pixel is free, or until the
    // top reaches the room's bottom. The ceiling fit after it then starts from open space.
    while (WallPixel(CentreH(bat->rect), bat->rect.top) >= kFloorMask && bat->rect.top < bottom) {
        ++bat->rect.top;
        ++bat->rect.bottom;
    }
    AdjustSpriteToCeiling(bat, 0, kFloorMask);
    bat->Activate();
    CheckTimingTags(int32_t(cell), &bat->timer);
    bat->alive = 1;
    bat->hSpeed = bat->vSpeed = 0;
    bat->kind = 1;
    bat->flipH = 0;
    placement::ConsumeMarker(bat->markerCell, bat->markerPiece, cell, marker);
    // Tells the caller that a bat was placed; 0 above means no slot was available and the marker
    // is untouched.
    return 1;
}
