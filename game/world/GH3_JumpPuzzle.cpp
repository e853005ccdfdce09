#include "game/world/GH3_JumpPuzzle.h"

#include <algorithm>

#include "engine/app/QN_DebugHelpers.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Events.h"
#include "game/shell/GH3_HeroFile.h"
#include "game/shell/ObjectModel.h"
#include "game/world/GH3_BuildCells.h"

uint32_t jumpPuzzleSeed = 0;
int8_t jumpPuzzleREVEAL = 0;

namespace {

constexpr char kLatticeLayer = 3;
constexpr uint16_t kCandidate = 2344;
constexpr uint16_t kPlatform = 2600;
constexpr uint16_t kHighlight = 2856;
constexpr uint16_t kStart = 3339;
constexpr uint16_t kEnd = 3340;

struct SkillRule {
    int minBalance; // the lowest balance that still allows a step up
    int chance;     // percent chance of a long jump
};
constexpr SkillRule kRules[4] = {{-3, 0}, {-2, 0}, {-2, 50}, {-1, 75}};

// A layout in progress: cells are flat indexes, as the designer lays the
// lattice out; anything beyond the room is no candidate.
struct PuzzleWalk {
    Level* level;
    int64_t R;

    bool Cand(int64_t c) const { return PieceAt(level, kLatticeLayer, c) == kCandidate; }
    bool Plat(int64_t c) const { return PieceAt(level, kLatticeLayer, c) == kPlatform; }
    bool StartAt(int64_t c) const { return PieceAt(level, kMarkerLayer, c) == kStart; }
    void MakePlatform(int64_t c) const {
        level->SetPiece(kLatticeLayer, long(c), kPlatform);
        if (CellInRoom(level, c + 1))
            level->SetPiece(kLatticeLayer, long(c + 1), kPlatform + 1);
    }
};

void Fail(ConstStringPtr message) {
    AlertDialog(message, ""_p, "OK"_p);
}

// The path could not go on at c: the spot is marked and the seed shown.
void FailAtEnd(Level* level, int64_t c) {
    Beep();
    Fail("Jump Puzzle failed because end is invalid."_p);
    for (int64_t cell : {c, c + 1})
        if (CellInRoom(level, cell))
            level->SetPiece(4, long(cell), kEnd);
    AlertDialog("Random seed"_p, int32_t(jumpPuzzleSeed), "OK"_p);
}

} // namespace

void BuildJumpPuzzle(Level* level, int32_t start) {
    if (!CellInRoom(level, start))
        return;
    jumpPuzzleSeed = mainSEED;
    const PuzzleWalk w{level, level->sizeX};
    const int64_t R = w.R;
    // The END with the lowest cell index decides.
    bool haveEnd = false;
    int endTop = level->sizeY * 32;
    Rect endRect = {0, 0, 0, 0};
    int64_t rows = 0;
    for (int64_t cell = level->numPieces - 1; cell >= 0; --cell) {
        if (level->GetPiece(kMarkerLayer, long(cell)) != kEnd)
            continue;
        haveEnd = true;
        endRect = CellRectOf(level, cell);
        endTop = endRect.top;
        rows = (cell - start) / R;
        if (rows < 0) {
            Fail("Jump Puzzle failed because START must be above END."_p);
            return;
        }
    }
    const int skill = std::clamp<int>(heroFILE.SkillLevel(), 0, 3);
    const int minBalance = kRules[skill].minBalance;
    const int chance = kRules[skill].chance + (rows < 4 ? 10 : 0);
    int balance = 0;
    int count = 0;
    int d;
    if (w.Cand(start - R + 2) || w.Cand(start + R + 2))
        d = 1;
    else if (w.Cand(start - R - 2) || w.Cand(start + R - 2))
        d = -1;
    else {
        Fail("Jump Puzzle failed because start is invalid."_p);
        return;
    }
    if (!haveEnd) {
        // Without END the walk has no level to reach and no side to steer to.
        Fail("Jump Puzzle failed because end is invalid."_p);
        return;
    }
    int64_t c = start;
    bool done = false;
    for (;;) {
        if (done) {
            if (w.Cand(start))
                w.MakePlatform(start);
            return;
        }
        int vert = 0;
        bool moved = false;
        if (!w.Cand(c + 2 * d - R) && !w.Cand(c + 2 * d + R) && !w.Cand(c + 4 * d)) {
            d = -d;
            balance = -1;
            if (w.Cand(c + 2 * d + R))
                vert = 1;
        }
        const Rect here = CellRectOf(level, c);
        if (here.bottom + 4 >= endTop) {
            if (endRect.left < here.left)
                d = -1;
            else if (endRect.left > here.left)
                d = 1;
        }
        const bool up = w.Cand(c + 2 * d - R);
        const bool down = w.Cand(c + 2 * d + R);
        const bool clearAbove = !w.Plat(c - 2 * R);
        if (vert == 0 && w.Cand(c + 4 * d)) {
            bool jump = int(SubRandom() % 100) < chance;
            if (!(w.Cand(c + 4 * d - R) || w.Cand(c + 4 * d + R) || w.Cand(c + 8 * d)))
                jump = false;
            if (w.Plat(c + 6 * d - R))
                jump = false;
            if (!down && w.Plat(c + 2 * d - R))
                jump = true;
            if (w.StartAt(c + 6 * d - R))
                jump = false;
            if ((!clearAbove || !up) && !down)
                jump = true;
            if (jump) {
                c += 4 * d;
                moved = true;
            }
        }
        if (!moved) {
            if (!down)
                vert = -1;
            if (!clearAbove || !up)
                vert = 1;
            if (vert == 0) {
                int r = int(SubRandom() % 2);
                if (balance > 2)
                    r = 0;
                if (w.StartAt(c + 4 * d - 2 * R))
                    r = 1;
                if (r == 0 && (balance >= 0 || (balance >= minBalance && count > 2)) &&
                    w.Cand(c + 2 * d - R) && !w.Plat(c + 4 * d - 2 * R) && !w.Plat(c - 2 * R) &&
                    (w.Cand(c + 4 * d) || w.Cand(c + 6 * d + R)))
                    vert = -1;
                if ((r == 1 || vert == 0) && down)
                    vert = 1;
            }
            if (vert != 0)
                c += 2 * d + vert * R;
        }
        if (w.Cand(c)) {
            w.MakePlatform(c);
            balance += vert;
            ++count;
        } else {
            FailAtEnd(level, c);
            done = true;
        }
        const Rect now = CellRectOf(level, std::clamp<int64_t>(c, 0, level->numPieces - 1));
        if (now.bottom + 4 >= endTop) {
            const int centre = now.left + 16;
            if (Blocked(level, centre - 32, now.bottom + 4) ||
                Blocked(level, centre + 64, now.bottom + 4))
                done = true;
        }
    }
}

uint8_t HideJumpPuzzle(SpriteGH* sprite) {
    Level* level = APPL.mainLevel;
    if (jumpPuzzleREVEAL != 1 || !sprite || sprite->action != 1 || !level)
        return 0;
    for (long cell = 0; cell < level->numPieces; ++cell) {
        const uint16_t piece = level->GetPiece(kLatticeLayer, cell);
        if (piece == kHighlight || piece == kHighlight + 1)
            SetUpdatePiece(kLatticeLayer, cell, uint16_t(piece - kHighlight + kPlatform));
    }
    jumpPuzzleREVEAL = -1;
    return 1;
}
