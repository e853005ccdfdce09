/*
 * Breaks walls and opens the covered places that go with them. BlastWall swaps the pieces of a
 * wall for others or for nothing, throws debris and smoke, then looks for the cell where the cover
 * starts; BombPassages deals with whatever lies under an explosion's centre, graves and boards
 * included. Both use RevealSecret, which clears one connected patch of the cover layer and answers
 * whether there was any, and they hang sound or saving on that answer. Cells are numbered row by
 * row, pieceROW to a row.
 */
#include "game/objects/GH3_BreakWalls.h"

#include <algorithm>
#include <vector>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Graves.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Sparks.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_Stamps.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr char kWallLayer = 4;
constexpr char kCoverLayer = 5;
constexpr char kGraveLayer = 3;
constexpr uint8_t kNote = 60;
constexpr int8_t kWallLesson = 21;
constexpr uint16_t kNone = 0xFFFF;

// A piece of the layer, 0xFFFF for a cell outside the room (no piece
// matches it).
uint16_t PieceOrNone(char layer, int64_t cell) {
    Level& room = placement::Room();
    if (cell < 0 || cell >= room.NumPieces())
        return kNone;
    return room.GetPiece(layer, long(cell));
}

bool IsWallMarker(uint16_t piece) {
    return piece == 274 || piece == 530 || piece == 786 || piece == 275 || piece == 531 ||
           piece == 787;
}

void Grow(Rect& bounds, const Rect& r) {
    bounds.left = std::min(bounds.left, r.left);
    bounds.right = std::max(bounds.right, r.right);
    bounds.top = std::min(bounds.top, r.top);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
}

// The cells still to clear. Each is cleared as it is pushed, so none is
// pushed twice and the stack never holds more than the room's cells; it
// grows only for a room larger than any before.
std::vector<int32_t>& RevealStack() {
    // The storage is kept from call to call, so RevealSecret must not be entered again while it
    // runs.
    static std::vector<int32_t> stack;
    return stack;
}

void Clear(int32_t cell, Rect* bounds, std::vector<int32_t>& stack) {
    SetUpdatePiece(kCoverLayer, long(cell), 0);
    if (bounds)
        Grow(*bounds, placement::Room().GetPieceRect(cell));
    stack.push_back(cell);
}

void Set(int32_t cell, short dh, short dv, uint16_t piece) {
    SetPiece_Safe(kWallLayer, cell, dh, dv, piece, 1);
}

} // namespace

uint8_t RevealSecret(short column, short row, Rect* bounds) {
    Level& room = placement::Room();
    const int32_t width = pieceROW;
    if (width <= 0 || column < 0 || row < 0 || column >= width)
        return 0;
    const int32_t height = int32_t(room.NumPieces() / width);
    const int32_t start = row * width + column;
    // An empty or missing cover at the start answers 0, so a place already opened is not announced
    // or saved a second time.
    if (PieceOrNone(kCoverLayer, start) == 0 || PieceOrNone(kCoverLayer, start) == kNone)
        return 0;
    std::vector<int32_t>& stack = RevealStack();
    if (stack.capacity() < size_t(room.NumPieces()))
        stack.reserve(size_t(room.NumPieces()));
    stack.clear();
    Clear(start, bounds, stack);
    while (!stack.empty()) {
        const int32_t cell = stack.back();
        stack.pop_back();
        const int32_t c = cell % width;
        const int32_t r = cell / width;
        // With a width of 20, cell 45 (column 5, row 2) leads to 44, 46, 25 and 65. The column
        // tests keep the spread from wrapping: cell 39 ends its row, so 40 is not its neighbour.
        const int32_t next[4] = {c > 0 ? cell - 1 : -1, c < width - 1 ? cell + 1 : -1,
                                 r > 0 ? cell - width : -1, r < height - 1 ? cell + width : -1};
        for (int32_t n : next) {
            const uint16_t piece = n >= 0 ? PieceOrNone(kCoverLayer, n) : kNone;
            if (piece != 0 && piece != kNone)
                Clear(n, bounds, stack);
        }
    }
    return 1;
}

