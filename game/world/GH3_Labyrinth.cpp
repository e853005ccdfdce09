// The labyrinth's entry, level set-up and room grid with its doors,
// passages and shafts.
#include "game/world/GH3_Labyrinth.h"

#include <algorithm>
#include <bitset>
#include <cstdio>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_PieceSet.h"
#include "engine/platform/QN_Memory.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_LevelExtraIO.h"
#include "game/world/GH3_RoomSpecials.h"
#include "game/world/GH3_SkyBackProc.h"

extern Level mainLEVEL;

int8_t labySizeH = 0;
int8_t labySizeV = 0;
int16_t labyWidth = 0;
int16_t labyHeight = 0;
// One passage in this many is opened between neighbouring rooms; 0 opens them all.
int8_t roomRandH = 2;
int8_t tunnelPerc = 0;
// Columns of the two door rooms: [0] in the top row of rooms, [1] in the bottom row.
int16_t doorRoom[2] = {0, 0};
int8_t keysRoomV = 0;
int8_t keysRoomH = 0;
int8_t itemPlaceDelay = 0;
Array<char> labyPestType;
// One zeroed byte per room, owned here: allocated by LoadLabyrinth and released by ExitLabyrinth
// or by the next load.
unsigned char* labyAccess = nullptr;

using namespace laby;

