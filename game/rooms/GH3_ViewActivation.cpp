// The view activation scan: the cells of the action area, the marker
// table, the effects of cells near the view, and the random flights.
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Moths.h"
#include "game/objects/GH3_Sparks.h"
#include "game/pests/GH3_Pests.h"
#include "game/render/GH3_Camera.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_Placement.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RoomEntry.h"
#include "game/world/GH3_Stamps.h"

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr short kCell = 32;
constexpr char kGateLayer = 3;
constexpr char kObjectLayer = 4;
constexpr char kWaterLayer = 6;
constexpr uint16_t kMoonGateClosed = 0x16dc;
constexpr uint16_t kMoonGateOpen = 0x16e0;
constexpr uint16_t kFirstSparkPiece = 0x3e3c;
constexpr uint16_t kLastSparkPiece = 0x3e4f;
constexpr uint8_t kWaterMask = 6;
constexpr uint16_t kRootMarker = 0x60c; // leaves and grubs
constexpr uint16_t kLeafMarker = 0x60d; // leaves only
constexpr uint16_t kRatHole = 0x609;
constexpr uint16_t kSnakeHole = 0x60a;
constexpr uint16_t kItemGeneratorMarker = 0x3430;
constexpr int16_t kItemGeneratorKind = 18;
constexpr char kMosquitoKind = 3;
constexpr char kBirdKind = 6;

// The state one scan shares between its cells.
struct Scan {
    // Nonzero lets cells already inside the view activate their markers too; with zero only cells
    // outside the view do.
    uint8_t first = 0;
    // Kept within 0 to 3 by ActivateViewSprites; it indexes kRest and sets the grub odds.
    int8_t skill = 0;
    Rect view = {0, 0, 0, 0};
};

// Gives 0 to n - 1; n must not be zero, since it is the divisor.
uint32_t RandomOf(uint32_t n) {
    return SubRandom() % n;
}

// A low bit of 0 gives 1 and a low bit of 1 gives -1.
short RandomDirection() {
    return short(1 - 2 * short(SubRandom() & 1));
}

void Leaf(short h, short v) {
    const short dir = RandomDirection();
    DoLeaf(h, v, dir);
}

// A leaf somewhere in the cell.
void LeafInCell(const Rect& rect) {
    // The mask gives 0 to 31, which keeps the leaf inside a 32 px cell.
    const short h = short(rect.left + short(SubRandom() & 31));
    const short v = short(rect.top + short(SubRandom() & 31));
    Leaf(h, v);
}

void MoonGate(int32_t cell, uint16_t gate) {
    // The gate is open from 0:00 to 0:14. The piece in the map serves as the state, so a call is
    // made only where the piece and the clock disagree, and a gate already right is left alone.
    const bool openHours = gameTIME.hour == 0 && gameTIME.minute < 15;
    if (gate == kMoonGateClosed && openHours)
        OpenMoonGate(cell);
    else if (gate == kMoonGateOpen && !openHours)
        CloseMoonGate(cell);
}

void WaterSpark(int32_t cell, const Rect& rect, bool inView) {
    const uint16_t water = placement::PieceAt(kWaterLayer, cell);
    if (water < kFirstSparkPiece || water > kLastSparkPiece || !inView)
        return;
    // The piece alone is not enough: the mask 4 px below the top of the cell must also read as
    // water, or no spark is made.
    if (WallPixel(&placement::Room(), CentreH(rect), short(rect.top + 4)) != kWaterMask)
        return;
    // The spark lands anywhere across the cell but only 4 to 7 px below its top.
    const short h = short(rect.left + short(SubRandom() & 31));
    const short v = short(rect.top + 4 + short(SubRandom() & 3));
    DoSparks(1, 0, 0, *TempRGBA(31, 31, 31, 16), h, v, 1, -1, 0, 1);
}

