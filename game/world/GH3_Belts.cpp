/*
 * Finds the piece under a room pixel and turns its number into a belt direction by testing it
 * against two separate ranges.
 */
#include "game/world/GH3_Belts.h"

#include "engine/levels/QN_Level.h"

extern Level mainLEVEL;

namespace {
constexpr char kBeltLayer = 6;
constexpr uint16_t kLeftBeltFirst = 0x978;
constexpr uint16_t kLeftBeltLast = 0x983;
constexpr uint16_t kRightBeltFirst = 0xa78;
constexpr uint16_t kRightBeltLast = 0xa83;
} // namespace

int8_t CheckBelts(short h, short v) {
    const uint16_t piece = mainLEVEL.GetPiece(kBeltLayer, mainLEVEL.GetPieceNumber(h, v));
    // Both ends belong to the belt: 0x978 and 0x983 give -1, 0x984 falls through to 0.
    if (piece >= kLeftBeltFirst && piece <= kLeftBeltLast)
        return -1;
    if (piece >= kRightBeltFirst && piece <= kRightBeltLast)
        return 1;
    return 0;
}
