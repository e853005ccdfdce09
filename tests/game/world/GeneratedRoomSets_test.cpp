// The sample data's piece sets of the generated rooms: every piece a
// generator writes is owned by exactly one of the room's sets, on the layer
// the generator relies on, and no two of the sets define one piece.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_PieceSet.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/SharedPieces.h"

// Holds lists of piece numbers against the piece sets that a room has loaded. LabyrinthPieces and
// MazePieces build the lists, InRoom enters each room, and OwnerLayers then asks the loaded sets
// which of them own a piece and on what layer. The test wants one answer for each listed piece,
// and the right layer too where the case's map names one. The sets are read from the global
// mainLEVEL, so OwnerLayers speaks for the room now loaded and has to be called inside the InRoom
// check.
extern Level mainLEVEL;

namespace {

// Both ends are included: Range(1, 7) gives seven pieces. The counter is wider than a piece
// number, so a last of 65535 still ends the loop instead of wrapping to 0.
std::vector<uint16_t> Range(uint16_t first, uint16_t last) {
    std::vector<uint16_t> out;
    for (uint32_t p = first; p <= last; ++p)
        out.push_back(uint16_t(p));
    return out;
}

std::vector<uint16_t> LabyrinthPieces() {
    std::vector<uint16_t> p = {
        1552,  2318,  15501, 15757, 15500, 15503, 31,    3142,  3143,  3398,  3399,  3654,  3655,
        2878,  2879,  3134,  3135,  1792,  1793,  2886,  3603,  3089,  17558, 17814, 17815, 17816,
        18071, 18072, 258,   20,    276,   532,   3611,  265,   266,   1545,  1546,  15502, 30,
        15756, 15758, 15760, 16016, 16272, 16528, 15765, 16021, 16277, 16533, 16275, 16019, 16274,
        16018, 15504, 15509, 16784, 16789, 16526, 16527, 16782, 16783, 33,    286,   16012, 16268,
        16013, 16269, 16014, 16015, 16270, 16271, 16524, 16780, 16525, 16781, 17557, 17813, 17561,
        17817, 2936,  3192,  3448,  801,   17559, 17560, 1560,  1561};
    for (auto r : {Range(16785, 16788), Range(15505, 15508), Range(17044, 17049),
                   Range(17300, 17305), Range(1, 7)})
        p.insert(p.end(), r.begin(), r.end());
    return p;
}

std::vector<uint16_t> MazePieces() {
    std::vector<uint16_t> p = {5575, 1037, 1551, 2321, 7976, 7977, 7720, 7721, 4799, 5055, 5311,
                               5562, 5818, 6074, 1317, 38,   294,  286,  5062, 5063, 2075, 2076,
                               3089, 1287, 3345, 12,   13,   4806, 4807, 4804, 4805, 5060, 5061,
                               5316, 5317, 263,  267,  258,  5318, 5319, 3603, 3088};
    for (auto r : {Range(4020, 4039), Range(4276, 4295), Range(4532, 4551), Range(4800, 4803),
                   Range(5056, 5059), Range(5312, 5315), Range(10040, 10043), Range(1, 7)})
        p.insert(p.end(), r.begin(), r.end());
    // A block six pieces wide and four high; the piece below another is numbered 256 higher, so it
    // runs from 5556 to 5556 + 5 + 768 = 6329.
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 6; ++dx)
            p.push_back(uint16_t(5556 + dx + 256 * dy));
    return p;
}

// The layers of the piece in the room's sets, one per owning set.
std::vector<int> OwnerLayers(uint16_t piece) {
    std::vector<int> layers;
    for (uint32_t s = 0; s < mainLEVEL.pset.Size(); ++s) {
        const PieceSet* set = mainLEVEL.pset[s];
        if (!set)
            continue;
        // The local number alone doesn't prove ownership: it must lie inside the set and also map
        // back to the same global piece.
        const int32_t local = set->LocalPiece(piece);
        if (local < 0 || local >= set->NumPieces() || set->GlobalPiece(uint16_t(local)) != piece)
            continue;
        // A set whose layer table is too short for the piece still counts as an owner, with layer
        // -1, so it can't hide a second owner.
        layers.push_back(
            uint32_t(local) < set->layerTable.Size() ? int(set->layerTable[uint32_t(local)]) : -1);
    }
    return layers;
}

class GeneratedRoomSetsTest : public PlayTest {};

TEST_F(GeneratedRoomSetsTest, EachPieceHasOneSetOnItsLayer) {
    struct Case {
        const char* room;
        std::vector<uint16_t> pieces;
        std::map<uint16_t, int> layers;
    } cases[] = {
        {"East Labyrinth",
         LabyrinthPieces(),
         {{15501, 3}, {15503, 3}, {17558, 3}, {17814, 3}, {3142, 3},  {3143, 3},  {3398, 3},
          {3399, 3},  {3654, 3},  {3655, 3},  {15500, 1}, {15756, 1}, {15757, 1}, {15758, 1},
          {1792, 8},  {2886, 8},  {3089, 8},  {3603, 8},  {2878, 2},  {2879, 2},  {3134, 2},
          {3135, 2},  {265, 8},   {266, 8},   {20, 4},    {276, 4},   {532, 4}}},
        {"Hedge Maze",
         MazePieces(),
         {{5575, 8},
          {1037, 8},
          {1551, 8},
          {2321, 8},
          {3603, 8},
          {3088, 8},
          {3089, 8},
          {3345, 8},
          {1287, 8},
          {12, 8},
          {13, 8},
          {263, 8},
          {267, 8},
          {258, 8},
          {4545, 3},
          {4799, 3},
          {5055, 3},
          {5311, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        InRoom(c.room, 0, [&] {
            EXPECT_EQ(SharedPieces(mainLEVEL, c.room), "");
            for (uint16_t piece : c.pieces) {
                const std::vector<int> layers = OwnerLayers(piece);
                // A failed ASSERT leaves only this lambda, so the rest of this room's pieces are
                // skipped but the next room is still checked.
                ASSERT_EQ(layers.size(), 1u) << "piece " << piece;
                const auto wanted = c.layers.find(piece);
                if (wanted != c.layers.end()) {
                    EXPECT_EQ(layers[0], wanted->second) << "piece " << piece;
                }
            }
        });
    }
}

} // namespace