namespace {

constexpr uint16_t kDoorSideBack = 15500;
constexpr uint16_t kDecoStrip = 31;

constexpr int8_t kSizeBySkill[4] = {4, 5, 6, 7};
constexpr int8_t kTunnelPercBySkill[4] = {0, 0, 75, 100};
// doorExit[0] and [1] of the east and the west labyrinth.
constexpr int16_t kDoorExits[2][2] = {{148, 141}, {147, 134}};

// Opens a cell: the solid piece goes and the room background is put on whichever layer its piece
// set assigns.
void Clear3AndBack(int x, int y) {
    laby::Put(kSolidLayer, x, y, 0);
    SetAutoPiece(int16_t(x), int16_t(y), kRoomBack);
}

// Carves a door room out of rock, in the top or the bottom row of rooms. The top door gets marker
// 1792 and the bottom one 1793, the markers that lead to doorExit entries 0 and 1.
void BuildDoorRoom(int h, int v, uint8_t west) {
    const bool top = v == 0;
    const int y0 = v * kRoomH + (top ? 3 : 9);
    const int x8 = h * kRoomW + 8;
    for (int x = x8 - 1; x <= x8 + 5; ++x) {
        for (int y = y0; y <= y0 + 2; ++y) {
            if (x == x8 - 1)
                SetAutoPiece(int16_t(x), int16_t(y), kDoorSideBack);
            else if (x <= x8 + 4)
                Clear3AndBack(x, y);
            else
                SetAutoPiece(int16_t(x), int16_t(y), kRoomBack);
        }
    }
    static constexpr uint16_t kDoor[6] = {3142, 3143, 3398, 3399, 3654, 3655};
    static constexpr uint16_t kSurround[6] = {2878, 2879, 3134, 3135, 3134, 3135};
    // Two columns by three rows: i % 2 picks the column and i / 2 the row, so 3398 goes to the
    // left of the middle row. The surround goes over the same six cells, each piece on the layer
    // its own set names.
    for (int i = 0; i < 6; ++i)
        SetAutoPiece(int16_t(x8 + i % 2), int16_t(y0 + i / 2), kDoor[i]);
    for (int i = 0; i < 6; ++i)
        SetAutoPiece(int16_t(x8 + i % 2), int16_t(y0 + i / 2), kSurround[i]);
    if (top) {
        SetAutoPiece(int16_t(x8), int16_t(y0 + 1), 1792);
        SetAutoPiece(int16_t(x8 + 1), int16_t(y0 + 1), 2886);
        // Only one of the two rooms gets start marker 3603: the top one in the east labyrinth, the
        // bottom one in the west.
        if (!west) {
            SetAutoPiece(int16_t(x8), int16_t(y0 - 1), 3089);
            SetAutoPiece(int16_t(x8), int16_t(y0), 3603);
        }
        for (int y = y0 - 2; y <= y0 - 1; ++y)
            for (int x = x8; x <= x8 + 4; ++x)
                Clear3AndBack(x, y);
        laby::Put(kDecoLayer, x8 - 1, y0 + 3, kFloorStrip);
        for (int x = x8; x <= x8 + 4; ++x)
            laby::Put(kSolidLayer, x, y0 + 3, kFloorStrip);
        laby::Put(kDecoLayer, x8 + 5, y0 + 3, kFloorStrip);
        // Opens the way down below the door's floor as far as row 17, in the same columns and to
        // the same row as CutShaft.
        for (int y = y0 + 4; y <= y0 + 14; ++y)
            for (int x = x8; x <= x8 + 4; ++x)
                Clear3AndBack(x, y);
        return;
    }
    laby::Put(kMarkerLayer, x8, y0 + 1, 1793);
    laby::Put(kMarkerLayer, x8 + 1, y0 + 1, 2886);
    if (west) {
        laby::Put(kMarkerLayer, x8, y0 - 1, 3089);
        laby::Put(kMarkerLayer, x8, y0, 3603);
    }
    // The bottom door is reached from above, so the opening runs from 13 rows above this room's
    // top edge down to the door.
    for (int y = y0 - 22; y <= y0 - 1; ++y) {
        for (int x = x8; x <= x8 + 4; ++x) {
            Clear3AndBack(x, y);
            if (y == y0 - 4)
                laby::Put(kDecoLayer, x, y, kDecoStrip);
        }
        if (y == y0 - 4)
            laby::Put(kDecoLayer, x8 + 5, y, kDecoStrip);
    }
}

// Opens columns 8 to 12 below and above the room. Rows 4 to 9 need no cutting, as IsRock already
// leaves them open.
void CutShaft(int h, int v) {
    for (int y = v * kRoomH + 10; y <= v * kRoomH + 17; ++y)
        for (int x = h * kRoomW + 8; x <= h * kRoomW + 12; ++x)
            Clear3AndBack(x, y);
    for (int y = v * kRoomH + 1; y <= v * kRoomH + 3; ++y) {
        for (int x = h * kRoomW + 8; x <= h * kRoomW + 12; ++x) {
            laby::Put(kSolidLayer, x, y, 0);
            if (y == v * kRoomH + 1)
                SetAutoPiece(int16_t(x), int16_t(y), kRoomBack);
        }
    }
}

bool IsRock(int x, int y) {
    const int c = x % kRoomW;
    const int r = y % kRoomH;
    // Leaves columns 3 to 17 and rows 4 to 9 of each inner room open. The top and bottom rows of
    // rooms are solid throughout, and only BuildDoorRoom and the shafts cut into them.
    return c <= 2 || c >= 18 || r <= 3 || r >= 10 || y < kRoomH || y > labyHeight - kRoomH;
}

void SetUpLevel() {
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    laby::LoadGeneratedLevel(labyWidth, labyHeight,
                             {"Basic Stamps"_p, "Basic Stuff"_p, "Labyrinths"_p, "Basic Assembly"_p,
                              "Doors & Windows"_p, "Castle Basic"_p});
    // The maps must exist before the loop can mark them as not in use, and both steps come before
    // the new sky is loaded. The levels file stays current until that load is done.
    EnsureSkyPixMaps();
    for (PixMapHandle map : mainLEVEL.skyMap.skyPmap)
        SetPixMapInUse(map, 0);
    mainLEVEL.skyMap.Load("Labyrinth"_p);
    PopFile();
    SetupSkyMap(&mainLEVEL, BackProc_Clip, BackProc_NoClip);
    mainLEVEL.skyMap.horizon = 440;
    CalcSkyColors();
    UpdateSkyColors(1);
}

} // namespace

