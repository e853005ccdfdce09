// Doors and their kin: every object that borrows the one door sprite DOOR
// to move (doors, wide and square doors, portcullis gates and side gates,
// moon gates, secret passages and the main screen's drawbridge), the lock
// bolt BOLT, and the barrier sprite BARRIER shared by barriers and spike
// walls. A start takes the object's pieces out of the room's layers, the
// sprite plays the movement, and AnimateDoor writes the pieces of the new
// state when it ends; a start while the sprite is busy is dropped. The
// layers are the objects' only lasting state.
//
// Cells are indexes row x pieceROW + column; (A + c, r) is the cell c
// columns right of and r rows below A. Reads outside the room give -1 and
// writes there are ignored.
//
// DOOR's fields: animDir the step direction, cell the anchor, variant (0
// door, 1 wide door; a passage's layer; a side gate's half), toggle the
// relock flag, dirV a side gate's direction, hSpeed/vSpeed the velocity,
// homeRect a gate's closed rectangle, clip a passage's slot, homeH a
// passage's target centre, timer a passage's delayed sound, momentum its
// horizontal motion state. BOLT: animDir -1 opening, +1 closing, 0 waiting;
// cell its anchor; homeH/homeV the point its align point 0 is held on.
// BARRIER: action 1 opening, 0 flashing shut (the bar); frameIndex the
// bar's brightness (24 normal); count1 the countdown; cell the anchor; a
// spike wall's rectangle at the start in clip.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// The per-frame step of the bolt, the door sprite (each kind) and the
// barrier bar, then the bosses' animation.
void AnimateDoor();

// Doors (anchor: the middle-right cell, 3399 or 3403 while closed). flag
// has no effect.
void OpenDoor(int32_t cell, uint8_t flag);
void OpenSquareDoor(int32_t cell, uint8_t flag);
// The door whose top-left cell is cell (3142 or 3145) closes behind the
// hero; switch markers in its cells set startSwitch; relock locks it again
// once shut (the bolt waits for it).
void CloseDoor(int32_t cell, uint8_t relock);

// Locks: the hero's key at the door whose middle-right cell is cell; and
// the bolt made ready, waiting, for the door whose top-left cell is cell.
void OpenLock(int32_t cell);
void CloseLock(int32_t cell, uint8_t wide);

// Moon gates (top-left cell G): the 4 x 3 area cleared and, with draw,
// state 0 closed or 1 open written; the gate opening or closing.
void SetMoonGatePieces(int32_t cell, uint8_t state, uint8_t draw);
void OpenMoonGate(int32_t cell);
void CloseMoonGate(int32_t cell);

// Secret passages at top-left cell on layer 2 or 3: opening slides the
// wall left into its slot (1 when the sprite started), closing slides it
// back out.
uint8_t OpenSecret(int32_t cell, int8_t layer, uint8_t sound);
void CloseSecret(int32_t cell, int8_t layer);

// Gates (anchor the top-left cell) and side gates (variant 0 the cell's
// left half, 1 its right half): 1 when the sprite started.
uint8_t OpenGate(int32_t cell, uint8_t sound);
void CloseGate(int32_t cell);
uint8_t OpenSideGate(int32_t cell, uint8_t variant, uint8_t sound);
void CloseSideGate(int32_t cell, uint8_t variant);

// The barrier at cell (kind 285, 541 or 797, the piece found there) opens
// or flashes shut; the bar's rectangle in room pixels, or the empty one
// when the bar was already showing.
Rect DoBarrier(int32_t cell, int16_t kind, uint8_t open, uint8_t sound);
// The spike wall at cell (1309 its upper cell, 1565 its lower one) starts
// sinking; 0 when the barrier sprite was busy.
uint8_t LowerSpikeWall(int32_t cell, int16_t kind);
