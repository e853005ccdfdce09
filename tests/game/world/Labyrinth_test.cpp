// The labyrinths as room entry builds them: sizes, doors and start, the
// layout's rock rows, shafts and notches, reachability, ropes, and the
// texturing's rules on small laid-out cells; a soak over seeds and skills.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_Labyrinth.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/PlayFixture.h"
#include "tests/game/world/LevelLayers.h"

// Builds labyrinths from chosen seeds and reads the result back cell by cell. InLabyrinth enters a
// real labyrinth room, which sizes the level for the skill; Rebuild then empties that level and
// generates into it again, so many seeds can be tried in one entry. RoomAt turns a room and a cell
// inside it into a level cell, and the small predicates over it tell shafts and door rooms apart.
// The texture tests skip the layout: they clear the level, lay a few pieces by hand and call
// TextureLabyrinth alone. The level, mainSEED, labyAccess and doorRoom are shared globals, so each
// step works on what the last one left.
extern Level mainLEVEL;

namespace {

// A room's size in cells. At skill 0 there are 4 rooms across and 4 + 2 down, so the level is 4 *
// 21 = 84 by 6 * 14 = 84 cells.
constexpr int kW = 21;
constexpr int kH = 14;

uint16_t At(char layer, int x, int y) {
    return laby::At(layer, x, y);
}

// Cell (c, r) of room (h, v).
uint16_t RoomAt(char layer, int h, int v, int c, int r) {
    // Room (2, 1), cell (10, 13) is level cell (2 * 21 + 10, 14 + 13) = (52, 27).
    return At(layer, h * kW + c, v * kH + r);
}

// A room has a shaft down when the middle cell of its bottom row is empty on layer 3. ShaftIn asks
// the same of the top row, so it tells whether a shaft arrives from the room above.
bool ShaftDown(int h, int v) {
    return RoomAt(3, h, v, 10, 13) == 0;
}

bool ShaftIn(int h, int v) {
    return RoomAt(3, h, v, 10, 0) == 0;
}

// doorRoom holds columns only: entry 0 belongs to the top row of rooms and entry 1 to the bottom
// row, so the row has to be compared as well.
bool IsDoorRoom(int h, int v) {
    return (v == 0 && h == doorRoom[0]) || (v == labySizeV - 1 && h == doorRoom[1]);
}

// Scans the whole level row by row, so a caller can check both where a piece is and that there is
// no second one.
std::vector<std::pair<int, int>> CellsHolding(char layer, uint16_t piece) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < mainLEVEL.sizeY; ++y)
        for (int x = 0; x < mainLEVEL.sizeX; ++x)
            if (At(layer, x, y) == piece)
                cells.emplace_back(x, y);
    return cells;
}

// Lays a new labyrinth over the current one (the level already sized for
// the skill): every layer emptied, the access flags cleared.
void Rebuild(uint32_t seed, uint8_t west) {
    // Pieces of the labyrinth before would otherwise be taken for parts of the new one, and old
    // access flags would hide rooms that the new layout fails to reach.
    for (char l = 0; l < 9; ++l)
        for (long c = 0; c < mainLEVEL.NumPieces(); ++c)
            mainLEVEL.SetPiece(l, c, 0);
    for (int i = 0; i < labySizeH * labySizeV; ++i)
        labyAccess[i] = 0;
    // The seed alone decides the layout, so it is set right before the build, with no draw in
    // between.
    mainSEED = seed;
    BuildNewLabyrinth(west);
}

class LabyrinthTest : public PlayTest {
protected:
    void InLabyrinth(const char* room, int skill, const std::function<void()>& check) {
        InRoom(room, skill, check);
    }
};