void SmokeAndSparks(Rect* r, int8_t count, uint8_t dark) {
    const short w = short(r->right - r->left);
    const short h = short(r->bottom - r->top);
    for (int8_t n = 0; n < count; ++n) {
        SpriteGH* cloud = effects::StartEffect(_SPEC, specNum, smokecloudFRAME);
        if (!cloud)
            continue;
        // A rect without width or height puts the cloud on its left or top edge instead of
        // dividing by zero.
        const short a = w > 0 ? short(SubRandom() % uint32_t(w)) : short(0);
        const short b = h > 0 ? short(SubRandom() % uint32_t(h)) : short(0);
        placement::CentreOn(*cloud, short(r->left + a), short(r->top + b));
        cloud->Activate();
        cloud->hSpeed = int32_t(SubRandom() & 1);
        cloud->vSpeed = -1;
        // The random bit and the sign together give a drift of -1, 0 or 1.
        if ((SubRandom() & 1) == 0)
            cloud->hSpeed = -cloud->hSpeed;
        cloud->tint.a = 20;
        if (dark)
            cloud->tint.SetBright(16);
        cloud->animDir = 1;
        cloud->animCount = cloud->count1;
    }
    DoSparks(50, 1, 20, *TempRGBA(31, 24, 12, 32), CentreH(*r), CentreV(*r), 1, -1, -1, 1);
}

void BlastWall(int32_t cell) {
    Level& room = placement::Room();
    const uint16_t piece = PieceOrNone(kWallLayer, cell);
    Rect rect = room.GetPieceRect(cell);
    Rect debris = rect;
    bool single = false;
    bool saved = false;
    int8_t pieces = 16;
    int8_t clouds = 4;
    // Read before any piece is replaced, because the cases below write to this cell; it decides
    // whether the wall is one cell high.
    const uint16_t above = cell >= pieceROW ? PieceOrNone(kWallLayer, cell - pieceROW) : kNone;
    switch (piece) {
    case 1408:
        single = above != 1152;
        if (!single)
            Set(cell, 0, -1, 1413);
        Set(cell, 0, 0, 1669);
        break;
    case 1409:
        single = above != 1153;
        // Pieces 1409 and 2177 also clear the cells beside them in the next column, which 1408 and
        // 2176 leave alone.
        Set(cell, 1, -1, 0);
        Set(cell, 1, 0, 0);
        if (!single)
            Set(cell, 0, -1, 1414);
        Set(cell, 0, 0, 1670);
        break;
    case 2176:
        Set(cell, 0, -2, 1415);
        Set(cell, 0, -1, 1669);
        Set(cell, 0, 0, 1671);
        break;
    case 2177:
        Set(cell, 1, -2, 0);
        Set(cell, 1, -1, 0);
        Set(cell, 1, 0, 0);
        Set(cell, 0, -2, 1416);
        Set(cell, 0, -1, 1670);
        Set(cell, 0, 0, 1672);
        break;
    case 896:
    case 897:
        single = above != piece;
        Set(cell, 0, -1, 0);
        Set(cell, 0, 0, 0);
        // This kind is recorded by its own cell and needs no marker: the reveal below starts right
        // here.
        saved = true;
        heroFILE.SaveWall(levelNAME, int16_t(cell));
        break;
    case 8237:
        Set(cell, 0, 0, 0);
        PlaySound(&secretSND, NextChan(), kNote);
        PlayLevelSound_GH3(&boardsSND, NextChan(), &rect, 255, kNote, -1, -1);
        DoShatter(&rect, woodFRAME, 8, 0, 0, 1);
        return;
    default:
        return;
    }
    if (piece == 1408 || piece == 2176 || piece == 896)
        debris.right = short(debris.right - 16);
    else
        debris.left = short(debris.left + 16);
    if (single) {
        pieces = 8;
        clouds = 2;
    } else {
        debris.top = short(debris.top - 32);
    }
    // For a wall three cells high: with 32-pixel cells and the cell's top at 200, the debris from
    // 168 to 232 moves to 152 to 216, whose middle, 184, is that of the whole wall from 136 to
    // 232.
    if (piece == 2176 || piece == 2177)
        debris = placement::Offset(debris, 0, -16);
    int32_t revealAt = cell;
    if (!saved) {
        // The bomb wall's marker stands above it in its column; a wall
        // without one reveals, records and marks nothing.
        revealAt = -1;
        // Climbs one row at a time from the wall's own cell and takes the nearest marker: with
        // pieceROW 20, cell 65 tries 65, 45, 25 and 5.
        for (int32_t c = cell; c >= 0; c -= std::max<int32_t>(pieceROW, 1)) {
            if (IsWallMarker(PieceOrNone(placement::kMarkerLayer, c))) {
                revealAt = c;
                if (uint32_t(c) < levelEXTRA.bombWall.Size())
                    levelEXTRA.bombWall[uint32_t(c)] = 1;
                break;
            }
            if (pieceROW <= 0)
                break;
        }
    }
    PlayLevelSound_GH3(&crumbleSND, NextChan(), &debris, 255, kNote, -1, -1);
    DoShatter(&debris, brickFRAME, pieces, 0, 0, 1);
    SmokeAndSparks(&debris, clouds, 0);
    if (saved)
        PlaySound(&secretSND, NextChan(), kNote);
    // The test of pieceROW comes first to keep it from being a zero divisor, and the secret is
    // saved only when cover was really cleared.
    if (revealAt >= 0 && pieceROW > 0 &&
        RevealSecret(short(revealAt % pieceROW), short(revealAt / pieceROW), nullptr))
        heroFILE.SaveSecret(levelNAME, int16_t(revealAt));
    if (helpSYST.active && helpSYST.stage == kWallLesson) {
        PlayLevelSound(&orbSND[1], NextChan(), &trainMARK.rect, 255, 72, -1, -1);
        trainMARK.tint.a = uint16_t(int16_t(trainMARK.tint.a) - 1);
        helpSYST.NextStage(GameSecs(1.0f));
        helpSYST.allowAim = 0;
        helpSYST.allowWeapon = 0;
    }
}

