// The pests' tests run inside a tick of "Zoo Critters" (40 x 15 cells of 32
// pixels: floor from y 416, a stone ceiling in row 3 over columns 9 to 15,
// y 96 to 127 and x 288 to 511), or of "Zoo Effects" for water, with every
// sprite cleared first, so each test sets up exactly the pests it looks at.
#pragma once

#include "engine/levels/QN_Level.h"
#include "game/model/ObjectModel.h"
#include "game/pests/GH3_Pests.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "tests/game/combat/CombatFixture.h"

[[maybe_unused]] static bool operator==(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

class PestsTest : public CombatTest {
protected:
    static constexpr short kFloor = 416;
    static constexpr uint16_t kRopePiece = 20487; // layer 4, mask 41 in columns 12 to 19

    void InCritters(std::function<void()> check, int skill = 1) {
        InRoom("Zoo Critters", skill, [&] {
            ClearSprites(0);
            QuietAllChans();
            check();
            ClearSprites(0);
            QuietAllChans();
        });
    }

    static Level& Room() { return placement::Room(); }
    static long Cell(int column, int row) { return long(row) * Room().sizeX + column; }

    // A pest of the kind, reset, in the frame set, its rectangle and
    // collision rectangle r, on and alive; pestNum on it.
    static SpriteGH& Pest(int slot, uint8_t kind, int16_t set, Rect r) {
        SpriteGH& s = Placed(_PEST[slot], set, r);
        s.kind = kind;
        pestNum = int8_t(slot);
        return s;
    }

    // Runs the mover of the current pest's kind n times.
    static void Ticks(int n, void (*mover)()) {
        for (int i = 0; i < n; ++i)
            mover();
    }
};
