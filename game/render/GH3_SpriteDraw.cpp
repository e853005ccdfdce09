/*
 * Draws sprites in one of two ways, chosen by the shared flag shadowMode: normally a front-end
 * hands its arguments to a blitter from spriteBLITS, and in the shadow pass it lays a shadow
 * instead. DrawShadows sets the flag, runs the ordinary drawers and clears it, so the same drawers
 * serve both passes. Offset shadows go through the main level's masked copy, while DrawSprite2
 * squashes the sprite with the scaling copy. CopyScaleSprite and CopyScaleSpriteRGB ignore the
 * flag and choose between copying and scaling by the sizes of the two rectangles.
 */
#include "game/render/GH3_SpriteDraw.h"

#include "engine/blit/QN_SpriteBlit.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/bosses/GH3_Mugs.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/hero/GH3_DrawHero.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_Drawers.h"
#include "game/render/GH3_EnemyDrawers.h"
#include "game/world/GH3_RoomSpecials.h"

extern Level mainLEVEL;

// Drawers outside these front-ends read it too, for instance to leave out glows, so it has to be 0
// whenever sprites are drawn for real.
uint8_t shadowMode = 0;
int8_t shadOffsH = 6;
int8_t shadOffsV = 6;
Rect shadowRect = {0, 0, 0, 0};

