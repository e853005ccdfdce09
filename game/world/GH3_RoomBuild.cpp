/*
 * Turns the codes on a room's marker layer into walls, stairs, exits, stoppers and skill variants.
 * BuildLevelObjects first prepares layer 6 and the back strip and empties the exits, then one pass
 * over the cells hands each marker to ActOnMarker and checks the cell for doors that open by
 * themselves. Only after that pass are exits widened and leaf-fall markers extended, as both
 * depend on its finished result. The exit rectangles, the skill in heroFILE and the LevelExtra are
 * shared by the steps, and SetExitRect and FillEdgeStamps work on APPL.mainLevel whatever level
 * the build was given.
 */
#include "game/world/GH3_RoomBuild.h"

#include <algorithm>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "game/ending/GH3_EndScene.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ScrollLayer.h"
#include "game/world/GH3_BuildCells.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_JumpPuzzle.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_OptionTags.h"
#include "game/world/GH3_RoomBuildSteps.h"
#include "game/world/GH3_Stamps.h"
#include "game/world/GH3_Stoppers.h"
#include "game/world/GH3_WallsLadders.h"

ExitRect leftEXIT;
ExitRect rightEXIT;
ExitRect upEXIT;
ExitRect downEXIT;
ExitRect left2EXIT;
ExitRect right2EXIT;
ExitRect up2EXIT;
ExitRect down2EXIT;
ExitRect chopLeftEXIT;
ExitRect chopRightEXIT;