bool TopJustAboveView(const Rect& rect, const Rect& view) {
    // The band is one cell high and open at its upper end, so one row of aligned cells fits it.
    // With view.top 320 the top must lie in 289 to 320, which picks the row at 320.
    return rect.top > view.top - kCell && rect.top <= view.top;
}

void RootsOnCall(const Scan& scan, const Rect& rect, uint16_t marker, bool inView) {
    // The draw stands first in the test, so it is made whether or not the cell is in view. Moving
    // it behind the other tests would change the sequence of later draws.
    if (SubRandom() % 1000 == 0 && inView && TopJustAboveView(rect, scan.view)) {
        const short h = short(rect.left + short(SubRandom() & 31));
        Leaf(h, short(scan.view.top - 8));
    }
    if (SubRandom() % 1000 == 0 && !inView)
        LeafInCell(rect);
    if (marker != kRootMarker || grubDelay != 0)
        return;
    // The odds rise with skill, from 1 in 1100 at skill 0 to 1 in 800 at skill 3.
    if (RandomOf(uint32_t(1100 - 100 * scan.skill)) == 0 && inView &&
        TopJustAboveView(rect, scan.view)) {
        NewGrub(CentreH(rect), short(scan.view.top - kCell), -1, 0);
        // The wait is shared by all roots, so one grub holds back the others: 5 seconds at skill
        // 0, 2 seconds at skill 3. ActivateViewSprites counts it down.
        grubDelay = GameSecs(float(5 - scan.skill));
    }
}

void Roots(const Scan& scan, const Rect& rect, uint16_t marker, bool inView) {
    if (!levelEXTRA.hasRoots || (marker != kRootMarker && marker != kLeafMarker))
        return;
    // The first scan makes no grubs; it only scatters leaves over the visible root cells, about
    // one cell in 40.
    if (!scan.first)
        RootsOnCall(scan, rect, marker, inView);
    else if (SubRandom() % 40 == 0 && inView)
        LeafInCell(rect);
}

bool BottomJustAboveView(const Rect& rect, const Rect& view) {
    // Here the cell lies wholly above the view. With view.top 320 the bottom must lie in 288 to
    // 319, so a cell ending exactly at 320 does not count.
    return rect.bottom >= view.top - kCell && rect.bottom < view.top;
}

void Hole(const Scan& scan, const Rect& rect, uint16_t marker) {
    // One delay serves all holes of the room, and no random number is drawn while it runs. After
    // that each hole has a chance of 1 in 100 per scan.
    if (levelEXTRA.holeDelay != 0 || RandomOf(100) != 0)
        return;
    const short h = CentreH(rect);
    const short v = CentreV(rect);
    if (marker == kRatHole) {
        if (BottomJustAboveView(rect, scan.view)) {
            NewRat(h, v, -1, 0, 2);
            levelEXTRA.holeDelay = GameSecs(2.0f);
        }
        return;
    }
    // A snake comes from above unless scrollDIR.v is positive, and from below only when it is 1.
    // The two conditions exclude each other, so one call makes at most one snake.
    if (scrollDIR.v <= 0 && BottomJustAboveView(rect, scan.view)) {
        NewSnake(h, v, -1, 0);
        levelEXTRA.holeDelay = GameSecs(2.0f);
    }
    // With view.bottom 800 the top must lie in 801 to 832, which is just out of sight below.
    if (scrollDIR.v == 1 && rect.top > scan.view.bottom && rect.top <= scan.view.bottom + kCell) {
        NewSnake(h, v, -1, 0);
        levelEXTRA.holeDelay = GameSecs(2.0f);
    }
}

void ItemGenerator(const Rect& rect, int32_t cell) {
    Generator* g = placement::TakeGenerator();
    if (!g)
        return;
    g->Reset();
    g->active = 1;
    g->area = rect;
    g->h = short(CentreH(rect) + 8);
    g->v = CentreV(rect);
    g->kind = kItemGeneratorKind;
    g->timer = 0;
    // The cell and piece are noted in the generator before the marker is cleared from the map.
    g->markerCell = cell;
    g->markerPiece = int16_t(kItemGeneratorMarker);
    // Clearing the marker stops later scans from making a second generator here. When no generator
    // was free the function has already returned, so the marker stays and the next scan tries
    // again.
    placement::Room().SetPiece(placement::kMarkerLayer, cell, 0);
}

