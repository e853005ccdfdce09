// What the drawers share: checked frames, room-to-view conversion, and one
// call that hands a blit's arguments to the front-end or blitter named.
// Every blit goes through spriteBLITS or the front-ends, so a recording
// double sees it.
//
// Main thread only, while a picture is drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

struct SpriteBase;

// The frame at the index of the sprite's set, or null. An index past the
// set is a data mistake: nothing is drawn for it, and the first one is
// reported once.
const Frame* DrawFrame(const SpriteBase& s, int index);
inline const Frame* DrawFrame(const Frame* set, size_t count, int index);
template <size_t N> const Frame* DrawFrame(Frame (&set)[N], int index) {
    return DrawFrame(set, N, index);
}
// The same for a table of picture rectangles.
const Rect* DrawPict(const Rect* table, size_t count, int index);
// Reports a frame or picture index past its set, once per run.
void ReportBadFrame();
inline const Rect* RectOf(const Frame* f) {
    return f ? &f->frameRect : nullptr;
}
// The rectangle of the sprite's frame at its step, or null.
const Rect* StepRect(const SpriteBase& s);

inline const Frame* DrawFrame(const Frame* set, size_t count, int index) {
    if (index < 0 || size_t(index) >= count) {
        ReportBadFrame();
        return nullptr;
    }
    return set + index;
}

// A room rectangle or point moved into the view: by the main level's
// destination origin minus its view position.
Rect RoomToView(Rect r);
Point RoomToView(Point p);

// The map's alpha map; none for a map not loaded (a boss's sheet outside
// its room).
PixMapHandle AlphaOf(PixMapHandle map);

// A rectangle of the frame's size centred on the other (halves toward zero).
Rect CentredOn(const Rect& frame, const Rect& on);

// The ways a drawer blits: the front-ends of GH3_SpriteDraw.h, which draw
// shadows in the shadow pass, and the plain blitters, which draw the same
// in both passes.
enum class Via {
    drawSprite,      // DrawSprite
    drawSpriteAlpha, // DrawSpriteAlpha
    drawScale,       // DrawScaleSprite
    copySprite,      // CopySprite
    copyScale,       // CopyScaleSprite
    copySpriteRGB,   // CopySpriteRGB
    copyScaleRGB,    // CopyScaleSpriteRGB
    testFX,          // TestSpriteFX16
};

struct BlitArgs {
    PixMapHandle src = nullptr;
    const Rect* srcRect = nullptr;
    const Rect* dstRect = nullptr;
    const Rect* clip = nullptr;
    int32_t mode = 1;
    int32_t color = -1;
    void* lookup = nullptr;
    const RGBAColor* tint = nullptr; // copySprite, copyScale: unused
    uint8_t flipH = 0;
    uint8_t flipV = 0;
    int8_t rotation = 0;
    PixMapHandle alpha = nullptr;
    PixMapHandle mask = nullptr;
    const Rect* maskRect = nullptr;
    void* trans = nullptr; // copySprite, copyScale, testFX: the translucency table
};

// Draws into buildPMAP; nothing without a source rectangle.
void Blit(Via via, const BlitArgs& a);
