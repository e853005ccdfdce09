// The labyrinth's ropes: one from the ceiling of every room at the top of a
// shaft down to the shaft's bottom, with its anchor, its column's pests, the
// background cleared along it, and the floor strips over the shaft mouths.
#include <cstdint>

#include "game/world/GH3_Labyrinth.h"

using namespace laby;

namespace {

constexpr uint16_t kDoorTop = 3143;
constexpr uint16_t kDoorMid = 3399;
constexpr uint16_t kDoorBottom = 3655;

bool IsDoorColumn(uint16_t p) {
    return p == kDoorTop || p == kDoorMid || p == kDoorBottom;
}

// Clears layer 1 of row y along the shaft of room column h; limit keeps the
// rows at the bottom door.
void ClearShaftRow(int h, int y, int limit) {
    const int x8 = h * kRoomW + 8;
    int s = x8;
    int e = h * kRoomW + 13;
    // Column 7 is read before it is cleared. With one of these three pieces in it, the cleared
    // strip grows from columns 8-12 to 7-13, and columns 6 and 14 get the edge pieces.
    const uint16_t left = laby::At(kBackLayer, x8 - 1, y);
    const bool widened = left == kRoomBack || left == 33 || left == 15756;
    if (widened) {
        s = h * kRoomW + 7;
        e = h * kRoomW + 14;
        TexturePiece(int16_t(s - 1), int16_t(y), 15758);
    }
    // In the bottom door's column the rows from labyHeight - limit down keep their background. At
    // height 84 and limit 8 those are rows 76 and below, and row 75 gets an edge piece instead of
    // being cleared; with limit 18, row 75 is already among the kept ones.
    if (!(h == doorRoom[1] && y >= labyHeight - limit)) {
        if (h == doorRoom[1] && y == labyHeight - 9) {
            SetAutoPiece(int16_t(s - 1), int16_t(y), kEdgeBack);
        } else {
            for (int x = s; x < e; ++x)
                laby::Put(kBackLayer, x, y, 0);
        }
    }
    if (widened)
        TexturePiece(int16_t(e), int16_t(y), 15756);
}

// Starts in the topmost room of a shaft and descends through the rooms below in one go. It
// compares against plain rock, so it has to run before texturing replaces the rock pieces.
void HangRope(int h, int v) {
    const int x0 = h * kRoomW;
    const int y0 = v * kRoomH;
    const int x8 = x0 + 8;
    const bool rats = labyPestType[uint32_t(h)] == 2;
    const uint16_t pest = rats ? 265 : 266;
    SetAutoPiece(int16_t(x0 + 8), int16_t(y0 + 1), 3611);
    SetAutoPiece(int16_t(x0 + 12), int16_t(y0 + 1), 3611);
    SetAutoPiece(int16_t(x0 + 8), int16_t(y0 + 1), pest);
    SetAutoPiece(int16_t(x0 + 12), int16_t(y0 + 1), pest);

    laby::Put(kBackLayer, x0 + 7, y0, kEdgeBack);
    laby::Put(kBackLayer, x0 + 7, y0 + 1, kEdgeBack);
    laby::Put(kDecoLayer, x0 + 7, y0 + 2, kBeam);
    for (int c = 8; c <= 12; ++c) {
        laby::Put(kBackLayer, x0 + c, y0, kEdgeBack);
        laby::Put(kDecoLayer, x0 + c, y0 + 1, c == 8 ? 30 : 31);
        laby::Put(kSolidLayer, x0 + c, y0 + 2, kBeam);
    }
    laby::Put(kBackLayer, x0 + 13, y0, kEdgeBack);
    laby::Put(kDecoLayer, x0 + 13, y0 + 1, 31);
    laby::Put(kDecoLayer, x0 + 13, y0 + 2, kBeam);

    for (int c = 9; c <= 11; ++c)
        if (laby::At(kSolidLayer, x0 + c, y0 + 3) != kDoorTop)
            SetAutoPiece(int16_t(x0 + c), int16_t(y0 + 2), 20);

    // y ends up two rows above the first rock at column 8. With rock in row 40 the loop handles
    // rows up to 37 and leaves y at 38, where the rope ends; rows 38 and 39 are cleared
    // afterwards.
    int y = y0 + 3;
    // Rock two rows below ends the descent; so does the level's bottom edge.
    while (laby::InLevel(x8, y + 2) && laby::At(kSolidLayer, x8, y + 2) != kRock) {
        for (int x = x0 + 9; x <= x0 + 11; ++x) {
            if (IsDoorColumn(laby::At(kSolidLayer, x, y)))
                continue;
            // The rope breaks around a door. With door pieces in rows 20 to 22 it ends with 532 in
            // row 18, row 19 gets no rope, and a new head 20 goes into row 23. Pest markers go on
            // the plain 276 cells only.
            if (laby::At(kSolidLayer, x, y - 1) == kDoorBottom) {
                SetAutoPiece(int16_t(x), int16_t(y), 20);
            } else if (laby::At(kSolidLayer, x, y + 2) == kDoorTop) {
                SetAutoPiece(int16_t(x), int16_t(y), 532);
            } else if (laby::At(kSolidLayer, x, y + 1) != kDoorTop) {
                SetAutoPiece(int16_t(x), int16_t(y), 276);
                laby::Put(kMarkerLayer, x, y, rats ? 1545 : 1546);
            }
        }
        if (!((h == doorRoom[0] && y < 6) || laby::At(kSolidLayer, x8, y) == kFloorStrip))
            ClearShaftRow(h, y, 8);
        ++y;
    }
    for (int x = x0 + 9; x <= x0 + 11; ++x)
        if (!IsDoorColumn(laby::At(kSolidLayer, x, y)))
            SetAutoPiece(int16_t(x), int16_t(y), 532);
    for (int i = 0; i < 2; ++i) {
        if (laby::At(kSolidLayer, x8, y) == kFloorStrip)
            continue;
        ClearShaftRow(h, y, 18);
        ++y;
    }
}

void LayShaftFloor(int h, int v) {
    const int x0 = h * kRoomW;
    const int y0 = v * kRoomH;
    SetAutoPiece(int16_t(x0 + 8), int16_t(y0 + 10), kFloorStrip);
    // The strip runs right until the cell below it holds a solid piece with no room background
    // behind it, or the level ends.
    for (int c = 9;; ++c) {
        const int x = x0 + c;
        const bool in = laby::InLevel(x, y0 + 11);
        if (!in)
            break;
        if (laby::At(kSolidLayer, x, y0 + 11) != 0 && laby::At(kBackLayer, x, y0 + 11) != kRoomBack)
            break;
        SetAutoPiece(int16_t(x), int16_t(y0 + 10), kFloorStrip);
    }
}

} // namespace

void MakeLabyRopes() {
    for (int v = 0; v < labySizeV; ++v) {
        for (int h = 0; h < labySizeH; ++h) {
            const int x0 = h * kRoomW;
            const int y0 = v * kRoomH;
            // Rock at the top of column 10 with room background at its bottom marks the head of a
            // shaft. Rooms further down the shaft have no rock at the top, so they get no second
            // rope.
            const bool ropeRoom = laby::InLevel(x0 + 10, y0) && laby::InLevel(x0 + 10, y0 + 13) &&
                                  laby::At(kSolidLayer, x0 + 10, y0) == kRock &&
                                  laby::At(kBackLayer, x0 + 10, y0 + 13) == kRoomBack;
            if (ropeRoom)
                HangRope(h, v);
            if (v > 0 && laby::At(kSolidLayer, x0 + 10, y0 + 13) != kRock)
                LayShaftFloor(h, v);
        }
    }
}
