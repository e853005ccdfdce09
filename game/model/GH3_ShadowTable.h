// The shadow table: which 15-bit colours are the shadow colours of a
// colour table's first 31 entries, and which shade each one is.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Offscreen.h"

// The number of shadow colours read from the table.
constexpr int kShadowColors = 31;

// Stores in *table a new table of 32768 entries: each entry is its own
// index, except the colour of shadow entry i (as the scratch pixel map
// stores it), which holds 32768 + i + 1, so that bit 15 marks a shadow and
// the low bits name it. The first 31 pixels of the scratch map's top row
// are overwritten. *table is null when there is no room.
void BuildShadowTable(uint16_t** table, PixMapHandle scratch, CTabHandle colors);
