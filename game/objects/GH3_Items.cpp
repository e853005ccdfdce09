/*
 * Makes a pick-up by filling a slot of _ITEM with a fixed-size rectangle, optionally lowering it
 * to the floor, and switching it on last.
 */
#include "game/objects/GH3_Items.h"

#include "engine/platform/QN_GameWindowState.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

constexpr short kItemSize = 16;

} // namespace

int16_t NewItem(int8_t kind, int16_t h, int16_t v, uint8_t settle) {
    ItemGH* item = placement::TakeSlot(_ITEM, itemNum);
    if (!item)
        return 0;
    item->Reset();
    // The fields run top, left, bottom, right: centre (100, 50) gives 42, 92, 58, 108.
    item->rect = Rect{short(v - kItemSize / 2), short(h - kItemSize / 2), short(v + kItemSize / 2),
                      short(h + kItemSize / 2)};
    // The shared scratch size is left at the item's, as after any sizing.
    rectW = kItemSize;
    rectH = kItemSize;
    item->kind = uint8_t(kind);
    if (settle)
        AdjustSpriteToFloor(item, 0, kFloorMask, 0);
    item->Activate();
    return 1;
}
