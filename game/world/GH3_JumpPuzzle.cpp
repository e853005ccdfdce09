/*
 * Turns some of a room's lattice candidates into a random descending chain of platforms and later
 * takes back their highlight. BuildJumpPuzzle checks START and END, then repeats one decision per
 * platform: which way to face, whether to jump, and whether to step up or down. PuzzleWalk answers
 * its questions about neighbouring cells and does the writing, so the level itself records where
 * the path has been. The random draws follow mainSEED, which is saved before the first of them.
 */
#include "game/world/GH3_JumpPuzzle.h"

#include <algorithm>

#include "engine/app/QN_DebugHelpers.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Events.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/ObjectModel.h"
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
// Indexed by skill 0 to 3. Platforms one row down add 1 to the balance and those one row up take 1
// away, so a minimum nearer zero allows less climbing.
constexpr SkillRule kRules[4] = {{-3, 0}, {-2, 0}, {-2, 50}, {-1, 75}};

// A layout in progress over the room's cells. A cell dx columns and dy
// rows from another that would leave the room, sideways too, is -1: no
// candidate, no platform, and nothing is written there.
struct PuzzleWalk {
    Level* level;

    int64_t At(int64_t c, int dx, int dy) const {
        if (!CellInRoom(level, c))
            return -1;
        // The column is checked apart from the index because an index alone would wrap: in a room
        // 20 wide, two columns right of cell 19 is cell 21, which lies in the next row.
        const int64_t column = c % level->sizeX + dx;
        const int64_t cell = c + dx + int64_t(dy) * level->sizeX;
        return column >= 0 && column < level->sizeX && CellInRoom(level, cell) ? cell : -1;
    }
    bool Cand(int64_t c) const { return PieceAt(level, kLatticeLayer, c) == kCandidate; }
    bool Plat(int64_t c) const { return PieceAt(level, kLatticeLayer, c) == kPlatform; }
    bool StartAt(int64_t c) const { return PieceAt(level, kMarkerLayer, c) == kStart; }
    // Both halves, the right one when it lies in the row.
    void Write(char layer, int64_t c, uint16_t left, uint16_t right) const {
        if (!CellInRoom(level, c))
            return;
        level->SetPiece(layer, long(c), left);
        const int64_t next = At(c, 1, 0);
        if (next >= 0)
            level->SetPiece(layer, long(next), right);
    }
};

void Fail(ConstStringPtr message) {
    AlertDialog(message, ""_p, "OK"_p);
}

// The path could not go on at c: the spot is marked and the seed shown.
void FailAtEnd(const PuzzleWalk& w, int64_t c) {
    Beep();
    Fail("Jump Puzzle failed because end is invalid."_p);
    // Writes nothing when c is -1, that is, when the walk left the room.
    w.Write(4, c, kEnd, kEnd);
    AlertDialog("Random seed"_p, int32_t(jumpPuzzleSeed), "OK"_p);
}

} // namespace

