/*
 * Spawns glows, small flames and smoke puffs, and darkens the tint of a burning sprite. Each
 * spawner draws its slot from StartEffect and fills in position, speed and tint. CandleLight also
 * ties a lit glow to its room cell, and GlowLights later finds that record and stops a second glow
 * for the same cell. Flames and puffs keep their position in 1/256 pixels beside the rectangle, so
 * the two must be set to agree.
 */
#include "game/objects/GH3_FireEffects.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_FrameIds.h"
#include "game/objects/GH3_EffectCommon.h"

namespace {

constexpr uint16_t Rgb555(uint16_t r, uint16_t g, uint16_t b) {
    // Keeps the top five bits of each 16-bit component and packs them as red, green, blue: 65535,
    // 48000, 20000 become 31, 23, 9.
    return uint16_t(((r >> 11) << 10) | ((g >> 11) << 5) | (b >> 11));
}

constexpr uint16_t kLitGlow = Rgb555(65535, 48000, 20000);
constexpr uint16_t kFadingGlow = Rgb555(65535, 50000, 32000);

// A random column of the area; its left edge, with no draw, when it has no
// width.
short RandomColumn(const Rect& area) {
    const int w = area.right - area.left;
    if (w <= 0)
        return area.left;
    // The right edge is left out: an area from 100 to 140 gives columns 100 to 139.
    return short(area.left + int(SubRandom() % uint32_t(w)));
}

bool GlowLights(long cell) {
    // Only a lit glow counts. One going out has timer 1, so it does not keep the candle from being
    // lit again.
    for (const SpriteGH& s : _EXTRA)
        if (s.on && s.action == FrameId::glowFRAME && s.timer == 0 && s.markerCell == cell)
            return true;
    return false;
}

int16_t Darker(uint16_t& c) {
    const int16_t before = int16_t(c);
    // From 32 the steps run 28, 24 and so on to 8, 4, 3, then stay at 3. A component of 0 is
    // raised to 3 and counts as a change.
    c = uint16_t(before >= 8 ? before - 4 : 3);
    return before != int16_t(c);
}

} // namespace

void CandleLight(long cell, uint16_t piece, short h, short v, uint8_t goingOut) {
    if (!goingOut && GlowLights(cell))
        return;
    SpriteGH* s = effects::StartEffect(_EXTRA, extraNum, FrameId::glowFRAME);
    if (!s)
        return;
    s->Activate();
    placement::CentreOn(*s, h, v);
    s->hSpeed = s->vSpeed = 0;
    // This branch returns before the cell is recorded, so a dying glow claims no cell and leaves
    // the marker layer alone.
    if (goingOut) {
        s->fadeLevel = 16;
        s->timer = 1;
        s->glowColor = kFadingGlow;
        return;
    }
    s->fadeLevel = 10;
    s->timer = 0;
    s->glowColor = kLitGlow;
    s->markerCell = int32_t(cell);
    s->markerPiece = int16_t(piece);
    Level& room = placement::Room();
    // A cell outside the room still gets its glow; only the write to the layer is held back.
    if (cell >= 0 && cell < room.NumPieces())
        room.SetPiece(placement::kMarkerLayer, cell, 0);
}

void DoSmallFlames(Rect* area, uint8_t count) {
    for (int i = 0; i < count; ++i) {
        SpriteGH* s = effects::StartEffect(_BOSSPOW, bossPowNum, FrameId::smallfireFRAME);
        if (!s)
            continue;
        s->aux = 100;
        // Sideways -2 to 2 and upward 4 to 7, each times 256 to match the scale of posH.
        s->hSpeed = (int32_t(SubRandom() % 5) - 2) * 256;
        s->vSpeed = (-4 - int32_t(SubRandom() & 3)) * 256;
        s->posH = RandomColumn(*area) * 256;
        s->posV = (area->bottom - 8) * 256;
        s->angle = 1;
        s->restFlag = 1;
        // The shift by 8 turns 1/256 pixels back into whole ones for the rectangle.
        placement::CentreOn(*s, short(s->posH >> 8), short(s->posV >> 8));
        // One draw serves both components, so red and green are equal, from 32 to 47.
        s->tint.r = s->tint.g = uint16_t(32 + (SubRandom() & 15));
        s->flipH = int16_t(SubRandom() & 1);
        s->flipV = int16_t(SubRandom() & 1);
        s->Activate();
    }
}

void DoFireSmoke(Rect* area, uint8_t count) {
    for (int i = 0; i < count; ++i) {
        SpriteGH* s = effects::StartEffect(_EXTRA, extraNum, FrameId::puffFRAME);
        if (!s)
            continue;
        placement::CentreOn(*s, RandomColumn(*area), short(area->bottom - 8));
        s->posH = placement::CentreH(s->rect) * 256;
        s->posV = placement::CentreV(s->rect) * 256;
        // From -64 to 63 sideways; the next line gives -512 to -1023, so each puff starts upward.
        s->hSpeed = int32_t(SubRandom() & 127) - 64;
        s->vSpeed = -512 - int32_t(SubRandom() & 511);
        s->flipH = int16_t(SubRandom() & 1);
        s->flipV = int16_t(SubRandom() & 1);
        s->animCount = 1;
        s->kind = 0;
        s->restFlag = 1;
        s->animDir = -1;
        s->tint.r = s->tint.g = s->tint.b = s->tint.a = 16;
        s->Activate();
    }
}

bool AnimateSprite_Fire(SpriteGH* sprite, uint8_t) {
    RGBAColor& t = sprite->tint;
    // The single bar makes all three calls run. A short-circuiting test would stop at the first
    // changed component and leave the others bright.
    const int16_t changed = int16_t(Darker(t.r) | Darker(t.g) | Darker(t.b));
    return changed != 0;
}
