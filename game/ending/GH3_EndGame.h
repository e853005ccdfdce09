// The scripted ending: after the final boss's defeat on Advanced the hero
// and the prince act the ending out by themselves. Two stage machines, one
// for each (tavrinEndSTAGE, holvikEndSTAGE, 0 to 7), write their input
// records (heroINPUT, tavrinINPUT) as if a player held the keys, and move
// on when a character reaches a mark, when his scene counter (the Hero's
// sceneCount) runs out, or when the dialogue reaches a line (the story text
// raises the stages at lines 7, 8, 9 and 13). The scene walks out of the
// throne room's doorway into "The End", where both catch ropes, climb down
// and leave the picture to the right; endGameTIME counts the scene's ticks
// for the armour's timeline and its closing fade.
//
// Marks are horizontal centres in room pixels; times are compared in whole
// seconds (DelaySecs).
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// One tick of both stage machines; MoveTavrin calls it between reading the
// prince's input and moving him. When the hero's walk out of the throne
// room changes the room it sets bossPassEnded: the caller stops there.
void EndGameProcess();

// ---- Exposed for the tests -----------------------------------------------------------------

// The throne room's doorway to the front: the layer-3 pieces of cells 209,
// 210, 229 and 230 move to layer 6 (0xFFFF for a cell past the room's
// count, whose writes do nothing), so both characters pass behind it.
void DoorwayToFront();
