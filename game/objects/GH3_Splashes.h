// Splashes and hay bursts: the spawners in the extras and specials tables,
// the checks that turn a falling object into a water splash, a dirt splash
// or a shower of leaves, and the animation steps many animators share.
// Scales are 16.16 (65536 full size; 0 the frame's own size).
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteClass;
class SpriteBaseGH;
class SpriteGH;
struct MixerChannel;

// A splash (238) or hay burst standing on (h, v) in _EXTRA, from frame
// |start|; variant 1 is swamp. With sound the sound plays first, whether or
// not a slot is free: the plop below half size, else the second splash
// sound for a start above 0, the first otherwise; hay rustles. 1 when made.
int16_t DoSplash(int16_t frameSet, int16_t h, int16_t v, int8_t variant, int8_t start,
                 uint8_t sound, int32_t scale);
// An unscaled splash or hay burst in _SPEC (specNum left on it), with its
// sound at the sprite's screen place.
void DoSmallSplash(int16_t frameSet, int16_t h, int16_t v);
// An unscaled splash in _SPEC found with a cursor of its own: specNum and a
// walk of _SPEC under way are not disturbed.
void DoSplash2(int16_t h, int16_t v, int8_t variant);

// One step of a splash: the next frame (scaled by the sprite's scale,
// standing on its bottom centre), EnemyOff after frame 7.
void AnimateSprite_Splash(SpriteClass* sprite);
// One step of a hay burst: frames 0 to 4 a step apart, then off.
void AnimateSprite_Leaves(SpriteGH* sprite);
// With the fade-away flag set: alpha down by 4, EnemyOff when it would
// reach 0. Nothing without the flag.
void AnimateSprite_FadeAway(SpriteGH* sprite);

// 1 when the sprite's bottom centre is in water (6) or swamp (40): it is
// raised to the surface, a splash of the scale is started there from frame
// kind (when _EXTRA has room) and the sprite goes (EnemyOff). The channel is
// not used.
int16_t CheckWaterSplash_Self(SpriteBaseGH* sprite, int8_t kind, int32_t scale,
                              MixerChannel* channel, uint8_t sound);
// 1 when the sprite's bottom centre is in foliage: raised out of it, it
// becomes a burst of leaves itself (the rustle on the channel, or a new one).
int16_t CheckTreesCrash_Self(SpriteBaseGH* sprite, int8_t kind, int32_t scale,
                             MixerChannel* channel, uint8_t sound);
// The sprite becomes a splash in its own table, keeping its rectangle's
// bottom centre and its generator.
void DoSplash_Self(SpriteBaseGH* sprite, int8_t kind, int32_t scale);
