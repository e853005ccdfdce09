/*
 * Lays out, moves, turns and textures a quad, and prepares a sprite's copy of it for drawing.
 * Corners and pivot are 24.8 and stay unrotated; the whole-pixel vertices are derived from them,
 * so each rotation starts afresh and rounding does not pile up. SetFreeRect comes first, then
 * SetRotationPoint or StartFreeRect for the pivot, and RotateFreeRect last, because laying or
 * moving the quad to a point writes upright vertices again. SetDrawRect shifts a copy, so the
 * sprite's own quad stays in level coordinates.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteRects.h"
#include "game/model/GH3_FreeRect.h"
#include "game/model/GH3_Resources.h"

namespace {

// The whole part of a 24.8 value, rounded toward minus infinity.
int16_t WholePixels(int32_t fixed) {
    return int16_t(fixed >> 8);
}

// Degrees to 16.16 radians (65536 x pi / 180), truncated toward zero.
constexpr double kFixedRadiansPerDegree = 1143.8189785543111;

// A 16.16 radian angle's cosine or sine with 8 fraction bits (256 = 1.0),
// rounded to 16.16 first so that whole quarter turns come out exact.
int32_t Trig8(double radians16, double (*fn)(double)) {
    const double fraction = fn(radians16 / 65536.0);
    // At 90 degrees the cosine times 65536 is about 0.7, which rounds to 1 and shifts down to 0,
    // while the sine gives 65536 and so 256.
    return int32_t(std::lround(fraction * 65536.0)) >> 8;
}

// The scale factor of a rotation; 0 when the quad keeps its size.
float RotationScale(int32_t scale) {
    // 32768 gives 0.5. An exact 65536 skips the float step, which could lose low bits of a large
    // offset.
    return scale != 65536 ? float(scale) / 65536.0f : 0.0f;
}

void ScaleOffset(int32_t* dh, int32_t* dv, float f) {
    if (f == 0.0f)
        return;
    *dh = int32_t(float(*dh) * f);
    *dv = int32_t(float(*dv) * f);
}

// The point (dh, dv) from the pivot (24.8) turned by (c, s), whole pixels.
void TurnAbout(const FreeRect& r, int32_t dh, int32_t dv, int32_t c, int32_t s, int32_t* h,
               int32_t* v) {
    *h = (r.pivotH >> 8) + ((((c * dh) >> 8) - ((s * dv) >> 8)) >> 8);
    *v = (r.pivotV >> 8) + ((((c * dv) >> 8) + ((s * dh) >> 8)) >> 8);
}

// Turns the unrotated corners into vertices and carries the frame's align points along. As v grows
// downward, a positive angle turns clockwise: with c = 0 and s = 256, a corner 10 pixels right of
// the pivot lands 10 pixels below it.
void RotateBy(FreeRect* r, int32_t c, int32_t s) {
    const float f = RotationScale(r->scale);
    for (int i = 3; i >= 0; --i) {
        int32_t dh = r->cornerH[i] - r->pivotH;
        int32_t dv = r->cornerV[i] - r->pivotV;
        ScaleOffset(&dh, &dv, f);
        TurnAbout(*r, dh, dv, c, s, &r->vertices[i].h, &r->vertices[i].v);
    }
    if (Frame* frame = r->alignFrame) {
        // The count serves as the end index, so a frame's used align points must fill the lowest
        // slots.
        for (int8_t k = 0; k < kAlignPoints && k < AlignPointCount(*frame); ++k) {
            const Point p = frame->AlignPoint(k);
            // Offsets are taken from the pivot's own align point, which therefore lands exactly on
            // the pivot.
            int32_t dh = (int32_t(p.h) - r->pivotAlignPoint.h) * 256;
            int32_t dv = (int32_t(p.v) - r->pivotAlignPoint.v) * 256;
            ScaleOffset(&dh, &dv, f);
            int32_t h = 0, v = 0;
            TurnAbout(*r, dh, dv, c, s, &h, &v);
            r->alignPoints[k] = Point{int16_t(v), int16_t(h)};
        }
    }
    // Cleared wherever the vertices change position; new code that moves them must do the same.
    r->clipIdentity = nullptr;
}

} // namespace

// A slot is unused when both coordinates are negative: (-1, -1) is skipped, (-1, 5) counts.
int8_t AlignPointCount(const Frame& frame) {
    int8_t count = 0;
    for (int8_t i = 0; i < kAlignPoints; ++i) {
        const Point p = frame.AlignPoint(i);
        if (p.h >= 0 || p.v >= 0)
            ++count;
    }
    return count;
}

void RotateFreeRect(FreeRect* r, float angle) {
    const double radians16 = std::trunc(double(angle) * kFixedRadiansPerDegree);
    RotateBy(r, Trig8(radians16, std::cos), Trig8(radians16, std::sin));
    r->angle = angle;
}

void RotateFreeRect(FreeRect* r, short angle) {
    // The second remainder brings negatives into the tables' 0 to 359: -90 becomes 270, and 360
    // becomes 0. The angle stored below stays as given.
    const int a = ((angle % 360) + 360) % 360;
    // Before the math resources are loaded the tables' own values stand in:
    // each whole degree's cosine and sine, 256 = 1.0, rounded.
    const double radians = a * 3.14159265358979323846 / 180.0;
    const int32_t c = cos360 ? cos360[a] : int32_t(std::lround(std::cos(radians) * 256.0));
    const int32_t s = sin360 ? sin360[a] : int32_t(std::lround(std::sin(radians) * 256.0));
    RotateBy(r, c, s);
    r->angle = float(angle);
}

using namespace qn_sprite_rects;

// Works from the vertices and so follows the rotation, unlike GetBounds. Starting from vertex 0
// gives each limit a real value to compare with.
Rect FreeRect::GetDrawVertexBounds() const {
    int32_t top = vertices[0].v, left = vertices[0].h, bottom = top, right = left;
    for (const FreeVertex& p : vertices) {
        top = std::min(top, p.v);
        left = std::min(left, p.h);
        bottom = std::max(bottom, p.v);
        right = std::max(right, p.h);
    }
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

// Right and bottom are counted from left and top, so odd sizes stay exact: width 5 about h 10 runs
// from 8 to 13.
void CenterFreeRect(FreeRect* r, short h, short v, short width, short height) {
    const short left = short(h - width / 2);
    const short top = short(v - height / 2);
    SetFreeRect(r, left, top, short(left + width), short(top + height));
}

// Corners run clockwise from the top left: 0, 1 top right, 2 bottom right, 3 bottom left. Other
// numbers are ignored.
void SetFreeRectCorn(FreeRect* r, int8_t corner, short h, short v) {
    if (corner < 0 || corner > 3)
        return;
    r->cornerH[corner] = int32_t(h) * 256;
    r->cornerV[corner] = int32_t(v) * 256;
    r->vertices[corner].h = h;
    r->vertices[corner].v = v;
    r->clipIdentity = nullptr;
}

void StartFreeRect(FreeRect* r, short h, short v) {
    r->pivotH = int32_t(h) * 256;
    r->pivotV = int32_t(v) * 256;
}

void SetTextureRect2(FreeRect* r, short left, short top, short right, short bottom) {
    const short h[4] = {left, right, right, left};
    const short v[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        r->vertices[i].textureH = h[i];
        r->vertices[i].textureV = v[i];
    }
}

// Corners 0 and 2 are opposite, so two of them give the box, provided the corners form an upright
// rectangle.
Rect FreeRect::GetBounds() const {
    return Rect{WholePixels(cornerV[0]), WholePixels(cornerH[0]), WholePixels(cornerV[2]),
                WholePixels(cornerH[2])};
}

// Vertices are shifted rather than rebuilt from the corners, so a rotated quad keeps its turn.
void OffsetFreeRect(FreeRect* r, short dh, short dv) {
    for (int i = 0; i < 4; ++i) {
        r->vertices[i].h += dh;
        r->vertices[i].v += dv;
        r->cornerH[i] += int32_t(dh) * 256;
        r->cornerV[i] += int32_t(dv) * 256;
    }
    r->pivotH += int32_t(dh) * 256;
    r->pivotV += int32_t(dv) * 256;
    r->clipIdentity = nullptr;
}

void FreeRect::texturePixmap(PixMapHandle pixMap) {
    if (!pixMap || !*pixMap)
        return;
    textureBase = PixMapBaseOf(pixMap);
    // The top two bits of a PixMap's rowBytes are flags, not part of the row length.
    textureRowBytes = uint32_t((*pixMap)->rowBytes & 0x3FFF);
    textureWidth = int16_t((*pixMap)->bounds.right - (*pixMap)->bounds.left);
    textureHeight = int16_t((*pixMap)->bounds.bottom - (*pixMap)->bounds.top);
}

void SetFreeRect(FreeRect* r, short left, short top, short right, short bottom) {
    const short h[4] = {left, right, right, left};
    const short v[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        r->cornerH[i] = int32_t(h[i]) * 256;
        r->cornerV[i] = int32_t(v[i]) * 256;
        r->vertices[i].h = h[i];
        r->vertices[i].v = v[i];
    }
    r->clipIdentity = nullptr;
}

void SetTextureRect(FreeRect* r, const Rect& texture) {
    const short h[4] = {texture.left, texture.right, texture.right, texture.left};
    const short v[4] = {texture.top, texture.top, texture.bottom, texture.bottom};
    for (int i = 0; i < 4; ++i) {
        r->vertices[i].textureH = h[i];
        r->vertices[i].textureV = v[i];
    }
}

// Needs the corners already laid, as the pivot is measured from their bounds: with the quad's left
// at 100, the frame's left at 20 and the align point at 35, pivotH is 115 pixels. The frame
// pointer is kept and read at each rotation, so the frame must stay alive.
void SetRotationPoint(FreeRect* r, Frame* frame, int8_t index) {
    const Rect bounds = r->GetBounds();
    const Point p = AlignPointOf(frame, index);
    const Rect frameRect = frame ? frame->frameRect : Rect{0, 0, 0, 0};
    r->pivotAlignPoint = p;
    r->pivotH = (int32_t(bounds.left) + p.h - frameRect.left) * 256;
    r->pivotV = (int32_t(bounds.top) + p.v - frameRect.top) * 256;
    r->alignFrame = frame;
    r->pivotAlignIndex = uint8_t(index);
}

void MoveFreeRectTo(FreeRect* r, short h, short v) {
    const int32_t toH = int32_t(h) * 256;
    const int32_t toV = int32_t(v) * 256;
    for (int i = 0; i < 4; ++i) {
        // Each corner keeps its offset from the pivot, fraction included, while the pivot lands on
        // the new point.
        r->cornerH[i] = toH + (r->cornerH[i] - r->pivotH);
        r->cornerV[i] = toV + (r->cornerV[i] - r->pivotV);
        r->vertices[i].h = r->cornerH[i] >> 8;
        r->vertices[i].v = r->cornerV[i] >> 8;
    }
    r->pivotH = toH;
    r->pivotV = toV;
    r->clipIdentity = nullptr;
}

FreeSprite::FreeSprite() {
    Reset();
}

// The quad and clipRect are left alone, and clip stays null until SetClip or ResetClip points it
// at drawClip.
void FreeSprite::Reset() {
    frameSet = speedH = speedV = 0;
    anchorH = anchorV = pivotDrop = freeLong4 = 0;
    rockDir = 0;
    stateA = stateB = swingStage = launchState = freeByte8 = 0;
    swingDir = 0;
    freeFrame = 0;
    active = shown = 0;
    swingLatch = stopRequest = landed = 0;
    clip = nullptr;
    turnSpeed = 0.0f;
    moveDeltaV = moveDeltaH = 0;
    angle = prevAngle = 0.0f;
}

void FreeSprite::Activate() {
    active = 1;
    shown = 1;
    moveDeltaV = moveDeltaH = 0;
}

void FreeSprite::SetClip(const Rect* r) {
    if (r)
        clipRect = *r;
    // Points at drawClip, which SetDrawRect refills from clipRect, and not at clipRect itself. The
    // pointer leads into this very object, so a memberwise copy would still refer to the source.
    clip = &drawClip;
}

void FreeSprite::ResetClip() {
    if (const Level* level = APPL.mainLevel)
        clipRect = level->viewRect;
    clip = &drawClip;
}

void FreeSprite::SetDrawRect() {
    if (!active)
        return;
    Level* level = APPL.mainLevel;
    if (!level)
        return;
    // Copying first keeps the shift from adding up over repeated calls. With GetXY giving h 300
    // and the destination's left at 20, dh is -280 and a corner at 350 is drawn at 70.
    drawQuad = quad;
    drawClip = clipRect;
    short h = 0;
    short v = 0;
    Rect dest;
    level->GetXY(&h, &v);
    level->GetDestRect(&dest);
    const int dh = dest.left - h;
    const int dv = dest.top - v;
    OffsetFreeRect(&drawQuad, short(dh), short(dv));
    OffsetRect16(&drawClip, dh, dv);
    drawClip = SectRect16(drawClip, dest);
}

void OffsetFreeSprite(FreeSprite* f, short dh, short dv) {
    OffsetFreeRect(&f->quad, dh, dv);
    f->moveDeltaH = int16_t(f->moveDeltaH + dh);
    f->moveDeltaV = int16_t(f->moveDeltaV + dv);
}