TEST_F(LabyrinthTest, SizesDoorExitsAndTheStartFollowSkillAndSide) {
    struct Case {
        const char* room;
        int skill;
        int rooms, cellsH, cellsV;
        int16_t exit0, exit1;
    } cases[] = {
        {"East Labyrinth", 0, 4, 84, 84, 148, 141},
        {"West Labyrinth", 0, 4, 84, 84, 147, 134},
        {"East Labyrinth", 3, 7, 147, 126, 148, 141},
        {"West Labyrinth", 2, 6, 126, 112, 147, 134},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " skill " + std::to_string(c.skill));
        const bool west = c.room[0] == 'W';
        InLabyrinth(c.room, c.skill, [&] {
            EXPECT_TRUE(inLABY);
            EXPECT_EQ(labySizeH, c.rooms);
            EXPECT_EQ(labySizeV, c.rooms + 2);
            EXPECT_EQ(mainLEVEL.sizeX, c.cellsH);
            EXPECT_EQ(mainLEVEL.sizeY, c.cellsV);
            EXPECT_EQ(mainLEVEL.resID, -1);
            EXPECT_EQ(levelEXTRA.doorExit[0], c.exit0);
            EXPECT_EQ(levelEXTRA.doorExit[1], c.exit1);
            for (uint32_t d = 2; d < levelEXTRA.doorExit.Size(); ++d)
                EXPECT_EQ(levelEXTRA.doorExit[d], 0) << "no exit of the room before";
            const auto starts = CellsHolding(8, 3603);
            ASSERT_EQ(starts.size(), 1u);
            const int door = west ? doorRoom[1] : doorRoom[0];
            // The start lies in row 3 of the top door room for the east side, and in row 9 of the
            // bottom door room for the west: at skill 0 that is 5 * 14 + 9 = 79.
            const int y0 = west ? (labySizeV - 1) * kH + 9 : 3;
            EXPECT_EQ(starts[0], std::make_pair(door * kW + 8, y0));
            EXPECT_EQ(At(8, door * kW + 8, y0 - 1), 3089);
            // The hero stands in the door's columns, in the door's room row.
            const int mid = (HERO.rect.left + HERO.rect.right) / 2;
            EXPECT_GE(mid, (door * kW + 8) * 32);
            EXPECT_LT(mid, (door * kW + 10) * 32);
            // Pixels to cells, then cells to room rows: a bottom edge at 2560 is cell row 80, and
            // 80 / 14 is room row 5.
            EXPECT_EQ(HERO.rect.bottom / 32 / kH, west ? labySizeV - 1 : 0);
            EXPECT_EQ(At(8, 0, 0), 1552);
            EXPECT_EQ(At(8, 1, 0), 2318);
        });
    }
}

TEST_F(LabyrinthTest, TheLayoutHoldsOverSeeds) {
    for (int skill : {0, 3}) {
        SCOPED_TRACE(skill);
        InLabyrinth("East Labyrinth", skill, [&] {
            for (uint32_t seed : {1u, 7u, 42u, 1234u, 99999u}) {
                SCOPED_TRACE(seed);
                Rebuild(seed, 0);
                const int last = labySizeV - 1;
                // The rock rows: solid but the door rooms and one pit.
                int pits = 0;
                for (int v : {0, last}) {
                    for (int h = 0; h < labySizeH; ++h) {
                        if (IsDoorRoom(h, v))
                            continue;
                        // Counts the room's empty cells on layer 3. The pit is five columns, 8 to
                        // 12, by four rows, 0 to 3, which makes 20; other rooms of the rock rows
                        // that hold no door must count 0.
                        int open = 0;
                        for (int r = 0; r < kH; ++r)
                            for (int c = 0; c < kW; ++c)
                                open += RoomAt(3, h, v, c, r) == 0;
                        if (v == last && open == 20) {
                            ++pits;
                            for (int c = 8; c <= 12; ++c) {
                                EXPECT_EQ(RoomAt(3, h, v, c, 3), 0);
                                EXPECT_NE(RoomAt(3, h, v, c, 4), 0) << "4 deep";
                            }
                            // The flags are stored column by column, so room (h, v) is at h *
                            // labySizeV + v. Swapping the two would read another room's flag,
                            // since there are two more rows than columns.
                            EXPECT_EQ(labyAccess[h * labySizeV + v], 1) << "reached by the pit";
                        } else {
                            EXPECT_EQ(open, 0) << h << ", " << v;
                            EXPECT_EQ(labyAccess[h * labySizeV + v], 0);
                        }
                    }
                }
                // The row above sends down two shafts and only one of them can meet the bottom
                // door room, so the other has to end in rock.
                EXPECT_EQ(pits, 1) << "the last row's second shaft ends in the rock";
                // The path down: the top door room's shaft, the bottom door's.
                EXPECT_TRUE(ShaftIn(doorRoom[0], 1));
                for (int r = 0; r <= 8; ++r)
                    EXPECT_EQ(RoomAt(3, doorRoom[1], last, 10, r), 0) << r;
                // Only the rows between the door rows are full of rooms, so each room in them must
                // be reached and each row must lead on downwards.
                for (int v = 1; v < last; ++v) {
                    int shafts = 0;
                    for (int h = 0; h < labySizeH; ++h) {
                        EXPECT_EQ(labyAccess[h * labySizeV + v], 1) << h << ", " << v;
                        if (!ShaftDown(h, v))
                            continue;
                        ++shafts;
                        EXPECT_EQ(RoomAt(3, h, v, 10, 1), 0) << "the notch over the shaft";
                        EXPECT_EQ(RoomAt(3, h, v, 10, 3), 0);
                        for (int c = 8; c <= 12; ++c)
                            EXPECT_EQ(RoomAt(3, h, v, c, 10), 15503) << "the shaft's floor";
                    }
                    EXPECT_GE(shafts, 2) << "two shafts down in different columns";
                }
                EXPECT_EQ(labyAccess[doorRoom[0] * labySizeV], 1);
                EXPECT_EQ(labyAccess[doorRoom[1] * labySizeV + last], 1);
            }
        });
    }
}

