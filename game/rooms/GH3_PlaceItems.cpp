// Collectables and props on the floor: the room's treasure (its picture
// copied from the room's own layer-4 piece into the treasure frame), the
// armour pieces, the trophies and the wall clock.
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_PieceSet.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_FloorFit.h"

using namespace placement;

uint8_t labFlag = 0;

namespace {

constexpr int16_t kArmorFrame = 275;
constexpr int16_t kWallClockFrame = 279;
constexpr int16_t kTreasureFrame = 340;
constexpr int16_t kTrophyFrame = 341;
constexpr int16_t kThroneFrame = 31;
constexpr uint8_t kPlacedItem = 255;
constexpr char kTreasureLayer = 4;
constexpr uint8_t kFloor = 140;

// Null when all slots are taken. The reset clears what the slot's last use left, so callers set
// just the fields their item needs.
ItemGH* TakeItem() {
    ItemGH* item = TakeSlot(_ITEM, itemNum);
    if (item)
        item->Reset();
    return item;
}

void FitToFloor(SpriteGH& s) {
    AdjustSpriteToFloor(&s, 0, kFloor, 0);
}

// The set of the room that owns the piece, or null (a piece written in play
// may belong to none).
PieceSet* OwnerOf(uint16_t piece) {
    Level& room = Room();
    // A piece number can exceed the table, the table can name no set, and a set can lack a picture
    // or the piece's rectangle. Each is tested before the next lookup relies on it.
    if (piece >= room.psetTable.Size())
        return nullptr;
    const int index = room.psetTable[piece];
    if (index < 0 || uint32_t(index) >= room.pset.Size())
        return nullptr;
    PieceSet* set = room.pset[uint32_t(index)];
    if (!set || !set->pict)
        return nullptr;
    const int32_t local = set->LocalPiece(piece);
    if (local < 0 || local >= set->NumPieces() || uint32_t(local) >= set->rect.Size())
        return nullptr;
    return set;
}

void CopyTreasurePicture(uint16_t piece) {
    PieceSet* set = OwnerOf(piece);
    const Frame* frame = FrameSetHead(kTreasureFrame);
    // The frame in specPMAP is shared, so every treasure drawn from it shows the piece copied
    // last.
    if (!set || !frame || !specPMAP)
        return;
    const Rect from = set->PieceRect(set->LocalPiece(piece));
    CopyBits(set->pict, specPMAP, &from, &frame->frameRect, srcCopy, nullptr);
}

} // namespace

uint8_t PlaceTreasure(int32_t cell) {
    // When the hero file already reports this room's treasure, the piece is removed and no item is
    // made.
    if (heroFILE.CheckTreasure(levelNAME)) {
        SetUpdatePiece(kTreasureLayer, long(cell), 0);
        return 0;
    }
    // The picture must be copied while the cell still holds its piece; after the next line the
    // lookup would find 0.
    CopyTreasurePicture(PieceAt(kTreasureLayer, cell));
    // Cleared before a slot is sought, so with the item table full the room shows neither piece
    // nor item.
    Room().SetPiece(kTreasureLayer, long(cell), 0);
    ItemGH* item = TakeItem();
    if (!item)
        return 0;
    StartFrameSet(*item, kTreasureFrame);
    item->rect = Stamped(cell, Room().GetPieceRect(long(cell)));
    item->kind = kPlacedItem;
    item->cell = cell;
    item->on = 1;
    FitToFloor(*item);
    return 1;
}

uint8_t PlaceArmor(int32_t cell, int8_t piece) {
    Rect r = Room().GetPieceRect(long(cell));
    // Tested before the number indexes heroFILE.armor.
    if (piece < 0 || piece >= kArmorPieces)
        return 0;
    if (heroFILE.armor[piece]) {
        SetUpdatePiece(kMarkerLayer, long(cell), 0);
        return 0;
    }
    r = Stamped(cell, r);
    ItemGH* item = TakeItem();
    if (!item)
        return 0;
    StartFrameSet(*item, kArmorFrame, piece);
    CentreOn(*item, CentreH(r), CentreV(r));
    item->kind = kPlacedItem;
    item->cell = cell;
    item->itemStepB = 255;
    // CHAND serves both the chandelier and the throne, so frameSet has to confirm the throne. The
    // armour is then centred 8 pixels below the throne's centre, and restFlag makes the floor fit
    // below skip it.
    if (CHAND.active && CHAND.frameSet == kThroneFrame) {
        const Rect throne = CHAND.GetBounds();
        CentreOn(*item, CentreH(throne), short(CentreV(throne) + 8));
        item->restFlag = 1;
        item->fadeLevel = 32;
    }
    if (!item->restFlag)
        FitToFloor(*item);
    item->Activate();
    return 1;
}

uint8_t PlaceTrophy(int32_t cell, int8_t number) {
    const bool laboratory = IsLevel("Laboratory"_p);
    // In the laboratory no trophy is placed once labFlag is set, and no slot is used up.
    if (laboratory && labFlag)
        return 0;
    ItemGH* item = TakeItem();
    if (!item)
        return 0;
    StartFrameSet(*item, kTrophyFrame);
    // Width and height come from the trophy frame, so StartFrameSet has to run first. The offset
    // stamps move the rectangle after it is sized.
    item->rect = Stamped(cell, StandOnBottom(Room().GetPieceRect(long(cell)), FrameWidth(*item),
                                             FrameHeight(*item)));
    item->cell = cell;
    item->on = 1;
    item->index = number;
    // The laboratory trophy keeps its stamped position and rests there; elsewhere it is fitted to
    // the floor.
    if (laboratory) {
        item->restFlag = 1;
        item->fadeLevel = 32;
    } else {
        FitToFloor(*item);
    }
    return 1;
}

uint8_t PlaceClock(int32_t cell) {
    // The clock lives in the _EXTRA table, so it does not compete with treasure, armour and
    // trophies for item slots.
    SpriteGH* clock = TakeSlot(_EXTRA, extraNum);
    if (!clock)
        return 0;
    clock->Reset();
    StartFrameSet(*clock, kWallClockFrame);
    clock->rect = Stamped(cell, StandOnBottom(Room().GetPieceRect(long(cell)), FrameWidth(*clock),
                                              FrameHeight(*clock)));
    clock->cell = cell;
    clock->Activate();
    FitToFloor(*clock);
    clock->moveDeltaV = clock->moveDeltaH = 0;
    return 1;
}
