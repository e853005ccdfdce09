// What the hero's magic does to any sprite, enemy, boss or the hero
// himself: a stoneball petrifies it, a petrified sprite falls, slides and
// shatters, splashes or stays as a statue, and a fireball's burn shows as a
// small fire blast.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteGH;
struct MixerChannel;

// 1 when the sprite turned to stone now (freeze sound, both colour tables
// stone, dead, a 10-tick shake); 0 when it already was stone. The flag and
// the rectangle (which may be null) change nothing.
int16_t HitEnemy_Stone(SpriteGH* sprite, uint8_t flag, Rect* area);
// One logic tick of a stone sprite: the shake, gravity (+4 up to 48) in
// steps of at most 8 pixels with the room's bounds, water and floors tested
// after each, a landing by kind, the slide (no walls) and its friction. A
// splash into water has the scale (16.16) and its loudness.
void MoveEnemy_Stoned(SpriteGH* sprite, int32_t splashScale);
// The flame sound at the room point (on a new channel when the channel is
// null), then a smoke cloud and a small fire burst in _SPEC while slots are
// free.
void DoSmallFireBlast(int16_t h, int16_t v, MixerChannel* channel);
