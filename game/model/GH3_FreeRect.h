// Free rectangles and free sprites: textured quadrilaterals that move and
// turn by any angle (the chandelier, the swinging blade, the catapult and its
// bowl, the swinging ropes, the tumbling flying machine). A FreeRect keeps
// its unrotated corners in 24.8 fixed point, so repeated moves never
// accumulate rounding, and the drawn vertices in whole pixels. A FreeSprite
// is not a SpriteClass and is not in the sprite list.
//
// This file holds the records and the operations that set a quad up, move
// it and turn it; clipping and drawing come with the polygon rasteriser.
#pragma once

#include <cstdint>

#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// A point of a drawn or clipped polygon: position in whole pixels, texture
// position in texture pixels.
struct FreeVertex {
    int32_t h;
    int32_t v;
    int32_t textureH;
    int32_t textureV;
};

// Plain record: copied as a whole (into a FreeSprite's draw quad, for one).
struct FreeRect {
    FreeRect() {
        Reset();
        scale = 65535; // not 65536: an unscaled quad still takes the scaling path
    }

    void Reset() { pivotAlignIndex = 0; }
    // The unrotated rectangle spanned by corners 0 and 2 (whole pixels,
    // rounded toward minus infinity).
    Rect GetBounds() const;
    // The smallest and largest v and h of the four vertices; the largest
    // are the bottom and right themselves, not one past them.
    Rect GetDrawVertexBounds() const;
    // The pixel map's base and row bytes (flag bits removed) become the
    // texture; a null handle changes nothing.
    void texturePixmap(PixMapHandle pixMap);

    int32_t cornerH[4] = {0, 0, 0,
                          0}; // 24.8; 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
    int32_t cornerV[4] = {0, 0, 0, 0};
    FreeVertex clipped[8] = {};
    const Rect* clipIdentity = nullptr; // the clip `clipped` was made against; null: stale
    void* textureBase = nullptr;
    uint32_t textureRowBytes = 0;
    // The texture's size in pixels, from texturePixmap; texels are held
    // inside it. 0 by 0: the caller vouches for its texture.
    int16_t textureWidth = 0;
    int16_t textureHeight = 0;
    Frame* alignFrame = nullptr;
    FreeVertex vertices[4] = {};
    int32_t pivotH = 0; // 24.8
    int32_t pivotV = 0;
    int8_t clippedCount = 0;
    Point alignPoints[8] = {};
    Point pivotAlignPoint = {0, 0};
    uint8_t pivotAlignIndex = 0;
    int32_t scale = 0; // 16.16
    float angle = 0.0f;
};

// The number of defined align points among the frame's eight: a point
// counts unless both its h and its v are negative.
int8_t AlignPointCount(const Frame& frame);

// Moves the vertices by (dh, dv) and the corners and the pivot by the same
// in 24.8; the rotated align points stay. The clipped polygon goes stale.
void OffsetFreeRect(FreeRect* r, short dh, short dv);
// The unrotated rectangle (left, top)-(right, bottom) as corners and
// vertices; the pivot stays.
void SetFreeRect(FreeRect* r, short left, short top, short right, short bottom);
// The rectangle of the given size whose centre is (h, v), halves truncated
// toward zero, as SetFreeRect; the pivot stays.
void CenterFreeRect(FreeRect* r, short h, short v, short width, short height);
// One corner (0-3) and its vertex at (h, v); other indexes change nothing.
void SetFreeRectCorn(FreeRect* r, int8_t corner, short h, short v);
// The pivot at (h, v).
void StartFreeRect(FreeRect* r, short h, short v);
// Texture coordinates of the corners from a rectangle of the texture.
void SetTextureRect(FreeRect* r, const Rect& texture);
// The same from four values; a left beyond the right mirrors the texture.
void SetTextureRect2(FreeRect* r, short left, short top, short right, short bottom);
// Align point index of the frame (the point (0, 0) for an index of 8 or
// more) becomes the pivot, at the same offset inside the quad as inside the
// frame; the frame's align points turn with the quad from now on.
void SetRotationPoint(FreeRect* r, Frame* frame, int8_t index);
// Moves the quad so that its pivot lands on (h, v); the vertices become
// the unrotated rectangle again.
void MoveFreeRectTo(FreeRect* r, short h, short v);
// Turns the vertices and the align frame's points about the pivot by angle
// degrees (clockwise on the screen), scaled by the quad's scale; the
// corners and the pivot stay.
void RotateFreeRect(FreeRect* r, float angle);
// The same by whole degrees through the cos360 and sin360 tables; an angle
// outside 0-359 is wrapped into it first.
void RotateFreeRect(FreeRect* r, short angle);

// ---- Clipping and rasterising -------------------------------------------------------------
// The quad is clipped against a rectangle (bounds inclusive) and the
// polygon cached in the free rectangle under the rectangle's address; every
// operation that takes a clip clips again only when that address differs
// from the cached one, and draws only a polygon of more than 2 vertices.
// Spans leave out their right end pixel and the polygon its bottom row, so
// nothing is written outside (left, top)-(right - 1, bottom - 1) of the
// clip. A polygon whose vertices run counter-clockwise draws nothing.
// Destinations are given by their first pixel and bytes per row.

