// Switching every object of the room off between rooms.
#pragma once

#include <cstdint>

// Every sprite, free sprite, generator, spark and the slaves off, both boss
// sheets free for the next boss room; the training marker keeps its flag.
// With keepWeapon, the lowest-slot active weapon the hero dropped stays on.
void ClearSprites(uint8_t keepWeapon);
