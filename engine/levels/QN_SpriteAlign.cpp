/*
 * Works out where a sprite's rect must lie so that an align point of its frame meets a point of
 * another sprite, of a part or of the level, or stays put when the frame changes. The aligning
 * functions share one path: CurrentFrame picks the frame, the offset helpers measure the point
 * from the sprite's edges, and the difference from the wanted level position places the rect. A
 * target must be placed beforehand, since its rect is read as it stands. ResizeRect also leaves
 * its last size in the shared rectW and rectH.
 */
#include "engine/levels/QN_SpriteAlign.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/levels/QN_SpriteRects.h"
#include "engine/platform/QN_GameWindowState.h"

using namespace qn_sprite_rects;

namespace {

const Rect kNoRect = {0, 0, 0, 0};

// Returns a reference that outlives the call even without a frame, so callers can keep it; a
// missing frame then counts as one of size 0.
const Rect& FrameRectOf(const Frame* frame) {
    return frame ? frame->frameRect : kNoRect;
}

// An align point at (0, 0) stands for one that was not set, so a real point cannot be stored
// there.
bool Undefined(Point p) {
    return p.h == 0 && p.v == 0;
}

// At angles 1 and 3 width and height change places; at angle 2 the size stays the same.
bool QuarterTurned(const SpriteBase& s) {
    return s.angle == 1 || s.angle == 3;
}

// How far point p lies from the sprite's leading edges within frame F,
// honouring the sprite's flips.
int32_t OffsetH(const SpriteBase& s, const Rect& f, Point p) {
    // This is the distance from the left edge as drawn. In a frame from 0 to 40, a point at 10
    // gives 10, or 30 when mirrored.
    return s.flipH ? int32_t(f.right) - p.h : int32_t(p.h) - f.left;
}

int32_t OffsetV(const SpriteBase& s, const Rect& f, Point p) {
    return s.flipV ? int32_t(f.bottom) - p.v : int32_t(p.v) - f.top;
}

// Where frame point q of frame G lies in the level, on a target placed at
// `placed` with the given flips.
int32_t LevelH(const Rect& placed, int16_t flipH, const Rect& g, Point q) {
    // Distances are taken over unscaled from the frame. For a target placed from 100 to 140 and a
    // point 10 into its frame, the result is 110, or 130 when mirrored.
    return flipH ? int32_t(placed.right) - (q.h - g.left) : int32_t(placed.left) + (q.h - g.left);
}

int32_t LevelV(const Rect& placed, int16_t flipV, const Rect& g, Point q) {
    return flipV ? int32_t(placed.bottom) - (q.v - g.top) : int32_t(placed.top) + (q.v - g.top);
}

enum class TurnRule { moving, target };

// Turns an align point inside its frame by the sprite's quarter turns. The
// moving sprite's turned point starts from its leading edge, which a
// mirrored sprite has on the right.
Point Turn(Point p, const SpriteBase& s, const Rect& f, TurnRule rule) {
    // Point lists v before h. In a frame 40 wide and 20 high at the origin, the point h 10, v 5
    // becomes h 15, v 10 at angle 1, h 30, v 15 at angle 2 and h 5, v 30 at angle 3, when the
    // leading edge is the left one.
    const int32_t leading = (rule == TurnRule::moving && s.flipH) ? f.right : f.left;
    switch (s.angle) {
    case 1:
        return Point{Wrap16(f.top + (p.h - f.left)), Wrap16(leading + (f.bottom - p.v))};
    case 2:
        return Point{Wrap16(int32_t(f.top) + f.bottom - p.v),
                     Wrap16(int32_t(f.left) + f.right - p.h)};
    case 3:
        return Point{Wrap16(f.top + (f.right - p.h)), Wrap16(leading + (p.v - f.top))};
    default:
        return p;
    }
}

// Resizes r to width w and height h by the anchors.
void ResizeRect(Rect* r, int16_t w, int16_t h, int8_t hAnchor, int8_t vAnchor) {
    // An anchor of 0 keeps the centre, a negative one the right or bottom edge, a positive one the
    // left or top edge. Narrowing 10 to 30 down to width 10 gives 15 to 25, 20 to 30 or 10 to 20.
    rectW = w;
    rectH = h;
    if (hAnchor == 0) {
        r->left = Wrap16(r->left + (int32_t(r->right) - r->left) / 2 - w / 2);
        r->right = Wrap16(r->left + w);
    } else if (hAnchor < 0) {
        r->left = Wrap16(r->right - w);
    } else {
        r->right = Wrap16(r->left + w);
    }
    if (vAnchor == 0) {
        r->top = Wrap16(r->top + (int32_t(r->bottom) - r->top) / 2 - h / 2);
        r->bottom = Wrap16(r->top + h);
    } else if (vAnchor < 0) {
        r->top = Wrap16(r->bottom - h);
    } else {
        r->bottom = Wrap16(r->top + h);
    }
}

// The rect placed with its top-left corner at (left, top), the frame's size.
void PlaceAt(Rect* r, int32_t left, int32_t top, const Rect& f) {
    r->left = Wrap16(left);
    r->top = Wrap16(top);
    // Taken from the wrapped left, not from the wide argument, so both edges wrap consistently at
    // 16 bits.
    r->right = Wrap16(r->left + RectWidth16(f));
    r->bottom = Wrap16(r->top + RectHeight16(f));
}

// Mirrors h inside the sprite's rect.
int16_t MirrorH(const Rect& r, int16_t h) {
    return Wrap16(int32_t(r.left) + r.right - h);
}

// A step held inside a set of `size` frames: a layout whose set is shorter
// than the steps its sprite takes shows the set's last frame. A set whose
// size was never recorded (0) is taken as it is.
uint32_t StepInSet(uint8_t step, int32_t size) {
    // With 4 frames, step 6 becomes 3. Callers pass the index as unsigned, so -1 arrives as 255
    // and also shows the last frame.
    if (size > 0 && step >= size)
        return uint32_t(size - 1);
    return step;
}

} // namespace

