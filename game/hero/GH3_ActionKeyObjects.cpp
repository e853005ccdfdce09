/*
 * Starts the hero's work on doors, locks, key hooks, cords, chains, switches and the special
 * objects. The three functions at the end map a row number to one test, which probes a room cell
 * at a fixed offset from the hero, or walks the extra sprites for the cogwheel, and returns false
 * without moving him if nothing fits. On a match it turns him, aligns him to the object, stores in
 * HERO what the follow-up named by nextAction needs, and sets the latch. Several objects share a
 * follow-up, so HERO.mode tells them apart.
 */
#include "game/hero/GH3_ActionKeyObjects.h"

#include <cstdint>

#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_ActionKey.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_LevelExtra.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

// r is kept beside cc because the key hooks align to the cell's edge, not its centre. Both are
// filled in for cells outside the room too, so piece has to be compared first.
struct Probe {
    int32_t cell;
    int32_t piece; // -1 for a cell outside the room
    Rect r;        // the cell's rectangle
    short cc;      // its horizontal centre
};

bool InRoom(int32_t cell) {
    return cell >= 0 && cell < mainLEVEL.NumPieces();
}

// Separate from At so that a second layer of an already probed cell can be read, as DoorOrLock
// does.
int32_t PieceOf(char layer, int32_t cell) {
    return InRoom(cell) ? int32_t(mainLEVEL.GetPiece(layer, cell)) : -1;
}

Probe At(char layer, int h, int v) {
    Probe p;
    p.cell = mainLEVEL.GetPieceNumber(short(h), short(v));
    p.piece = PieceOf(layer, p.cell);
    p.r = mainLEVEL.GetPieceRect(p.cell);
    p.cc = CentreH(p.r);
    return p;
}

// a < hero left and hero right < z.
bool Window(int a, int z) {
    // Strict on both sides: bounds of 67 and 115 leave room for a hero at most 46 pixels wide.
    return a < HERO.rect.left && HERO.rect.right < z;
}

short C() {
    return CentreH(HERO.rect);
}

// facing and flipH have to change together, or the picture would point the other way from the
// facing used in the alignment sums.
void Face(int8_t facing) {
    HERO.facing = facing;
    HERO.flipH = facing == -1 ? 1 : 0;
}

// animDir is set as well because an earlier action may have left it at -1, as hanging a weapon
// does.
void Still() {
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.animDir = 1;
}

void Latch() {
    heroINPUT.actionLatch = 1;
}

// ---- Row 17: key hooks ------------------------------------------------------------------------

bool KeyHook() {
    struct Hook {
        int dh;
        uint16_t pieces[2];
        int8_t facing;
    };
    static constexpr Hook kHooks[] = {{-11, {0x518, 0x618}, -1}, {11, {0x519, 0x619}, 1}};
    for (const Hook& hook : kHooks) {
        const Probe p = At(4, C() + hook.dh, HERO.rect.top);
        if (p.piece != hook.pieces[0] && p.piece != hook.pieces[1])
            continue;
        // The alignment point lies 5 pixels inside the cell edge nearest the hero. For a cell from
        // 64 to 96 on his left, x is 91, the window is 67 to 115 and he ends centred on 89.
        const int x = hook.facing == -1 ? p.r.right - 5 : p.r.left + 5;
        if (!Window(x - 24, x + 24))
            continue;
        // The facing has to be set before CenterHeroOn below, whose target includes 2 x facing.
        Face(hook.facing);
        SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
        // Mode 1 marks a key hook for reachFRAME; a pull cord queues the same action with mode 0.
        HERO.mode = 1;
        HERO.nextAction = reachFRAME;
        Still();
        HERO.cell = p.cell;
        CenterHeroOn(short(x + 2 * HERO.facing));
        Latch();
        return true;
    }
    return false;
}

// ---- Row 19: doors and locks ------------------------------------------------------------------

