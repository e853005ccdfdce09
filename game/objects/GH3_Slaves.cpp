/*
 * Chooses the head frame of the SLAVES gang each tick from where the hero is. MoveSlaves lets a
 * flinch run out first, then tests the hero against the group's rectangle, and only with him
 * inside runs Nod or Look. AtChainEnd decides at the end of the tick which of the two runs on the
 * next. Frames 2, 3 and 4 face left, middle and right; 0 is used while he is away.
 */
#include "game/objects/GH3_Slaves.h"

#include "engine/levels/QN_Level.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"

extern Level mainLEVEL;

using placement::CentreH;

namespace {

// Edges are half-open: spans 0 to 10 and 10 to 20 only touch and do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return ((a.left >= b.left && a.left < b.right) || (b.left >= a.left && b.left < a.right)) &&
           ((a.top >= b.top && a.top < b.bottom) || (b.top >= a.top && b.top < a.bottom));
}

// The layer-4 piece and rectangle of the cell under (h, v); -1 beyond the cells.
int32_t PieceUnder(short h, short v, Rect* cellRect) {
    // The rectangle is filled in before the range test, so the caller has one even when the result
    // is -1.
    const int32_t cell = mainLEVEL.GetPieceNumber(h, v);
    *cellRect = mainLEVEL.GetPieceRect(cell);
    if (cell < 0 || cell >= mainLEVEL.NumPieces())
        return -1;
    return mainLEVEL.GetPiece(4, cell);
}

// Swings 2, 3, 4, 3, 2 and so on, one frame a tick. It needs headFrame within 2 to 4, which Look
// and the hero's entry in MoveSlaves provide.
void Nod() {
    if (SLAVES.nodDir == -1) {
        if (SLAVES.headFrame == 2) {
            SLAVES.nodDir = 1;
            SLAVES.headFrame = 3;
        } else {
            --SLAVES.headFrame;
        }
    } else {
        if (SLAVES.headFrame == 4) {
            SLAVES.nodDir = -1;
            SLAVES.headFrame = 3;
        } else {
            ++SLAVES.headFrame;
        }
    }
}

void Look() {
    const short x = CentreH(HERO.realRect);
    // Turning to a side also sets nodDir, so a nod that follows starts from that end of the swing.
    if (x < CentreH(SLAVES.heads[0])) {
        SLAVES.headFrame = 2;
        SLAVES.nodDir = -1;
    } else if (x > CentreH(SLAVES.heads[2])) {
        SLAVES.headFrame = 4;
        SLAVES.nodDir = 1;
    } else {
        SLAVES.headFrame = 3;
    }
}

bool AtChainEnd() {
    if (HERO.action != FrameId::standFRAME && HERO.action != FrameId::runFRAME && HERO.mode != 1)
        return false;
    const short c = CentreH(HERO.rect);
    Rect leftCell, rightCell;
    const int32_t left = PieceUnder(short(c - 8), HERO.rect.top, &leftCell);
    const int32_t right = PieceUnder(short(c + 8), HERO.rect.top, &rightCell);
    // The hero's whole rectangle must lie within 32 pixels of a point 5 pixels inside the cell's
    // edge: a left cell ending at 200 gives xL 195, so his left must exceed 163 and his right stay
    // under 227.
    const int xL = leftCell.right - 5;
    const int xR = rightCell.left + 5;
    const uint8_t side = levelEXTRA.itemChoice;
    if ((left == 1304 || left == 1560) && side == 0 && HERO.rect.left > xL - 32 &&
        HERO.rect.right < xL + 32)
        return true;
    return (right == 1305 || right == 1561) && side == 1 && HERO.rect.left > xR - 32 &&
           HERO.rect.right < xR + 32;
}

} // namespace

void MoveSlaves() {
    // Comes before every other test, so the heads hold their frame until the count is gone.
    if (SLAVES.flinch != 0) {
        --SLAVES.flinch;
        return;
    }
    if (!SLAVES.active)
        return;
    if (Overlap(HERO.rect, SLAVES.groupRect) && HERO.alive) {
        if (SLAVES.heroAmong != 1) {
            SLAVES.heroAmong = 1;
            SLAVES.headFrame = 2;
        }
    } else {
        SLAVES.heroAmong = 0;
        SLAVES.headFrame = 0;
    }
    if (SLAVES.heroAmong != 1)
        return;
    if (SLAVES.nodding)
        Nod();
    else
        Look();
    // Set after the heads have moved, so a nod begins one tick later, from the frame Look has just
    // chosen.
    SLAVES.nodding = AtChainEnd() ? 1 : 0;
}