namespace {

constexpr short kNoExit = -1000;
constexpr Rect kNoExitRect = {kNoExit, kNoExit, kNoExit, kNoExit};
constexpr Rect kMainRect = {0, 0, 480, 640};
constexpr short kExitWidening = 16;

// The exits of markers 2048 to 2057, in marker order.
ExitRect* const kExits[] = {&leftEXIT,   &rightEXIT, &upEXIT,    &downEXIT,     &left2EXIT,
                            &right2EXIT, &up2EXIT,   &down2EXIT, &chopLeftEXIT, &chopRightEXIT};
constexpr uint16_t kFirstExitMarker = 2048;
constexpr uint16_t kFirstFlyingExit = 2056;

int Skill() {
    return heroFILE.SkillLevel();
}

bool EmptyExit(const Rect& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

// ---- Step 5 and 6: decoration and texture of layer 6 -----------------------------------------

bool LeftHandDecoration(uint16_t p) {
    return p == 17228 || p == 17484;
}
bool RightHandDecoration(uint16_t p) {
    return p == 17231 || p == 17487;
}
bool DecorationBase(uint16_t p) {
    return p == 17229 || p == 17230 || p == 17740 || p == 17743;
}

void Decorate(Level* level) {
    for (int64_t cell = level->numPieces - 1; cell >= 0; --cell) {
        const uint16_t p = level->GetPiece(6, long(cell));
        const bool left = LeftHandDecoration(p);
        if (!left && !RightHandDecoration(p))
            continue;
        if (!DecorationBase(PieceAt(level, 6, cell + level->sizeX)))
            continue;
        // One draw picks an even offset from 0 to 14, so that the four pieces come from the same
        // variant: with r = 6 they are 17474, 17475, 17730 and 17731. Cells that fail the tests
        // above draw nothing.
        const uint16_t r = uint16_t(2 * (SubRandom() % 8));
        const int first = left ? -1 : 0; // the decoration's left column
        SetPiece_Safe_(level, 7, cell, first, 0, uint16_t(17468 + r), 0);
        SetPiece_Safe_(level, 7, cell, first + 1, 0, uint16_t(17469 + r), 0);
        SetPiece_Safe_(level, 7, cell, first, 1, uint16_t(17724 + r), 0);
        SetPiece_Safe_(level, 7, cell, first + 1, 1, uint16_t(17725 + r), 0);
    }
}

// The texture variant of a layer-6 piece at the cell, or the piece itself.
uint16_t Textured(uint16_t p, int64_t cell, int64_t row) {
    // Modulo 20, a grows by one per cell to the right and per row down, while b shrinks to the
    // right and grows downward. The 19 keeps b from going negative. Cell 45 in row 2 gives a = 7
    // and b = 16, so 17231 becomes 16195 and 17229 becomes 15679.
    const int a = int((row + cell % 20) % 20);
    const int b = int((row - cell % 20 + 19) % 20);
    switch (p) {
    case 17231:
        return uint16_t(16188 + a);
    case 17229:
        return uint16_t(15695 - b);
    case 17228:
        return uint16_t(16719 - b);
    case 17230:
        return uint16_t(15420 + a);
    case 17487:
        return uint16_t(16444 + a);
    case 17484:
        return uint16_t(16975 - b);
    case 17740:
        return uint16_t(18255 - b);
    case 17743:
        return uint16_t(17980 + a);
    default:
        return p;
    }
}

// None of the resulting codes is one that Textured or Decorate looks for, so building the same
// room again leaves textured cells as they are.
void Texture(Level* level) {
    for (int64_t cell = level->numPieces - 1; cell >= 0; --cell) {
        const uint16_t p = level->GetPiece(6, long(cell));
        const uint16_t t = Textured(p, cell, cell / level->sizeX);
        if (t != p)
            level->SetPiece(6, long(cell), t);
    }
}

// ---- Step 7 and the maze marker: the back strip ----------------------------------------------

// Places a picture of the graphics file; nothing without the pixel map.
Rect PlaceGraphic(ConstStringPtr name, PixMapHandle map) {
    if (!map)
        return Rect{0, 0, 0, 0};
    return PlacePicture_Point(FourCC("PICT"), name, map, 0, 0, nullptr, nullptr);
}

void LoadMountainsStrip(LevelExtra* extra) {
    // The maze and end-water markers clear stripLoaded, which makes the next build bring the
    // mountains back.
    if (extra->stripLoaded)
        return;
    PushFile();
    SwitchFile(&grafxFILE);
    // Kind 4 is left by marker 19124, and the enemy picture is drawn again after such a room. It
    // has to be tested before stripKind becomes 2 below.
    if (extra->stripKind == 4 && enemyPMAP) {
        Rect area = kMainRect;
        PlacePicture_Rect(FourCC("PICT"), "Enemies"_p, enemyPMAP, &area, nullptr, nullptr);
    }
    extra->stripRect = PlaceGraphic("Mountains"_p, backStripPMAP);
    extra->stripKind = 2;
    extra->stripLoaded = 1;
    PopFile();
}

void LoadMazeStrip(LevelExtra* extra) {
    PushFile();
    SwitchFile(&grafxFILE);
    extra->stripRect = PlaceGraphic("Maze"_p, backStripPMAP);
    if (backStripPMAP)
        PlaceGraphic("Maze (alpha)"_p, GetPixMapAlpha(backStripPMAP));
    if (IsLevel("Hedge Maze"_p)) {
        PlaceGraphic("Giant Tree"_p, forePMAP);
        if (forePMAP)
            PlaceGraphic("Giant Tree (alpha)"_p, GetPixMapAlpha(forePMAP));
    }
    extra->stripKind = 3;
    extra->stripLoaded = 0;
    backSCROLL.source = extra->stripRect;
    // The strip is shown 640 pixels wide and 280 pixels lower than its source: a source from 0 to
    // 200 lands at 280 to 480. Without the pixel map stripRect is all zero and dest has no height.
    Rect dest = extra->stripRect;
    dest.right = short(dest.left + 640);
    dest.top = short(dest.top + 280);
    dest.bottom = short(dest.bottom + 280);
    backSCROLL.dest = dest;
    backSCROLL.Init(0);
    PopFile();
}

// ---- The exit door frame (marker 2886) ---------------------------------------------------------

void BuildExitDoorFrame(Level* level, int32_t cell) {
    const Rect r = CellRectOf(level, cell);
    short h = r.right;
    short v = r.top;
    if (!FindExitPixels_(level, h, v, r, nullptr))
        return;
    const int64_t anchor = level->GetPieceNumber(short(h - 8), v);
    struct FramePiece {
        int dc;
        int dv;
        uint16_t piece;
    };
    static constexpr FramePiece kFrame3142[] = {{-1, 1, 2952}, {0, 1, 2953}, {1, 1, 2954},
                                                {2, 1, 2955},  {0, 2, 3209}, {1, 2, 3210},
                                                {2, 2, 3211}};
    static constexpr FramePiece kFrame3145[] = {{0, 1, 3465}, {1, 1, 3466}, {2, 1, 3467},
                                                {0, 2, 3721}, {1, 2, 3722}, {2, 2, 3723}};
    const uint16_t door = PieceAt(level, 3, anchor);
    auto apply = [&](const auto& frame) {
        // The column test stops a frame from wrapping round: in a room 20 cells wide, anchor 39
        // plus one would be cell 40, the first of the next row, and ApplyPiece_ checks only that a
        // cell is in the room.
        const int64_t column = anchor % level->sizeX;
        for (const FramePiece& f : frame)
            if (column + f.dc >= 0 && column + f.dc < level->sizeX)
                ApplyPiece_(level, 4, anchor + f.dc, f.dv, f.piece);
    };
    if (door == 3142)
        apply(kFrame3142);
    else if (door == 3145)
        apply(kFrame3145);
}

// ---- The main pass -----------------------------------------------------------------------------

void GrowExit(Level* level, uint16_t marker, int32_t cell) {
    ExitRect* exit = kExits[marker - kFirstExitMarker];
    const Rect r = CellRectOf(level, cell);
    SetExitRect(exit, &r, marker < kFirstFlyingExit);
    // Only the left and right exits read the option, the same four whose secret flag
    // BuildLevelObjects clears beforehand.
    const bool hasSecret = marker == 2048 || marker == 2049 || marker == 2052 || marker == 2053;
    if (hasSecret)
        CheckBasicOptionTags(cell, "Exit Options", "Secret Exit", &exit->secret);
}

bool IsStopperMarker(uint16_t m) {
    switch (m) {
    case 2312:
    case 2313:
    case 2568:
    case 2569:
    case 2824:
    case 2825:
    case 3080:
    case 3081:
    case 3336:
    case 3337:
        return true;
    default:
        return false;
    }
}

void RemoveCrow(Level* level, int32_t cell) {
    static constexpr int kChance[4] = {80, 50, 40, 30};
    // One draw is made per crow: at skill 0 a draw below 80 removes it, at skill 3 one below 30,
    // so harder games keep more crows. The clamp keeps the table index valid.
    const int chance = kChance[std::clamp(Skill(), 0, 3)];
    if (int(SubRandom() % 100) < chance)
        level->SetPiece(kMarkerLayer, cell, 0);
}

// Belts: 15480 + k at every skill, 15736 + k from skill 2, 15992 + k at
// skill 3 (k = 0 to 5).
bool BuildBelt(Level* level, uint16_t marker, int32_t cell) {
    static constexpr uint16_t kBelts[6] = {2424, 2425, 2426, 2680, 2681, 2682};
    static constexpr struct {
        uint16_t first;
        int minSkill;
    } kRanges[] = {{15480, 0}, {15736, 2}, {15992, 3}};
    for (const auto& range : kRanges) {
        if (marker < range.first || marker > range.first + 5)
            continue;
        // A belt marker counts as handled even when the skill is too low and the cell stays as it
        // was. From skill 2, for example, 15738 clears layer 3 and puts 2426 on layer 6.
        if (Skill() >= range.minSkill) {
            level->SetPiece(3, cell, 0);
            level->SetPiece(6, cell, kBelts[marker - range.first]);
        }
        return true;
    }
    return false;
}

// Room changes: 16248 + k from skill 2, 16504 + k at skill 3 (k = 0 to 9).
bool ApplyRoomChange(Level* level, uint16_t marker, int32_t cell) {
    int k;
    if (marker >= 16248 && marker <= 16257) {
        k = marker - 16248;
        if (Skill() < 2)
            return true;
    } else if (marker >= 16504 && marker <= 16513) {
        k = marker - 16504;
        if (Skill() < 3)
            return true;
    } else {
        return false;
    }
    const uint16_t there = level->GetPiece(3, cell);
    switch (k) {
    case 0:
        level->SetPiece(3, cell, 0);
        break;
    case 1:
        level->SetPiece(3, cell, 286);
        break;
    case 2:
        level->SetPiece(3, cell, 288);
        break;
    case 3:
        level->SetPiece(3, cell, 33);
        break;
    case 4:
        level->SetPiece(3, cell, 34);
        break;
    case 5:
        if (there == 41 || there == 1069)
            level->SetPiece(3, cell, there == 41 ? 553 : 555);
        break;
    case 6:
        if (there == 41 || there == 1069)
            level->SetPiece(3, cell, there == 41 ? 552 : 554);
        break;
    case 8:
    case 9:
        // The two swing ropes.
        level->SetPiece(3, cell, 0);
        // The new marker takes the place of the room change, so a later build of this cell no
        // longer tests the skill. MainPass has already read the old marker and does not act on the
        // new one.
        level->SetPiece(kMarkerLayer, cell, uint16_t(k == 8 ? 2827 : 2828));
        break;
    default:
        break;
    }
    return true;
}

void BuildStairsMarker(Level* level, LevelExtra* extra, uint16_t marker, int32_t cell) {
    // Odd markers give d = 1 and even ones -1. The pairs then choose the form: 3072 and 3073
    // fixed, 3074 and 3075 fixed with high set, 3076 and 3077 the second style, 3078 and 3079 room
    // pieces.
    const int n = marker - 3072;
    const int8_t d = (n & 1) ? 1 : -1;
    const int8_t kind = n >= 6 ? kStairsRoomPieces : (n >= 4 ? kStairsSecondStyle : kStairsFixed);
    const uint8_t high = n == 2 || n == 3;
    BuildStairs(level, extra, cell, d, kind, high);
}

void ActOnMarker(Level* level, LevelExtra* extra, uint16_t marker, int32_t cell) {
    switch (marker) {
    case 18:
    case 19:
    case 274:
    case 275:
    case 530:
    case 531:
    case 786:
    case 787:
        BuildWall(level, marker, cell, 0);
        return;
    case 1042:
    case 1043:
        BuildWall(level, marker, cell, 1);
        return;
    case 1547:
        RemoveCrow(level, cell);
        return;
    case 2816:
    case 2817:
    case 2818:
    case 2819:
        BuildLadder(level, marker, cell);
        return;
    case 2886:
        BuildExitDoorFrame(level, cell);
        return;
    case 3339:
        BuildJumpPuzzle(level, cell);
        return;
    case 5575:
        LoadMazeStrip(extra);
        return;
    case 19124:
        SetupEndWater();
        extra->stripKind = 4;
        extra->stripLoaded = 0;
        return;
    default:
        break;
    }
    if (marker >= kFirstExitMarker && marker <= 2057) {
        GrowExit(level, marker, cell);
    } else if (marker >= 2058 && marker <= 2062) {
        // The highest marker wins: 2058 to 2062 stand for 1 to 5 choices, so a room with 2058 and
        // 2060 has 3.
        extra->doorChoices = int8_t(std::max<int>(extra->doorChoices, marker - 2057));
    } else if (IsStopperMarker(marker)) {
        // Stays 1 when the option is missing, so a stopper is left out only where the current
        // skill turns it off.
        uint8_t enabled = 1;
        CheckOptionTags(cell, "Stopper", "Enabled", &enabled);
        if (enabled)
            SetupStopper(cell);
    } else if (marker >= 3072 && marker <= 3079) {
        BuildStairsMarker(level, extra, marker, cell);
    } else if (!BuildBelt(level, marker, cell)) {
        ApplyRoomChange(level, marker, cell);
    }
}

// The orb door: its closed piece 168 opens once five pedestal orbs are
// placed at this skill.
void OpenOrbDoor(Level* level, int32_t cell) {
    // The door covers two columns and five rows, of which the lower three are emptied. Piece 168
    // is overwritten here, so a later build does not open the door a second time.
    SetPiece_Safe_(level, 3, cell, 0, 0, 1448, 0);
    SetPiece_Safe_(level, 3, cell, 1, 0, 1449, 0);
    SetPiece_Safe_(level, 3, cell, 0, 1, 1704, 0);
    SetPiece_Safe_(level, 3, cell, 1, 1, 1705, 0);
    for (int dv = 2; dv <= 4; ++dv) {
        SetPiece_Safe_(level, 3, cell, 0, dv, 0, 0);
        SetPiece_Safe_(level, 3, cell, 1, dv, 0, 0);
    }
}

// Runs for marked and unmarked cells alike and after ActOnMarker, so it sees layer 3 as the marker
// left it. The markers written above the cell are reached later in the same pass, where 2835 and
// 15 have no action.
void AfterMarker(Level* level, int32_t cell, bool grandStairway, bool orbDoorOpens, bool moonHour) {
    if (grandStairway && level->GetPiece(4, cell) == 19430) {
        SetPiece_Safe_(level, kMarkerLayer, cell, 0, -2, 2835, 0);
        SetPiece_Safe_(level, kMarkerLayer, cell, 0, -1, 15, 0);
    }
    const uint16_t p3 = level->GetPiece(3, cell);
    if (p3 == 168 && orbDoorOpens)
        OpenOrbDoor(level, cell);
    else if (p3 == 5852 && moonHour)
        SetMoonGatePieces(cell, 1, 1);
}

void MainPass(Level* level, LevelExtra* extra) {
    const bool grandStairway = IsLevel("Grand Stairway"_p);
    const bool orbDoorOpens = heroFILE.QuestOrbCount(-1) >= 5;
    const bool moonHour = gameTIME.hour == 0 && gameTIME.minute < 15;
    // The order matters to exits: the lowest marker cell of a column fixes an exit's sides and
    // bottom, and the cells above it then raise the top.
    for (int64_t cell = level->numPieces - 1; cell >= 0; --cell) {
        const uint16_t marker = level->GetPiece(kMarkerLayer, long(cell));
        if (marker)
            ActOnMarker(level, extra, marker, int32_t(cell));
        AfterMarker(level, int32_t(cell), grandStairway, orbDoorOpens, moonHour);
    }
}

// Moves each outer edge 16 pixels further out, so it must run once per build, after the exits are
// complete. An absent left exit then spans -1016 to -1000 but keeps no height, and so still counts
// as empty.
void WidenExits() {
    for (ExitRect* e : {&leftEXIT, &left2EXIT})
        e->left = short(e->left - kExitWidening);
    for (ExitRect* e : {&rightEXIT, &right2EXIT})
        e->right = short(e->right + kExitWidening);
    for (ExitRect* e : {&upEXIT, &up2EXIT})
        e->top = short(e->top - kExitWidening);
    for (ExitRect* e : {&downEXIT, &down2EXIT})
        e->bottom = short(e->bottom + kExitWidening);
}

// Going from last to first, cells filled below a marker have already been passed and are not
// extended again. It follows the main pass because FillEdgeStamps stops at walls, which that pass
// can build or change.
void FillLeafFall(Level* level) {
    for (int64_t cell = level->numPieces - 1; cell >= 0; --cell) {
        const uint16_t marker = level->GetPiece(kMarkerLayer, long(cell));
        if (marker == 1548 || marker == 1549)
            FillEdgeStamps(int32_t(cell), CellRectOf(level, cell), marker);
    }
}

} // namespace

void SetExitRect(Rect* exit, const Rect* cell, uint8_t settle) {
    Level* level = APPL.mainLevel;
    if (cell && level) {
        Rect r = *cell;
        // Taken from the cell before CheckOffsetStamp can shift r, so the layer 4 test below looks
        // at the marker's own cell.
        const int32_t centre =
            level->GetPieceNumber(short((r.left + r.right) / 2), short((r.top + r.bottom) / 2));
        CheckOffsetStamp(centre, -1, &r);
        const uint16_t p4 = PieceAt(level, 4, centre);
        if (p4 == 541 || p4 == 797)
            settle = 0;
        // If the first cell has its top at 416 and the next at 384, the exit's top moves to 384
        // while its other sides stay.
        if (EmptyExit(*exit))
            *exit = r;
        else if (r.top < exit->top)
            exit->top = r.top;
    }
    if (settle)
        AdjustRectToFloor_Water(exit, 0, kFloorMask);
}

void ApplyPiece_(Level* level, char layer, int64_t cell, int dv, uint16_t piece) {
    const int64_t target = cell + int64_t(dv) * level->sizeX;
    // Both cells are tested: one above the room, moved down by dv, could otherwise land inside it
    // and leave a stray piece.
    if (!CellInRoom(level, cell) || !CellInRoom(level, target))
        return;
    level->SetPiece(layer, long(target), FitDoorPiece(level->GetPiece(layer, long(target)), piece));
}

void FillEdgeStamps(int32_t cell, Rect rect, uint16_t marker) {
    Level* level = APPL.mainLevel;
    int64_t c = cell;
    while (CellInRoom(level, c)) {
        // A cell with another marker is kept and passed over, not treated as an end. The test for
        // the same marker comes after the step down, because the starting cell normally holds it
        // already.
        if (level->GetPiece(kMarkerLayer, long(c)) == 0)
            level->SetPiece(kMarkerLayer, long(c), marker);
        c += level->sizeX;
        rect.top = short(rect.top + 32);
        rect.bottom = short(rect.bottom + 32);
        if (!CellInRoom(level, c) || level->GetPiece(kMarkerLayer, long(c)) == marker)
            return;
        const short h = short((rect.left + rect.right) / 2);
        // Samples the middle of the next cell every 8 pixels before anything is written there, so
        // a cell where floor is met stays empty. WallPixel returns the largest value, so 1 or 2
        // count only where no wall layer holds more.
        for (int dy : {4, 12, 20, 28}) {
            const uint8_t mask = WallPixel(level, h, short(rect.top + dy));
            if (mask >= kFloorMask || mask == 1 || mask == 2)
                return;
        }
    }
}

void BuildLevelObjects(Level* level, LevelExtra* extra) {
    // The passes divide by sizeX and step down the room by it, so a zero width must not get
    // through.
    if (!level || level->sizeX <= 0)
        return;
    extra->doorChoices = 0;
    if (!IsLevel("Hedge Maze"_p))
        TREE.on = 0;
    DisposeStoppers();
    if (IsLevel("Laboratory"_p))
        BuildLaboratory(level);
    if (level->builtIn)
        heroFILE.customSlot = -1;
    // Decorate has to come first, since it looks for pieces that Texture replaces. The mountains
    // come before the main pass, so that a maze or water marker can override them.
    Decorate(level);
    Texture(level);
    LoadMountainsStrip(extra);
    // Empty exits let the first marker cell set the whole rectangle. The cast assigns the Rect
    // part alone and leaves secret to the next loop.
    for (ExitRect* e : kExits)
        static_cast<Rect&>(*e) = kNoExitRect;
    for (ExitRect* e : {&leftEXIT, &rightEXIT, &left2EXIT, &right2EXIT})
        e->secret = 0;
    MainPass(level, extra);
    WidenExits();
    ShowPedestalOrbs(level);
    ShowHomePedestals(level);
    FillLeafFall(level);
    // With 3 choices the draw gives 0 to 2; with none nothing is drawn, which also avoids a
    // remainder by zero.
    extra->doorChoice = extra->doorChoices ? int8_t(SubRandom() % uint32_t(extra->doorChoices)) : 0;
}