bool DoorOrLock() {
    // A door or bolt already active blocks a new start, as these are single shared objects.
    if (!helpSYST.allowAction || DOOR.on || BOLT.on)
        return false;
    struct DoorProbe {
        int dh;
        char layer;
        uint16_t piece;
        // A door entry is skipped when layer 4 of the same cell holds this piece. The door then
        // counts as locked and is left to the entry that probes the lock piece itself; -1 turns
        // the check off.
        int32_t notLock; // the lock piece on layer 4 that makes the cell a lock, or -1
        int a, z;        // the window around cc
        int x;           // the alignment point's offset from cc
        uint8_t isLock;
    };
    // x is the negative of dh and the middle of a and z. For dh 16 and cc 200 the window runs from
    // 160 to 208 and he is centred on 184, from where the probe hits 200.
    static constexpr DoorProbe kDoors[] = {
        {0, 3, 0xd47, 0xb8a, -24, 24, 0, 0},  {16, 3, 0xd4b, 0xd8b, -40, 8, -16, 0},
        {-12, 4, 0xb8a, -1, -12, 36, 12, 1},  {4, 4, 0xd8b, -1, -28, 20, -4, 1},
        {0, 3, 0x2b58, 0xb8a, -24, 24, 0, 0},
    };
    for (const DoorProbe& door : kDoors) {
        if (DOOR.on)
            return false;
        const Probe p = At(door.layer, C() + door.dh, HERO.rect.bottom - 40);
        if (p.piece != door.piece || (door.notLock >= 0 && PieceOf(4, p.cell) == door.notLock) ||
            !Window(p.cc + door.a, p.cc + door.z))
            continue;
        HeroStand();
        CenterHeroOn(short(p.cc + door.x));
        heroFILE.info.doorLocked = door.isLock;
        SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
        // A lock sends him to his pocket first, a plain door straight to opening. Mode 0 separates
        // this door from the worked pieces, which also queue opendoorFRAME but with other modes.
        HERO.nextAction = door.isLock ? int16_t(reachpocketFRAME) : int16_t(opendoorFRAME);
        HERO.mode = 0;
        HERO.fadeLevel = 1;
        HERO.hSpeed = HERO.vSpeed = 0;
        HERO.cell = p.cell;
        HERO.emitterPiece = int16_t(door.piece);
        HERO.animDir = 1;
        Latch();
        return true;
    }
    return false;
}

// ---- Row 18: pull cords -----------------------------------------------------------------------

bool PullCord() {
    struct CordProbe {
        int dh; // before d
        char layer;
        uint16_t piece;
        int o;
    };
    // o is the cord's offset from the cell's centre and dh its negative, so the two cancel when
    // the window is centred.
    static constexpr CordProbe kCords[] = {
        {5, 2, 0x719, -5}, {-5, 2, 0x718, 5}, {-5, 4, 0x272c, 5}};
    // The first pass looks for a cord 6 pixels behind him, the second 6 pixels ahead. Facing right
    // with the first entry, the probes fall at C() - 1 and then C() + 11.
    for (int pass = 0; pass < 2; ++pass) {
        const int dir = pass == 0 ? HERO.facing : -HERO.facing;
        const int d = 6 * dir;
        for (const CordProbe& cord : kCords) {
            const Probe p = At(cord.layer, C() + cord.dh - d, HERO.rect.bottom - 56);
            const int w = p.cc + cord.o + d;
            if (p.piece != cord.piece || !Window(w - 24, w + 24))
                continue;
            const short a = short(p.cc + cord.o);
            // The edge is judged from the standing frame's floor point,
            // before the turn's frame replaces it.
            FaceEdge(a);
            SetHeroFrameSet(turnbackFRAME, 0);
            HERO.mode = 0;
            HERO.nextAction = reachFRAME;
            Still();
            HERO.timer = 1;
            HERO.cell = p.cell;
            // FaceEdge may have turned him, so the new facing is used rather than d. The cord ends
            // up 6 pixels ahead of him whichever pass found it.
            CenterHeroOn(short(a - 6 * HERO.facing));
            Latch();
            return true;
        }
    }
    return false;
}

// ---- Rows 20 and 21: chains -------------------------------------------------------------------