TEST_F(LabyrinthTest, RopesHangFromTheTopOfEachShaft) {
    InLabyrinth("East Labyrinth", 1, [&] {
        for (uint32_t seed : {3u, 11u, 500u}) {
            SCOPED_TRACE(seed);
            Rebuild(seed, 0);
            for (int v = 0; v < labySizeV; ++v) {
                for (int h = 0; h < labySizeH; ++h) {
                    // A rope starts only at the top of a stack of shafts: the room has a shaft
                    // down but none coming in. Rooms further down the stack must not have a second
                    // 3611 of their own.
                    const bool ropeRoom = !ShaftIn(h, v) && ShaftDown(h, v);
                    EXPECT_EQ(RoomAt(4, h, v, 8, 1) == 3611, ropeRoom) << h << ", " << v;
                    if (!ropeRoom)
                        continue;
                    // The pest type is kept per column of rooms, so each rope in a column has the
                    // same kind of marker beside it.
                    const uint16_t pest = labyPestType[uint32_t(h)] == 2 ? 265 : 266;
                    EXPECT_EQ(RoomAt(8, h, v, 12, 1), pest);
                    // The rope runs down through every stacked shaft.
                    int bottom = v;
                    // Follows the stack to the room where it ends: with shafts down from rows 2
                    // and 3 but not from 4, a rope that starts in row 2 ends in row 4. The size
                    // test comes first and keeps ShaftDown inside the level.
                    while (bottom + 1 < labySizeV && ShaftDown(h, bottom))
                        ++bottom;
                    // Into the pit of the rock row it ends two rows above the rock.
                    const bool pit = bottom == labySizeV - 1 && h != doorRoom[1];
                    EXPECT_EQ(RoomAt(4, h, bottom, 10, pit ? 1 : 7), 276)
                        << "down to room row " << bottom;
                }
            }
            // The top door room: the rope skips the door's right column and
            // the background of rows 3 to 6 stays.
            for (int r = 3; r <= 5; ++r)
                EXPECT_EQ(RoomAt(4, doorRoom[0], 0, 9, r), 0) << r;
            for (int r = 3; r <= 5; ++r)
                EXPECT_NE(RoomAt(1, doorRoom[0], 0, 11, r), 0) << r;
            EXPECT_EQ(RoomAt(4, doorRoom[0], 0, 10, 5), 276);
        }
    });
}

TEST_F(LabyrinthTest, SkillDecidesTheTunnels) {
    std::set<uint16_t> tunnel = {17557, 17558, 17559, 17560, 17561, 17813, 17814};
    for (int skill : {0, 1, 3}) {
        SCOPED_TRACE(skill);
        InLabyrinth("West Labyrinth", skill, [&] {
            int found = 0;
            for (uint32_t seed = 1; seed <= 6; ++seed) {
                Rebuild(seed, 1);
                // Adds up over all six seeds, since a single labyrinth may need no repair joint;
                // above skill 1 only the total has to be more than 0.
                for (long c = 0; c < mainLEVEL.NumPieces(); ++c)
                    found += tunnel.count(mainLEVEL.GetPiece(3, c)) != 0;
            }
            if (skill < 2)
                EXPECT_EQ(found, 0);
            else
                EXPECT_GT(found, 0) << "repair joints are tunnels";
        });
    }
}

