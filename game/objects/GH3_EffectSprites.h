// The short-lived effect sprites of _EXTRA that the game scatters through a
// room (dust, leaves, smoke puffs and clouds, lightning flashes, a broom
// breaking apart, fire), and the drift of the specials' smoke clouds. The
// extras' mover and animator play them out.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// Each takes the highest free _EXTRA slot, extraNum left on it (-1 when the
// table is full and nothing is made); the ones with an answer give 1 when
// made.
int32_t DoDust(int16_t h, int16_t v, int8_t dir);                  // centred 3 px above v
int32_t DoLeaf(int16_t h, int16_t v, int8_t dir);                  // centred on (h, v)
int32_t DoSmokePuff(int16_t h, int16_t v);                         // standing on (h, v)
void DoSmokeCloud(int16_t h, int16_t v);                           // centred
void DoFlash(int16_t h, int16_t v);                                // standing
void SplitBroom(int16_t h, int16_t v, int8_t dir, int8_t variant); // standing, 3/4 size
void NewFire(int16_t h, int16_t v);                                // centred, a random frame
// Every active _SPEC smoke cloud moves by its speeds; specNum ends at -1.
void MoveSpecials();
