/*
 * Helpers the placement code builds on: they read and clear room cells, start a sprite or part on
 * a step of a frame set, size rectangles from the current frame and load boss sheets. The size
 * helpers measure whatever frame is current, so a frame set has to be started before a width,
 * height or centring is asked for. Room() dereferences the main level unchecked, so a level must
 * exist before any room query.
 */
#include "game/rooms/GH3_PlaceCommon.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HeroFile.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_Stamps.h"

namespace placement {

Level& Room() {
    return *APPL.mainLevel;
}

uint16_t PieceAt(char layer, int64_t cell) {
    // The range is tested on the 64-bit value, before the narrowing to long, so an oversized cell
    // number reads as 0 instead of wrapping onto a real cell.
    if (cell < 0 || cell >= Room().NumPieces())
        return 0;
    return Room().GetPiece(layer, long(cell));
}

int8_t Skill() {
    return heroFILE.SkillLevel();
}

void StartFrameSet(SpriteBaseGH& s, int16_t set, int8_t frameIndex) {
    // Saved before action is overwritten below, or the previous set would be lost.
    s.prevAction = s.action;
    s.SetFrame(FrameSetHead(set));
    s.action = set;
    s.frameIndex = frameIndex;
    s.animCount = 0;
    s.DisableParts();
}

void StartPart(Part& part, int16_t set, int8_t frameIndex) {
    part.prevAction = part.action;
    part.SetFrame(FrameSetHead(set));
    part.action = set;
    part.frameIndex = frameIndex;
    part.animCount = 0;
    part.partFlag = 0;
    part.on = 1;
}

short FrameWidth(const SpriteBase& s) {
    const Frame* f = CurrentFrame(s);
    return f ? short(f->frameRect.right - f->frameRect.left) : 0;
}

short FrameHeight(const SpriteBase& s) {
    const Frame* f = CurrentFrame(s);
    return f ? short(f->frameRect.bottom - f->frameRect.top) : 0;
}

void CentreOn(SpriteBaseGH& s, short h, short v) {
    static const Frame kNoFrame;
    const Frame* f = CurrentFrame(s);
    CenterRectToFrame(&s.rect, h, v, f ? *f : kNoFrame);
}

Rect StandOnBottom(const Rect& r, short w, short h) {
    Rect out = r;
    // For a cell from 64 to 96 and a width of 50, the centre is 80, left 55 and right 105. Right
    // comes from left, so odd widths stay exact.
    out.left = short(CentreH(r) - w / 2);
    out.right = short(out.left + w);
    out.top = short(r.bottom - h);
    return out;
}

short CentreH(const Rect& r) {
    return short(r.left + (r.right - r.left) / 2);
}

short CentreV(const Rect& r) {
    return short(r.top + (r.bottom - r.top) / 2);
}

Rect Offset(Rect r, short dh, short dv) {
    r.left = short(r.left + dh);
    r.right = short(r.right + dh);
    r.top = short(r.top + dv);
    r.bottom = short(r.bottom + dv);
    return r;
}

void ConsumeMarker(int32_t& markerCell, int16_t& markerPiece, int64_t cell, uint16_t marker) {
    markerCell = int32_t(cell);
    markerPiece = int16_t(marker);
    // The cell and marker are recorded even when the cell lies outside the room; the layer write
    // alone needs the range.
    if (cell >= 0 && cell < Room().NumPieces())
        Room().SetPiece(kMarkerLayer, long(cell), 0);
}

Rect Stamped(int32_t cell, Rect r) {
    CheckOffsetStamp(cell, -1, &r);
    return r;
}

PixMapHandle BossSheet(ConstStringPtr name, Rect* bounds) {
    PushFile();
    SwitchFile(&grafxFILE);
    PixMapHandle sheet = BossPixmap(name, bounds);
    PopFile();
    return sheet;
}

} // namespace placement
