/*
 * Empties the room by clearing flags, not by freeing objects. What has to survive is read first,
 * everything is switched off, and the survivors are switched on again at the end.
 */
#include "game/render/GH3_ClearSprites.h"

#include "engine/graphics/QN_PixMaps.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"

namespace {

Weapon* LowestDroppedWeapon() {
    Weapon* found = nullptr;
    // Counting down and overwriting found leaves the lowest match: with slots 2 and 5 both
    // dropped, 5 is found first and 2 replaces it.
    for (int i = kWeapons - 1; i >= 0; --i)
        if (_WEAP[i].on && _WEAP[i].heroDrop)
            found = &_WEAP[i];
    return found;
}

void FreeSpritesOff() {
    for (FreeSprite& rope : _ROPE)
        rope.active = 0;
    swingBLADE.active = 0;
    CATAPULT.active = 0;
    cataBOWL.active = 0;
    CHAND.active = 0;
}

} // namespace

void ClearSprites(uint8_t keepWeapon) {
    const uint8_t markerOn = trainMARK.on;
    Weapon* const kept = keepWeapon ? LowestDroppedWeapon() : nullptr;

    FreeSpritesOff();
    SLAVES.active = 0;
    for (Generator& generator : _GENER)
        generator.active = 0;
    // This walks with the shared cursor curSPRITE and leaves it null.
    for (curSPRITE = firstSPRITE; curSPRITE; curSPRITE = curSPRITE->next)
        curSPRITE->on = 0;
    for (Spark& spark : _SPARK)
        spark.active = 0;
    for (PixMapHandle sheet : bossPMAP)
        if (sheet)
            SetPixMapInUse(sheet, 0);
    freeCHOP.active = 0;

    if (kept)
        kept->on = 1;
    trainMARK.on = markerOn;
}