// Null when the sprite has no frames; callers must allow for that before they read the frame.
Frame* CurrentFrame(const SpriteBase& sprite) {
    const FrameArray& set = sprite.frameArray;
    return set.frames ? &set[StepInSet(uint8_t(sprite.frameIndex), set.size)] : nullptr;
}

Rect GetHotRect(SpriteClass* sprite, int8_t i) {
    const Frame* f = CurrentFrame(*sprite);
    if (!f || i < 0 || i >= f->HotRectCount())
        return Rect{0, 0, 0, 0};
    // Maps from frame to sprite coordinates, so the hot rect scales with a stretched sprite.
    Rect r = MapRect16(f->HotRect(i), f->frameRect, sprite->rect);
    if (sprite->flipH) {
        // The width is taken before right is overwritten. In a sprite from 100 to 140, a hot rect
        // from 105 to 115 mirrors to 125 to 135.
        const int16_t width = RectWidth16(r);
        r.right = Wrap16(sprite->rect.right - (int32_t(r.left) - sprite->rect.left));
        r.left = Wrap16(r.right - width);
    }
    return r;
}

void GetHotPoint(SpriteClass* sprite, int8_t i, Point* out) {
    const Frame* f = CurrentFrame(*sprite);
    const Point p = f ? f->HotPoint(i) : Point{0, 0};
    *out = MapPt16(p, FrameRectOf(f), sprite->rect);
    if (sprite->flipH)
        out->h = MirrorH(sprite->rect, out->h);
}

bool IsValidAlignPoint(SpriteClass* sprite, int8_t i) {
    return !Undefined(AlignPointOf(CurrentFrame(*sprite), i));
}

Point GetAlignPoint(SpriteClass* sprite, int8_t i) {
    const Frame* f = CurrentFrame(*sprite);
    const Point p = AlignPointOf(f, i);
    // An unset point goes back unmapped, so the caller still sees (0, 0). This return also has to
    // catch a missing frame, because f is read just below.
    if (Undefined(p))
        return p;
    Point placed = MapPt16(p, f->frameRect, sprite->rect);
    if (sprite->flipH)
        placed.h = MirrorH(sprite->rect, placed.h);
    return placed;
}

// Hot rect 0 serves as the real rect. If it is empty, a nonzero fallback puts the whole sprite
// rect in its place; otherwise the empty rect stays.
void SetSpriteReal(SpriteClass* sprite, unsigned char fallback) {
    sprite->realRect = GetHotRect(sprite, 0);
    const Rect& r = sprite->realRect;
    if (fallback && (r.right <= r.left || r.bottom <= r.top))
        sprite->realRect = sprite->rect;
}

void SetRectToFrame2(SpriteClass& sprite, const Frame& frame, int8_t hAnchor, int8_t vAnchor) {
    const int16_t w = RectWidth16(frame.frameRect);
    const int16_t h = RectHeight16(frame.frameRect);
    if (QuarterTurned(sprite))
        ResizeRect(&sprite.rect, h, w, hAnchor, vAnchor);
    else
        ResizeRect(&sprite.rect, w, h, hAnchor, vAnchor);
}

