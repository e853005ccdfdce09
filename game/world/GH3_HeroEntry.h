// Where and how the hero enters a room: at the door that leads back to the
// room he came from, at the side exit matching the one he left by, at a
// start marker, on stairs, on a ladder, flying with the pack, sliding or
// teleporting in. The result goes into HERO and into its start copy
// heroSTART, from which every restart in the room is made.
//
// The hero profile's running record carries the exit between rooms:
// prevRoom (the room he left), exitPiece (the pending exit marker, and the
// exit marker last used) and exitCode (the pending target room, 0 for
// none). The hero's own cell field is the action cell (the cell he left
// by), viaDoor the came-through-door flag, flying the pack-on flag.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

bool HeroFindDoor();
// False leaves heroSTART with an empty rectangle.
bool HeroFindStart();
// True when the hero was put on stairs; rect may be null.
bool HeroStartPosition(const Rect* rect);
// True when a centre marker's cell overlaps bounds; out receives that cell's
// rectangle moved by its offset stamps, else (-1000, -1000, -1000, -1000).
bool CheckHeroCenterRect(const Rect* bounds, Rect* out);
void HeroStartChopper();
// Replaces a side-exit marker by the opposite one; index (when given)
// receives the new marker - 2048. Other values are left alone.
void SwapSideExitValues(int16_t* code, int16_t* index);
void HeroSlide(int32_t cell);
void HeroTeleportIn();
void HeroMatchExit();