namespace laby {

bool InLevel(int x, int y) {
    return x >= 0 && y >= 0 && x < mainLEVEL.sizeX && y < mainLEVEL.sizeY;
}

uint16_t At(char layer, int x, int y) {
    if (!InLevel(x, y))
        return kNoPiece;
    return mainLEVEL.GetPiece(layer, long(x) + long(y) * pieceROW);
}

void Put(char layer, int x, int y, uint16_t piece) {
    const long cell = long(x) + long(y) * pieceROW;
    // Only the cell index is checked, not the column, so callers must keep x within the row.
    // pieceROW must already match the level.
    if (cell >= 0 && cell < mainLEVEL.NumPieces())
        mainLEVEL.SetPiece(layer, cell, piece);
}

void LoadGeneratedLevel(short width, short height, std::initializer_list<ConstStringPtr> sets) {
    mainLEVEL.Init(width, height, 9, 0);
    CopyString(levelNAME, mainLEVEL.name);
    mainLEVEL.resID = -1;
    mainLEVEL.builtIn = 1;
    // The names of the room before go; the sets are named anew, in order.
    mainLEVEL.psetName.ManualInit(0);
    for (ConstStringPtr set : sets)
        mainLEVEL.AddPieceSet(set);
    mainLEVEL.SetCryptKey(builtInCryptKEY);
    mainLEVEL.InitPsets();
    mainLEVEL.LoadPieceSets();
}

void StartEmptyExtra() {
    if (mainLEVEL.extraData) {
        DisposeHandle(mainLEVEL.extraData);
        // Set to null so that the loader below finds no extra data and the handle is not disposed
        // of twice.
        mainLEVEL.extraData = nullptr;
    }
    levelEXTRA.DeleteChildren();
    levelEXTRA.piecesTag = nullptr;
    levelEXTRA.ClearExits();
    GH3_LoadLevelExtra(&mainLEVEL, &levelEXTRA);
}

} // namespace laby

void SetAutoPiece(int16_t x, int16_t y, uint16_t piece) {
    // Goes from piece to set, from set to the piece's number within it, and from there to the
    // layer. If any link is missing, nothing is placed.
    const int s = mainLEVEL.psetTable.Size() > piece ? mainLEVEL.psetTable[piece] : -1;
    PieceSet* set =
        s >= 0 && uint32_t(s) < mainLEVEL.pset.Size() ? mainLEVEL.pset[uint32_t(s)] : nullptr;
    const int32_t local = set ? set->LocalPiece(piece) : -1;
    if (!set || local < 0 || uint32_t(local) >= set->layerTable.Size()) {
        // Kept for the whole run with one bit for each 16-bit piece number, so a missing piece is
        // reported once and not for every cell.
        static std::bitset<65536> reported;
        if (!reported[piece]) {
            reported[piece] = true;
            std::fprintf(stderr, "SetAutoPiece: no piece set of the room owns piece %u\n",
                         unsigned(piece));
        }
        return;
    }
    laby::Put(set->layerTable[uint32_t(local)], x, y, piece);
}

// Cuts through the wall on the room's right side, over the same rows 4 to 9 that are open inside.
// The last column has no neighbour there and must not be passed.
void CutPassageH(int8_t h, int8_t v) {
    for (int y = v * kRoomH + 4; y <= v * kRoomH + 9; ++y)
        for (int x = h * kRoomW + 18; x <= h * kRoomW + 23; ++x)
            Clear3AndBack(x, y);
}

void LoadLabyrinth(uint8_t west) {
    const int skill = std::clamp<int>(heroFILE.SkillLevel(), 0, 3);
    labySizeH = kSizeBySkill[skill];
    roomRandH = 2;
    tunnelPerc = kTunnelPercBySkill[skill];
    // Two more rows than columns, since the top and bottom rows hold only the door rooms: skill 2
    // gives 6 columns and 8 rows.
    labySizeV = int8_t(labySizeH + 2);
    labyWidth = int16_t(labySizeH * kRoomW);
    labyHeight = int16_t(labySizeV * kRoomH);
    SetUpLevel();
    laby::StartEmptyExtra();
    GH3_CheckPieceSets(&mainLEVEL, &levelEXTRA);
    // A block still held from a labyrinth before is let go here.
    if (labyAccess)
        DisposeData(reinterpret_cast<void**>(&labyAccess));
    labyAccess = reinterpret_cast<unsigned char*>(NewPtrClear(size_t(labySizeH) * labySizeV));
    if (!labyAccess) {
        ReportMemoryError("allocate labyrinth memory"_p);
        return;
    }
    // Must be set before the build, because Put and At turn coordinates into cells with it.
    pieceROW = mainLEVEL.sizeX;
    BuildNewLabyrinth(west);
    for (int d = 0; d < 2; ++d)
        if (uint32_t(d) < levelEXTRA.doorExit.Size())
            levelEXTRA.doorExit[uint32_t(d)] = kDoorExits[west ? 1 : 0][d];
}

