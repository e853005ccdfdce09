/*
 * Turns a moth marker met in the level into a live swarm: one generator that holds the swarm's
 * point, and up to two moths that store that generator's slot so the per-tick step can steer them
 * back to it. The generator has to be taken first, since its slot index goes into each moth.
 */
#include "game/objects/GH3_Moths.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_OptionTags.h"

extern Level mainLEVEL;

using placement::CentreH;
using placement::CentreV;

void ActivateMoths(long cell, uint16_t piece, short h, short v) {
    Generator* gen = placement::TakeGenerator();
    if (!gen)
        return;
    uint8_t light = 0;
    CheckBasicOptionTags(int32_t(cell), "Flies", "Use Light", &light);
    gen->active = 1;
    gen->h = h;
    gen->v = v;
    gen->kind = FrameId::mothFRAME;
    for (int i = 0; i < 2; ++i) {
        SpriteGH* moth = placement::TakeSlot(_FLY, flyNum);
        if (!moth)
            continue;
        moth->Reset();
        placement::StartFrameSet(*moth, FrameId::mothFRAME, int8_t(i % 2 == 0 ? 1 : 0));
        const short oldH = CentreH(moth->rect);
        const short oldV = CentreV(moth->rect);
        // The offsets are drawn h first, then v.
        const short dh = short(int(SubRandom() & 15) - 7);
        // Each offset is -7 to 8, and separate statements fix the order of the draws, which call
        // arguments would not.
        const short dv = short(int(SubRandom() & 15) - 7);
        placement::CentreOn(*moth, short(h + dh), short(v + dv));
        moth->alignDH = short(oldH - CentreH(moth->rect));
        moth->alignDV = short(oldV - CentreV(moth->rect));
        moth->Activate();
        moth->posH = CentreH(moth->rect) * 256;
        moth->posV = CentreV(moth->rect) * 256;
        // With animDir 1 for both, 40 and 32 start the two brightness cycles 8 ticks apart.
        moth->fadeLevel = moth->frameIndex == 1 ? 40 : 32;
        moth->animDir = 1;
        moth->generator = generNum;
        if (light)
            moth->restFlag = 1;
    }
    gen->markerCell = int32_t(int16_t(cell));
    gen->markerPiece = int16_t(piece);
    if (cell >= 0 && cell < mainLEVEL.NumPieces())
        mainLEVEL.SetPiece(8, cell, 0);
}
