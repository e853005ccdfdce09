// The view activation soaked: every activation zoo room at each skill,
// 5 000 scans of a view sweeping the room, far sprites switched off as
// their movers would. The sanitizers watch the memory; the checks watch
// the tables' cursors and the recorded marker cells.
#include <functional>

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_Activation.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/PlayLength.h"

namespace {

// Lets one loop visit sprite tables of different element classes: a function gives the address of
// a slot, and a pointer to the cursor keeps its value current when read after a sweep.
struct Table {
    SpriteGH* (*slot)(int);
    int size;
    const int8_t* cursor;
};

// Slot i of a table of any sprite class.
template <auto& table> SpriteGH* SlotOf(int i) {
    // The index is applied to the array's own type and the resulting address converts to SpriteGH*
    // afterwards, so the step between slots is right for whatever class the table holds.
    return &table[i];
}

const Table kTables[] = {
    {SlotOf<_PEST>, kPests, &pestNum},      {SlotOf<_MUTANT>, kMutants, &mutantNum},
    {SlotOf<_GUARD>, kGuards, &guardNum},   {SlotOf<_CROW>, kCrows, &crowNum},
    {SlotOf<_EYE>, kEyes, &eyeNum},         {SlotOf<_BROOM>, kBrooms, &broomNum},
    {SlotOf<_ENEMY>, kEnemies, &enemyNum},  {SlotOf<_STALAC>, kStalactites, &stalacNum},
    {SlotOf<_BOSS>, kBosses, &bossNum},     {SlotOf<_ITEM>, kItems, &itemNum},
    {SlotOf<_HENCH>, kHenchmen, &henchNum}, {SlotOf<_TORCH>, kTorches, &torchNum},
    {SlotOf<_SPEC>, kSpecials, &specNum},   {SlotOf<_LIFT>, kLifts, &liftNum},
};

void Sweep(int scans) {
    Level& room = *APPL.mainLevel;
    // The largest h that keeps the view's right edge in the room: a room 1280 wide with a view of
    // 512 gives 768.
    const short widest = short(room.levelRect.right - (room.viewRect.right - room.viewRect.left));
    const short tallest = short(room.levelRect.bottom - (room.viewRect.bottom - room.viewRect.top));
    short h = 0, v = 0, dh = 3, dv = 1;
    for (int i = 0; i < scans; ++i) {
        room.SetXY(h, v);
        // Argument 0 is an ordinary scan, which leaves markers inside the view alone, so the view
        // has to keep moving for them to be made.
        ActivateViewSprites(0);
        // Switching off far sprites after the scan frees their slots, so later scans still have
        // room to make others.
        for (const Table& t : kTables)
            for (int s = 0; s < t.size; ++s)
                if (t.slot(s)->on)
                    CheckSpriteBounds(t.slot(s));
        // Tested before the step is taken: with widest 100, h climbs to 99, sees 102, turns round
        // and goes to 96. This needs a span of at least 3.
        if (h + dh < 0 || h + dh > widest)
            dh = short(-dh);
        if (v + dv < 0 || v + dv > tallest)
            dv = short(-dv);
        h = short(h + dh);
        v = short(v + dv);
    }
}

void ExpectSound() {
    const long cells = APPL.mainLevel->NumPieces();
    for (const Table& t : kTables) {
        EXPECT_GE(*t.cursor, -1);
        EXPECT_LT(*t.cursor, t.size);
        for (int s = 0; s < t.size; ++s) {
            if (!t.slot(s)->on)
                continue; // an off slot keeps what an earlier room left
            const int32_t cell = t.slot(s)->markerCell;
            EXPECT_TRUE(cell == -1 || (cell >= 0 && cell < cells)) << cell;
        }
    }
    EXPECT_GE(weapNum, -1);
    EXPECT_LT(weapNum, kWeapons);
    // Stricter than the tables above: a weapon that is on must name a real cell, and -1 fails.
    for (const Weapon& w : _WEAP)
        if (w.on) {
            EXPECT_TRUE(w.markerCell >= 0 && w.markerCell < cells) << w.markerCell;
        }
    for (const Generator& g : _GENER) {
        if (g.active) {
            EXPECT_TRUE(g.markerCell == -1 || (g.markerCell >= 0 && g.markerCell < cells));
        }
    }
}

} // namespace

class ViewActivationSoak : public PlayTest {};

TEST_F(ViewActivationSoak, EveryZooRoomAtEverySkillStaysWithinItsTables) {
    for (const char* room : {"Zoo Pests", "Zoo Enemies", "Zoo Small", "Zoo Warps", "Zoo Roots",
                             "Zoo Sparks", "Zoo Tags", "Zoo Props"})
        for (int skill = 0; skill <= 3; ++skill) {
            heroFILE.skill = int8_t(skill);
            bool ran = false;
            Play(room, 1, {}, [&] {
                // The callback may be called again in the same game; the flag, kept outside it,
                // allows one sweep per game.
                if (ran)
                    return;
                ran = true;
                Sweep(ByPlayLength(800, 5000));
                ExpectSound();
            });
            // Without this, a game that never reached the callback would pass with nothing
            // checked.
            EXPECT_TRUE(ran) << room << " " << skill;
        }
}