TEST_F(LabyrinthTest, OneSeedOneLabyrinth) {
    InLabyrinth("East Labyrinth", 2, [&] {
        Rebuild(77, 0);
        const std::vector<uint16_t> first = Layers();
        const uint32_t after = mainSEED;
        // A different seed in between shows that the second build from 77 really lays everything
        // anew and doesn't just find the first one's pieces still in place.
        Rebuild(78, 0);
        EXPECT_NE(Layers(), first);
        Rebuild(77, 0);
        EXPECT_EQ(Layers(), first);
        EXPECT_EQ(mainSEED, after);
        // The edge cycle draws nothing and gives the same pieces again.
        CycleLabyPieces();
        // Were the cycle to draw, running it would change the random events that follow in play,
        // so both the seed and the pieces must stay as they were.
        EXPECT_EQ(mainSEED, after);
        EXPECT_EQ(Layers(), first);
    });
}

TEST_F(LabyrinthTest, TheItemPlacerSpacesItsMarkers) {
    InLabyrinth("East Labyrinth", 0, [&] {
        const int x = 30, y = 30;
        mainLEVEL.SetPiece(8, y * pieceROW + x, 0);
        int8_t delay = 3;
        // Kept through the three calls that must place nothing: one still counting down, one on a
        // taken cell and one outside the level.
        uint32_t seed = mainSEED;
        PlaceLabyItem(x, y, &delay);
        EXPECT_EQ(delay, 2);
        EXPECT_EQ(mainSEED, seed) << "a counted-down call draws nothing";
        delay = 0;
        mainLEVEL.SetPiece(8, y * pieceROW + x, 265);
        PlaceLabyItem(x, y, &delay);
        EXPECT_EQ(mainSEED, seed) << "a taken marker cell draws nothing";
        EXPECT_EQ(delay, 0);
        PlaceLabyItem(-1, 0, &delay);
        EXPECT_EQ(mainSEED, seed) << "outside the level";
        mainLEVEL.SetPiece(8, y * pieceROW + x, 0);
        // Seven draws on a free cell; a hit sets the spacing to 8.
        for (uint32_t s = 1; s < 400; ++s) {
            mainSEED = s;
            delay = 0;
            PlaceLabyItem(x, y, &delay);
            // Replays the draws on a copy of the seed. The count has to be seven whether or not an
            // item is placed, so that a hit doesn't shift the draws after it.
            uint32_t expectSeed = s;
            for (int i = 0; i < 7; ++i)
                SubRandom_Seed(&expectSeed);
            ASSERT_EQ(mainSEED, expectSeed);
            const uint16_t m = At(8, x, y);
            // A miss leaves the cell empty, so the next seed can use it again; the first hit fills
            // it and ends the search.
            if (m != 0) {
                EXPECT_EQ(delay, 8);
                EXPECT_GE(m, 1);
                EXPECT_LE(m, 7);
                break;
            }
        }
    });
}

// Small layouts on an emptied level: the edge rules, the keys.
class LabyrinthTextureTest : public LabyrinthTest {
protected:
    // Empties the pieces only. The seed, the access flags and the room choices stay as the last
    // build left them, and the key test relies on that for keysRoomV.
    static void Clear() {
        for (char l = 0; l < 9; ++l)
            for (long c = 0; c < mainLEVEL.NumPieces(); ++c)
                mainLEVEL.SetPiece(l, c, 0);
    }
    static void Rock(int x, int y) { laby::Put(3, x, y, 15501); }
};

