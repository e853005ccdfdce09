/*
 * Turns a marker cell into a Stopper with up to two 16-pixel stop zones and keeps it in stopLIST.
 * SetupStopper starts both zones from the cell's rectangle after its offset stamps, shifts them by
 * the marker's table entry and then trims each to half its width. DisposeStoppers empties the list
 * again and frees the objects.
 */
#include "game/world/GH3_Stoppers.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_BuildCells.h"
#include "game/world/GH3_Stamps.h"

namespace {

constexpr short kStripWidth = 16;

// How far each marker moves its left and its right zone (positive: right).
struct StopperShift {
    uint16_t marker;
    short left;
    short right;
};
constexpr StopperShift kShifts[] = {
    {2824, -4, 28},  {2825, -28, 4},  {3080, -8, 24},  {3081, -24, 8},
    {3336, -12, 20}, {3337, -20, 12}, {2313, -16, 16},
};

bool IsEmpty(const Rect& r) {
    return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0;
}

void ShiftH(Rect* r, short dh) {
    r->left = short(r->left + dh);
    r->right = short(r->right + dh);
}

} // namespace

void Stopper::Reset() {
    leftStop = Rect{0, 0, 0, 0};
    rightStop = Rect{0, 0, 0, 0};
    flags[0] = flags[1] = 0;
}

void SetupStopper(int32_t cell) {
    Level* level = APPL.mainLevel;
    if (!level || level->sizeX <= 0)
        return;
    const uint16_t marker = PieceAt(level, kMarkerLayer, cell);
    Rect r = level->GetPieceRect(cell);
    CheckOffsetStamp(cell, -1, &r);
    auto* stopper = new Stopper;
    if (marker != 2569)
        stopper->leftStop = r;
    if (marker != 2568)
        stopper->rightStop = r;
    // Runs before the trimming. For 2824 the left zone goes from L-4 .. L+28 to L+12 .. L+28. The
    // table holds neither 2568 nor 2569, so a zone left out stays all zero and IsEmpty still
    // recognises it below.
    for (const StopperShift& s : kShifts)
        if (s.marker == marker) {
            ShiftH(&stopper->leftStop, s.left);
            ShiftH(&stopper->rightStop, s.right);
        }
    if (!IsEmpty(stopper->leftStop))
        stopper->leftStop.left = short(stopper->leftStop.left + kStripWidth);
    if (!IsEmpty(stopper->rightStop))
        stopper->rightStop.right = short(stopper->rightStop.right - kStripWidth);
    stopLIST.AddItem(stopper);
}

void DisposeStoppers() {
    while (stopLIST.Count() > 0) {
        Stopper* stopper = stopLIST.FirstItem();
        // Taken off the list before the delete, so the list never holds a freed stopper.
        stopLIST.RemoveItem(stopper);
        delete stopper;
    }
}
