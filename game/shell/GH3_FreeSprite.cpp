/*
 * Keeps a four-cornered sprite outline in step in two forms, whole-pixel vertices and 24.8
 * corners, and readies a copy of it for drawing. Moves change quad, in level coordinates;
 * SetDrawRect, run after them, shifts copies of quad and clipRect into the picture and leaves the
 * originals alone.
 */
#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteRects.h"
#include "game/shell/GH3_FreeRect.h"

namespace {

// The whole part of a 24.8 value, rounded toward minus infinity.
int16_t WholePixels(int32_t fixed) {
    return int16_t(fixed >> 8);
}

} // namespace

using namespace qn_sprite_rects;

// Corners 0 and 2 serve as top left and bottom right; 1 and 3 are not looked at.
Rect FreeRect::GetBounds() const {
    return Rect{WholePixels(cornerV[0]), WholePixels(cornerH[0]), WholePixels(cornerV[2]),
                WholePixels(cornerH[2])};
}

void OffsetFreeRect(FreeRect* r, short dh, short dv) {
    for (int i = 0; i < 4; ++i) {
        r->vertices[i].h += dh;
        r->vertices[i].v += dv;
        // Pixels become 24.8 by the factor 256: a move of -3 adds -768.
        r->cornerH[i] += int32_t(dh) * 256;
        r->cornerV[i] += int32_t(dv) * 256;
    }
    r->pivotH += int32_t(dh) * 256;
    r->pivotV += int32_t(dv) * 256;
    r->clipIdentity = nullptr;
}

FreeSprite::FreeSprite() {
    Reset();
}

void FreeSprite::Reset() {
    freeState = freeWord2 = freeWord3 = 0;
    for (int32_t& value : freeLong)
        value = 0;
    freeByte1 = freeByte2 = freeByte4 = freeByte5 = freeByte6 = freeByte7 = freeByte8 = 0;
    freeFrame = 0;
    active = shown = 0;
    freeFlag1 = freeFlag2 = freeFlag3 = 0;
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

// A null r keeps the old clipRect. The clip points at drawClip, which SetDrawRect fills from
// clipRect.
void FreeSprite::SetClip(const Rect* r) {
    if (r)
        clipRect = *r;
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
    drawQuad = quad;
    drawClip = clipRect;
    short h = 0;
    short v = 0;
    Rect dest;
    level->GetXY(&h, &v);
    level->GetDestRect(&dest);
    // With h = 100 and dest.left = 20 the copies move by -80.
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
