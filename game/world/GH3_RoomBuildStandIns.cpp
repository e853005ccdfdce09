/*
 * Gives two room mechanisms empty bodies, so calling them changes nothing.
 */
#include "game/world/GH3_RoomBuildStandIns.h"

void SetMoonGatePieces(int32_t, uint8_t, uint8_t) {}

void SetupEndWater() {}
