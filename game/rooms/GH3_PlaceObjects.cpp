// PlaceObjects: the static population of a room at every entry and reset.
// Three walks over the room's cells: the lasers from the first cell up, the
// throne from the last cell down, then the main pass from the last cell
// down, which looks at layers 2 to 8 of each cell in turn and dispatches the
// marker layer through one table. Cells are counted in 32 bits, so large
// rooms are walked whole.
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_SoftwareMixers.h"
#include "engine/sound/QN_Sounds.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/hero/GH3_Orbs.h"
#include "game/mechanisms/GH3_LiftMotion.h"
#include "game/mechanisms/GH3_SlidePlatforms.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_BreakWalls.h"
#include "game/objects/GH3_Swings.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomReset.h"
#include "game/world/GH3_RoomSpecials.h"
#include "game/world/GH3_Stamps.h"

using namespace placement;

// Vulture limits: ResetRoomParameters sets them to the room's edges, and markers 0xB05 to 0xB07
// replace them one by one.
int16_t vultMaxLeft = 0;
int16_t vultMaxRight = 0;
int16_t vultMaxBottom = 0;
uint8_t clockON = 0;
Rect clockRECT = {0, 0, 0, 0};

namespace {

constexpr int16_t kSkullJawFrame = 295;
constexpr int16_t kRockLiftFrame = 280;
constexpr int16_t kShipSideFrame = 71;
constexpr int16_t kPlatformFrame = 242;
constexpr uint16_t kTrophyStand = 0x45CD;
constexpr uint16_t kTrapDoor = 0x528;
constexpr uint16_t kMorgrathSeat = 0x2F30;
constexpr uint16_t kCatapult = 0x98D;
constexpr uint16_t kClockFace = 0x108E;
constexpr uint16_t kLaserRight = 0xE07;
constexpr uint16_t kLaserLeft = 0xE08;
constexpr uint16_t kThrone = 0x342F;
constexpr uint16_t kJawFloor[2] = {0x45E5, 0x45E6};
constexpr short kJawDrop = 74;
constexpr short kWarpReach = 320;
// Vulture sweeps: each moves a vulture 40 pixels back along its dive, so
// this many clear any view a 16-bit room can have.
constexpr int kMaxVultureSweeps = 2048;

// The state of one call.
struct Pass {
    int8_t laserCount = 0;
    // Starts at -1 so that the first trophy stand met makes it 0. The main pass runs downward, so
    // number 0 belongs to the stand in the highest cell.
    int8_t trophyIndex = -1;
    // Tells SetRoomSound that a marker loaded a loop, so the background sound must be kept.
    bool loopLoaded = false;
};

bool Between(uint16_t piece, uint16_t lo, uint16_t hi) {
    return piece >= lo && piece <= hi;
}

// Inverted rectangles count as empty too.
bool IsEmpty(const Rect& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

// Has to run before the walks over the cells: markers switch these flags on but never off, and
// PlaceLaser adds to laserTIMER.count, so values from the last room would carry over.
void ResetRoomParameters() {
    laserTIMER.running = 0;
    laserTIMER.count = 0;
    laserTIMER.current = 0;
    clockON = 0;
    levelEXTRA.nightSounds = 0;
    levelEXTRA.bigEcho = 0;
    levelEXTRA.smallEcho = 0;
    vultCount = 0;
    const Rect room = Room().levelRect;
    vultMaxLeft = room.left;
    vultMaxRight = room.right;
    vultMaxBottom = room.bottom;
    for (uint8_t& flag : levelEXTRA.birdKinds)
        flag = 0;
    levelEXTRA.birdZone = room;
}

void PlaceSkullJaw() {
    Boss* jaw = TakeSlot(_BOSS, bossNum);
    if (!jaw)
        return;
    jaw->Reset();
    jaw->pixMap = BossSheet("Skull Jaw"_p, nullptr);
    StartFrameSet(*jaw, kSkullJawFrame);
    CentreOn(*jaw, 320, 264);
    jaw->Activate();
    // Taken before the drop below, so homeRect keeps the raised position even when the jaw is
    // placed lowered.
    jaw->homeRect = jaw->rect;
    jaw->dirV = 1;
    // In this one room, once CheckAllOrbs succeeds, the jaw is placed already lowered and the two
    // floor pieces are written with it.
    if (!IsLevel("Ante Room ll"_p) || !CheckAllOrbs())
        return;
    OffsetSprite(*jaw, 0, kJawDrop);
    // Found from the rectangle after the drop: the cell under a point 16 pixels inside the jaw's
    // top left corner. The two pieces go into this cell and its neighbour.
    const int32_t cell =
        Room().GetPieceNumber(short(jaw->rect.left + 16), short(jaw->rect.top + 16));
    SetPiece_Safe(3, cell, 0, 0, kJawFloor[0], 1);
    SetPiece_Safe(3, cell, 1, 0, kJawFloor[1], 1);
}

// A side warp zone: the first marker's cell moved one cell and 320 pixels
// outward; every marker widens it to its own top and bottom.
void GrowWarp(Rect* warp, const Rect& cellRect, short outward) {
    // An empty rectangle means no marker has been met yet, which is why PlaceObjects empties both
    // zones first. A left marker at 0 to 32 gives -32 to 0, then a left edge of -352; a right
    // marker at 608 to 640 gives 640 to 992.
    if (IsEmpty(*warp)) {
        *warp = Offset(cellRect, short(32 * outward), 0);
        if (outward < 0)
            warp->left = short(warp->left - kWarpReach);
        else
            warp->right = short(warp->right + kWarpReach);
    }
    // Further markers change just the top and bottom, so a column of markers makes one tall zone
    // while the sides stay as the first marker set them.
    if (cellRect.top < warp->top)
        warp->top = cellRect.top;
    if (cellRect.bottom > warp->bottom)
        warp->bottom = cellRect.bottom;
}

// The stamp at offset -1 wins over the one at +1; 0 means neither gives an action.
uint8_t SwitchActionAround(int32_t cell) {
    const uint8_t above = CheckSwitchActionStamp(cell, -1);
    return above ? above : CheckSwitchActionStamp(cell, 1);
}

// liftNum is left behind by the last lift search. Both -1 and kLifts stand for no lift, and
// neither may index _LIFT.
bool MadeLift() {
    return liftNum != -1 && liftNum != kLifts;
}

// Lines a new lift up with its track: the span starts at the stamped cell's left edge for facing 1
// and ends at its right edge for facing -1. With left 100, a track 96 wide and a lift 40 wide, the
// span is 100 to 196, its centre 148 and the lift 128 to 168. The vertical centre is kept, and
// other facings keep their rectangle.
void AlignLift(int32_t cell, const Rect& rect) {
    if (!MadeLift())
        return;
    SpriteGH& lift = _LIFT[liftNum];
    const Rect stamped = Stamped(cell, rect);
    const Frame* track = FrameSetHead(kPlatformFrame);
    // The track width is read from the set's second frame. Without one it is 0, and the lift is
    // centred on the cell's edge.
    const short trackW = track && track->ArraySize() > 1
                             ? short(track[1].frameRect.right - track[1].frameRect.left)
                             : 0;
    if (lift.facing == 1 || lift.facing == -1) {
        Rect span = lift.rect;
        if (lift.facing == 1) {
            span.left = stamped.left;
            span.right = short(stamped.left + trackW);
        } else {
            span.right = stamped.right;
            span.left = short(stamped.right - trackW);
        }
        const short w = FrameWidth(lift);
        const short h = FrameHeight(lift);
        const short centreV = CentreV(lift.rect);
        lift.rect.left = short(CentreH(span) - w / 2);
        lift.rect.right = short(lift.rect.left + w);
        lift.rect.top = short(centreV - h / 2);
        lift.rect.bottom = short(lift.rect.top + h);
    }
    SetSpriteReal(&lift, 0);
}

// AlignLift works on the lift that liftNum names after NewLift, so nothing that moves liftNum may
// come between the two calls.
void PlaceLift(int32_t cell, const Rect& rect, uint16_t marker) {
    NewLift(cell, CentreH(rect), rect.top, marker);
    AlignLift(cell, rect);
}

void PlaceSlidingPlatform(int32_t cell, const Rect& rect, uint16_t marker) {
    const uint8_t action = SwitchActionAround(cell);
    int8_t offset = 0;
    // The six markers are two groups of three with offsets 0, -2 and 2: 0xB0A to 0xB0C start on,
    // 0xB0D to 0xB0F start off. So 0xB0E gives offset -2 and startOn 0.
    if (marker == 0xB0B || marker == 0xB0E)
        offset = -2;
    else if (marker == 0xB0C || marker == 0xB0F)
        offset = 2;
    const uint8_t startOn = marker <= 0xB0C ? 1 : 0;
    SlidePlatform(cell, rect, 1, startOn, offset);
    // A platform beside a switch stamp keeps the action number in index and is put at rest with no
    // direction, whatever startOn said.
    if (MadeLift() && action) {
        SpriteGH& lift = _LIFT[liftNum];
        lift.index = action;
        lift.animDir = 0;
        lift.restFlag = 1;
    }
}

void PlaceRockLift(int32_t cell, const Rect& rect) {
    SpriteGH* lift = TakeSlot(_LIFT, liftNum);
    if (!lift)
        return;
    lift->Reset();
    StartFrameSet(*lift, kRockLiftFrame);
    lift->rect = Stamped(cell, StandOnBottom(rect, FrameWidth(*lift), FrameHeight(*lift)));
    // The clip is taken before any lowering, so it stays on the raised position.
    lift->clip = lift->rect;
    lift->Activate();
    if (const uint8_t action = SwitchActionAround(cell)) {
        // A rock with a switch action begins one full height lower. At 136 to 200 it moves to 200
        // to 264, wholly below its clip.
        lift->rect = Offset(lift->rect, 0, short(lift->rect.bottom - lift->rect.top));
        lift->index = action;
        lift->animDir = 0;
        lift->restFlag = 1;
    }
    lift->isPlatform = 0;
}

void PlaceShipSide(const Rect& rect) {
    SpriteGH* side = TakeSlot(_BOSSPOW, bossPowNum);
    if (!side)
        return;
    side->Reset();
    StartFrameSet(*side, kShipSideFrame);
    side->rect = rect;
    // Right and bottom stay on the cell while left and top are pulled to the frame's size, so a
    // larger frame grows up and to the left.
    side->rect.left = short(rect.right - FrameWidth(*side));
    side->rect.top = short(rect.bottom - FrameHeight(*side));
    OffsetSprite_GH(*side, 0, -8);
    side->Activate();
    side->pixMap = tavrinPMAP;
    side->alphaMap = tavrinPMAP ? GetPixMapAlpha(tavrinPMAP) : nullptr;
    side->timer3 = 1;
    side->doorShiftV = 128;
    side->vSpeed = 16;
    // The fine position is in 1/256 pixels, so a centre at 300 becomes 76800. It is taken after
    // the 8-pixel lift above, or it would disagree with the rectangle.
    side->fineH = CentreH(side->rect) * 256;
    side->fineV = CentreV(side->rect) * 256;
    side->bounceFactor = 0.0f;
}

// Each call overwrites the last name. As cells are visited from the last down, the marker in the
// lowest cell decides.
void SetGargoyleRoom(ConstStringPtr name) {
    CopyString(name, levelEXTRA.fallLevel);
}

void LoadLoop(Pass& pass, const char* path) {
    LoadBackgroundSound(path);
    pass.loopLoaded = true;
}

// The marker layer's objects and parameters (the lasers and the throne
// have their own passes, 0xE05 is ResetObjects').
void DispatchMarker(Pass& pass, int32_t cell, const Rect& rect, uint16_t marker) {
    // Vultures and spikes come in three marker groups by skill: 0x107, 0x108 and 0x400 at any
    // skill, 0x207, 0x208 and 0x500 from skill 2, and 0x307, 0x308 and 0x600 at skill 3.
    const int8_t skill = Skill();
    switch (marker) {
    case 0x00A:
        // PlaceCell counts a stand on layer 2 before it dispatches the marker, so a trophy marker
        // in the stand's own cell gets that stand's number. A marker met before any stand passes
        // -1.
        PlaceTrophy(cell, pass.trophyIndex);
        break;
    case 0x107:
    case 0x108:
        PlaceVulture(rect, cell, marker);
        break;
    case 0x207:
    case 0x208:
        if (skill >= 2)
            PlaceVulture(rect, cell, marker);
        break;
    case 0x307:
    case 0x308:
        if (skill == 3)
            PlaceVulture(rect, cell, marker);
        break;
    case 0x400:
        PlaceSpikes(rect, cell);
        break;
    case 0x500:
        if (skill >= 2)
            PlaceSpikes(rect, cell);
        break;
    case 0x600:
        if (skill == 3)
            PlaceSpikes(rect, cell);
        break;
    case 0x40B:
    case 0x40C:
    case 0x40D:
        // The marker's distance from 0x40B is the index: 0x40D sets entry 2.
        levelEXTRA.birdKinds[marker - 0x40B] = 1;
        break;
    case 0x509:
    case 0x50A:
        PlaceDragon(rect, marker);
        break;
    case 0x50B:
        PlaceGargoyle();
        break;
    case 0x50C:
        PlaceBanshee();
        break;
    case 0x50D:
        PlaceBigBird(rect);
        break;
    case 0x50F:
        PlaceTentacle(rect, 0x50F);
        break;
    case 0x512:
        PlaceLogGenerator(cell, rect);
        break;
    case 0x513:
        PlaceBoulderGenerator(cell, rect);
        break;
    case 0x60F:
        levelEXTRA.nightSounds = 1;
        break;
    case 0x610:
        levelEXTRA.bigEcho = 1;
        break;
    case 0x611:
        LoadLoop(pass, "Loops/Clock.aiff");
        break;
    case 0x612:
        levelEXTRA.smallEcho = 1;
        break;
    case 0x613:
        LoadLoop(pass, "Loops/Wind.aiff");
        break;
    case 0x708:
        GrowWarp(&warpRectLEFT, rect, -1);
        break;
    case 0x709:
        GrowWarp(&warpRectRIGHT, rect, 1);
        break;
    case 0xA06:
        levelEXTRA.birdZone.left = rect.left;
        break;
    case 0xA07:
        levelEXTRA.birdZone.right = rect.right;
        break;
    case 0xA0C:
        SetGargoyleRoom("Trouble 3"_p);
        break;
    case 0xA0D:
        SetGargoyleRoom("Dungeon"_p);
        break;
    case 0xA0E:
        SetGargoyleRoom("Kitchen"_p);
        break;
    case 0xA0F:
        SetGargoyleRoom("Cave Dungeon"_p);
        break;
    case 0xB05:
        // The three limits take the stamped rectangle's edge, so an offset stamp can shift a limit
        // away from its cell. With several markers of one kind, the lowest cell wins.
        vultMaxLeft = Stamped(cell, rect).left;
        break;
    case 0xB06:
        vultMaxRight = Stamped(cell, rect).right;
        break;
    case 0xB07:
        vultMaxBottom = Stamped(cell, rect).bottom;
        break;
    case 0xD04:
        PlaceChains(cell, rect);
        break;
    case 0xD05:
        PlaceGears(cell, rect);
        break;
    case 0xD06:
        PlaceClock(cell);
        break;
    case 0xE00:
        PlaceFlag(rect, cell);
        break;
    case 0xE01:
        PlaceCloud(rect);
        break;
    case 0xE03:
        PlaceSwingBlade(rect, cell);
        break;
    case 0xE04:
        PlaceCogwheel(rect, cell);
        break;
    case 0xE06:
        PlaceRockLift(cell, rect);
        break;
    case 0xE09:
        // Reads laserTIMER.count to choose the firing direction, so the laser walk has to be
        // finished by now.
        CheckLaserTimerTags(cell);
        break;
    case 0x21A6:
        PlaceWizard(rect, cell);
        break;
    case 0x2743:
    case 0x2744:
        PlacePounder(cell, rect, marker);
        break;
    case 0x342E:
        PlaceChandelier(rect, cell);
        break;
    case 0x3B8B:
        PlaceWitch(rect, cell);
        break;
    case 0x4AB5:
        PlaceShipSide(rect);
        break;
    default:
        // Markers that work as ranges are matched here; one that fits no range, such as 0, places
        // nothing.
        if (Between(marker, 0x900, 0x905) || Between(marker, 0xA00, 0xA05))
            PlaceLift(cell, rect, marker);
        else if (Between(marker, 0xB0A, 0xB0F))
            PlaceSlidingPlatform(cell, rect, marker);
        else if (Between(marker, 0xD00, 0xD03))
            PlaceSwingRope(rect, cell, marker);
        break;
    }
}

void PlaceCell(Pass& pass, int32_t cell) {
    const Rect rect = Room().GetPieceRect(long(cell));
    if (PieceAt(2, cell) == kTrophyStand)
        ++pass.trophyIndex;
    if (PieceAt(3, cell) == kTrapDoor)
        PlaceTrapDoor(rect, cell);
    if (Between(PieceAt(4, cell), 0xF50, 0xF63))
        PlaceTreasure(cell);
    if (PieceAt(5, cell) != 0 && heroFILE.CheckSecret(levelNAME, int16_t(cell))) {
        // With 20 cells to a row, cell 47 is row 2, column 7. A pieceROW of 0 would divide by
        // zero, so the row is then 0.
        const int32_t row = pieceROW > 0 ? cell / pieceROW : 0;
        RevealSecret(short(cell - row * pieceROW), short(row), nullptr);
    }
    const uint16_t seat = PieceAt(6, cell);
    if (seat == kMorgrathSeat)
        PlaceMorgrath(cell);
    else if (seat == kCatapult)
        PlaceCatapult(rect, cell);
    if (PieceAt(7, cell) == kClockFace) {
        // A 56-pixel square whose centre lies 16 pixels right of the cell's centre and level with
        // it. A cell from 64 to 96 gives 68 to 124.
        clockRECT.left = short(CentreH(rect) - 28 + 16);
        clockRECT.top = short(CentreV(rect) - 28);
        clockRECT.right = short(clockRECT.left + 56);
        clockRECT.bottom = short(clockRECT.top + 56);
        clockON = 1;
    }
    DispatchMarker(pass, cell, rect, PieceAt(kMarkerLayer, cell));
}

void SetRoomSound(const Pass& pass) {
    // Without a loop marker, the loop still playing from before is stopped first and its sound
    // then disposed of.
    if (!pass.loopLoaded) {
        StopLoopChannel(loopCHAN[0]);
        DisposeSound(&backgroundSND);
    }
    // The big echo wins when a room holds both markers, and a room with neither switches the echo
    // off.
    if (levelEXTRA.bigEcho) {
        SoundEchoParams(17000, 25, 11000, 15);
        soundECHO = 1;
    } else if (levelEXTRA.smallEcho) {
        SoundEchoParams(11000, 20, 5000, 15);
        soundECHO = 1;
    } else {
        soundECHO = 0;
    }
}

// Spans are half open, so 0 to 10 and 10 to 20 do not overlap. A span of zero length inside the
// other does count.
bool SpansOverlap(short a, short aEnd, short b, short bEnd) {
    return (a >= b && a < bEnd) || (b >= a && b < aEnd);
}

bool Overlap(const Rect& a, const Rect& b) {
    return SpansOverlap(a.left, a.right, b.left, b.right) &&
           SpansOverlap(a.top, a.bottom, b.top, b.bottom);
}

// Each vulture backs out along its dive until none is in view.
void MoveVulturesOutOfView() {
    const Rect view = Room().viewRect;
    bool again = true;
    // Every sweep moves all the vultures, even those already out of view, and repeats while any
    // still overlaps it. Each therefore takes at least one step back. The cap also ends the loop
    // for a vulture with no speed, which would never leave.
    for (int sweep = 0; again && sweep < kMaxVultureSweeps; ++sweep) {
        again = false;
        for (int slot = kPests - 1; slot >= 0; --slot) {
            SpriteGH& v = _PEST[slot];
            if (!v.on || v.kind != 5)
                continue;
            v.rect = Offset(v.rect, short(-int16_t(v.hSpeed)), short(-int16_t(v.vSpeed)));
            if (Overlap(v.rect, view))
                again = true;
            v.alive = 0;
        }
    }
}

} // namespace

void PlaceObjects() {
    // Without a level nothing is touched, not even the room parameters.
    if (!APPL.mainLevel)
        return;
    Pass pass;
    ResetRoomParameters();
    if (FPLACE.on)
        PlaceSkullJaw();
    warpRectLEFT = warpRectRIGHT = Rect{0, 0, 0, 0};
    const int32_t cells = int32_t(Room().NumPieces());
    // This walk comes first because the timing marker in the main pass needs the full beam count.
    // Going upward while slots are taken from the lowest free one gives beams from lower cells the
    // lower slots.
    for (int32_t c = 0; c < cells; ++c) {
        const uint16_t marker = PieceAt(kMarkerLayer, c);
        if (marker == kLaserRight || marker == kLaserLeft)
            PlaceLaser(c, marker, &pass.laserCount);
    }
    // The throne claims CHAND before the main pass, so a chandelier marker in the same room finds
    // it active and does nothing. Of several throne markers, the highest cell wins for the same
    // reason.
    for (int32_t c = cells - 1; c >= 0; --c)
        if (PieceAt(kMarkerLayer, c) == kThrone)
            PlaceThrone(Room().GetPieceRect(long(c)), c);
    for (int32_t c = cells - 1; c >= 0; --c)
        PlaceCell(pass, c);
    // The echo flags and loopLoaded are final only once every cell has been visited.
    SetRoomSound(pass);
    // In the maze the vultures stay where they were placed, even if that is in view.
    if (!inMAZE)
        MoveVulturesOutOfView();
    MoveRopes();
    ResetObjects();
}
