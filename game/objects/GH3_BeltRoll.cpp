#include "game/objects/GH3_BeltRoll.h"

#include "engine/levels/QN_Level.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_Belts.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

bool IsWater(uint8_t mask) {
    return mask == 6 || mask == 40;
}

} // namespace

int32_t CheckBeltRoll(SpriteBaseGH* sprite, uint8_t move) {
    const int8_t dir = CheckBelts(placement::CentreH(sprite->rect), sprite->rect.bottom);
    if (move && dir != 0)
        OffsetSprite_GH(*sprite, short(3 * dir), 0);
    return dir;
}

void CheckWaterClipping(SpriteGH* sprite) {
    const short h = placement::CentreH(sprite->rect);
    if (!IsWater(WallPixel(h, short(sprite->rect.bottom - 4))))
        return;
    // The room's rectangle gives the other sides (a room may be wider than
    // the screen), and the search stops at its top: a column of water all
    // the way up hides the whole sprite.
    const Rect& room = placement::Room().levelRect;
    Rect clip = room;
    clip.bottom = short(sprite->rect.bottom - 4);
    do {
        clip.bottom = short(clip.bottom - 1);
    } while (clip.bottom > room.top && IsWater(WallPixel(h, clip.bottom)));
    sprite->clip = clip;
}