void Armor(int32_t cell, uint16_t marker) {
    // The four armour markers 0x21a2 to 0x21a5 become pieces 0 to 3. On failure the marker stays
    // in the map for a later scan.
    if (!PlaceArmor(cell, int8_t(marker - 0x21a2)))
        return;
    // itemNum still points at the slot PlaceArmor filled, so it must be used before anything else
    // takes an item.
    _ITEM[itemNum].markerCell = cell;
    _ITEM[itemNum].markerPiece = int16_t(marker);
    placement::Room().SetPiece(placement::kMarkerLayer, cell, 0);
}

// The lowest skill a marker of the tiered families counts from: 1, 2, 3 in
// the high byte are all skills, Intermediate up and Advanced (4, 5, 6 the
// same for the second families); -1 for a marker of no tier.
int8_t TierSkill(uint16_t marker) {
    // Indexed by position within a family. Skill 1 meets the same markers as skill 0, because no
    // tier starts at 1. Marker 0x205 has band 2 and low byte 5, so it needs skill 2.
    static constexpr int8_t kFromSkill[3] = {0, 2, 3};
    const uint16_t band = uint16_t(marker >> 8);
    const uint16_t low = uint16_t(marker & 0xff);
    // Low bytes 7 and 8 belong to no tier here and end up at -1.
    if (band >= 1 && band <= 3 && low <= 0x10 && low != 7 && low != 8)
        return kFromSkill[band - 1];
    // The narrow range matters: 0x407, 0x50e and 0x60b share these high bytes but fall outside it,
    // so they reach SingleMarker.
    if (band >= 4 && band <= 6 && low >= 1 && low <= 6)
        return kFromSkill[band - 4];
    return -1;
}

// The first tiered families: bats, rats, snakes ... plant pods.
void FirstFamily(const Rect& rect, int32_t cell, uint16_t marker) {
    // The tier in the high byte was checked by Marker, so the low byte alone picks the creature.
    // The whole marker is still passed on.
    switch (marker & 0xff) {
    case 0x00:
        ActivateBat(rect, cell, marker);
        break;
    case 0x01:
    case 0x09:
        ActivateRat(rect, cell, marker, 2);
        break;
    case 0x02:
    case 0x0a:
        ActivateSnake(rect, cell, marker);
        break;
    case 0x03:
        ActivateCrow(rect, cell, marker);
        break;
    case 0x04:
        ActivateMosquito(rect, cell, marker);
        break;
    case 0x05:
        ActivateSpider(rect, cell, marker);
        break;
    case 0x06:
        ActivateGrub(rect, cell, marker);
        break;
    case 0x0b:
        ActivateMutant(rect, cell, marker);
        break;
    case 0x0c:
        ActivateGuard(rect, cell, marker, 0);
        break;
    case 0x0d:
        ActivateBroom(rect, cell, marker);
        break;
    case 0x0e:
        ActivateBucket(rect, cell, marker);
        break;
    case 0x0f:
        ActivateBook(rect, cell, marker);
        break;
    case 0x10:
        ActivatePlantPod(rect, cell, marker);
        break;
    default:
        break;
    }
}

// The second tiered families: stalactites, eyes, armoured guards.
void SecondFamily(const Rect& rect, int32_t cell, uint16_t marker) {
    switch (marker & 0xff) {
    case 0x01:
    case 0x02:
        ActivateStalactite(cell, rect, marker);
        break;
    case 0x03:
    case 0x04:
    case 0x05:
        ActivateEye(rect, cell, marker);
        break;
    case 0x06:
        ActivateGuard(rect, cell, marker, 1);
        break;
    default:
        break;
    }
}

