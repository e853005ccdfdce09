/*
 * Runs the shared door sprite, DOOR, through opening and closing, and steps the bolt, the barrier
 * and the bosses with it. A door at rest is a set of pieces in the room's layers. OpenDoor,
 * OpenSquareDoor and CloseDoor take pieces out and start the sprite in their place; AnimateDoor
 * then advances it through DoorSpriteStep, and the last step writes the pieces of the new state
 * and switches the sprite off. Gates, the secret door and the drawbridge use the same sprite, told
 * apart by its action. As there is one DOOR, a request to open or close is dropped while it is on.
 */
#include "game/mechanisms/GH3_Doors.h"

#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/mechanisms/GH3_DoorCells.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/rooms/GH3_PlaceCommon.h"

using namespace doors;

namespace {

// The pieces of a door (0) and a wide door (1) around the middle-right
// cell A, by row -1, 0, +1; the columns run left to A.
constexpr uint16_t kClosed[2][3][3] = {
    {{3142, 3143, 0}, {3398, 3399, 0}, {3654, 3655, 0}},
    {{3145, 3146, 3147}, {3401, 3402, 3403}, {3657, 3658, 3659}},
};

// A piece and its place as columns and rows from the cell A, negative to the left and upwards.
struct Placed {
    int8_t c, r;
    uint16_t piece;
};
// Open: layer 3; open after unlocking: layer 4 (the lock shows).
constexpr Placed kOpenDoor[] = {{-1, -1, 3144}, {-1, 0, 3400}, {-1, 1, 3656}};
constexpr Placed kOpenWide[] = {
    {-2, -1, 3148}, {-2, 0, 3404}, {-1, 0, 3405}, {-2, 1, 3660}, {-1, 1, 3661}};
constexpr Placed kUnlockedDoor[] = {{-2, -2, 2949}, {-2, -1, 3205}, {-2, 0, 3461}, {-1, -2, 2950},
                                    {-1, -1, 3206}, {-1, 0, 3462},  {-1, 1, 3718}};
constexpr Placed kUnlockedWide[] = {{-2, -2, 2951}, {-2, -1, 3207}, {-2, 0, 3463}, {-2, 1, 3719},
                                    {-1, -1, 3208}, {-1, 0, 3464},  {-1, 1, 3720}};
constexpr Placed kOpenSquare[] = {{-1, -1, 10841}, {-1, 0, 11097}, {-1, 1, 11353}};

template <size_t N> void PutAll(char layer, int32_t a, const Placed (&pieces)[N]) {
    // Put skips cells beyond either end of the room's cell range, so the tables need no check of
    // their own.
    for (const Placed& p : pieces)
        Put(layer, At(a, p.c, p.r), p.piece);
}

constexpr uint16_t kDoorPiece = 3399;
constexpr uint16_t kWidePiece = 3403;
constexpr uint16_t kDoorTop = 3142;
constexpr uint16_t kWideTop = 3145;
constexpr uint16_t kSquarePiece = 11096;
// The steps run from 0, fully open, to 7, shut; opening counts down and closing counts up.
constexpr int8_t kDoorShut = 7;

void WriteClosedDoor(int32_t a, int variant) {
    const int columns = variant ? 3 : 2;
    // The columns are counted back from a, the middle-right cell: -1 to 0 for a door, -2 to 0 for
    // a wide one.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < columns; ++c)
            Put(3, At(a, c - (columns - 1), r - 1), kClosed[variant][r][c]);
}

void DoorOpening(SpriteGH& door) {
    const bool square = door.action == FrameId::squaredoorFRAME;
    if (door.frameIndex >= 1) {
        if (square) {
            AlignNextStep(&door, 0, -1);
            return;
        }
        --door.frameIndex;
        FitKeepingLeftBottom(door);
        // Steps 1 and 0 each move the sprite 4 pixels left, 8 in all. DoorClosing takes the same 8
        // back at steps 1 and 2, so the two must be changed together.
        if (door.frameIndex < 2) {
            door.rect.left = short(door.rect.left - 4);
            door.rect.right = short(door.rect.right - 4);
        }
        return;
    }
    // Reached on the call after step 0, so the open frame has its turn before the pieces replace
    // it.
    const int32_t a = door.cell;
    if (square) {
        PutAll(3, a, kOpenSquare);
    } else if (heroFILE.info.doorLocked) {
        // After unlocking, the pieces go to layer 4 and the bolt sprite goes off with the door.
        // The flag is read now, at the end of the opening, not when it began.
        if (door.variant)
            PutAll(4, a, kUnlockedWide);
        else
            PutAll(4, a, kUnlockedDoor);
        BOLT.on = 0;
    } else if (door.variant) {
        PutAll(3, a, kOpenWide);
    } else {
        PutAll(3, a, kOpenDoor);
    }
    door.on = 0;
}

void DoorClosing(SpriteGH& door) {
    if (door.frameIndex < kDoorShut) {
        ++door.frameIndex;
        FitKeepingLeftBottom(door);
        if (door.frameIndex == 1 || door.frameIndex == 2) {
            door.rect.left = short(door.rect.left + 4);
            door.rect.right = short(door.rect.right + 4);
        }
        if (door.frameIndex == 6)
            PlaySound_GH3(&doorSND[1], NextChan(), &door.drawRect, 255, 60, -1, -1);
        return;
    }
    // The cell is found from the sprite's own rectangle because door.cell won't do here: CloseDoor
    // stores the top-left cell there, while WriteClosedDoor counts from the middle-right one.
    const int32_t a = mainLEVEL.GetPieceNumber(door.rect.right, short(door.rect.bottom - 40));
    WriteClosedDoor(a, door.variant ? 1 : 0);
    // The pieces are in place, so the sprite can go. toggle holds CloseDoor's relock, and only now
    // is the bolt given its direction, once the door is shut.
    door.on = 0;
    if (door.toggle)
        BOLT.animDir = 1;
}

// The main screen's drawbridge: it creaks as it starts, slams on its last
// step but one and then stays down. Heard from its own rectangle: its drawn
// one is not set before its first frame is drawn.
void DrawbridgeStep(SpriteGH& bridge) {
    if (bridge.frameIndex == 0)
        PlayLevelSound_GH3(&dbridgeSND[0], NextChan(), &bridge.rect, 255, 60, -1, -1);
    else if (bridge.frameIndex == 9)
        PlayLevelSound_GH3(&dbridgeSND[1], NextChan(), &bridge.rect, 255, 60, -1, -1);
    if (bridge.frameIndex < 10)
        ++bridge.frameIndex;
}

void DoorSpriteStep() {
    // A count left in animCount delays the step, one call for each unit, whatever kind of door it
    // is.
    if (DOOR.animCount != 0) {
        --DOOR.animCount;
        return;
    }
    switch (DOOR.action) {
    case FrameId::doorFRAME:
        if (DOOR.animDir < 0)
            DoorOpening(DOOR);
        else
            DoorClosing(DOOR);
        break;
    case FrameId::squaredoorFRAME:
        if (DOOR.animDir < 0)
            DoorOpening(DOOR);
        break;
    case FrameId::gateFRAME:
        GateStep();
        break;
    case FrameId::sidegateFRAME:
        SideGateStep();
        break;
    case FrameId::moongateFRAME:
        MoonGateStep();
        break;
    case FrameId::secretdoorFRAME:
        SecretStep();
        break;
    case FrameId::drawbridgeFRAME:
        DrawbridgeStep(DOOR);
        break;
    default:
        break;
    }
}

} // namespace