namespace {

// Alphas count up to 32 for opaque, so 16 is half.
constexpr int16_t kShadowAlpha = 16;
constexpr int16_t kFullAlpha = 32;
// Mode 1 with the stencil inverted: drawn where the room's cached cell is
// not the key colour, skipping the source's key colour.
constexpr char kShadowMode = 17;

// SpriteBlits holds plain function pointers, which cannot carry an object. This wrapper binds the
// call to mainLEVEL and passes the arguments on unchanged.
void MainLevelCopyRGB(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, Rect* srcRect,
                      Rect* dstRect, Rect* clipRect, char mode, short colour, unsigned char* lookup,
                      RGBAColor* tint, unsigned char flipH, unsigned char flipV, char rotation,
                      Rect* maskRect, PixMapHandle alphaMap, Rect* alphaRect, unsigned long layers,
                      void* maskValues, unsigned char animated) {
    mainLEVEL.CopyTempSpriteRGB(src, dst, mask, srcRect, dstRect, clipRect, mode, colour, lookup,
                                tint, flipH, flipV, rotation, maskRect, alphaMap, alphaRect, layers,
                                maskValues, animated);
}

// Tells whether a plain copy will do. An odd rotation lays the picture on its side, so a 32 by 48
// source then matches a 48 by 32 destination. Both rectangles must be given.
bool SameSize(const Rect* a, const Rect* b, int8_t rotation) {
    const int aw = a->right - a->left;
    const int ah = a->bottom - a->top;
    const int bw = b->right - b->left;
    const int bh = b->bottom - b->top;
    // Division drops towards zero, so negative turns work as well: -1 gives 0 and counts as odd,
    // -2 gives -2 and counts as even.
    const bool odd = rotation != (rotation / 2) * 2;
    return odd ? (aw == bh && ah == bw) : (aw == bw && ah == bh);
}

// The sprite's shadow, 6 pixels right and down, black at the alpha, left
// out over the pieces of the masking layers whose mask codes hide it.
void MaskedShadow(PixMapHandle src, PixMapHandle dst, const Rect* srcRect, const Rect* dstRect,
                  const Rect* clip, uint8_t flipH, uint8_t flipV, int8_t rotation,
                  const Rect* maskRect, PixMapHandle alphaMap, int16_t alpha) {
    if (!dstRect)
        return;
    // Both edges of each axis get the same offset, so the shadow keeps the sprite's size: 100 to
    // 132 across becomes 106 to 138. The result stays in the shared shadowRect until the next
    // shadow overwrites it.
    shadowRect = *dstRect;
    shadowRect.left = int16_t(shadowRect.left + shadOffsH);
    shadowRect.right = int16_t(shadowRect.right + shadOffsH);
    shadowRect.top = int16_t(shadowRect.top + shadOffsV);
    shadowRect.bottom = int16_t(shadowRect.bottom + shadOffsV);
    RGBAColor* tint = TempRGBA(32, 32, 32, uint16_t(alpha));
    // The level's copy takes non-const rectangles, so it gets copies and the caller's stay
    // untouched. A null rectangle is passed on as null; the zero rectangle here is only a filler.
    Rect source = srcRect ? *srcRect : Rect{0, 0, 0, 0};
    Rect clipCopy = clip ? *clip : Rect{0, 0, 0, 0};
    Rect maskCopy = maskRect ? *maskRect : Rect{0, 0, 0, 0};
    // Only the sprite's shape counts for a shadow: the caller's mask, mode, colour, lookup table
    // and tint colour never get this far.
    spriteBLITS->levelCopyRGB(src, dst, nullptr, srcRect ? &source : nullptr, &shadowRect,
                              clip ? &clipCopy : nullptr, kShadowMode, 0, nullptr, tint, flipH,
                              flipV, char(rotation), maskRect ? &maskCopy : nullptr, alphaMap,
                              nullptr, maskLAYERS, maskTABLE, 1);
}

// The silhouette turned upside down and squashed under the feet.
void GroundShadow(PixMapHandle src, PixMapHandle dst, const Rect* srcRect, const Rect* dstRect,
                  const Rect* clip, uint8_t flipH, uint8_t flipV, int8_t rotation) {
    if (!dstRect)
        return;
    // For a sprite from 100 to 140 down, height is 40, the shadow's top 138, rectH 20 and its
    // bottom 158.
    const int16_t height = int16_t(dstRect->bottom - dstRect->top);
    shadowRect = *dstRect;
    shadowRect.top = int16_t(shadowRect.top + height - 2);
    // rectH is a shared variable, so a value that a caller left in it is lost after a ground
    // shadow.
    rectH = int16_t(height / 2);
    shadowRect.bottom = int16_t(shadowRect.top + rectH);
    // flipV is reversed rather than set, so a sprite that is already upside down casts an upright
    // shadow. No masking layers are passed here, unlike in MaskedShadow.
    CopyScaleSpriteRGB(src, dst, nullptr, srcRect, &shadowRect, clip, 1, 0, nullptr,
                       TempRGBA(32, 32, 32, kShadowAlpha), flipH, uint8_t(flipV ? 0 : 1), rotation,
                       nullptr, nullptr, nullptr);
}

// The shadow fades with a sprite that is nearly gone but is never darker than half: alpha 10 stays
// 10, 15 stays 15, 20 becomes 16. A null tint counts as opaque and gives 16.
int16_t AlphaShadowOf(const RGBAColor* tint) {
    const int16_t a = tint ? int16_t(tint->a) : kFullAlpha;
    return a <= 15 ? a : kShadowAlpha;
}

} // namespace

// The entries are matched to the fields by position, so they must keep the order of SpriteBlits.
// The copying and scaling functions of a pair have the same signature, and the compiler would
// accept them exchanged.
const SpriteBlits engineBLITS = {CopySprite,     ScaleSprite,      CopySpriteRGB,
                                 ScaleSpriteRGB, MainLevelCopyRGB, TestSpriteFX16};
// The front-ends look the blitters up through this pointer at each call, so pointing it at another
// table takes effect at once.
const SpriteBlits* spriteBLITS = &engineBLITS;

void DrawSprite(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color, void* lookup,
                const RGBAColor* tint, uint8_t flipH, uint8_t flipV, int8_t rotation) {
    if (shadowMode)
        MaskedShadow(src, dst, srcRect, dstRect, clip, flipH, flipV, rotation, nullptr, nullptr,
                     kShadowAlpha);
    else
        spriteBLITS->copySpriteRGB(src, dst, mask, srcRect, dstRect, clip, mode, color, lookup,
                                   tint, flipH, flipV, rotation, nullptr, nullptr, nullptr);
}

