/*
 * Advances the poured water and the wall torches by one animation step per call. AnimateWater
 * waits out animCount, then shows the next frame, moves the sprite down to match, and on reaching
 * frame 4 has StartStream set up a second sprite in _SPEC just below WATER. Frame 4 also ends the
 * stepping, so one pour starts the stream once.
 */
#include "game/objects/GH3_WaterTorches.h"

#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Buckets.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/rooms/GH3_PlaceCommon.h"

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int8_t kLastWaterFrame = 4;

void StartStream() {
    SpriteGH* stream = placement::TakeSlot(_SPEC, specNum);
    if (!stream)
        return;
    stream->Reset();
    placement::StartFrameSet(*stream, FrameId::pourwaterFRAME, 3);
    // The centre is noted before the refit so that the parts can be moved by the same shift as the
    // rectangle.
    const short oldH = CentreH(stream->rect);
    const short oldV = CentreV(stream->rect);
    if (const Frame* f = stream->GetFrame(stream->frameIndex))
        CenterRectToFrame(&stream->rect, short(WATER.rect.left + 16), short(WATER.rect.bottom + 6),
                          *f);
    stream->alignDH = short(CentreH(stream->rect) - oldH);
    stream->alignDV = short(CentreV(stream->rect) - oldV);
    OffsetParts(*stream, stream->alignDH, stream->alignDV);
    // Trimmed only after the shift is taken, so alignDV is measured on the full frame.
    stream->rect.bottom = short(stream->rect.bottom - 16);
    CountStreamPieces(stream);
    stream->Activate();
    stream->timer = 6;
    stream->state = 0;
    stream->toggle = 1;
    stream->count2 = 2;
    stream->mark = 0;
    stream->tint.a = 16;
    stream->pixMap = WATER.pixMap;
}

} // namespace

void AnimateWater() {
    if (!WATER.on)
        return;
    if (WATER.animCount != 0) {
        --WATER.animCount;
        return;
    }
    if (WATER.action != FrameId::bulkwaterFRAME || WATER.frameIndex >= kLastWaterFrame)
        return;
    ++WATER.frameIndex;
    effects::RefitCentred(WATER);
    // Frames 1 to 4 sink the sprite 4 + 7 + 6 + 2 = 19 pixels on top of the centred refit.
    switch (WATER.frameIndex) {
    case 1:
        PlaySound_GH3(&splashSND[2], heroCHAN, &WATER.rect, 255, 60, -1, -1);
        OffsetSprite_GH(WATER, 0, 4);
        break;
    case 2:
        OffsetSprite_GH(WATER, 0, 7);
        break;
    case 3:
        OffsetSprite_GH(WATER, 2, 6);
        break;
    default:
        OffsetSprite_GH(WATER, 0, 2);
        StartStream();
        break;
    }
}

void AnimateTorches() {
    for (torchNum = kTorches - 1; torchNum >= 0; --torchNum) {
        SpriteGH& torch = _TORCH[torchNum];
        if (!torch.on)
            continue;
        // Nothing here reloads animCount, so once it has run down the torch steps on each call.
        if (torch.animCount != 0) {
            --torch.animCount;
            continue;
        }
        torch.frameIndex = int8_t(torch.frameIndex <= 2 ? torch.frameIndex + 1 : 0);
    }
}
