/*
 * Puts single effect sprites into _EXTRA and drifts the smoke clouds of _SPEC. A spawner gets a
 * reset slot from Start, fits and places its rectangle, switches it on, then writes the speeds,
 * counters and tint its kind begins with. When Start gives null the spawner leaves at once, so no
 * field is written through a missing slot. MoveSpecials stands apart: it reads a different table
 * and moves its clouds by whole pixels.
 */
#include "game/objects/GH3_EffectSprites.h"

#include "engine/core/QN_Random.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_EffectCommon.h"

namespace {

// As a 16.16 scale this is 49152 / 65536, so ScaleLength turns a length of 40 into 30.
constexpr int32_t kThreeQuarters = 0xC000;

SpriteGH* Start(int16_t set, int8_t frame = 0) {
    return effects::StartEffect(_EXTRA, extraNum, set, frame);
}

// Centred on (h, v), recording the shift of the centre in alignDH, alignDV.
void Centre(SpriteGH& s, short h, short v) {
    effects::RefitCentred(s);
    const short oldH = placement::CentreH(s.rect), oldV = placement::CentreV(s.rect);
    placement::CentreOn(s, h, v);
    // The shift is old centre less new, so it is negative for a move right or down: from 0 to 100
    // it records -100.
    s.alignDH = short(oldH - placement::CentreH(s.rect));
    s.alignDV = short(oldV - placement::CentreV(s.rect));
}

void SetTint(RGBAColor& t, uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
    t.r = r;
    t.g = g;
    t.b = b;
    t.a = a;
}

} // namespace

int32_t DoDust(int16_t h, int16_t v, int8_t dir) {
    SpriteGH* s = Start(FrameId::puffFRAME);
    if (!s)
        return 0;
    Centre(*s, h, short(v - 3));
    // posH and posV hold 1/256 pixels. They are read back from the placed rectangle, so they agree
    // with it after any rounding.
    s->posH = placement::CentreH(s->rect) * 256;
    s->posV = placement::CentreV(s->rect) * 256;
    s->Activate();
    s->facing = dir;
    s->hSpeed = dir * 768;
    s->flipH = dir == -1 ? 1 : 0;
    s->animCount = 1;
    s->kind = 0;
    s->tint.a = 16;
    return 1;
}

int32_t DoLeaf(int16_t h, int16_t v, int8_t dir) {
    SpriteGH* s = Start(FrameId::leafFRAME);
    if (!s)
        return 0;
    Centre(*s, h, v);
    s->Activate();
    s->facing = dir;
    s->paramA = 4;
    s->paramB = 2;
    // paramA is the divisor here and must be set first. The draw gives 0 to 3, so a leaf may start
    // with no sideways speed.
    s->hSpeed = int32_t(SubRandom() % uint32_t(s->paramA)) * dir;
    s->vSpeed = s->paramB;
    s->flipH = dir == -1 ? 1 : 0;
    return 1;
}

int32_t DoSmokePuff(int16_t h, int16_t v) {
    SpriteGH* s = Start(FrameId::smokepuffFRAME);
    if (!s)
        return 0;
    effects::StandOn(*s, h, v);
    s->Activate();
    s->hSpeed = s->vSpeed = 0;
    s->flipH = 0;
    s->animCount = 0;
    SetTint(s->tint, 16, 16, 16, 16);
    return 1;
}

void DoSmokeCloud(int16_t h, int16_t v) {
    SpriteGH* s = Start(FrameId::smokecloudFRAME);
    if (!s)
        return;
    Centre(*s, h, v);
    s->Activate();
    s->flipH = 0;
    s->timer = 2;
    s->hSpeed = 0;
    // Either -1 or -2, which is upward since v grows down the room.
    s->vSpeed = -1 - int32_t(SubRandom() & 1);
    s->animCount = 4;
    SetTint(s->tint, 12, 12, 12, 16);
}

void DoFlash(int16_t h, int16_t v) {
    SpriteGH* s = Start(FrameId::flashFRAME);
    if (!s)
        return;
    effects::StandOn(*s, h, v);
    s->Activate();
    s->flipH = 0;
    s->animCount = 0;
}

void SplitBroom(int16_t h, int16_t v, int8_t dir, int8_t variant) {
    SpriteGH* s = Start(FrameId::divideFRAME);
    if (!s)
        return;
    if (variant != 0)
        s->sizeScale = kThreeQuarters;
    // The scale goes into sizeScale and into the fit alike, so the rectangle agrees with the scale
    // stored on the sprite. A scale of 0 keeps the frame's own size.
    effects::StandOn(*s, h, v, variant != 0 ? kThreeQuarters : 0);
    s->Activate();
    s->flipH = dir == -1 ? 1 : 0;
    s->hSpeed = 0;
    s->facing = dir;
    s->variant = variant;
    s->count2 = 1;
}

void NewFire(int16_t h, int16_t v) {
    // The frame is drawn once a slot is found: a full table draws nothing.
    SpriteGH* s = Start(FrameId::fireFRAME);
    if (!s)
        return;
    // The frame is picked before Centre, which sizes the rectangle from the current frame; picked
    // later, the rectangle could keep another frame's size.
    s->frameIndex = int8_t(SubRandom() & 3);
    Centre(*s, h, v);
    s->Activate();
    s->hSpeed = s->vSpeed = 0;
    s->flipH = 0;
    s->animCount = 1;
}

void MoveSpecials() {
    // specNum is the shared cursor, so a caller's own value in it is lost.
    for (specNum = kSpecials - 1; specNum >= 0; --specNum) {
        SpriteGH& s = _SPEC[specNum];
        if (s.on && s.action == FrameId::smokecloudFRAME)
            OffsetSprite_GH(s, short(s.hSpeed), short(s.vSpeed));
    }
}