void DrawSpriteAlpha(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                     const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                     void* lookup, const RGBAColor* tint, uint8_t flipH, uint8_t flipV,
                     int8_t rotation, const Rect* maskRect, PixMapHandle alphaMap) {
    // The shadow takes the same maskRect and alphaMap as the sprite, so the map shapes both alike.
    if (shadowMode)
        MaskedShadow(src, dst, srcRect, dstRect, clip, flipH, flipV, rotation, maskRect, alphaMap,
                     AlphaShadowOf(tint));
    else
        spriteBLITS->copySpriteRGB(src, dst, mask, srcRect, dstRect, clip, mode, color, lookup,
                                   tint, flipH, flipV, rotation, maskRect, alphaMap, nullptr);
}

void DrawSpriteFadeShadow(PixMapHandle src, PixMapHandle dst, PixMapHandle mask,
                          const Rect* srcRect, const Rect* dstRect, const Rect* clip, int32_t mode,
                          int32_t color, void* lookup, const RGBAColor* tint, uint8_t flipH,
                          uint8_t flipV, int8_t rotation, int16_t shadowAlpha) {
    // In the ordinary pass this is just DrawSprite, whose own test of the flag then also fails, so
    // the given alpha matters to the shadow alone.
    if (shadowMode)
        MaskedShadow(src, dst, srcRect, dstRect, clip, flipH, flipV, rotation, nullptr, nullptr,
                     shadowAlpha);
    else
        DrawSprite(src, dst, mask, srcRect, dstRect, clip, mode, color, lookup, tint, flipH, flipV,
                   rotation);
}

void DrawSpriteAlphaShadow(PixMapHandle src, PixMapHandle dst, PixMapHandle mask,
                           const Rect* srcRect, const Rect* dstRect, const Rect* clip, int32_t mode,
                           int32_t color, void* lookup, const RGBAColor* tint, uint8_t flipH,
                           uint8_t flipV, int8_t rotation, const Rect* maskRect,
                           PixMapHandle alphaMap, int16_t shadowAlpha) {
    // The given alpha is used as it is, without the limit of 16 that DrawSpriteAlpha puts on its
    // shadow.
    if (shadowMode)
        MaskedShadow(src, dst, srcRect, dstRect, clip, flipH, flipV, rotation, maskRect, alphaMap,
                     shadowAlpha);
    else
        DrawSpriteAlpha(src, dst, mask, srcRect, dstRect, clip, mode, color, lookup, tint, flipH,
                        flipV, rotation, maskRect, alphaMap);
}

void DrawScaleSprite(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                     const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                     void* lookup, const RGBAColor* tint, uint8_t flipH, uint8_t flipV,
                     int8_t rotation, const Rect* maskRect, PixMapHandle alphaMap) {
    // maskRect and alphaMap count in the ordinary pass only; the shadow is made without them.
    if (shadowMode)
        MaskedShadow(src, dst, srcRect, dstRect, clip, flipH, flipV, rotation, nullptr, nullptr,
                     kShadowAlpha);
    else
        CopyScaleSpriteRGB(src, dst, mask, srcRect, dstRect, clip, mode, color, lookup, tint, flipH,
                           flipV, rotation, maskRect, alphaMap, nullptr);
}

void DrawSprite2(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                 const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color, void* lookup,
                 const RGBAColor* tint, uint8_t flipH, uint8_t flipV, int8_t rotation) {
    if (shadowMode)
        GroundShadow(src, dst, srcRect, dstRect, clip, flipH, flipV, rotation);
    else
        CopyScaleSpriteRGB(src, dst, mask, srcRect, dstRect, clip, mode, color, lookup, tint, flipH,
                           flipV, rotation, nullptr, nullptr, nullptr);
}