bool Chain(int row) {
    if (SWITCH.on)
        return false;
    // Unlike the cords, the first pass looks ahead of him, 9 pixels out, and the second behind.
    for (int pass = 0; pass < 2; ++pass) {
        const int dir = pass == 0 ? HERO.facing : -HERO.facing;
        const int k = -9 * dir;
        const bool centred = row == 20;
        // Row 21's chain hangs 16 pixels right of its cell's centre, hence the 16 taken off the
        // probe and added to the window and the anchor. With cc 200 and dir 1 the window is 179 to
        // 235; the anchor is 216, and facing right he is centred on 207.
        const Probe p = At(4, C() + 9 * dir - (centred ? 0 : 16), HERO.rect.bottom - 40);
        const bool window =
            centred ? Window(p.cc + k - 28, p.cc + k + 28) : Window(p.cc + k - 12, p.cc + k + 44);
        if (p.piece != (centred ? 0x31a : 0x31b) || !window)
            continue;
        const short a = short(centred ? p.cc : p.cc + 16);
        FaceEdge(a);
        SetHeroFrameSet(turnbackFRAME, 0);
        HERO.nextAction = pullchainFRAME;
        Still();
        HERO.timer = 1;
        HERO.cell = p.cell;
        CenterHeroOn(short(a - 9 * HERO.facing));
        Latch();
        return true;
    }
    return false;
}

// ---- Row 22: wall switches --------------------------------------------------------------------

bool WallSwitch() {
    if (!helpSYST.allowAction || SWITCH.on)
        return false;
    struct SwitchProbe {
        uint16_t piece;
        int dh;
        int x; // the alignment point's offset from cc
        int8_t facing;
    };
    // x is not the negative of dh here, so the window is not centred on the probe's hit. For 0x614
    // with cc 100, x is 116, the window is 88 to 144 and he ends on 114, facing left.
    static constexpr SwitchProbe kSwitches[] = {
        {0x614, -11, 16, -1}, {0x615, 11, -16, 1}, {0x616, -27, 32, -1}, {0x617, 27, -32, 1}};
    for (const SwitchProbe& sw : kSwitches) {
        const Probe p = At(4, C() + sw.dh, HERO.rect.top);
        const int x = p.cc + sw.x;
        if (p.piece != sw.piece || !Window(x - 28, x + 28))
            continue;
        SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
        HERO.nextAction = pullswitchFRAME;
        Still();
        HERO.timer = 1;
        HERO.cell = p.cell;
        // The piece number is handed on so that the follow-up can tell which of the four switches
        // was used.
        HERO.index = int16_t(sw.piece);
        Face(sw.facing);
        CenterHeroOn(short(x + 2 * HERO.facing));
        Latch();
        return true;
    }
    return false;
}

// ---- Rows 28, 29 and 32: switch pieces; rows 30 and 31: the entrance and the telescope ---------

struct WorkedPiece {
    int row;
    int dh, dv;
    char layer;
    uint16_t piece;
    int a, z;     // the window around cc
    // Must differ between entries and from the 0 of a plain door, since all of them queue
    // opendoorFRAME.
    int16_t mode; // the worked object's kind for the door action
    bool faceLeft;
    int x; // the alignment point's offset from cc, before 2 x facing
};
// One entry per row: Work gives up as soon as the row's entry fails to match, so a second entry
// for the same row would never be tried.
constexpr WorkedPiece kWorked[] = {
    {28, 8, -24, 4, 0x1fca, -36, 20, 8, true, -8},  {29, 12, -24, 4, 0x5b5, -40, 16, 15, true, -12},
    {30, 0, -24, 6, 0x4c00, -28, 28, 13, true, 0},  {31, 0, -24, 4, 0x4e2a, -28, 28, 14, true, 0},
    {32, 0, -24, 6, 0x1fc8, -28, 28, 11, false, 0},
};