void BuildJumpPuzzle(Level* level, int32_t start) {
    if (!CellInRoom(level, start))
        return;
    jumpPuzzleSeed = mainSEED;
    const PuzzleWalk w{level};
    const int64_t R = level->sizeX;
    // The END with the lowest cell index decides.
    bool haveEnd = false;
    int endTop = level->sizeY * 32;
    Rect endRect = {0, 0, 0, 0};
    int64_t rows = 0;
    // Runs from the last cell to the first, so the final assignment comes from the lowest index.
    // Each END passed is checked on the way, and one a full row or more above START stops the
    // build.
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
    // Puzzles less than four rows deep get 10 points more: skill 3 rises from 75 to 85 percent,
    // and skill 0 from none to 10.
    const int chance = kRules[skill].chance + (rows < 4 ? 10 : 0);
    int balance = 0;
    int count = 0;
    int d;
    // The right side is tried first, so it wins when both sides have a candidate.
    if (w.Cand(w.At(start, 2, -1)) || w.Cand(w.At(start, 2, 1)))
        d = 1;
    else if (w.Cand(w.At(start, -2, -1)) || w.Cand(w.At(start, -2, 1)))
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
        // Both a finished and a failed walk end here, one pass after done is set, so START becomes
        // a platform either way if it is still a candidate.
        if (done) {
            if (w.Cand(start))
                w.Write(kLatticeLayer, start, kPlatform, kPlatform + 1);
            return;
        }
        int vert = 0;
        bool moved = false;
        // Nothing can be reached ahead, so the walk turns round. If a step down is open on the new
        // side, it is fixed now, which also rules out a long jump this time.
        if (!w.Cand(w.At(c, 2 * d, -1)) && !w.Cand(w.At(c, 2 * d, 1)) &&
            !w.Cand(w.At(c, 4 * d, 0))) {
            d = -d;
            balance = -1;
            if (w.Cand(w.At(c, 2 * d, 1)))
                vert = 1;
        }
        const Rect here = CellRectOf(level, c);
        // From about END's height on, the walk heads for END's side whatever direction it had.
        if (here.bottom + 4 >= endTop) {
            if (endRect.left < here.left)
                d = -1;
            else if (endRect.left > here.left)
                d = 1;
        }
        // Read only now, because the turn and the steering above may have changed d.
        const bool up = w.Cand(w.At(c, 2 * d, -1));
        const bool down = w.Cand(w.At(c, 2 * d, 1));
        const bool clearAbove = !w.Plat(w.At(c, 0, -2));
        if (vert == 0 && w.Cand(w.At(c, 4 * d, 0))) {
            // Each test below may overrule those before it. The draw is dropped if the landing
            // spot leads nowhere, but the last test forces a jump when neither a step up nor a
            // step down is open.
            bool jump = int(SubRandom() % 100) < chance;
            if (!(w.Cand(w.At(c, 4 * d, -1)) || w.Cand(w.At(c, 4 * d, 1)) ||
                  w.Cand(w.At(c, 8 * d, 0))))
                jump = false;
            if (w.Plat(w.At(c, 6 * d, -1)))
                jump = false;
            if (!down && w.Plat(w.At(c, 2 * d, -1)))
                jump = true;
            if (w.StartAt(w.At(c, 6 * d, -1)))
                jump = false;
            if ((!clearAbove || !up) && !down)
                jump = true;
            if (jump) {
                c = w.At(c, 4 * d, 0);
                moved = true;
            }
        }
        if (!moved) {
            // With neither step open vert ends at 1; the walk then lands on a cell that is no
            // candidate and takes the failure branch below.
            if (!down)
                vert = -1;
            if (!clearAbove || !up)
                vert = 1;
            if (vert == 0) {
                // 0 tries a step up, 1 goes down. A net descent of 3 forces a try upwards, unless
                // START is near enough to be crowded.
                int r = int(SubRandom() % 2);
                if (balance > 2)
                    r = 0;
                if (w.StartAt(w.At(c, 4 * d, -2)))
                    r = 1;
                // At skill 3, with more than two platforms placed, a balance of -1 still allows a
                // chosen step up to -2, and there it stops. If any condition fails, the walk goes
                // down instead.
                if (r == 0 && (balance >= 0 || (balance >= minBalance && count > 2)) &&
                    w.Cand(w.At(c, 2 * d, -1)) && !w.Plat(w.At(c, 4 * d, -2)) &&
                    !w.Plat(w.At(c, 0, -2)) &&
                    (w.Cand(w.At(c, 4 * d, 0)) || w.Cand(w.At(c, 6 * d, 1))))
                    vert = -1;
                if ((r == 1 || vert == 0) && down)
                    vert = 1;
            }
            if (vert != 0)
                c = w.At(c, 2 * d, vert);
        }
        if (w.Cand(c)) {
            w.Write(kLatticeLayer, c, kPlatform, kPlatform + 1);
            // A long jump leaves vert at 0, so it counts as a platform but does not shift the
            // balance.
            balance += vert;
            ++count;
        } else {
            FailAtEnd(w, c);
            done = true;
        }
        if (c < 0)
            continue; // the walk left the room: done
        const Rect now = CellRectOf(level, c);
        if (now.bottom + 4 >= endTop) {
            const int centre = now.left + 16;
            // At END's height the path is complete once a wall is near. A platform spans two
            // cells, so for a left half at 320 the probes lie at 304 and 400, just beyond either
            // end.
            if (Blocked(level, centre - 32, now.bottom + 4) ||
                Blocked(level, centre + 64, now.bottom + 4))
                done = true;
        }
    }
}

uint8_t HideJumpPuzzle(SpriteGH* sprite) {
    Level* level = APPL.mainLevel;
    // Acts only while a reveal is running and for a sprite in mode 1. The state becomes -1
    // afterwards, so a repeated call returns 0.
    if (jumpPuzzleREVEAL != 1 || !sprite || sprite->mode != 1 || !level)
        return 0;
    for (long cell = 0; cell < level->numPieces; ++cell) {
        const uint16_t piece = level->GetPiece(kLatticeLayer, cell);
        // The offset keeps the halves apart: 2856 returns to 2600 and 2857 to 2601.
        if (piece == kHighlight || piece == kHighlight + 1)
            SetUpdatePiece(kLatticeLayer, cell, uint16_t(piece - kHighlight + kPlatform));
    }
    jumpPuzzleREVEAL = -1;
    return 1;
}