void Moths(const Rect& rect, int32_t cell, uint16_t marker) {
    // The stamp works on a copy, as rect is the caller's cell rectangle and must stay as it is.
    Rect stamped = rect;
    CheckOffsetStamp(cell, -1, &stamped);
    ActivateMoths(cell, marker, CentreH(stamped), short(CentreV(stamped) - 8));
}

// The markers of no tier.
void SingleMarker(const Scan& scan, const Rect& rect, int32_t cell, uint16_t marker) {
    // The ranges are handled before the switch, and each one returns. The camera pins and the
    // armour also derive an index from their distance to the first marker of their range.
    if (marker >= 0x1 && marker <= 0x8)
        return ActivateItem(rect, cell, marker);
    if (marker >= 0xe0b && marker <= 0xe0d)
        return ActivateCameraPin(rect, cell, int16_t(marker), int8_t(marker - 0xe0b));
    if (marker >= 0x21a2 && marker <= 0x21a5)
        return Armor(cell, marker);
    switch (marker) {
    case 0xb:
    case 0xc:
    case 0xd:
        ActivateMace(rect, cell, marker);
        break;
    case 0xe:
        // The last three arguments are flame, vertical offset and half size: 0xe is a half-size
        // flame, 0xf a full-size flame and 0x10 a full-size torch.
        ActivateTorch(rect, cell, 0xe, 1, -1, 1);
        break;
    case 0xf:
        ActivateTorch(rect, cell, 0xf, 1, -1, 0);
        break;
    case 0x10:
        ActivateTorch(rect, cell, 0x10, 0, -1, 0);
        break;
    case 0x407:
        ActivateWhipHench(rect, cell, marker);
        break;
    case 0x409:
        ActivateWarthog(rect, cell, marker);
        break;
    case 0x40a:
        ActivateMutantParachute(rect, cell, marker);
        break;
    case 0x40e:
        Moths(rect, cell, marker);
        break;
    case 0x507:
        ActivateShovHench(rect, cell, marker);
        break;
    case 0x50e:
        ActivateEye(rect, cell, marker);
        break;
    case 0x510:
        ActivateBottle(rect, cell, marker);
        break;
    case kRatHole:
    case kSnakeHole:
        Hole(scan, rect, marker);
        break;
    case 0x60b:
        ActivateCrow(rect, cell, marker);
        break;
    case 0xe02:
        ActivateRowBoat(rect, cell, marker);
        break;
    case 0x21a0:
        // Without the sword flag the weapon appears in this one level only. Elsewhere the marker
        // is passed over and stays in the map, so it can still activate once the flag is set.
        if (heroFILE.special[kGotSword] || IsLevel("Morgrath's Throne Room"_p))
            ActivateMace(rect, cell, marker);
        break;
    case 0x21a1:
        if (heroFILE.special[kGotCrossbow])
            ActivateCrossbow(rect, cell, marker);
        break;
    case 0x2643:
    case 0x2644:
        ActivateFireJet(rect, cell, marker);
        break;
    case kItemGeneratorMarker:
        ItemGenerator(rect, cell);
        break;
    default:
        break;
    }
}

void Marker(const Scan& scan, const Rect& rect, int32_t cell, uint16_t marker) {
    const int8_t fromSkill = TierSkill(marker);
    if (fromSkill < 0)
        return SingleMarker(scan, rect, cell, marker);
    // A marker above the player's skill is ignored but not removed from the map.
    if (scan.skill < fromSkill)
        return;
    // High bytes 1 to 3 go to the first family; TierSkill lets only 4 to 6 through besides these,
    // so the rest belong to the second.
    if (marker >> 8 <= 3)
        FirstFamily(rect, cell, marker);
    else
        SecondFamily(rect, cell, marker);
}

