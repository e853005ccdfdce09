// The pieces that two piece sets of one room both define: the set loaded
// later takes them over, so the earlier set's pieces of those numbers are
// drawn, masked and layered as the later set says.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_PieceSet.h"
#include "engine/platform/QN_MacRoman.h"

// A line for every pair of the level's sets that define one piece: the
// room, the two sets, the first piece they share and how many they do;
// empty when no piece is defined twice.
inline std::string SharedPieces(const Level& level, const std::string& room) {
    std::map<uint16_t, uint32_t> owner; // piece -> the first set defining it
    std::map<std::pair<uint32_t, uint32_t>, std::pair<uint16_t, int>> shared;
    for (uint32_t s = 0; s < level.pset.Size(); ++s) {
        const PieceSet* set = level.pset[s];
        for (int16_t i = 0; set && i < set->NumPieces(); ++i) {
            const uint16_t piece = set->GlobalPiece(uint16_t(i));
            const auto [first, added] = owner.emplace(piece, s);
            if (added)
                continue;
            auto& entry = shared[{first->second, s}];
            if (entry.second++ == 0)
                entry.first = piece;
        }
    }
    std::string lines;
    for (const auto& [sets, pieces] : shared)
        lines += "\"" + room + "\": sets \"" + PascalToUtf8(level.pset[sets.first]->name) +
                 "\" and \"" + PascalToUtf8(level.pset[sets.second]->name) +
                 "\" both define piece " + std::to_string(pieces.first) + " (" +
                 std::to_string(pieces.second) + " shared)\n";
    return lines;
}
