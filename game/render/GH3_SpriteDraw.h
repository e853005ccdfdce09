// The sprite drawing front-ends of the game view. Every drawer draws
// through them, so one switch, shadowMode, turns the same drawing calls into
// the sprites' shadows: while it is set a masked front-end lays a half-dark
// copy of the sprite 6 pixels right and down, cell by cell through the
// room's cache so that it falls only on the background, and DrawSprite2
// lays a squashed, upside-down silhouette under the sprite's feet.
// DrawShadows runs the drawers of the objects that cast shadows once in
// that mode, before any of them is drawn for real.
//
// The front-ends take the blitters' argument list (QN_SpriteBlit.h): source,
// destination, mask map, source and destination rectangles, clip, mode,
// colour, lookup table, tint, flips and rotation, then what each adds.
//
// Main thread only, while a picture is drawn.
#pragma once

#include <cstdint>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// 1 while shadows are drawn; 0 between drawing calls.
extern uint8_t shadowMode;
// A shadow's offset from its sprite, right and down.
extern int8_t shadOffsH;
extern int8_t shadOffsV;
// The destination of the shadow being drawn.
extern Rect shadowRect;

#define GH3_SPRITE_ARGS                                                                            \
    PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect *srcRect,                    \
        const Rect *dstRect, const Rect *clip, int32_t mode, int32_t color, void *lookup,          \
        const RGBAColor *tint, uint8_t flipH, uint8_t flipV, int8_t rotation

// CopySpriteRGB; in the shadow pass a masked shadow of alpha 16.
void DrawSprite(GH3_SPRITE_ARGS);
// CopySpriteRGB through the alpha map; in the shadow pass a masked shadow
// whose alpha is the tint's when 15 or less, else 16 (the tint is needed).
void DrawSpriteAlpha(GH3_SPRITE_ARGS, const Rect* maskRect, PixMapHandle alphaMap);
// As DrawSprite; the shadow's alpha is given.
void DrawSpriteFadeShadow(GH3_SPRITE_ARGS, int16_t shadowAlpha);
// As DrawSpriteAlpha; the shadow's alpha is given.
void DrawSpriteAlphaShadow(GH3_SPRITE_ARGS, const Rect* maskRect, PixMapHandle alphaMap,
                           int16_t shadowAlpha);
// CopyScaleSpriteRGB; in the shadow pass DrawSprite's unscaled shadow.
void DrawScaleSprite(GH3_SPRITE_ARGS, const Rect* maskRect, PixMapHandle alphaMap);
// CopyScaleSpriteRGB; in the shadow pass the ground shadow: 2 pixels above
// the feet, half as tall, upside down, alpha 16.
void DrawSprite2(GH3_SPRITE_ARGS);
// A copy when the sizes already match (width and height exchanged for an
// odd rotation), else a scale; the same in either pass.
void CopyScaleSprite(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                     const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                     void* lookup, void* trans, uint8_t flipH, uint8_t flipV, int8_t rotation,
                     const Rect* maskRect);
void CopyScaleSpriteRGB(GH3_SPRITE_ARGS, const Rect* maskRect, PixMapHandle alphaMap,
                        const Rect* alphaRect);

#undef GH3_SPRITE_ARGS

// The training marker and the exit marker, each with a shadow half as
// opaque as the marker.
void DrawMarker();
// With "Sprite Shadows" on and outside the space level: the shadows of the
// objects drawn after it, in a fixed order.
void DrawShadows();

// ---- The blitters the front-ends draw with ----------------------------------------------------

// The engine's blits; a test may put a recording double in their place.
struct SpriteBlits {
    void (*copySprite)(PixMapHandle, PixMapHandle, PixMapHandle, const Rect*, const Rect*,
                       const Rect*, int32_t, int32_t, void*, void*, unsigned char, unsigned char,
                       signed char, const Rect*);
    void (*scaleSprite)(PixMapHandle, PixMapHandle, PixMapHandle, const Rect*, const Rect*,
                        const Rect*, int32_t, int32_t, void*, void*, unsigned char, unsigned char,
                        signed char, const Rect*);
    void (*copySpriteRGB)(PixMapHandle, PixMapHandle, PixMapHandle, const Rect*, const Rect*,
                          const Rect*, int32_t, int32_t, void*, const RGBAColor*, unsigned char,
                          unsigned char, signed char, const Rect*, PixMapHandle, const Rect*);
    void (*scaleSpriteRGB)(PixMapHandle, PixMapHandle, PixMapHandle, const Rect*, const Rect*,
                           const Rect*, int32_t, int32_t, void*, const RGBAColor*, unsigned char,
                           unsigned char, signed char, const Rect*, PixMapHandle, const Rect*);
    // The main level's cell-by-cell copy (Level::CopyTempSpriteRGB).
    void (*levelCopyRGB)(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, Rect* srcRect,
                         Rect* dstRect, Rect* clipRect, char mode, short colour,
                         unsigned char* lookup, RGBAColor* tint, unsigned char flipH,
                         unsigned char flipV, char rotation, Rect* maskRect, PixMapHandle alphaMap,
                         Rect* alphaRect, unsigned long layers, void* maskValues,
                         unsigned char animated);
    // The colour-effect blit (TestSpriteFX16).
    void (*testFX16)(PixMapHandle, PixMapHandle, PixMapHandle, const Rect*, const Rect*,
                     const Rect*, int32_t, int32_t, void*, void*, unsigned char, unsigned char,
                     signed char, const Rect*);
};
extern const SpriteBlits engineBLITS;
// The blits in use; engineBLITS unless a test set others.
extern const SpriteBlits* spriteBLITS;
