// The labyrinth's reachability: the flood fill over open joints, the
// repair joints that link every interior room, and the tunnel passes.
#include <cstdint>

#include "engine/core/QN_Random.h"
#include "game/world/GH3_Labyrinth.h"

using namespace laby;

namespace {

constexpr uint16_t kTunnelUpper = 17558;
constexpr uint16_t kTunnelLower = 17814;

// A joint is open when its probed rock cell is not rock; outside, open.
bool Open(int x, int y) {
    return laby::At(kSolidLayer, x, y) != kRock;
}

bool Reached(int h, int v) {
    return labyAccess && labyAccess[h * labySizeV + v] != 0;
}

bool Interior(int v) {
    return v > 0 && v < labySizeV - 1;
}

// Fills six cells centred on a room border: the last three columns of the left room and the first
// three of the right one. CutTunnelRight(0, v) and CutTunnelLeft(1, v) both start at x = 18 and
// cut the same cells, 18 to 23.
void CutTunnel(int firstX, int v) {
    const int y = v * kRoomH + 7;
    for (int x = firstX; x < firstX + 6; ++x) {
        SetAutoPiece(int16_t(x), int16_t(y), kTunnelUpper);
        SetAutoPiece(int16_t(x), int16_t(y + 1), kTunnelLower);
    }
}

bool IsTunnel(int x, int y) {
    return laby::At(kSolidLayer, x, y) == kTunnelUpper;
}

bool TunnelRoomFits(int h, int v) {
    const int x0 = h * kRoomW;
    const int y0 = v * kRoomH;
    // Column 10 of a neighbour holds tunnel once that neighbour has become a tunnel room, so this
    // keeps two of them from lying side by side.
    if (IsTunnel(x0 - 11, y0 + 7) || IsTunnel(x0 + 31, y0 + 7))
        return false;
    if ((v == 0 && h == doorRoom[0]) || (v == labySizeV - 1 && h == doorRoom[1]))
        return false;
    if (!IsTunnel(x0, y0 + 7) || !IsTunnel(x0 + 20, y0 + 7))
        return false;
    return laby::At(kSolidLayer, x0 + 10, y0) == kRock &&
           laby::At(kSolidLayer, x0 + 10, y0 + 13) == kRock;
}

void MakeTunnelRoom(int h, int v) {
    const int x0 = h * kRoomW;
    const int y0 = v * kRoomH;
    for (int c = 3; c <= 17; ++c) {
        SetAutoPiece(int16_t(x0 + c), int16_t(y0 + 7), kTunnelUpper);
        SetAutoPiece(int16_t(x0 + c), int16_t(y0 + 8), kTunnelLower);
    }
    for (int r : {4, 5, 6, 9})
        for (int c = 3; c <= 17; ++c)
            laby::Put(kSolidLayer, x0 + c, y0 + r, kRock);
    // These four replace tunnel and rock written just above, so they must follow both loops. Row 7
    // stays as it is because TunnelRoomFits reads it at column 10.
    laby::Put(kSolidLayer, x0 + 10, y0 + 8, 17815);
    laby::Put(kSolidLayer, x0 + 11, y0 + 8, 17816);
    laby::Put(kSolidLayer, x0 + 10, y0 + 9, 18071);
    laby::Put(kSolidLayer, x0 + 11, y0 + 9, 18072);
    if (SubRandom() & 1)
        laby::Put(kMarkerLayer, x0 + 20, y0 + 7, 258);
    else
        laby::Put(kMarkerLayer, x0, y0 + 7, 258);
}

} // namespace

void CheckRoomAccess(int16_t h, int16_t v) {
    if (!labyAccess || h < 0 || v < 0 || h >= labySizeH || v >= labySizeV)
        return;
    if (labyAccess[h * labySizeV + v])
        return;
    // Marked before the recursion, so loops in the layout end here and the depth stays within the
    // number of rooms.
    labyAccess[h * labySizeV + v] = 1;
    const int x0 = h * kRoomW;
    const int y0 = v * kRoomH;
    // Both sides probe a joint at one shared cell: room 1 looking left and room 0 looking right
    // read x = 21. Row 8 is open in a passage (rows 4-9) and holds the lower piece in a tunnel, so
    // both kinds count.
    if (h > 0 && Open(x0, y0 + 8))
        CheckRoomAccess(int16_t(h - 1), v);
    if (h < labySizeH - 1 && Open(x0 + kRoomW, y0 + 8))
        CheckRoomAccess(int16_t(h + 1), v);
    if (v > 0 && Open(x0 + 10, y0))
        CheckRoomAccess(h, int16_t(v - 1));
    if (v < labySizeV - 1 && Open(x0 + 10, y0 + kRoomH))
        CheckRoomAccess(h, int16_t(v + 1));
}

void CutTunnelRight(int8_t h, int8_t v) {
    CutTunnel(h * kRoomW + 18, v);
}

void CutTunnelLeft(int8_t h, int8_t v) {
    CutTunnel(h * kRoomW - 3, v);
}

// Joins go sideways, so a row gains rooms here only if one of its rooms has been reached when the
// scan arrives. With labyAccess null nothing is marked or cut.
void CheckLabyAccess(int16_t h, int16_t v) {
    CheckRoomAccess(h, v);
    for (int row = 0; row < labySizeV; ++row) {
        for (int col = 0; col < labySizeH; ++col) {
            if (Reached(col, row) || !Interior(row))
                continue;
            const int y = row * kRoomH + 7;
            bool joined = false;
            if (col < labySizeH - 1 && Reached(col + 1, row) &&
                laby::At(kSolidLayer, col * kRoomW + kRoomW, y) == kRock) {
                if (int(SubRandom() % 100) < tunnelPerc)
                    CutTunnelRight(int8_t(col), int8_t(row));
                else
                    CutPassageH(int8_t(col), int8_t(row));
                CheckRoomAccess(int16_t(col), int16_t(row));
                joined = true;
            } else if (col > 0 && Reached(col - 1, row) &&
                       laby::At(kSolidLayer, col * kRoomW, y) == kRock) {
                if (int(SubRandom() % 100) < tunnelPerc)
                    CutTunnelLeft(int8_t(col), int8_t(row));
                else
                    CutPassageH(int8_t(col - 1), int8_t(row));
                CheckRoomAccess(int16_t(col), int16_t(row));
                joined = true;
            }
            // Starts the row again at column 0, since the room just joined may now be the reached
            // neighbour of one further left. This ends because a join marks at least one more
            // room.
            if (joined)
                col = -1;
        }
    }
}

void LabyTunnelPasses() {
    for (int v = 1; v <= labySizeV - 2; ++v) {
        for (int h = 0; h < labySizeH; ++h) {
            if (TunnelRoomFits(h, v))
                MakeTunnelRoom(h, v);
            const int x0 = h * kRoomW;
            const int y = v * kRoomH + 7;
            // A lone tunnel covers x0 - 3 to x0 + 2, so tunnel at x0 - 4 or x0 + 4 means the room
            // on that side was filled. Room h must therefore be settled first, as it is above.
            if (IsTunnel(x0, y) && !IsTunnel(x0 - 4, y) && !IsTunnel(x0 + 4, y)) {
                if (SubRandom() % 100 < 75)
                    CutPassageH(int8_t(h - 1), int8_t(v));
            }
        }
    }
}