namespace doors {

void Start(SpriteGH& s, int16_t set, int8_t step, short h, short v) {
    placement::StartFrameSet(s, set, step);
    placement::CentreOn(s, h, v);
    s.Activate();
}

void FitKeepingLeftBottom(SpriteGH& s) {
    // Left and bottom are the fixed edges, so right and top are worked out from them and the
    // current frame's size.
    s.rect.right = short(s.rect.left + placement::FrameWidth(s));
    s.rect.top = short(s.rect.bottom - placement::FrameHeight(s));
}

} // namespace doors

void OpenDoor(int32_t cell, uint8_t) {
    if (DOOR.on)
        return;
    DOOR.Reset();
    const Rect r = CellRect(cell);
    // The piece is read before the cells are cleared, since it decides the width. cell is the
    // middle-right cell of the closed door, the one holding 3399 or 3403; with another piece there
    // nothing is cleared, but the sprite still starts as a narrow door.
    const int32_t piece = Piece(3, cell);
    int8_t variant = 0;
    short offset = 0;
    if (piece == kDoorPiece || piece == kWidePiece) {
        variant = piece == kWidePiece ? 1 : 0;
        offset = variant ? -16 : 0;
        for (int c = variant ? -2 : -1; c <= 0; ++c)
            for (int row = -1; row <= 1; ++row)
                Put(3, At(cell, c, row), 0);
    }
    // The sprite starts shut, over the pieces just removed. A wide door is centred 16 pixels
    // further left: at left - 17 instead of left - 1.
    Start(DOOR, FrameId::doorFRAME, kDoorShut, short(r.left + offset - 1), short(r.top + 20));
    DOOR.variant = variant;
    PlayLevelSound_GH3(&doorSND[0], NextChan(), &DOOR.rect, 255, 60, -1, -1);
    DOOR.animDir = -1;
    DOOR.cell = cell;
}