// The layer-4 pieces of an activated cell: candles, orb glows, the slaves.
void ObjectPiece(const Rect& rect, int32_t cell) {
    const uint16_t p = placement::PieceAt(kObjectLayer, cell);
    if (christmasMODE && p == 0x227e && IsLevel("Great Hall"_p))
        CandleLight(cell, p, short(rect.right + 1), short(rect.bottom - 4), 0);
    else if (p == 0x41c)
        CandleLight(cell, p, CentreH(rect), CentreV(rect), 0);
    else if (p == 0x1ea0 || p == 0x1ea1)
        ActivateOrbShine(rect, cell, p);
    else if (p == 0xfc8)
        ActivateSlaves(rect, cell, p);
}

void ScanCell(const Scan& scan, int32_t cell) {
    Level& room = placement::Room();
    const Rect rect = room.GetPieceRect(cell);
    // Read once and handed to the steps below, so they all judge the same marker even if one of
    // them changes the map.
    const uint16_t marker = placement::PieceAt(placement::kMarkerLayer, cell);
    const bool inView = Overlaps(rect, scan.view);
    MoonGate(cell, placement::PieceAt(kGateLayer, cell));
    if (levelEXTRA.hasWater)
        WaterSpark(cell, rect, inView);
    Roots(scan, rect, marker, inView);
    // The gate, water and root effects above run for visible cells as well. Activation stops here
    // for them, so that sprites do not pop up before the player's eyes, except on the first scan.
    if (inView && !scan.first)
        return;
    Marker(scan, rect, cell, marker);
    ObjectPiece(rect, cell);
}

// The first cell and the number of cells along one axis: one more when the
// area does not start on a cell edge.
void Span(short from, short to, int32_t* first, int32_t* count) {
    *first = from / kCell;
    *count = (to - from) / kCell + (from % kCell != 0 ? 1 : 0);
}

void ScanArea(const Scan& scan) {
    Level& room = placement::Room();
    const Rect area = room.actionRect;
    int32_t column = 0, columns = 0, row = 0, rows = 0;
    // Span adds a cell for a start off the grid: from 48 to 208 gives first cell 1 and 160 / 32 +
    // 1 = 6 cells, which cover 32 to 224.
    Span(area.left, area.right, &column, &columns);
    Span(area.top, area.bottom, &row, &rows);
    // Cells are numbered row by row. Without the test on c, a column past the right edge would be
    // taken for a cell of the next row.
    for (int32_t r = row; r < row + rows; ++r)
        for (int32_t c = column; c < column + columns; ++c)
            if (c < room.sizeX && r < room.sizeY)
                ScanCell(scan, r * room.sizeX + c);
}

// The formation's rows: the count each needs and its offsets.
struct FlightRow {
    int8_t minCount;
    short dxRight; // side +1: they enter from the left
    short dxLeft;
    short dy;
};
// The rows run from top to bottom, and minCount fills them from the middle outwards: a count of 2
// uses dy 40 and 56, and 3 adds 24. The two dx values of a row add up to 640, so the formation is
// mirrored for the other side.
constexpr FlightRow kFormation[] = {
    {5, -48, 688, 8}, {3, -32, 672, 24}, {1, -16, 656, 40}, {2, -32, 672, 56}, {4, -48, 688, 72},
};

bool FlightChance() {
    // With the third kind set, flights start only from 7:00 to 16:59 and at odds of 1 in 50;
    // otherwise the odds are 1 in 30 at any hour.
    if (levelEXTRA.birdKinds[2])
        return SubRandom() % 50 == 0 && gameTIME.hour >= 7 && gameTIME.hour <= 16;
    return SubRandom() % 30 == 0;
}

char FlightKind() {
    const uint8_t mosquitoes = levelEXTRA.birdKinds[0];
    // With both of the first two kinds set a coin decides. A room with only the third kind set
    // gets kBirdKind, as the last line falls through to it.
    if (mosquitoes && levelEXTRA.birdKinds[1])
        return (SubRandom() & 1) == 0 ? kMosquitoKind : kBirdKind;
    return mosquitoes ? kMosquitoKind : kBirdKind;
}

