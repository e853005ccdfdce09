/*
 * Takes a slot machine's symbol from spin to result, one step for each AnimateSlots call. timer
 * runs down first; when it is 0, Decide draws the result once, and a win shows the winning pieces,
 * drops an item and clears the machine's flag in levelEXTRA.switchReady. count2 then holds the
 * winning picture for a while before the idle pieces return and the symbol goes off.
 */
#include "game/objects/GH3_SlotMachines.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Items.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_LevelExtra.h"

namespace {

constexpr int kMachines = 6;
constexpr int kFrames = 3;
constexpr uint8_t kNote = 60;

// The percentage below which SubRandom() mod 100 wins; 0 never wins and
// draws no number.
int WinThreshold(int16_t kind) {
    switch (kind) {
    case 1:
        return 60;
    case 2:
        return 40;
    case 3:
        return 20;
    case 5:
        return 25;
    case 7:
        return 40;
    case 9:
        return 20;
    default:
        return 0;
    }
}

bool RarePrize(int16_t kind) {
    return kind == 2 || kind == 5 || kind == 9;
}

void ShowPieces(int32_t cell, uint16_t left, uint16_t right) {
    // The machine is two cells wide and cell is its right half.
    SetUpdatePiece(6, cell - 1, -1, left);
    SetUpdatePiece(6, cell, -1, right);
}

void ReelStops(SpriteGH& s) {
    PlayLevelSound_GH3(&stepSND[1], FreeChan(), &s.rect, 256, 72, -1, -1);
    s.clip.left = short(s.clip.left + 6);
}

void Pay(SpriteGH& s) {
    const int16_t made =
        NewItem(int8_t(s.kind), short((s.rect.left + s.rect.right) / 2 + 1), s.rect.bottom, 1);
    // itemNum names the new item only after NewItem has reported success.
    if (!made)
        return;
    ItemGH& item = _ITEM[itemNum];
    // Copied before the item is lifted 16 pixels, so the clip stays at the spot below.
    item.clip = item.rect;
    OffsetSprite_GH(item, 0, -16);
}

// The machine's flag is used up; the sixth win fires the combination and
// re-arms all six.
void CountWin(int16_t slot) {
    Array<unsigned char>& ready = levelEXTRA.switchReady;
    // The unsigned compare turns away a negative slot as well as one past the end.
    if (uint32_t(slot) < ready.Size())
        ready[uint32_t(slot)] = 0;
    // An absent flag counts as not yet won, so getting past this loop proves that all six indexes
    // exist for the re-arming below.
    for (int n = 0; n < kMachines; ++n)
        if (uint32_t(n) >= ready.Size() || ready[uint32_t(n)] != 0)
            return;
    PlaySound(&secretSND, NextChan(), kNote);
    DoSwitchPiece(0, 1);
    for (int n = 0; n < kMachines; ++n)
        ready[uint32_t(n)] = 1;
}

void Decide(SpriteGH& s) {
    const int threshold = WinThreshold(s.kind);
    const bool win = threshold > 0 && int(SubRandom() % 100) < threshold;
    if (!win) {
        // Makes AnimateSlots end the symbol in this same call, with no hold.
        s.count2 = -1;
        return;
    }
    PlayLevelSound_GH3(&slotsSND[1], NextChan(), &s.rect, 255, kNote, -1, -1);
    ShowPieces(s.cell, 2014, 2015);
    Pay(s);
    CountWin(s.index);
}

} // namespace

void AnimateSlots(SpriteGH* symbol) {
    SpriteGH& s = *symbol;
    s.frameIndex = int8_t((s.frameIndex + 1) % kFrames);
    if (s.timer != 0) {
        --s.timer;
        // From a timer of 45 the reels stop on steps 35, 40 and 45.
        if (s.timer == 10 || s.timer == 5 || s.timer == 0)
            ReelStops(s);
    }
    // The step that brings timer to 0 carries on, so the result falls together with the last reel
    // stop.
    if (s.timer != 0)
        return;
    ++s.count2;
    // Only the value 1 draws, so count2 has to start at 0; later steps of a win just count up to
    // the hold time.
    if (s.count2 == 1)
        Decide(s);
    if (s.count2 == -1 || s.count2 >= GameSecs(0.75f)) {
        // Puts back the idle picture that belongs to the prize: kinds 2, 5 and 9 have a pair of
        // pieces of their own.
        if (RarePrize(s.kind))
            ShowPieces(s.cell, 2268, 2269);
        else
            ShowPieces(s.cell, 2012, 2013);
        s.on = 0;
    }
}