void BuildNewLabyrinth(uint8_t west) {
    if (mainLEVEL.NumPieces() > 0)
        mainLEVEL.SetPiece(kMarkerLayer, 0, 1552);
    if (mainLEVEL.NumPieces() > 1)
        mainLEVEL.SetPiece(kMarkerLayer, 1, 2318);
    // Indexed by room row without the bottom one. The first and last entries are tied to the door
    // columns, so the shaft in the last inner row lies directly above the bottom door.
    const int rows = labySizeV - 1;
    Array<char> labyPathDown;
    Array<char> altPathDown;
    labyPathDown.SetName("labyPathDown"_p, -1);
    altPathDown.SetName("altPathDown"_p, -1);
    labyPathDown.Init(uint32_t(rows));
    altPathDown.Init(uint32_t(rows));
    labyPestType.Init(uint32_t(labySizeH));
    labyPestType.SetName("labyPestType"_p, -1);
    for (int h = 0; h < labySizeH; ++h)
        labyPestType[uint32_t(h)] = (SubRandom() & 1) ? 4 : 2;

    // Rock and room interiors are laid for the whole level first; the passages, shafts and door
    // rooms below are cut out of them.
    for (int y = 0; y < labyHeight; ++y) {
        for (int x = 0; x < labyWidth; ++x) {
            if (IsRock(x, y))
                laby::Put(kSolidLayer, x, y, kRock);
            else
                Clear3AndBack(x, y);
        }
    }

    doorRoom[0] = int16_t(SubRandom() % uint32_t(labySizeH));
    doorRoom[1] = int16_t(SubRandom() % uint32_t(labySizeH));
    // The inner row farthest from the start: the lowest in the east, where the hero starts at the
    // top, and the highest in the west.
    keysRoomV = int8_t(west ? 1 : labySizeV - 2);

    labyPathDown[0] = char(doorRoom[0]);
    labyPathDown[uint32_t(rows - 1)] = char(doorRoom[1]);
    for (int v = 1; v < rows - 1; ++v)
        labyPathDown[uint32_t(v)] = char(SubRandom() % uint32_t(labySizeH));
    for (int v = 0; v < rows; ++v) {
        const int step = (SubRandom() & 1) ? -1 : 1;
        int column = int(SubRandom() % uint32_t(labySizeH));
        // Moves sideways, wrapping at the edges, until the second shaft has a column of its own.
        // With 4 columns, a clash at 3 and a step of 1 it ends at 0. This needs at least two
        // columns.
        while (column == labyPathDown[uint32_t(v)]) {
            column += step;
            if (column < 0)
                column = labySizeH - 1;
            else if (column >= labySizeH)
                column = 0;
        }
        altPathDown[uint32_t(v)] = char(column);
    }

    for (int v = 0; v < labySizeV; ++v) {
        for (int h = 0; h < labySizeH; ++h) {
            if (v > 0 && v < labySizeV - 1) {
                // The test for 0 comes first to avoid a remainder by zero. The draw is made for
                // the last column too, although no passage is cut there.
                const bool open = roomRandH == 0 || SubRandom() % uint32_t(roomRandH) == 0;
                if (open && h != labySizeH - 1)
                    CutPassageH(int8_t(h), int8_t(v));
                if (h == labyPathDown[uint32_t(v)] || h == altPathDown[uint32_t(v)])
                    CutShaft(h, v);
            }
            if ((h == doorRoom[0] && v == 0) || (h == doorRoom[1] && v == labySizeV - 1))
                BuildDoorRoom(h, v, west);
        }
    }

    // Starts from the top door room, and only after all the cutting is done, so that it meets the
    // finished rooms.
    CheckLabyAccess(doorRoom[0], 0);
    LabyTunnelPasses();
    inLABY = 1;
    labyPathDown.Dispose();
    altPathDown.Dispose();
    MakeLabyRopes();
    TextureLabyrinth();
    CycleLabyPieces();
}

void ExitLabyrinth() {
    // The null test allows a call when no labyrinth is loaded.
    if (labyAccess)
        DisposeData(reinterpret_cast<void**>(&labyAccess));
    labyAccess = nullptr;
    inLABY = 0;
}

void DrawLabyMap() {}