TEST_F(LabyrinthTextureTest, EdgesFollowTheOpenSides) {
    InLabyrinth("East Labyrinth", 0, [&] {
        Clear();
        // A bar of three: open above and below; the right end open right.
        for (int x = 30; x <= 32; ++x)
            Rock(x, 30);
        // A wall two thick beside the centre block of a tunnel room.
        for (int y = 40; y <= 44; ++y) {
            // Two thick, so the cells at x = 51 have rock on their left and only the tunnel pieces
            // at x = 52 on their right; what they become depends on those pieces.
            Rock(50, y);
            Rock(51, y);
        }
        laby::Put(3, 52, 42, 18071);
        laby::Put(3, 52, 41, 17815);
        laby::Put(3, 52, 43, 17815);
        TextureLabyrinth();
        EXPECT_EQ(At(3, 31, 30), 15505) << "the later write wins";
        EXPECT_EQ(At(3, 32, 30), 16275);
        EXPECT_EQ(At(3, 30, 30), 16274);
        const std::set<uint16_t> rock = {16526, 16527, 16782, 16783};
        // Beside the tunnel's centre block the wall must get one of these four pieces, while one
        // row up, beside 17815, it gets 15760.
        EXPECT_EQ(rock.count(At(3, 51, 42)), 1u) << "never a right-open side beside 18071";
        EXPECT_EQ(At(3, 51, 41), 15760);
    });
}

TEST_F(LabyrinthTextureTest, KeysGoToTheFirstFreeCellOfTheKeyRow) {
    InLabyrinth("East Labyrinth", 0, [&] {
        const int v = keysRoomV;
        struct Case {
            const char* what;
            bool block4, block16;
            uint16_t key; // 0: none placed
            int column;
        } cases[] = {
            {"(4, 8) free", false, false, 1561, 4},
            {"(4, 8) taken", true, false, 1560, 16},
            {"every cell taken", true, true, 0, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Needed for each case, since the rocks and the key of the case before would otherwise
            // still be there and be counted.
            Clear();
            // The blocks go into each room of the key row, so the case holds whichever column
            // keysRoomH names. With column 4 blocked the key moves to column 16 and is piece 1560
            // instead of 1561.
            for (int h = 0; h < labySizeH; ++h) {
                if (c.block4)
                    Rock(h * kW + 4, v * kH + 8);
                if (c.block16)
                    Rock(h * kW + 16, v * kH + 8);
            }
            const size_t shown = PlatformShownDialogs().size();
            mainSEED = 5;
            TextureLabyrinth();
            const auto keys = CellsHolding(4, c.key ? c.key : 1561);
            if (!c.key) {
                // Either piece could be the key, so both have to be missing before the case counts
                // as no key placed.
                EXPECT_TRUE(keys.empty());
                EXPECT_TRUE(CellsHolding(4, 1560).empty());
                EXPECT_EQ(PlatformShownDialogs().size() - shown, 1u) << "one alert";
                continue;
            }
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_EQ(keys[0], std::make_pair(keysRoomH * kW + c.column, v * kH + 8));
            EXPECT_EQ(PlatformShownDialogs().size(), shown);
        }
    });
}

// Every seed from 1 to 200 at every skill: the generation ends, every room
// between the doors and both doors are reached, and no write leaves the
// level (the sanitizers watch).
TEST_F(LabyrinthTest, SoakOverSeedsAndSkills) {
    for (int skill = 0; skill <= 3; ++skill) {
        SCOPED_TRACE(skill);
        InLabyrinth(skill % 2 ? "West Labyrinth" : "East Labyrinth", skill, [&] {
            for (uint32_t seed = 1; seed <= 200; ++seed) {
                // Odd skills run in the west labyrinth and even ones in the east, so the side
                // passed here has to match the room that was entered.
                Rebuild(seed, uint8_t(skill % 2));
                for (int v = 1; v < labySizeV - 1; ++v)
                    for (int h = 0; h < labySizeH; ++h)
                        ASSERT_EQ(labyAccess[h * labySizeV + v], 1)
                            << "seed " << seed << " room " << h << ", " << v;
                ASSERT_EQ(labyAccess[doorRoom[0] * labySizeV], 1) << seed;
                ASSERT_EQ(labyAccess[doorRoom[1] * labySizeV + labySizeV - 1], 1) << seed;
                // Each build must leave one start marker: none would give the hero no place to
                // arrive, and a second could only come from a build that wrote it twice or from
                // pieces not cleared.
                ASSERT_EQ(CellsHolding(8, 3603).size(), 1u) << seed;
            }
        });
    }
}

} // namespace