// Swaps width and height unconditionally, as it has no sprite to ask for an angle; the caller
// decides when a quarter turn applies.
void SetRectToFrame_Angle(Rect* r, const Frame& frame, int8_t hAnchor, int8_t vAnchor) {
    ResizeRect(r, RectHeight16(frame.frameRect), RectWidth16(frame.frameRect), hAnchor, vAnchor);
}

void ResizeSprite_Angle(SpriteBase& sprite, int8_t hAnchor, int8_t vAnchor) {
    const Rect& f = FrameRectOf(CurrentFrame(sprite));
    ResizeRect(&sprite.rect, RectHeight16(f), RectWidth16(f), hAnchor, vAnchor);
}

// Only s moves; t keeps its rect. If the target's point lies at 110 in the level and the moving
// point is 4 from the left edge of s, s starts at 106. A null sprite on either side makes the call
// do nothing.
void AlignSprite(SpriteBase* s, int8_t i, SpriteBase* t, int8_t j) {
    if (!s || !t)
        return;
    const Frame* sf = CurrentFrame(*s);
    const Frame* tf = CurrentFrame(*t);
    const Rect& f = FrameRectOf(sf);
    const Rect& g = FrameRectOf(tf);
    const Point p = Turn(AlignPointOf(sf, i), *s, f, TurnRule::moving);
    const Point q = Turn(AlignPointOf(tf, j), *t, g, TurnRule::target);
    const int32_t ox = OffsetH(*s, f, p);
    const int32_t oy = OffsetV(*s, f, p);
    const int32_t left = LevelH(t->rect, t->flipH, g, q) - ox;
    const int32_t top = LevelV(t->rect, t->flipV, g, q) - oy;
    // All four edges are set again below, so what remains of this resize is the size in rectW and
    // rectH; the same holds for the unturned branch.
    if (QuarterTurned(*s)) {
        ResizeSprite_Angle(*s, 0, 0);
        if (!t->flipH) {
            s->rect.left = Wrap16(left);
            s->rect.right = Wrap16(left + RectHeight16(f));
        } else {
            // When both sprites are mirrored, Turn started from the right edge, so the value in
            // left is really where the right edge belongs, and the rect extends leftwards from it.
            s->rect.right = Wrap16(left);
            s->rect.left = Wrap16(left - RectHeight16(f));
        }
        s->rect.top = Wrap16(top);
        s->rect.bottom = Wrap16(top + RectWidth16(f));
    } else {
        ResizeRect(&s->rect, RectWidth16(f), RectHeight16(f), 0, 0);
        PlaceAt(&s->rect, left, top, f);
    }
}

// The flips and the angle are copied first because AlignSprite reads them from both sprites.
// Neither pointer may be null here: they are used before AlignSprite tests them.
void AlignPart(SpriteBase* part, int8_t i, SpriteBase* owner, int8_t j) {
    part->flipH = owner->flipH;
    part->flipV = owner->flipV;
    part->angle = owner->angle;
    AlignSprite(part, i, owner, j);
}

// The part's own flips and angle are used, not those of t. partIndex must be a valid index, as a
// negative one turns into a huge unsigned number.
void AlignSpriteToPart(SpriteBase* s, int8_t i, SpriteClass* t, int8_t partIndex, int8_t j) {
    AlignSprite(s, i, &t->parts[uint32_t(partIndex)], j);
}

void AlignSpriteToCoord(SpriteBase* s, int8_t i, short h, short v) {
    if (!s)
        return;
    const Frame* sf = CurrentFrame(*s);
    const Rect& f = FrameRectOf(sf);
    const Point p = Turn(AlignPointOf(sf, i), *s, f, TurnRule::moving);
    // The level point itself takes the place of a target. For h 200 and a point 10 into an
    // unflipped frame, the left edge goes to 190.
    const int32_t left = h - OffsetH(*s, f, p);
    const int32_t top = v - OffsetV(*s, f, p);
    if (QuarterTurned(*s)) {
        ResizeSprite_Angle(*s, 0, 0);
        s->rect.left = Wrap16(left);
        s->rect.top = Wrap16(top);
        s->rect.right = Wrap16(left + RectHeight16(f));
        s->rect.bottom = Wrap16(top + RectWidth16(f));
    } else {
        ResizeRect(&s->rect, RectWidth16(f), RectHeight16(f), 0, 0);
        PlaceAt(&s->rect, left, top, f);
    }
}

