/*
 * Works the one bolt of a locked door. OpenLock and CloseLock change the lock's cell pieces and
 * start BOLT; BoltStep then moves it a frame per call and finishes from what the record holds.
 * animDir is the phase: -1 draws the bolt back and ends in OpenDoor, 0 holds it still, and a
 * positive value shoots it home and ends by drawing the locked pieces. BOLT is shared, so both
 * starters return at once while it is on.
 */
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/mechanisms/GH3_DoorCells.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_Stamps.h"

using namespace doors;

namespace {

// Last step of the bolt's frame set: opening counts down from here to 0, closing counts up from 0
// to here.
constexpr int8_t kBoltShut = 8;
constexpr int16_t kFirstAltDoor = 2058;
constexpr int16_t kLastAltDoor = 2062;

struct Placed {
    int8_t c, r;
    uint16_t piece;
};
// Locked pieces around the top-left cell T, layer 4.
constexpr Placed kLockedDoor[] = {{-1, 1, 2952}, {0, 1, 2953}, {1, 1, 2954}, {2, 1, 2955},
                                  {0, 2, 3209},  {1, 2, 3210}, {2, 2, 3211}};
constexpr Placed kLockedWide[] = {{0, 1, 3465}, {1, 1, 3466}, {2, 1, 3467},
                                  {0, 2, 3721}, {1, 2, 3722}, {2, 2, 3723}};

// The lock's right-hand column blends with a wall piece in its cell.
bool RightColumn(uint16_t piece) {
    return piece == 2955 || piece == 3211 || piece == 2442 || piece == 2698;
}

void PutLockPiece(int32_t cell, uint16_t piece) {
    if (!Inside(cell))
        return;
    if (RightColumn(piece))
        ApplyPiece(4, cell, piece);
    else
        Put(4, cell, piece);
}

template <size_t N> void PutLock(int32_t t, const Placed (&pieces)[N]) {
    for (const Placed& p : pieces)
        PutLockPiece(At(t, p.c, p.r), p.piece);
}

void StartBolt(int8_t step, int8_t dir, int32_t anchor, short h, short v) {
    placement::StartFrameSet(BOLT, FrameId::boltFRAME, step);
    // The home point is kept because BoltStep aligns the sprite to it again after a frame change.
    BOLT.homeH = h;
    BOLT.homeV = v;
    BOLT.facing = 1;
    BOLT.dirV = 1;
    placement::CentreOn(BOLT, h, v);
    AlignSpriteToCoord(&BOLT, 0, h, v);
    BOLT.Activate();
    BOLT.animDir = dir;
    BOLT.cell = anchor;
}

} // namespace

void OpenLock(int32_t a) {
    if (BOLT.on)
        return;
    BOLT.Reset();
    const Rect r = CellRect(a);
    const int32_t above = At(a, -1, -1);
    if (above >= 0) {
        // The marker's offset from 2058 is the choice it asks for: 2060 lets the lock open when
        // doorChoice is 2. On a mismatch the hero gets another action, and the return comes before
        // any piece changes or the bolt starts.
        const int32_t marker = Piece(8, above);
        if (marker >= kFirstAltDoor && marker <= kLastAltDoor &&
            marker - kFirstAltDoor != levelEXTRA.doorChoice) {
            HERO.nextAction = FrameId::standFRAME;
            HERO.prevAction = FrameId::reachpocketFRAME;
            HERO.animDir = -1;
            HERO.animCount = 0;
            HERO.mode = FrameId::giveupFRAME;
            return;
        }
    }
    short offset = 0;
    const int32_t piece = Piece(3, a);
    if (piece == 3399) {
        Put(4, At(a, -2, 0), 0);
        Put(4, At(a, -1, 0), 0);
        Put(4, At(a, -1, 1), 0);
        PutLockPiece(At(a, 0, 0), 2441);
        PutLockPiece(At(a, 1, 0), 2442);
        PutLockPiece(At(a, 0, 1), 2697);
        PutLockPiece(At(a, 1, 1), 2698);
        Put(8, a, 0);
    } else if (piece == 3403) {
        for (int c = -2; c <= -1; ++c)
            for (int row = 0; row <= 1; ++row)
                Put(4, At(a, c, row), 0);
        Put(4, At(a, 0, 0), 2443);
        Put(4, At(a, 0, 1), 2699);
        Put(8, a, 0);
        offset = -16;
    }
    StartBolt(kBoltShut, -1, a, short(r.left + offset - 29), short(r.top + 24));
}

void CloseLock(int32_t t, uint8_t wide) {
    if (BOLT.on)
        return;
    BOLT.Reset();
    Rect r = CellRect(t);
    short h = r.right;
    short v = r.top;
    Rect bounds = r;
    Rect found;
    if (!FindExitPixels(h, v, bounds, &found))
        return;
    int32_t e = mainLEVEL.GetPieceNumber(h, v);
    short offset = 0;
    if (!wide) {
        PutLockPiece(At(e, 1, 1), 2441);
        PutLockPiece(At(e, 2, 1), 2442);
        PutLockPiece(At(e, 1, 2), 2697);
        PutLockPiece(At(e, 2, 2), 2698);
    } else {
        Put(4, At(e, 1, 1), 2443);
        Put(4, At(e, 1, 2), 2699);
        // kLockedWide counts its columns from 0 where kLockedDoor starts at -1, so the anchor
        // moves one cell left, after the pieces above were placed from the old one.
        e -= 1;
        offset = -16;
    }
    r.left = short(r.left + (wide ? 64 : 32));
    r.top = short(r.top + 32);
    // With the cell at left 320 and top 96, a narrow door has its bolt at h 320 + 32 - 29 = 323
    // and a wide one at 320 + 64 - 16 - 29 = 339, both at v 96 + 32 + 24 = 152. Direction 0 makes
    // BoltStep leave the bolt alone until animDir is set.
    StartBolt(0, 0, e, short(r.left + offset - 29), short(r.top + 24));
}

namespace doors {

void BoltStep() {
    if (BOLT.animDir < 0) {
        if (BOLT.frameIndex >= 1) {
            --BOLT.frameIndex;
            AlignSpriteToCoord(&BOLT, 0, short(BOLT.homeH), short(BOLT.homeV));
        } else {
            OpenDoor(BOLT.cell, 1);
        }
    } else if (BOLT.animDir > 0) {
        if (BOLT.frameIndex < kBoltShut) {
            ++BOLT.frameIndex;
            AlignSpriteToCoord(&BOLT, 0, short(BOLT.homeH), short(BOLT.homeV));
            if (BOLT.frameIndex == 7)
                PlaySound_GH3(&handleSND, NextChan(), &BOLT.drawRect, 255, 60, -1, -1);
            return;
        }
        // Reached on the call after frame 8 was set. The layer 3 piece at the anchor picks the set
        // to draw; another piece leaves the cells as they are.
        BOLT.on = 0;
        const int32_t b = BOLT.cell;
        const int32_t piece = Piece(3, b);
        if (piece == 3142)
            PutLock(b, kLockedDoor);
        else if (piece == 3145)
            PutLock(b, kLockedWide);
    }
}

} // namespace doors
