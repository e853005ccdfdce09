/*
 * Reads the marker pieces around a wall opening to learn which exit it leads to or whether it is
 * locked. A pixel search first puts h and v on an opening; then the cell there is read, or one
 * shared scan walks the marker layer with a predicate that picks the wanted marker. Since h and v
 * are references, the scan's shift of 16 reaches the caller too.
 */
#include "game/world/GH3_DoorMarkers.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

constexpr char kMarkerLayer = 8;

// The range test comes first, so the doorExit index stays within 0 to 7.
bool IsUsableExitMarker(uint16_t piece) {
    return piece >= kFirstExitMarker && piece <= kLastExitMarker &&
           levelEXTRA.doorExit[uint32_t(piece - kFirstExitMarker)] != 0;
}

bool IsLockMarker(uint16_t piece) {
    return piece == kLockMarker;
}

// Scans the nine grid points below and beside the opening's top-left pixel.
uint16_t ScanMarkers(short& h, short& v, bool (*wanted)(uint16_t)) {
    Level* level = APPL.mainLevel;
    // An opening at (100, 200) is scanned at columns 92, 116, 140 and rows 216, 248, 280.
    h = short(h + 16);
    v = short(v + 16);
    for (int row : {0, 32, 64})
        for (int column : {-24, 0, 24}) {
            const int32_t cell = level->GetPieceNumber(short(h + column), short(v + row));
            const uint16_t piece = level->GetPiece(kMarkerLayer, cell);
            if (wanted(piece))
                return piece;
        }
    return 0;
}

} // namespace

int32_t GetDoorStartPiece(short& h, short& v, Rect bounds) {
    if (!FindExitPixels(h, v, bounds, nullptr))
        return -1;
    return APPL.mainLevel->GetPieceNumber(h, v);
}

uint16_t GetDoorExitPiece(short& h, short& v, Rect bounds, Rect* found) {
    const short startH = h;
    const short startV = v;
    if (FindExitPixels(h, v, bounds, found))
        if (const uint16_t marker = ScanMarkers(h, v, IsUsableExitMarker))
            return marker;
    // The first search may have moved the point, and the door search has to start where the caller
    // did.
    h = startH;
    v = startV;
    if (FindDoorPixels(h, v, bounds, found))
        return ScanMarkers(h, v, IsUsableExitMarker);
    return 0;
}

uint16_t GetDoorLockPiece(short& h, short& v, Rect bounds) {
    if (!FindExitPixels(h, v, bounds, nullptr))
        return 0;
    return ScanMarkers(h, v, IsLockMarker);
}