// Aligns s to part 0 of t. Unlike AlignSprite it takes the target's flips from t rather than from
// the part, and it does not turn the points, so angles play no role.
void AlignSprite2(SpriteClass* s, int8_t i, SpriteClass* t, int8_t j) {
    const Frame* sf = CurrentFrame(*s);
    const Part& part = t->parts[0];
    const Frame* pf = CurrentFrame(part);
    const Rect& f = FrameRectOf(sf);
    const Rect& g = FrameRectOf(pf);
    const Point p = AlignPointOf(sf, i);
    const Point q = AlignPointOf(pf, j);
    const int32_t ox = OffsetH(*s, f, p);
    const int32_t oy = OffsetV(*s, f, p);
    ResizeRect(&s->rect, RectWidth16(f), RectHeight16(f), 0, 0);
    PlaceAt(&s->rect, LevelH(part.rect, t->flipH, g, q) - ox,
            LevelV(part.rect, t->flipV, g, q) - oy, f);
}

// Moves one part of s to a point of t, with the flips of s applied to the part. The rect of s is
// not aligned, just resized about its centre to its own current frame.
void AlignSprite2to1(SpriteClass* s, int8_t i, SpriteClass* t, int8_t j, int8_t partIndex) {
    Part& part = s->parts[uint32_t(partIndex)];
    const Frame* pf = CurrentFrame(part);
    const Frame* tf = CurrentFrame(*t);
    const Rect& f = FrameRectOf(pf);
    const Rect& g = FrameRectOf(tf);
    const Point p = AlignPointOf(pf, i);
    const Point q = AlignPointOf(tf, j);
    const int32_t ox = OffsetH(*s, f, p);
    const int32_t oy = OffsetV(*s, f, p);
    const Rect& own = FrameRectOf(CurrentFrame(*s));
    ResizeRect(&s->rect, RectWidth16(own), RectHeight16(own), 0, 0);
    PlaceAt(&part.rect, LevelH(t->rect, t->flipH, g, q) - ox, LevelV(t->rect, t->flipV, g, q) - oy,
            f);
}

void AlignNextStep(SpriteClass* sprite, int8_t i, int8_t next) {
    if (sprite->animDir == 0) {
        ErrorDialog("The sprite has an animation direction value of 0."_p, "AlignNextStep()"_p, 0,
                    1);
        return;
    }
    // A negative next asks for the following step in the sprite's own direction. In a set of 6,
    // frame 5 with direction 1 gives 6, which is held at 5.
    if (next < 0)
        next = int8_t(sprite->frameIndex + sprite->animDir);
    const FrameArray& set = sprite->frameArray;
    next = int8_t(StepInSet(uint8_t(next), set.size));
    const Frame* f0 = CurrentFrame(*sprite);
    const Frame* f1 = set.frames ? &set[uint8_t(next)] : nullptr;
    const Rect& r0 = FrameRectOf(f0);
    const Rect& r1 = FrameRectOf(f1);
    const Point p0 = AlignPointOf(f0, i);
    const Point p1 = AlignPointOf(f1, i);
    // Adding the old offset and subtracting the new one keeps the align point still: with left 100
    // and offsets 12 and 8, left becomes 104 and the point stays at 112.
    const int32_t left = sprite->rect.left + OffsetH(*sprite, r0, p0) - OffsetH(*sprite, r1, p1);
    const int32_t top = sprite->rect.top + OffsetV(*sprite, r0, p0) - OffsetV(*sprite, r1, p1);
    sprite->frameIndex = next;
    PlaceAt(&sprite->rect, left, top, r1);
}

void AlignNextAction(SpriteClass* sprite, short set, int8_t index, int8_t i, int8_t j) {
    const Frame* f0 = CurrentFrame(*sprite);
    const Point p0 = AlignPointOf(f0, i);
    // A negative j means the new frame uses the same point number as the old one.
    if (j < 0)
        j = i;
    // With no frames for this action the call ends before anything in the sprite has changed.
    Frame* head = APPL.frameList[set];
    if (!head)
        return;
    index = int8_t(StepInSet(uint8_t(index), head->arraySize));
    const Frame& f1 = head[uint8_t(index)];
    const Point p1 = f1.AlignPoint(j);
    const Rect& r0 = FrameRectOf(f0);
    const int32_t left =
        sprite->rect.left + OffsetH(*sprite, r0, p0) - OffsetH(*sprite, f1.frameRect, p1);
    const int32_t top =
        sprite->rect.top + OffsetV(*sprite, r0, p0) - OffsetV(*sprite, f1.frameRect, p1);
    // The position is already worked out from the old frame, so the frame set can be switched now.
    // prevAction must be saved before action is overwritten.
    sprite->prevAction = sprite->action;
    sprite->SetFrame(head);
    sprite->action = set;
    sprite->frameIndex = index;
    sprite->animCount = 0;
    sprite->DisableParts();
    PlaceAt(&sprite->rect, left, top, f1.frameRect);
}
