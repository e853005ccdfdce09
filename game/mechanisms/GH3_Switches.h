// Switches: a cell whose marker layer holds a switch-action stamp (1802 to
// 1809 fire actions 0 to 7; 1810 marks the targets of action 8, the
// all-targets action) fires its action, and every other cell with the same
// stamp is a target that acts by the pieces found there. A switch whose
// action finds nothing to act on enters one step of the room's three-switch
// combination.
//
// The chain, the lever and the pressure plate move the one switch sprite
// SWITCH: action (the kind) 235 chain, 236 lever, -1 plate; timer the
// chain's wait, toggle a double chain, cell the switch cell, homeH/homeV the
// point the lever's align point 0 is held on, mode the reveal flag (set when
// the switch's action showed the jump puzzle, read by HideJumpPuzzle).
//
// Cells are indexes row x pieceROW + column; reads outside the room give -1
// and writes there are ignored.
//
// Main thread only, in the logic tick or at room entry.
#pragma once

#include <cstdint>

// Fires the switch at cell (action 8 when all is set, the cell's marker
// ignored). The action's result; 1 for a slot machine; 0 when the firing
// only entered a combination step.
uint8_t DoSwitchPiece(uint16_t cell, uint8_t all);
// Runs action (0 to 8) against the room, switchCell (-1 none) excluded from
// the targets; with all every cell marked 1810 is a target. Not 0 when a
// target acted or a waiting lift of the action was found.
uint8_t DoSwitchAction(int8_t action, int32_t switchCell, uint8_t all);

// The chain at cell is pulled (nothing while SWITCH is on).
void DoPullChain(int32_t cell);
// The lever at cell is thrown; the caller makes sure SWITCH is off.
void DoPullSwitch(int32_t cell);
// One animation step of the switch sprite.
void AnimateSwitches();

// A chain, lever or plate is in use: no other plate is pressed.
bool PlateSwitchBusy();
// The plate at cell (already written down, its sound played) holds SWITCH
// and fires its stamp's action.
void StartPlateSwitch(int32_t cell);

// The switch sprite's kinds.
constexpr int16_t kChainSwitch = 235;
constexpr int16_t kLeverSwitch = 236;
constexpr int16_t kPlateSwitch = -1;