short FlightSide(const Rect& view) {
    // A hero within 192 px of one side of the view gets the flight from the opposite side, which
    // leaves room to react. In between the side is random.
    const short heroH = CentreH(HERO.rect);
    if (heroH > view.right - 192)
        return 1;
    if (heroH < view.left + 192)
        return -1;
    return RandomDirection();
}

int8_t FlightCount(int8_t skill) {
    // Later draws override earlier ones, so their order shapes the odds. At skill 3 the last draw
    // gives 5 in one case of four, whatever came before. Skills below 2 cannot reach 4. All four
    // draws are made at every skill, since each stands before its skill test.
    int8_t count = skill == 0 ? 2 : 3;
    if ((SubRandom() & 3) == 0)
        count = 1;
    if (SubRandom() % 3 == 0)
        count = 2;
    if (SubRandom() % 3 == 0 && skill >= 2)
        count = 4;
    if ((SubRandom() & 3) == 0 && skill == 3)
        count = 5;
    return count;
}

void FlightSound(char kind, const SpriteGH& last) {
    // Stays null for a flight of the third kind that is not mosquitoes, which then makes no sound.
    SndCommand2* sound = nullptr;
    if (kind == kMosquitoKind)
        sound = &mosquitoSND;
    else if (!levelEXTRA.birdKinds[2])
        sound = &birdSND[0];
    if (sound)
        PlaySound_GH3(sound, NextChan(), &last.drawRect, 255, 60, -1, -1);
}

void Flight(const Scan& scan) {
    const char kind = FlightKind();
    const short side = FlightSide(scan.view);
    short viewH = 0, viewV = 0;
    placement::Room().GetXY(&viewH, &viewV);
    // The base lies up to 199 or 287 px below the top of the view, and the rows add 8 to 72 px to
    // that.
    const short base = short(viewV + short(RandomOf(levelEXTRA.birdKinds[2] ? 200 : 288)));
    const int8_t count = FlightCount(scan.skill);
    // Stays -1 when no pest could be made, and the flight is then silent. Otherwise one sound is
    // played for the whole group, placed at the last member made.
    int8_t lastMade = -1;
    for (const FlightRow& row : kFormation) {
        if (count < row.minCount)
            continue;
        const short dx = side == 1 ? row.dxRight : row.dxLeft;
        if (NewMosquitoBird(kind, short(viewH + dx), short(base + row.dy)))
            lastMade = pestNum;
    }
    if (lastMade >= 0)
        FlightSound(kind, _PEST[lastMade]);
}

void Flights(const Scan& scan) {
    const uint8_t* kinds = levelEXTRA.birdKinds;
    // This test comes before the countdown, so the delay stands still while the hero is outside
    // the zone.
    if (!(kinds[0] || kinds[1] || kinds[2]) || !Overlaps(HERO.realRect, levelEXTRA.birdZone))
        return;
    if (levelEXTRA.flyerDelay != 0) {
        --levelEXTRA.flyerDelay;
        return;
    }
    if (!FlightChance())
        return;
    Flight(scan);
    // Seconds of rest by skill. The rest starts after each attempt, even if the pest table had no
    // room for the flight.
    static constexpr float kRest[4] = {4.0f, 3.0f, 2.5f, 2.0f};
    levelEXTRA.flyerDelay = GameSecs(kRest[scan.skill]);
}

} // namespace

void ActivateViewSprites(uint8_t first) {
    // The delays count calls of this function. They drop before the scan, so a delay of 1 reaches
    // 0 here and a hole or root may act in the same call.
    if (levelEXTRA.holeDelay != 0)
        --levelEXTRA.holeDelay;
    if (grubDelay != 0)
        --grubDelay;
    Scan scan;
    scan.first = first;
    const int8_t skill = heroFILE.SkillLevel();
    // An unexpected skill counts as 0, because the scan uses this value as a table index without a
    // further check.
    scan.skill = skill >= 0 && skill <= 3 ? skill : 0;
    scan.view = placement::Room().viewRect;
    ScanArea(scan);
    Flights(scan);
}
