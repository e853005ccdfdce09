/*
 * Breaks scenery by swapping pieces of layer 3, playing a sound and throwing shards, with cell -
 * pieceROW standing for the cell one row up. A tombstone also becomes a platform sprite in _LIFT,
 * and a broken cross leads to a scan of the room that may fire a switch. Boards set a flag in the
 * hero's file. DoPlatformCrush touches no pieces and only drops crumbs into _EXTRA.
 */
#include "game/objects/GH3_Graves.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Shatter.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr char kGraveLayer = 3;
constexpr uint16_t kOpenGrave = 5344;
constexpr uint16_t kCrossGrave = 5089;
constexpr uint16_t kOpenCrossGrave = 5345;
constexpr uint8_t kNote = 60;

Rect CellRect(int32_t cell) {
    return placement::Room().GetPieceRect(cell);
}

Rect Moved(Rect r, short dh, short dv) {
    return placement::Offset(r, dh, dv);
}

} // namespace

void BreakTombstone(int32_t graveCell, uint8_t byHero) {
    const Rect rect = CellRect(graveCell);
    // The slot is taken before any piece changes, so with a full table the grave stays whole and
    // can be broken later.
    SpriteGH* stone = effects::StartEffect(_LIFT, liftNum, tombstoneFRAME);
    if (!stone)
        return;
    placement::CentreOn(*stone, short(rect.left + 13), short(rect.top + 9));
    stone->Activate();
    stone->isPlatform = 1;
    // The shatter below reads realRect, so it has to be worked out first.
    SetSpriteReal(stone, 0);
    // The scenery is two cells tall: the upper cell is emptied and the lower one shows the open
    // grave.
    SetUpdatePiece(kGraveLayer, long(graveCell - pieceROW), 0);
    SetUpdatePiece(kGraveLayer, long(graveCell), kOpenGrave);
    PlayLevelSound_GH3(&crackingSND, NextChan(), &stone->rect, 255, kNote, -1, -1);
    DoShatter(&stone->realRect, stoneFRAME, 4, 1, 0, 1);
    // The shake lasts from 2.5 seconds down to 1, whichever entry BySkill picks.
    static const int16_t kShake[4] = {GameSecs(2.5f), GameSecs(2.0f), GameSecs(1.5f),
                                      GameSecs(1.0f)};
    stone->count1 = placement::BySkill(kShake);
    // The stone is cut off at this line as it sinks.
    stone->clip = stone->rect;
    // The clip is 8 pixels wider on each side and ends 4 above the stone's bottom: a stone from
    // 100 to 126 is clipped to 92 to 134. It is a copy, so later moves of the rectangle do not
    // change it.
    stone->clip.left = short(stone->clip.left - 8);
    stone->clip.right = short(stone->clip.right + 8);
    stone->clip.bottom = short(stone->clip.bottom - 4);
    if (byHero)
        HERO.rideSprite = stone;
}

void BreakCross(int32_t graveCell) {
    Rect rect = CellRect(graveCell);
    SetUpdatePiece(kGraveLayer, long(graveCell - pieceROW), 0);
    SetUpdatePiece(kGraveLayer, long(graveCell), kOpenCrossGrave);
    // Raised by 16 so that the sound and the shards also take in the part of the cross above the
    // grave cell.
    rect.top = short(rect.top - 16);
    PlayLevelSound_GH3(&crumbleSND, NextChan(), &rect, 255, kNote, -1, -1);
    DoShatter(&rect, stoneFRAME, 16, 0, 0, 1);
    // The scan relies on this cell no longer reading 5089, so the pieces are swapped before it.
    if (CheckAllCrosses()) {
        PlaySound(&secretSND, NextChan(), kNote);
        DoSwitchPiece(0, 1);
    }
}

int32_t CheckAllCrosses() {
    Level& room = placement::Room();
    // A room that never held a cross answers 1 as well, so the answer means "the last one fell"
    // only straight after a break.
    for (long c = 0; c < room.NumPieces(); ++c)
        if (room.GetPiece(kGraveLayer, c) == kCrossGrave)
            return 0;
    return 1;
}

void BreakBoards(int32_t cell, uint16_t piece) {
    // Piece 1868 is the right half, so one step left gives the cell both halves share as their
    // start: 41 becomes 40, and columns 40 to 42 are redrawn.
    if (piece == 1868)
        --cell;
    Rect rect = CellRect(cell);
    static const uint16_t kTop[3] = {1099, 1100, 1101};
    static const uint16_t kBottom[3] = {1355, 1356, 1357};
    // Cells across a row's end or outside the room are left as they are.
    const int32_t row = pieceROW > 0 ? cell / pieceROW : 0;
    for (int32_t n = 0; n < 3; ++n) {
        // With rows of 20 and cell 38, cells 38 and 39 are written, but 40 / 20 is 2 and not 1, so
        // the loop stops there.
        if (pieceROW > 0 && (cell + n) / pieceROW != row)
            break;
        SetUpdatePiece(kGraveLayer, long(cell - pieceROW + n), kTop[n]);
        SetUpdatePiece(kGraveLayer, long(cell + n), kBottom[n]);
    }
    PlayLevelSound_GH3(&boardsSND, NextChan(), &rect, 255, kNote, -1, -1);
    Rect r = rect;
    DoShatter(&r, woodFRAME, 4, 0, 0, 1);
    // Each burst is offset from rect and not from the last r, so the offsets do not add up. The
    // four cover a block two by two.
    r = Moved(rect, 32, 0);
    DoShatter(&r, woodFRAME, 4, 0, 0, 1);
    r = Moved(rect, 0, -32);
    DoShatter(&r, woodFRAME, 4, 0, 0, 1);
    r = Moved(rect, 32, -32);
    DoShatter(&r, woodFRAME, 4, 0, 0, 1);
    // The flag is what outlasts the room, and gameSAVE is raised along with it.
    heroFILE.special[kGHShieldOpen] = 1;
    gameSAVE = 1;
}

int32_t DoPlatformCrush(SpriteGH* platform) {
    const Rect& p = platform->rect;
    const short w = short(p.right - p.left);
    const int count = w < 48 ? 3 : 4;
    const int spacing = w < 48 ? 12 : 13;
    // Three crumbs 12 apart start at centre - 18 + 8, giving -10, 2 and 14 from the centre; four
    // at 13 apart give -18, -5, 8 and 21.
    const int x0 = CentreH(p) - (count * spacing) / 2 + 8;
    for (int i = 0; i < count; ++i) {
        SpriteGH* crumb = effects::StartEffect(_EXTRA, extraNum, platcrushFRAME);
        if (!crumb)
            continue;
        placement::CentreOn(*crumb, short(x0 + i * spacing), CentreV(p));
        crumb->Activate();
        crumb->hSpeed = 0;
        // Each crumb falls at its own speed of 1 to 3, so the row breaks up on its way down.
        crumb->vSpeed = int32_t(SubRandom() % 3) + 1;
        crumb->flipH = uint8_t(SubRandom() & 1);
    }
    return 0;
}
