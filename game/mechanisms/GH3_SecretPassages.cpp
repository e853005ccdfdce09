/*
 * Slides a secret door by moving a sprite that wears the picture of the cells it replaces.
 * OpenSecret copies that picture into the sprite sheet, puts the open pieces in the cells and
 * starts DOOR; CloseSecret calls it and then reverses the motion. SecretStep moves the door on
 * each call and, at the end of a closing run, puts the closed pieces back. They share the one DOOR
 * record, so a new start is refused while it is on.
 */
#include "engine/core/QN_Momentum.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/mechanisms/GH3_DoorCells.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/rooms/GH3_PlaceCommon.h"

using namespace doors;

namespace {

bool OneCell(int32_t p) {
    return p == 2632 || p == 2635;
}
bool TwoCell(int32_t p) {
    return p == 2633 || p == 2636;
}

// Copies part of a cell's picture from the level's cell cache into the
// sprite sheet; a cell outside the cache's window copies nothing (the
// frame keeps what it held).
void CopyCell(int32_t cell, short fromLeft, short width, const Rect& to) {
    if (!Inside(cell) || pieceROW <= 0 || !specPMAP || !mainLEVEL.tempPmap)
        return;
    Rect src;
    if (!mainLEVEL.GetTempRect(short(cell % pieceROW), short(cell / pieceROW), &src))
        return;
    src.left = short(src.left + fromLeft);
    src.right = short(src.left + width);
    CopyBits(mainLEVEL.tempPmap, specPMAP, &src, &to, srcCopy, nullptr);
}

} // namespace

uint8_t OpenSecret(int32_t s, int8_t layer, uint8_t sound) {
    if (DOOR.on)
        return 0;
    DOOR.Reset();
    const Rect r = CellRect(s);
    placement::StartFrameSet(DOOR, FrameId::secretdoorFRAME);
    placement::CentreOn(DOOR, short(r.left + 16), short(r.top + 32));
    const int32_t p = Piece(layer, s);
    const Frame* frame = CurrentFrame(DOOR);
    const Rect sheet = frame ? frame->frameRect : Rect{0, 0, 0, 0};
    const short midV = short(sheet.top + 32);
    const short midH = short(sheet.left + 16);
    bool isShort = false;
    if (OneCell(p)) {
        const int32_t below = Piece(layer, At(s, 0, 1));
        isShort = below != 2888 && below != 2891;
        // The picture is copied before Put changes the cell. The upper cell fills the frame above
        // midV, the lower one the part below it.
        CopyCell(s, 0, 32, {sheet.top, sheet.left, midV, sheet.right});
        if (!isShort)
            CopyCell(At(s, 0, 1), 0, 32, {midV, sheet.left, sheet.bottom, sheet.right});
        Put(layer, s, 136);
        if (!isShort)
            Put(layer, At(s, 0, 1), 392);
    } else if (TwoCell(p)) {
        const int32_t below = Piece(layer, At(s, 0, 1));
        isShort = below != 2889 && below != 2892;
        // This door straddles two columns: the right half of s fills the frame's left 16 pixels
        // and the left half of its neighbour the next 16. The rect moves 16 right below to match.
        CopyCell(s, 16, 16, {sheet.top, sheet.left, midV, midH});
        CopyCell(At(s, 1, 0), 0, 16, {sheet.top, midH, midV, sheet.right});
        if (!isShort) {
            CopyCell(At(s, 0, 1), 16, 16, {midV, sheet.left, sheet.bottom, midH});
            CopyCell(At(s, 1, 1), 0, 16, {midV, midH, sheet.bottom, sheet.right});
        }
        Put(layer, s, 137);
        Put(layer, At(s, 1, 0), 138);
        if (!isShort) {
            Put(layer, At(s, 0, 1), 393);
            Put(layer, At(s, 1, 1), 394);
        }
        DOOR.rect.left = short(DOOR.rect.left + 16);
        DOOR.rect.right = short(DOOR.rect.right + 16);
    }
    DOOR.Activate();
    DOOR.animDir = 1;
    DOOR.toggle = 0;
    DOOR.variant = layer;
    DOOR.cell = s;
    // Taken at the closed position, before CloseSecret shifts the door. A rect from 320 to 352
    // gives a clip from 322 to 351, so opening ends once the right edge is down to 322 and closing
    // once it is back at 351.
    DOOR.clip = {short(DOOR.rect.top + 2), short(DOOR.rect.left + 2), short(DOOR.rect.bottom - 1),
                 short(DOOR.rect.right - 1)};
    if (isShort)
        DOOR.clip.bottom = short(DOOR.clip.bottom - 32);
    DOOR.homeH = placement::CentreH(DOOR.rect) - 32;
    // Without sound now, the timer of 1 makes SecretStep play it on the first closing step.
    if (sound)
        PlayLevelSound_GH3(&slideSND[0], NextChan(), &DOOR.rect, 255, 60, -1, -1);
    else
        DOOR.timer = 1;
    return 1;
}

// Needs the closed pieces still in the cells, since OpenSecret takes the door's picture from them.
// The door is then set 32 pixels left of its place, with that place as its goal.
void CloseSecret(int32_t cell, int8_t layer) {
    if (!OpenSecret(cell, layer, 0))
        return;
    OffsetSprite_GH(DOOR, -32, 0);
    DOOR.homeH += 32;
    DOOR.animDir = -1;
}

namespace doors {

void SecretStep() {
    const short centre = placement::CentreH(DOOR.rect);
    short speed = short(DOOR.hSpeed);
    MomentumCoord(centre, short(DOOR.homeH), &speed, &DOOR.momentum.stateH, &DOOR.momentum.limitH,
                  1);
    DOOR.hSpeed = speed;
    short move = short(speed * 3 / 4);
    OffsetSprite_GH(DOOR, move, 0);
    // A speed of 1 or -1 times 3 / 4 is cut to 0, so the door is nudged a pixel, left when opening
    // and right when closing, to keep it moving.
    if (placement::CentreH(DOOR.rect) == centre)
        OffsetSprite_GH(DOOR, short(-DOOR.animDir), 0);
    if (DOOR.animDir < 0) {
        if (DOOR.timer != 0 && --DOOR.timer == 0)
            PlayLevelSound_GH3(&slideSND[0], NextChan(), &DOOR.rect, 255, 60, -1, -1);
        if (DOOR.rect.right >= DOOR.clip.right) {
            DOOR.on = 0;
            const int32_t s = DOOR.cell;
            const char layer = char(DOOR.variant);
            // The open piece tells which doorway to restore: 136 is one cell wide, 137 two.
            const int32_t open = Piece(layer, s);
            const bool front = layer == 3;
            if (open == 136) {
                Put(layer, s, front ? 2632 : 2635);
                Put(layer, At(s, 0, 1), front ? 2888 : 2891);
            } else if (open == 137) {
                Put(layer, s, front ? 2633 : 2636);
                Put(layer, At(s, 1, 0), front ? 2634 : 2637);
                Put(layer, At(s, 0, 1), front ? 2889 : 2892);
                Put(layer, At(s, 1, 1), front ? 2890 : 2893);
            }
        }
    } else if (DOOR.rect.right <= DOOR.clip.left) {
        DOOR.on = 0;
    }
}

} // namespace doors
