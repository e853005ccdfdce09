// The effect front-ends: sprites drawn with a glow of light around them
// (fireballs, stoneballs, splats of the coloured potions, rocks) and the
// splashes and falling leaves. The glow is a scaled copy of the sky sheet's
// glow picture in the sprite's glowColor through the picture's alpha; it is
// never drawn in the shadow pass.
//
// Main thread only, while a picture is drawn.
#pragma once

#include <cstdint>

class SpriteGH;

// The fireball from the sky sheet in either pass, then its glow.
void DrawSprite_Fireball(SpriteGH* sprite);
// The glow alone: fading with the steps of a splat, else by subFlag.
void DrawSprite_Glow(SpriteGH* sprite);
// The stoneball (from the sky sheet) or another ball (from the enemy
// sheet) in either pass, then its glow. small has no effect.
void DrawSprite_Stoneball(SpriteGH* sprite, uint8_t small);
// A splat, dimmed for the snake's; the stone, glow and fire potions' glow.
void DrawSprite_Splat(SpriteGH* sprite);
// A splash from the other sheet, or falling leaves from the special sheet,
// drawn the same in either pass.
void DrawSprite_Splash(SpriteGH* sprite);
void DrawSprite_Leaves(SpriteGH* sprite);
// The glow in the sprite's own tint.
void DrawRockGlow(SpriteGH* sprite);