void OpenSquareDoor(int32_t cell, uint8_t) {
    if (DOOR.on)
        return;
    DOOR.Reset();
    const Rect r = CellRect(cell);
    // Only this piece at the cell has the four cells cleared: its own, the one to the left and the
    // two below.
    if (Piece(3, cell) == kSquarePiece)
        for (int row = 0; row <= 1; ++row)
            for (int c = -1; c <= 0; ++c)
                Put(3, At(cell, c, row), 0);
    Start(DOOR, FrameId::squaredoorFRAME, kDoorShut, short(r.left + 1), short(r.top + 30));
    PlayLevelSound_GH3(&doorSND[0], NextChan(), &DOOR.rect, 255, 60, -1, -1);
    DOOR.animDir = -1;
    DOOR.cell = cell;
    DOOR.variant = 0;
}

void CloseDoor(int32_t cell, uint8_t relock) {
    if (DOOR.on)
        return;
    DOOR.Reset();
    // Unlike in OpenDoor, the cell is the top-left one of the door, so columns count to the right
    // and rows downwards.
    const int32_t t = cell;
    const Rect r = CellRect(t);
    const int32_t piece = Piece(3, t);
    int8_t variant = 0;
    short offset = 0;
    if (piece == kDoorTop || piece == kWideTop) {
        const int columns = piece == kWideTop ? 3 : 2;
        for (int row = 0; row <= 2; ++row)
            for (int c = 0; c < columns; ++c)
                Put(3, At(t, c, row), 0);
        for (int row = 0; row <= 2; ++row)
            for (int c = 0; c < columns; ++c) {
                const int32_t at = At(t, c, row);
                if (!Inside(at))
                    continue;
                const int32_t marker = Piece(8, at);
                // Layer 8 pieces 1802 to 1809 under the door set the start switches 0 to 7; 1805
                // sets switch 3. The size check covers rooms with fewer switches.
                const uint32_t action = uint32_t(marker - 1802);
                if (marker >= 1802 && marker <= 1809 && action < levelEXTRA.startSwitch.Size())
                    levelEXTRA.startSwitch[action] = 1;
            }
        if (piece == kDoorTop) {
            if (Piece(4, At(t, -1, 1)) == 2952) {
                for (int c = -1; c <= 1; ++c)
                    Put(4, At(t, c, 1), 0);
                // The old piece is read before it is overwritten, because it decides the new one:
                // 2439 becomes 532, 2440 becomes 276, and others are cleared.
                const int32_t upper = Piece(4, At(t, 2, 1));
                Put(4, At(t, 2, 1), upper == 2439 ? 532 : (upper == 2440 ? 276 : 0));
                Put(4, At(t, 0, 2), 0);
                Put(4, At(t, 1, 2), 0);
                Put(4, At(t, 2, 2), Piece(4, At(t, 2, 2)) == 2696 ? 276 : 0);
            }
        } else {
            // A wide door has its layer 4 cells cleared only when 3465 stands in the first column
            // of the middle row.
            if (Piece(4, At(t, 0, 1)) == 3465)
                for (int row = 1; row <= 2; ++row)
                    for (int c = 0; c <= 2; ++c)
                        Put(4, At(t, c, row), 0);
            variant = 1;
            offset = 16;
        }
    }
    // Closing starts at step 0. With the offset of 16 a wide door is centred at left + 27, a
    // narrow one at left + 11.
    Start(DOOR, FrameId::doorFRAME, 0, short(r.left + offset + 11), short(r.top + 48));
    DOOR.variant = variant;
    DOOR.animDir = 1;
    DOOR.toggle = relock;
    DOOR.cell = t;
    if (relock)
        CloseLock(t, uint8_t(variant));
}

// The bolt steps before the door, so a direction DoorClosing gives it is first seen by BoltStep on
// the next call. The bosses are stepped on each call, whether or not a door is moving.
void AnimateDoor() {
    if (BOLT.on)
        BoltStep();
    if (DOOR.on)
        DoorSpriteStep();
    if (BARRIER.on)
        BarrierStep();
    AnimateBosses();
}
