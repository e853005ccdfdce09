/*
 * Moves sprites and adds the same distance to their move deltas. A move made through
 * OffsetSprite_GH is added at once, while the CalculateMoveDelta functions derive it from oldRect.
 * Use one way per move: after OffsetSprite_GH with an older oldRect, or on a second call, the same
 * distance is added twice.
 */
#include "game/model/GH3_SpriteMoves.h"

#include "engine/levels/QN_SpriteRects.h"

using namespace qn_sprite_rects;

namespace {

// Halves the size, not the sum: 10 and 15 give 10 + 5 / 2 = 12.
short CenterOf(short first, short second) {
    return short(first + (second - first) / 2);
}

} // namespace

void OffsetSprite(SpriteClass& s, short dh, short dv) {
    OffsetRect16(&s.rect, dh, dv);
    for (int i = 0; i < kSpriteParts; ++i) {
        Part& part = s.parts[uint32_t(i)];
        if (part.on)
            OffsetRect16(&part.rect, dh, dv);
    }
}

void OffsetParts(SpriteClass& s, short dh, short dv) {
    for (uint32_t i = 0; i < s.parts.Size(); ++i) {
        Part& part = s.parts[i];
        if (part.on)
            OffsetRect16(&part.rect, dh, dv);
    }
}

void OffsetSprite_GH(SpriteBaseGH& s, short dh, short dv) {
    OffsetSprite(s, dh, dv);
    s.moveDeltaH = int16_t(s.moveDeltaH + dh);
    s.moveDeltaV = int16_t(s.moveDeltaV + dv);
}

void CalculateMoveDeltaH(SpriteBaseGH& s) {
    const short moved =
        short(CenterOf(s.rect.left, s.rect.right) - CenterOf(s.oldRect.left, s.oldRect.right));
    s.moveDeltaH = int16_t(s.moveDeltaH + moved);
}

void CalculateMoveDeltaV(SpriteBaseGH& s) {
    const short moved =
        short(CenterOf(s.rect.top, s.rect.bottom) - CenterOf(s.oldRect.top, s.oldRect.bottom));
    s.moveDeltaV = int16_t(s.moveDeltaV + moved);
}

void CalculateMoveDelta(SpriteBaseGH& s) {
    CalculateMoveDeltaH(s);
    CalculateMoveDeltaV(s);
}