void CopyScaleSprite(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                     const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                     void* lookup, void* trans, uint8_t flipH, uint8_t flipV, int8_t rotation,
                     const Rect* maskRect) {
    // SameSize reads both rectangles, so a missing one has to end the call here; nothing is drawn
    // then.
    if (!srcRect || !dstRect)
        return;
    // Both candidates come from spriteBLITS, so a replaced table is honoured for copies and scales
    // alike.
    auto blit =
        SameSize(srcRect, dstRect, rotation) ? spriteBLITS->copySprite : spriteBLITS->scaleSprite;
    blit(src, dst, mask, srcRect, dstRect, clip, mode, color, lookup, trans, flipH, flipV, rotation,
         maskRect);
}

void CopyScaleSpriteRGB(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                        const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                        void* lookup, const RGBAColor* tint, uint8_t flipH, uint8_t flipV,
                        int8_t rotation, const Rect* maskRect, PixMapHandle alphaMap,
                        const Rect* alphaRect) {
    if (!srcRect || !dstRect)
        return;
    // The shadow pass reaches this too, through GroundShadow, whose halved height normally leads
    // to the scaling blitter.
    auto blit = SameSize(srcRect, dstRect, rotation) ? spriteBLITS->copySpriteRGB
                                                     : spriteBLITS->scaleSpriteRGB;
    blit(src, dst, mask, srcRect, dstRect, clip, mode, color, lookup, tint, flipH, flipV, rotation,
         maskRect, alphaMap, alphaRect);
}

void DrawMarker() {
    TraceDraw("DrawMarker");
    // The marker needs a frame as well as its switch. Its shadow follows its fading: a tint alpha
    // of 32 gives 16, and 12 gives 6.
    if (trainMARK.on)
        if (const Frame* f = trainMARK.GetFrame(trainMARK.frameIndex))
            DrawSpriteAlphaShadow(specPMAP, buildPMAP, nullptr, &f->frameRect, &trainMARK.drawRect,
                                  &viewRECT, 1, -1, nullptr, &trainMARK.tint, 0, 0, 0, nullptr,
                                  trainMARK.alphaMap, int16_t(trainMARK.tint.a / 2));
    // The exit marker has no alpha map but can be mirrored, hence the other front-end; its shadow
    // alpha is halved in the same way.
    if (exitMARK.on)
        if (const Frame* f = exitMARK.GetFrame(exitMARK.frameIndex))
            DrawSpriteFadeShadow(specPMAP, buildPMAP, nullptr, &f->frameRect, &exitMARK.drawRect,
                                 &viewRECT, 1, -1, nullptr, &exitMARK.tint, uint8_t(exitMARK.flipH),
                                 0, 0, int16_t(exitMARK.tint.a / 2));
}

void DrawShadows() {
    TraceDraw("DrawShadows");
    // Leaves before the flag is touched, so shadowMode stays 0 when there are no shadows.
    if (!PREFS.option[Preferences::kSpriteShadows] || spaceLevel)
        return;
    // Everything up to the reset draws shadows. A way out of the function in between would leave
    // the flag set and turn the real sprites into shadows.
    shadowMode = 1;
    DrawDoor();
    DrawRopeWinch();
    DrawSwitch();
    // Traps cast shadows for both values of the argument, whereas the items below are run for 0
    // only.
    DrawTraps(0);
    DrawTraps(1);
    DrawMorgrath_Sitting();
    DrawMorgrath_Back();
    DrawMorgrath();
    DrawTavrin();
    DrawMugs();
    DrawItems(0);
    DrawLifts();
    DrawRopes();
    DrawChandelier();
    DrawWeaponsA();
    DrawWeaponsB();
    DrawRocks();
    DrawBoulders();
    DrawHero();
    DrawHenchmen();
    DrawSkullJaw();
    DrawEnemies();
    DrawGuards();
    DrawMutants();
    DrawGargoyle();
    // Has to come after the last drawer, since the sprites themselves are drawn next with the same
    // functions.
    shadowMode = 0;
}
