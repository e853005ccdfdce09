// Scenery that breaks in a fixed way: tombstones, grave crosses, wooden
// boards, and the crumbs of a crumbling platform.
//
// Main thread only.
#pragma once

#include <cstdint>

class SpriteGH;

// The tombstone over the grave cell (layer 3, 5088) cracks: the grave opens
// and the stone becomes a lift that shakes and sinks, carrying the hero
// when he broke it. Nothing when no lift slot is free.
void BreakTombstone(int32_t graveCell, uint8_t byHero);
// The cross over the grave cell breaks; the room's last one fires the
// combination switch action.
void BreakCross(int32_t graveCell);
// 1 when no cell of layer 3 holds a grave under a cross.
int32_t CheckAllCrosses();
// The boards at the cell (piece 1867 its left half, 1868 its right) break,
// and stay broken for the hero.
void BreakBoards(int32_t cell, uint16_t piece);
// The crumbs of a crumbling platform that took its last hit; answers 0.
int32_t DoPlatformCrush(SpriteGH* platform);
