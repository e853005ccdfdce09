// What a room needs beyond its pieces: the default time-of-day sky of a
// room that names no sky map, and the room-specific loop sounds, boss
// sounds and pictures that the room's pieces and name call for (released
// again in every room without them).
//
// The last room loop loaded is left in loopSND[0]; the room reset starts it.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

struct SndCommand2;

// The room's loops and the other room-specific sounds.
extern SndCommand2 engineSND;
extern SndCommand2 riverSND;
extern SndCommand2 ambientSND;
extern SndCommand2 fireplaceSND;
extern SndCommand2 backgroundSND;
extern SndCommand2 witchSND[2];
extern SndCommand2 stirSND;
extern SndCommand2 witchTeleSND;
extern SndCommand2 pounderSND[2];
extern SndCommand2 firejetSND;
extern SndCommand2 doorRumbleSND;
extern SndCommand2 bigGateSND;
extern SndCommand2 deepSlamSND;
// The loops of the room's two loop channels; null for none.
extern SndCommand2* loopSND[2];
// The room is the built-in "Invaders".
extern uint8_t spaceLevel;

// The four default sky pictures; force lays them out as a horizon (64
// pixels higher, the bottom rows repeated).
void SetupDefaultSkyMap(uint8_t force);
// The default sky's pictures are decoded once a game: a setup keeps what it
// drew, and the next one of the same kind copies it back. A game's close
// lets the kept pictures go.
void ForgetDefaultSky();
void LoadSpecialObjects();
// Makes the sound file at path (under the audio bundle's "Sounds" folder)
// the room's background loop; the same name loaded already is kept.
void LoadBackgroundSound(const char* path);
// 1 when the room uses a piece set of exactly that name.
uint8_t CheckPieceSet(ConstStringPtr name);
// Makes the four sky pixel maps of the main level when they are missing.
void EnsureSkyPixMaps();
