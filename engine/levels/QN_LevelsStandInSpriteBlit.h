// Stand-in for the sprite blitters' colour-effect copy front-end, which the
// level's sprite copies call, until the blit area publishes it. It draws
// through the blitters' own reference colour-effect copy. Delete this file
// and QN_LevelsStandInSpriteBlit.cpp when engine/blit declares CopySpriteRGB,
// and include that header in QN_LevelSprites.cpp instead.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// CopySprite with an RGBAColor tint, an optional lookup table and an
// optional per-pixel alpha map; only 16-bit destinations are drawn.
void CopySpriteRGB(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                   const Rect* dstRect, const Rect* clipRect, int32_t mode, int32_t colour,
                   void* lookup, const RGBAColor* tint, unsigned char flipH, unsigned char flipV,
                   signed char rotation, const Rect* maskRect, PixMapHandle alphaMap,
                   const Rect* alphaRect);