void BombPassages(SpriteGH* s) {
    Level& room = placement::Room();
    const uint16_t cell = uint16_t(room.GetPieceNumber(CentreH(s->rect), CentreV(s->rect)));
    // Starts as the centre's cell and is widened by RevealSecret to all it clears, so debris and
    // smoke spread over the whole opened place.
    Rect rect = room.GetPieceRect(cell);
    if (pieceROW > 0 && RevealSecret(short(cell % pieceROW), short(cell / pieceROW), &rect)) {
        PlaySound(&secretSND, NextChan(), kNote);
        rect.top = short(rect.top + 24);
        DoShatter(&rect, brickFRAME, 16, 0, 1, 1);
        SmokeAndSparks(&rect, 4, 0);
    }
    // Piece 4832 stands one row above 5088 and the break functions are given the lower cell, so
    // the upper piece passes cell + pieceROW. The layer is read anew for each test, since an
    // earlier break may have changed it.
    if (PieceOrNone(kGraveLayer, cell) == 4832)
        BreakTombstone(cell + pieceROW, 0);
    if (PieceOrNone(kGraveLayer, cell) == 5088)
        BreakTombstone(cell, 0);
    if (PieceOrNone(kGraveLayer, cell) == 4833)
        BreakCross(cell + pieceROW);
    if (PieceOrNone(kGraveLayer, cell) == 5089)
        BreakCross(cell);
    if (PieceOrNone(kGraveLayer, cell) == 1867)
        BreakBoards(cell, 1867);
    if (PieceOrNone(kGraveLayer, cell) == 1868)
        BreakBoards(cell, 1868);
}
