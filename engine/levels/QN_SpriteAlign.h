// Sprite alignment and frame stepping. Frames of one animation differ in
// size and in where the figure stands inside them; these routines move and
// resize sprite rectangles so that a chosen align point stays put when a
// sprite steps to another frame or action, so that two sprites (or a sprite
// and a part) touch at given align points, or so that an align point lands
// on a level coordinate. They also place a frame's hot rectangles, hot
// points and align points on a sprite.
//
// The current frame of a sprite or part is frame frameIndex of its current
// frame array; a sprite without a current array shows an all-zero frame.
// Callers keep frame indexes within their arrays. Anchors: 0 keeps the
// centre, a negative anchor the right (bottom) edge, a positive one the
// left (top) edge. Every resizing step leaves the width and height it used
// in rectW and rectH. Halves truncate toward zero; sums wrap at 16 bits.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Sprites.h"
#include "engine/platform/QN_MacTypes.h"

// The current frame, or null without a current array.
Frame* CurrentFrame(const SpriteBase& sprite);

// Hot rectangle i of the current frame mapped from the frame's rectangle
// onto the sprite's rect (and mirrored inside it when flipH is set); all
// zero when i is outside the frame's hot rectangles.
Rect GetHotRect(SpriteClass* sprite, int8_t i);
// Hot point i likewise ((0, 0) taken for an i outside the hot points).
void GetHotPoint(SpriteClass* sprite, int8_t i, Point* out);
// Align point i is defined: not (0, 0).
bool IsValidAlignPoint(SpriteClass* sprite, int8_t i);
// Align point i placed on the sprite; (0, 0) when undefined.
Point GetAlignPoint(SpriteClass* sprite, int8_t i);
// realRect = hot rectangle 0; with fallback, rect when that one is empty.
void SetSpriteReal(SpriteClass* sprite, unsigned char fallback);

// Resizes the sprite's rect to the frame, width and height swapped when
// the sprite's angle is 1 or 3.
void SetRectToFrame2(SpriteClass& sprite, const Frame& frame, int8_t hAnchor, int8_t vAnchor);
// Resizes r to the frame turned a quarter (width and height swapped).
void SetRectToFrame_Angle(Rect* r, const Frame& frame, int8_t hAnchor, int8_t vAnchor);
void ResizeSprite_Angle(SpriteBase& sprite, int8_t hAnchor, int8_t vAnchor);

// Moves s so that its align point i lies on align point j of t, honouring
// both sprites' flips and quarter turns. Nothing for a null s or t.
void AlignSprite(SpriteBase* s, int8_t i, SpriteBase* t, int8_t j);
// The part takes the owner's flips and angle, then AlignSprite(part, i, owner, j).
void AlignPart(SpriteBase* part, int8_t i, SpriteBase* owner, int8_t j);
// AlignSprite onto part partIndex (0 to 3) of t.
void AlignSpriteToPart(SpriteBase* s, int8_t i, SpriteClass* t, int8_t partIndex, int8_t j);
// Moves s so that its align point i lies on (h, v). Nothing for a null s.
void AlignSpriteToCoord(SpriteBase* s, int8_t i, short h, short v);
// Align point i of s onto align point j of t's part 0, placed by t's flips.
void AlignSprite2(SpriteClass* s, int8_t i, SpriteClass* t, int8_t j);
// Align point i of s's part partIndex onto align point j of t.
void AlignSprite2to1(SpriteClass* s, int8_t i, SpriteClass* t, int8_t j, int8_t partIndex);

// Steps to frame next (frameIndex + animDir when next is negative) keeping
// align point i where it was. An animDir of 0 is a fatal report.
void AlignNextStep(SpriteClass* sprite, int8_t i, int8_t next);
// Switches to frame `index` of frame set `set`, keeping align point i of the
// old frame where align point j (i when j is negative) of the new one
// comes; prevAction, action, frameIndex, animCount and the parts follow.
void AlignNextAction(SpriteClass* sprite, short set, int8_t index, int8_t i, int8_t j);
