// Spike traps and boulder generators, with the skill timings that a cell's
// "Timing" tags may replace.
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_OptionTags.h"

using namespace placement;

namespace {

constexpr int16_t kSpikesFrame = 248;
constexpr int16_t kBoulderKind = 79;
constexpr uint8_t kFloor = 140;

struct SecondsRange {
    // Both ends are in seconds; GameSecs turns them into ticks at the point of use.
    float lo;
    float hi;
};
// How long the spikes stay in, and the boulders' delays, by skill.
constexpr SecondsRange kSpikesIn[4] = {{5.0f, 7.0f}, {4.0f, 6.0f}, {4.0f, 5.0f}, {3.0f, 4.0f}};
constexpr SecondsRange kBoulderDelays[4] = {{2.0f, 4.0f}, {1.0f, 3.0f}, {1.0f, 2.5f}, {0.5f, 2.0f}};

// A skill outside 0 to 3 falls back to row 0, which keeps the reads of the two tables in bounds.
int SkillIndex() {
    const int8_t skill = Skill();
    return skill >= 0 && skill <= 3 ? skill : 0;
}

} // namespace

void PlaceSpikes(Rect rect, int32_t cell) {
    SpriteGH* trap = TakeSlot(_TRAP, trapNum);
    if (!trap)
        return;
    trap->Reset();
    StartFrameSet(*trap, kSpikesFrame);
    trap->rect = Stamped(cell, StandOnBottom(rect, FrameWidth(*trap), FrameHeight(*trap)));
    trap->Activate();
    // Each trap draws its own first wait, between 1 and 3 seconds, so traps placed together need
    // not move in step.
    trap->animCount = int16_t(RandomRange(GameSecs(1.0f), GameSecs(3.0f)));
    trap->timer = GameSecs(0.5f);
    const SecondsRange in = kSpikesIn[SkillIndex()];
    trap->timer2 = int16_t(RandomRange(GameSecs(in.lo), GameSecs(in.hi)));
    // The defaults must be set before this call, which gets pointers to the three fields so that
    // tags can overwrite them.
    CheckTiming3Tags(cell, &trap->animCount, &trap->timer, &trap->timer2, nullptr);
    trap->cell = cell;
    trap->animDir = 1;
    AdjustSpriteToFloor(trap, 0, kFloor, 0);
}

void PlaceBoulderGenerator(int32_t cell, Rect rect) {
    Generator* gen = TakeGenerator();
    if (!gen)
        return;
    gen->Reset();
    rect = Stamped(cell, rect);
    const Rect room = Room().levelRect;
    // A cell touching a side of the room is pushed one cell outwards, so the boulders start
    // outside it. With room.left 0, a cell from 0 to 32 becomes -32 to 0 and h is -16.
    if (rect.left == room.left)
        rect = Offset(rect, -32, 0);
    if (rect.right == room.right)
        rect = Offset(rect, 32, 0);
    gen->active = 1;
    gen->h = CentreH(rect);
    gen->v = CentreV(rect);
    gen->kind = kBoulderKind;
    // The direction points towards the middle of the room. It is kept in an unsigned byte, so -1
    // is stored as 255.
    gen->option = uint8_t(gen->h < CentreH(room) ? 1 : -1);
    const SecondsRange delays = kBoulderDelays[SkillIndex()];
    gen->delayA = GameSecs(delays.lo);
    gen->delayB = GameSecs(delays.hi);
    CheckTiming2Tags(cell, &gen->delayA, &gen->delayB);
    gen->timer = 0;
}