// Rebuilds the clipped polygon; a null clip changes nothing.
void ClipFreeRect(FreeRect* r, const Rect* clip);
// 16-bit texture mapping: mode 0 copies every texel, mode 1 skips the key
// colour (0x7FFF at 16 bits), other modes draw nothing. lookup is ignored.
void TextureFreeRect(void* dstBase, uint32_t dstRowBytes, FreeRect* r, const Rect* clip,
                     uint8_t mode, const uint8_t* lookup);
// Halves the channels of the 16-bit destination under the texture's
// non-key texels (mode 0 draws nothing). With a save rectangle the vertex
// bounds go there, buildPMAP's pixels there are saved in savePMAP first and
// handed back afterwards through the main level, so the cached cells in
// front stay undarkened; the destination must then be buildPMAP's.
void ShadowFreeRect(void* dstBase, uint32_t dstRowBytes, FreeRect* r, const Rect* clip,
                    uint8_t mode, Rect* save);
// 8 bits: the polygon as last clipped (no clip of its own), right end
// included.
void FillFreeRect(void* dstBase, uint32_t dstRowBytes, FreeRect* r, uint8_t color);
// 8 bits: the polygon's area copied from one pixel map to the other at the
// same coordinates.
void CopyFreeRect(PixMapHandle src, PixMapHandle dst, FreeRect* r, const Rect* clip);
// 8 bits: a solid fill walked with integer edge steppers.
void FillPolygon(void* dstBase, uint32_t dstRowBytes, FreeRect* r, const Rect* clip, uint8_t color);
// Outlines of the clipped polygon in the current port: its positions, or
// its texture coordinates.
void FrameFreeRect(FreeRect* r, const Rect* clip);
void FrameTextureRect(FreeRect* r, const Rect* clip);

class FreeSprite {
public:
    // The three quads in order, then Reset.
    FreeSprite();

    // Every field with a reset value takes it; the rectangles and quads stay.
    void Reset();
    // On and shown, move deltas 0.
    void Activate();
    // Both angles, so the first in-between frame does not swing.
    void StartAngle(float a) { angle = prevAngle = a; }
    float Angle() const { return angle; }
    float PrevAngle() const { return prevAngle; }
    // The angle becomes the previous angle; the drawing shows the poses
    // between the two.
    void ChangeAngle(float a) {
        prevAngle = angle;
        angle = a;
    }
    Rect GetBounds() const { return quad.GetBounds(); }
    // A null rectangle keeps clipRect; either way the clip in force is drawClip.
    void SetClip(const Rect* r);
    // clipRect = the main level's view; the clip in force is drawClip.
    void ResetClip();
    // Only while active: drawQuad and drawClip in screen coordinates, the
    // clip cut to the level's destination.
    void SetDrawRect();

    // Movement state, owned by the movers.
    int16_t frameSet = 0; // the object's frame set (1 the chandelier, 31 the throne ...)
    int16_t speedH = 0;   // the tumbling pack's and the throne's horizontal speed
    int16_t speedV = 0;   // the chandelier's and the throne's fall, the tumbling pack's
    int32_t anchorH = 0;  // a rope's anchor point
    int32_t anchorV = 0;
    int32_t pivotDrop = 0; // how far a falling chandelier's pivot went down (64)
    int32_t freeLong4 = 0;
    uint8_t stateA = 0; // the chandelier's and the throne's counters
    uint8_t stateB = 0;
    int8_t freeFrame = 0;    // the blade's swing speed (0 stopped), the candle flames' frame
    int8_t rockDir = 0;      // the throne's rocking, -1 or +1; 0 falling
    int8_t swingDir = 0;     // +1 or -1
    uint8_t swingStage = 0;  // the blade's swing cycle
    uint8_t launchState = 0; // the catapult's
    uint8_t freeByte8 = 0;
    uint8_t active = 0; // in the room and drawn
    uint8_t shown = 0;  // set together with active
    uint8_t swingLatch = 0;
    uint8_t stopRequest = 0;      // the blade's: a switch asked it to stop
    uint8_t landed = 0;           // the tumbling pack came down in water or trees
    Rect hitRect = {0, 0, 0, 0};  // the place of its sounds and hits
    Rect clipRect = {0, 0, 0, 0}; // level coordinates
    Rect* clip = nullptr;         // null: the play view is the clip
    Rect drawClip = {0, 0, 0, 0}; // screen coordinates
    float turnSpeed = 0.0f;       // degrees per tick
    FreeRect quad;                // level coordinates
    FreeRect saveQuad;            // the ropes' and the blade's copy
    FreeRect drawQuad;            // quad in screen coordinates
    int16_t moveDeltaV = 0;
    int16_t moveDeltaH = 0;
    float angle = 0.0f; // degrees
    float prevAngle = 0.0f;
};

// OffsetFreeRect of the quad, then the move deltas grow by (dh, dv).
void OffsetFreeSprite(FreeSprite* f, short dh, short dv);
