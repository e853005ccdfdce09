// The trap pool _TRAP and what runs with it once per logic tick: trap doors
// (frame set 259), falling weights (261), pounders (345), the tipping bucket
// (54), then the lasers, the specials, the orb's glow pulse and the slave
// gang. Spikes (248) are stepped by the traps' animation.
//
// The movers act on the current trap, _TRAP[trapNum].
//
// Trap door: fadeLevel its brightness (24 placed, down 4 a tick while it
// changes), timer the ticks before it changes, cell its cell. Weight: kind
// 1, vSpeed pixels a tick, toggle landed, toggle2 a henchman crushed,
// linkIndex his slot. Spikes: frameIndex 0 retracted to 7 extended,
// animDir the step, timer the hold out, timer2 the hold in. Bucket: animDir
// +1 tipping, -1 tilting back; cell its left layer-7 cell. ORB: timer the
// pulses still to play, fadeLevel the glow (0 to 32), animDir its way.
//
// Main thread only.
#pragma once

#include <cstdint>

void MoveTraps();
// Releases the weight hanging over cell: marker the layer-7 hanger piece
// (4048, 4303, 4305) or 0 from the hero's item action. Nothing when _TRAP
// is full.
void DropWeight(int32_t cell, uint16_t marker);
void MoveTrapDoor();
void MoveWeight();
void AnimateSpikes();
