// Every piece of the current room, layer by layer: two generated rooms
// compare equal when these do.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/levels/QN_Level.h"

extern Level mainLEVEL;

inline std::vector<uint16_t> Layers() {
    std::vector<uint16_t> all;
    for (char l = 0; l < 9; ++l)
        for (long c = 0; c < mainLEVEL.NumPieces(); ++c)
            all.push_back(mainLEVEL.GetPiece(l, c));
    return all;
}
