// Slot machines: one animation step of a spinning symbol (slotsFRAME in
// _EXTRA), which DoSwitchPiece starts on a machine. The symbol's fields:
// timer the spin countdown (45 steps), index the machine's slot (0-7), kind
// the prize, cell the machine's cell, count2 the steps since the reels
// stopped (-1 after a loss), clip the reels' window it is drawn in (6 px
// narrower from the left at each reel stop).
//
// Main thread only, from AnimateExtras.
#pragma once

class SpriteGH;

void AnimateSlots(SpriteGH* symbol);
