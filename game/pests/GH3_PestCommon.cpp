/*
 * Helpers the pest movers use to change frame sets, fit rectangles, look up the room and play
 * sounds. Become starts a frame set and hands over to Fit, which resizes the rectangle around the
 * edge or centre asked for. The look-ups and sounds fill in the arguments that the pests have in
 * common.
 */
#include "game/pests/GH3_PestCommon.h"

#include "engine/platform/QN_GameWindowState.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/world/GH3_FloorFit.h"

namespace pests {

void Fit(SpriteClass& s, FitH h, FitV v) {
    const short w = placement::FrameWidth(s);
    const short ht = placement::FrameHeight(s);
    Rect& r = s.rect;
    switch (h) {
    case FitH::Centre:
        // The right edge is derived from the new left, so an odd width keeps its full size: centre
        // 50 and width 9 give 46 to 55.
        r.left = short(CentreH(r) - w / 2);
        r.right = short(r.left + w);
        break;
    case FitH::KeepLeft:
        r.right = short(r.left + w);
        break;
    case FitH::KeepRight:
        r.left = short(r.right - w);
        break;
    }
    switch (v) {
    case FitV::Centre:
        r.top = short(CentreV(r) - ht / 2);
        r.bottom = short(r.top + ht);
        break;
    case FitV::KeepTop:
        r.bottom = short(r.top + ht);
        break;
    case FitV::KeepBottom:
        r.top = short(r.bottom - ht);
        break;
    }
    // The fitted size is also left in these shared variables.
    rectW = w;
    rectH = ht;
}

FitH Anchored(int8_t facing) {
    return facing == -1 ? FitH::KeepRight : facing == 1 ? FitH::KeepLeft : FitH::Centre;
}

void Become(SpriteBaseGH& s, int16_t set, FitH h, FitV v, int8_t frame) {
    placement::StartFrameSet(s, set, frame);
    Fit(s, h, v);
}

void CentreWithParts(SpriteBaseGH& s, short h, short v) {
    // The parts move by the shift measured on the rectangle itself, so any rounding in CentreOn
    // reaches them too.
    const short oldH = CentreH(s.rect);
    const short oldV = CentreV(s.rect);
    placement::CentreOn(s, h, v);
    OffsetParts(s, short(CentreH(s.rect) - oldH), short(CentreV(s.rect) - oldV));
}

bool FloorAhead(SpriteGH& s, int dh, int dv) {
    return CheckFloors(&s, int8_t(dh), int8_t(dv), 1) != 0;
}

uint16_t PieceUnder(char layer, short h, short v) {
    return placement::PieceAt(layer, placement::Room().GetPieceNumber(h, v));
}

uint8_t RopeAt(short h, short v) {
    return placement::Room().GetMaskPixel8(h, v, kPieceLayer, 0);
}

void PestSound(SndCommand2* sound, const Rect& r) {
    PlayLevelSound_GH3(sound, NextChan(), &r, 255, kNote, -1, -1);
}

void PestScreenSound(SndCommand2* sound, const Rect& drawRect) {
    PlaySound_GH3(sound, NextChan(), &drawRect, 255, kNote, -1, -1);
}

bool Petrified(const SpriteClass& s) {
    // The state is told by the colour table alone, so changing a pest's table also changes how it
    // is moved.
    return s.colorTable == stoneTABLE;
}

bool Medusa(const SpriteClass& s) {
    return s.colorTable == medusaTABLE;
}

} // namespace pests