bool Work(int row) {
    for (const WorkedPiece& w : kWorked) {
        if (w.row != row)
            continue;
        const Probe p = At(w.layer, C() + w.dh, HERO.rect.bottom + w.dv);
        if (p.piece != w.piece || !Window(p.cc + w.a, p.cc + w.z))
            return false;
        SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
        HERO.nextAction = opendoorFRAME;
        HERO.mode = w.mode;
        Still();
        HERO.timer = 1;
        HERO.cell = p.cell;
        HERO.emitterPiece = int16_t(w.piece);
        // Without faceLeft he keeps his facing, and the 2 x facing below then shifts him to either
        // side.
        if (w.faceLeft)
            Face(-1);
        CenterHeroOn(short(p.cc + w.x + 2 * HERO.facing));
        Latch();
        return true;
    }
    return false;
}

// ---- Row 23: the bucket -----------------------------------------------------------------------

bool Bucket() {
    // The reach depends on his facing: 18 pixels to the left when he faces right, 14 when he faces
    // left. With cc 300 and facing right, the window is 294 to 342 and he is centred on 318.
    const int d = 2 * HERO.facing + 16;
    const Probe p = At(7, C() - d, HERO.rect.bottom - 24);
    if (p.piece != 0xb8c || !Window(p.cc + d - 24, p.cc + d + 24) || WATER.on)
        return false;
    SetHeroFrameSet(turnforwFRAME, 0);
    CenterHeroOn(short(p.cc + d));
    Still();
    HERO.nextAction = liftFRAME;
    HERO.cell = p.cell;
    levelEXTRA.trapSet = 1;
    Latch();
    return true;
}

// ---- Row 33: the cogwheels --------------------------------------------------------------------

bool Cogwheel() {
    const short realC = CentreH(HERO.realRect);
    // extraNum is shared and stays at the wheel found, or at -1 after a miss; HERO.index keeps its
    // own copy for the follow-up.
    for (extraNum = kExtras - 1; extraNum >= 0; --extraNum) {
        const SpriteGH& cog = _EXTRA[extraNum];
        const short cc = CentreH(cog.rect);
        // The bottom test wants his feet below the wheel's lower edge, because v grows downward.
        if (!cog.on || cog.action != cogwheelFRAME || !Overlaps(cog.rect, HERO.realRect) ||
            !(cc - 32 < realC && realC < cc + 32) || HERO.rect.bottom <= cog.rect.bottom)
            continue;
        SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
        HERO.nextAction = opendoorFRAME;
        HERO.mode = cogwheelFRAME;
        Still();
        HERO.index = extraNum;
        // He is placed 12 pixels out on the side where he already stands; exactly on the centre
        // counts as right. For a wheel at 400, a hero at 390 goes to 388.
        const int side = C() < cc ? -1 : 1;
        CenterHeroOn(short(cc + 12 * side));
        Latch();
        return true;
    }
    return false;
}

// ---- Row 34: the slot machine -----------------------------------------------------------------

bool SlotMachine() {
    const Probe p = At(4, C() - 4, HERO.rect.bottom - 24);
    if (p.piece != 0x6df || !Window(p.cc - 24, p.cc + 32))
        return false;
    SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
    HERO.nextAction = reachpocketFRAME;
    // The lock also queues reachpocketFRAME, with mode 0; this mode marks the slot machine.
    HERO.mode = slotsFRAME;
    Still();
    HERO.timer = 1;
    HERO.cell = p.cell;
    HERO.emitterPiece = 0x6df;
    CenterHeroOn(short(p.cc + 4 + 2 * HERO.facing));
    Latch();
    return true;
}

} // namespace

// A row other than 17 and 19 gives false without testing anything.
bool DoorsAndLocks(int row) {
    return row == 17 ? KeyHook() : row == 19 && DoorOrLock();
}

bool CordsAndSwitches(int row) {
    switch (row) {
    case 18:
        return PullCord();
    case 20:
    case 21:
        return Chain(row);
    case 22:
        return WallSwitch();
    // Rows 28, 29 and 32 arrive here; a row without an entry in kWorked gives false.
    default:
        return Work(row);
    }
}

bool SpecialObjects(int row) {
    switch (row) {
    case 23:
        return Bucket();
    case 33:
        return Cogwheel();
    case 34:
        return SlotMachine();
    // Rows 30 and 31 share the worked pieces' table with CordsAndSwitches.
    default:
        return Work(row);
    }
}
