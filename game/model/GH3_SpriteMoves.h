// Moving sprites by a pixel offset while keeping the move deltas that the
// in-between frames of the doubled frame rate draw half a move back.
#pragma once

#include "game/model/ObjectModel.h"

// The rectangle and every part that is on move by (dh, dv); the deltas grow.
void OffsetSprite_GH(SpriteBaseGH& s, short dh, short dv);
// The same for any sprite, without deltas.
void OffsetSprite(SpriteClass& s, short dh, short dv);
// Only the parts that are on move by (dh, dv); the rectangle stays.
void OffsetParts(SpriteClass& s, short dh, short dv);
// The deltas grow by the move of the rectangle's centre since oldRect
// (centres first + (second - first) / 2, truncated toward zero).
void CalculateMoveDeltaH(SpriteBaseGH& s);
void CalculateMoveDeltaV(SpriteBaseGH& s);
void CalculateMoveDelta(SpriteBaseGH& s);
