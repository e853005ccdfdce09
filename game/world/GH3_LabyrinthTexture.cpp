// The labyrinth's finish: rock edges and corners, tunnel mouths and steps,
// pillars, items, the keys, wide passages, random variants, and the edge
// cycles.
#include <cstdint>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "game/world/GH3_Labyrinth.h"

using namespace laby;

namespace {

// The passes here compare against these base pieces. CycleLabyPieces swaps them for variants, so
// it must come after TextureLabyrinth.
constexpr uint16_t kFloorTop = 16785;
constexpr uint16_t kCeiling = 15505;
constexpr uint16_t kOpenRight = 15760;
constexpr uint16_t kOpenLeft = 15765;
constexpr uint16_t kTunnel = 17558;

uint16_t S(int x, int y) {
    return laby::At(kSolidLayer, x, y);
}

uint16_t B(int x, int y) {
    return laby::At(kBackLayer, x, y);
}

void Auto(int x, int y, uint16_t piece) {
    SetAutoPiece(int16_t(x), int16_t(y), piece);
}

void Item(int x, int y) {
    PlaceLabyItem(int16_t(x), int16_t(y), &itemPlaceDelay);
}

// One sweep rewrites rock in place, and the later write wins: floor, ceiling, right side, left
// side. Rock open above and to the right becomes 16785 first and ends as 16019.
void RockEdges() {
    for (int y = 0; y < labyHeight; ++y) {
        for (int x = 0; x < labyWidth; ++x) {
            if (S(x, y) != kRock)
                continue;
            const uint16_t above = S(x, y - 1);
            if (above == 0 || above == 3654 || above == 3655) {
                laby::Put(kSolidLayer, x, y, kFloorTop);
                Item(x, y - 1);
            }
            const bool openBelow = S(x, y + 1) == 0;
            const bool openAbove = S(x, y - 1) == 0;
            if (openBelow)
                laby::Put(kSolidLayer, x, y, kCeiling);
            const uint16_t right = S(x + 1, y);
            // The cell to the right has not been visited yet, so rock there still reads as plain
            // rock. The level test is needed because kNoPiece outside would count as an opening.
            if (laby::InLevel(x + 1, y) && right != kRock) {
                if (openBelow)
                    laby::Put(kSolidLayer, x, y, 16275);
                else if (openAbove)
                    laby::Put(kSolidLayer, x, y, 16019);
                else if (right != 18071)
                    laby::Put(kSolidLayer, x, y, kOpenRight);
            }
            const uint16_t left = S(x - 1, y);
            // The left neighbour may already have become an edge piece, so openings are listed by
            // value instead of being tested as not rock.
            if (left == 0 || left == 15503 || left == 15502) {
                if (openBelow)
                    laby::Put(kSolidLayer, x, y, 16274);
                else if (openAbove)
                    laby::Put(kSolidLayer, x, y, 16018);
                else
                    laby::Put(kSolidLayer, x, y, kOpenLeft);
            }
        }
    }
}

// x is the tunnel's first cell, with open space to its left. The steps fill the four columns
// before it in the two rows below, 17047 down to 17044 going left, and 17048, the next piece of
// that run, goes behind the tunnel cell in layer 1.
void LeftMouth(int x, int y) {
    laby::Put(kSolidLayer, x, y, 17557);
    laby::Put(kSolidLayer, x, y + 1, 17813);
    laby::Put(kBackLayer, x, y + 1, 17048);
    laby::Put(kBackLayer, x, y + 2, 17304);
    for (int i = 0; i < 3; ++i) {
        laby::Put(kSolidLayer, x - 1 - i, y + 1, uint16_t(17047 - i));
        laby::Put(kSolidLayer, x - 1 - i, y + 2, uint16_t(17303 - i));
        Item(x - 1 - i, y);
    }
    laby::Put(kSolidLayer, x - 4, y + 1, 17044);
    laby::Put(kSolidLayer, x - 4, y + 2, 17300);
    Item(x - 4, y);
    Auto(x - 3, y, 2936);
    Auto(x - 3, y + 1, 3192);
    Auto(x - 3, y + 2, 3448);
}

// The counterpart for the tunnel's last cell. The sweep of CornersAndTrims reaches the two lower
// rows later, so the 17049 and 17305 put here still go through their own cases.
void RightMouth(int x, int y) {
    laby::Put(kSolidLayer, x, y, 17561);
    laby::Put(kSolidLayer, x, y + 1, 17817);
    laby::Put(kSolidLayer, x + 1, y, 15756);
    laby::Put(kBackLayer, x, y + 1, kEdgeBack);
    laby::Put(kBackLayer, x, y + 2, kEdgeBack);
    laby::Put(kItemLayer, x + 1, y + 1, 801);
    laby::Put(kItemLayer, x + 1, y + 2, 801);
    for (int i = 0; i < 3; ++i) {
        laby::Put(kSolidLayer, x + 1 + i, y + 1, uint16_t(17046 + i));
        laby::Put(kSolidLayer, x + 1 + i, y + 2, uint16_t(17302 + i));
        Item(x + 1 + i, y);
    }
    laby::Put(kSolidLayer, x + 4, y + 1, 17049);
    laby::Put(kSolidLayer, x + 4, y + 2, 17305);
    Item(x + 4, y);
    laby::Put(kBackLayer, x + 4, y + 1, kEdgeBack);
    laby::Put(kBackLayer, x + 4, y + 2, kEdgeBack);
    Auto(x + 3, y, 2936);
    Auto(x + 3, y + 1, 3192);
    Auto(x + 3, y + 2, 3448);
}

void CornersAndTrims() {
    for (int y = 0; y < labyHeight; ++y) {
        for (int x = 0; x < labyWidth; ++x) {
            switch (S(x, y)) {
            case 16019:
            case 17049:
                if (S(x + 1, y) == 0)
                    Auto(x + 1, y, 33);
                break;
            case kOpenRight:
                if (B(x + 1, y) == kRoomBack) {
                    Auto(x, y, kEdgeBack);
                    TexturePiece(int16_t(x + 1), int16_t(y), 15756);
                }
                // A ceiling diagonally above to the right means the wall meets it at (x, y - 1),
                // which becomes the corner 15504. The left side uses 15509 in the same way, and
                // the floor corners are 16784 and 16789. CycleLabyPieces restarts its counting at
                // 15504, 15509 and 16784.
                if (S(x + 1, y - 1) == kCeiling) {
                    Auto(x, y - 1, kEdgeBack);
                    laby::Put(kSolidLayer, x, y - 1, 15504);
                }
                if (S(x + 1, y + 1) == kFloorTop && S(x, y - 1) != 16019)
                    laby::Put(kSolidLayer, x, y + 1, 16784);
                break;
            case kOpenLeft:
                if (B(x - 1, y) == kRoomBack && B(x, y) == 0)
                    Auto(x, y, kRoomBack);
                if (S(x - 1, y - 1) == kCeiling) {
                    Auto(x, y - 1, kEdgeBack);
                    laby::Put(kSolidLayer, x, y - 1, 15509);
                    laby::Put(kDecoLayer, x, y, 31);
                }
                if (S(x - 1, y + 1) == kFloorTop && S(x, y - 1) != 16018)
                    laby::Put(kSolidLayer, x, y + 1, 16789);
                break;
            case kCeiling:
                Auto(x, y, kEdgeBack);
                laby::Put(kDecoLayer, x, y + 1, 31);
                break;
            case 16275:
                TexturePiece(int16_t(x + 1), int16_t(y), 15756);
                break;
            case 17305:
                if (B(x + 1, y) == kRoomBack)
                    Auto(x + 1, y, 286);
                break;
            case kTunnel:
                if (laby::InLevel(x - 1, y) && S(x - 1, y) == 0)
                    LeftMouth(x, y);
                else if (laby::InLevel(x + 1, y) && S(x + 1, y) == 0)
                    RightMouth(x, y);
                break;
            default:
                break;
            }
        }
    }
}

void Pillars() {
    for (int v = 0; v < labySizeV; ++v) {
        for (int h = 0; h < labySizeH; ++h) {
            for (int c : {5, 15}) {
                const int x = h * kRoomW + c;
                const int y0 = v * kRoomH;
                // Ceiling in row 3 and floor in row 10 show a room of full height in this column.
                // A tunnel room fails because its row 4 is rock.
                if (S(x, y0 + 3) != kCeiling || S(x, y0 + 10) != kFloorTop)
                    continue;
                Auto(x, y0 + 4, 16012);
                bool decorated = false;
                for (int r = 5; B(x, y0 + r) == kRoomBack; ++r) {
                    // The state turns on with chance 1/6, off with 5/6 x 1/3 = 5/18, and otherwise
                    // carries over from the row above.
                    if (SubRandom() % 6 == 0)
                        decorated = true;
                    else if (SubRandom() % 3 == 0)
                        decorated = false;
                    uint16_t a = B(x, y0 + r - 1);
                    if (decorated) {
                        // 16014 stands for a single decorated row, so it is changed to 16015 once
                        // a second one follows. Decorated rows 5 to 7 and plain rows 8 and 9 give
                        // 16015, 16270, 16270, 16271, 16268.
                        if (a == 16014) {
                            Auto(x, y0 + r - 1, 16015);
                            a = 16015;
                        }
                        Auto(x, y0 + r, a == 16015 || a == 16270 ? 16270 : 16014);
                    } else {
                        Auto(x, y0 + r, a == 16015 || a == 16270 ? 16271 : 16268);
                    }
                }
            }
        }
    }
}

// Starts at a random column and goes right with wraparound until a room has an empty cell in row 8
// at column 4 or 16; keysRoomH stays at that room. The discarded draw in the loop still advances
// the generator, so removing it would change what later passes produce from the same seed.
void PlaceKeys() {
    keysRoomH = int8_t(SubRandom() % uint32_t(labySizeH));
    const int8_t start = keysRoomH;
    do {
        const int x0 = keysRoomH * kRoomW;
        const int y0 = keysRoomV * kRoomH + 8;
        (void)SubRandom();
        if (S(x0 + 4, y0) == 0) {
            laby::Put(kItemLayer, x0 + 4, y0, 1561);
            return;
        }
        if (S(x0 + 16, y0) == 0) {
            laby::Put(kItemLayer, x0 + 16, y0, 1560);
            return;
        }
        keysRoomH = int8_t(keysRoomH + 1 >= labySizeH ? 0 : keysRoomH + 1);
    } while (keysRoomH != start);
    AlertDialog("Failed to place keys in the labyrinth."_p, ""_p, "OK"_p);
}

// Clears the solid layer in rows 4 to 9 from column 13 to column 6 of the next room (x0 + 27).
// Plain rock in row 4 at column 19 means the border is closed at that height, as it is over a
// tunnel, and is left alone. The test needs rock that FinalVariation has not replaced yet.
void WidePassages() {
    for (int v = 0; v < labySizeV; ++v) {
        for (int h = 0; h < labySizeH - 1; ++h) {
            const int x0 = h * kRoomW;
            const int y0 = v * kRoomH;
            if (S(x0 + 13, y0 + 4) != 0)
                continue;
            if (laby::InLevel(x0 + 19, y0 + 4) && S(x0 + 19, y0 + 4) == kRock)
                continue;
            if (S(x0 + kRoomW + 13, y0 + 4) != 0)
                continue;
            for (int y = y0 + 4; y <= y0 + 9; ++y)
                for (int x = x0 + 13; x <= x0 + 27; ++x)
                    laby::Put(kSolidLayer, x, y, 0);
        }
    }
}

void FinalVariation() {
    static constexpr uint16_t kRockVariant[4] = {16526, 16527, 16782, 16783};
    for (int y = 0; y < labyHeight; ++y) {
        for (int x = 0; x < labyWidth; ++x) {
            const uint16_t c1 = B(x, y);
            const uint16_t a1 = B(x, y - 1);
            const uint16_t b1 = B(x, y + 1);
            const uint16_t l1 = B(x - 1, y);
            // A draw is made only when the conditions before it hold, so reordering them changes
            // the labyrinth a seed gives.
            if (c1 == kRoomBack && SubRandom() % 7 == 0 && l1 != 16524 && l1 != 16525 &&
                l1 != 16780 && l1 != 16781) {
                bool done = false;
                // A pair takes this cell and the one below, which no longer reads as plain
                // background when its own row is swept.
                if (b1 == kRoomBack && SubRandom() % 4 == 0) {
                    if (SubRandom() % 4 == 0) {
                        Auto(x, y, 16525);
                        Auto(x, y + 1, 16781);
                    } else {
                        Auto(x, y, 16524);
                        Auto(x, y + 1, 16780);
                    }
                    done = true;
                }
                if (!done && a1 == kRoomBack) {
                    if (SubRandom() % 4 == 0) {
                        const uint32_t r = SubRandom() % 4;
                        if (r == 0)
                            Auto(x, y, 16525);
                        else if (r == 1)
                            Auto(x, y, 16781);
                    } else {
                        const uint32_t r = SubRandom() % 4;
                        if (r == 0)
                            Auto(x, y, 16524);
                        else if (r == 1)
                            Auto(x, y, 16780);
                    }
                }
            }
            if (c1 == 16268) {
                // Both variants come out equally often: 1/7 for 16013 and 6/7 x 1/6 = 1/7 for
                // 16269.
                if (SubRandom() % 7 == 0)
                    Auto(x, y, 16013);
                else if (SubRandom() % 6 == 0)
                    Auto(x, y, 16269);
            }
            const uint16_t s = S(x, y);
            if (s == kTunnel) {
                if (SubRandom() % 4 == 0)
                    laby::Put(kSolidLayer, x, y, (SubRandom() & 1) ? 17560 : 17559);
            } else if (s == kRock) {
                // After this sweep no cell of the level holds 15501, so code that looks for plain
                // rock has to run earlier.
                laby::Put(kSolidLayer, x, y, kRockVariant[SubRandom() % 4]);
            }
        }
    }
}

} // namespace

void TexturePiece(int16_t x, int16_t y, uint16_t piece) {
    if (x < 0 || y < 0 || x >= labyWidth || y >= labyHeight)
        return;
    if (B(x, y) == kRoomBack)
        laby::Put(kBackLayer, x, y, piece);
}

void PlaceLabyItem(int16_t x, int16_t y, int8_t* delay) {
    // Counts calls, not cells: after an item the next 8 candidates are passed over without a draw.
    if (*delay != 0) {
        --*delay;
        return;
    }
    if (laby::At(kMarkerLayer, x, y) != 0)
        return;
    static constexpr struct {
        uint32_t odds;
        uint16_t marker;
    } kDraws[7] = {{40, 1}, {40, 2}, {50, 5}, {50, 7}, {70, 6}, {80, 4}, {100, 3}};
    // A hit does not end the loop, so seven draws are made and a later hit replaces the marker of
    // an earlier one. The chance of at least one hit is about 12 percent.
    for (const auto& d : kDraws) {
        if (SubRandom() % d.odds == 0) {
            laby::Put(kMarkerLayer, x, y, d.marker);
            *delay = 8;
        }
    }
}

void TextureLabyrinth() {
    // Reset so that a countdown left from an earlier labyrinth cannot shift the items and the
    // draws.
    itemPlaceDelay = 0;
    // RockEdges makes the edges that the next two passes look for, the keys need the tunnel steps
    // in place to find a cell that stays empty, and FinalVariation comes last because it uses up
    // the plain rock.
    RockEdges();
    CornersAndTrims();
    Pillars();
    PlaceKeys();
    WidePassages();
    FinalVariation();
}

void CycleLabyPieces() {
    static constexpr uint16_t kCeilings[4] = {15505, 15506, 15507, 15508};
    static constexpr uint16_t kFloors[4] = {16785, 16786, 16787, 16788};
    static constexpr uint16_t kRights[4] = {15760, 16016, 16272, 16528};
    static constexpr uint16_t kLefts[4] = {15765, 16021, 16277, 16533};
    // With no corner in the row a equals x, so a ceiling at x = 6 becomes 15507. A corner 15504
    // sets a to 3, and the increment makes it 4 at the next cell, which starts again at 15505.
    for (int y = 0; y < labyHeight; ++y) {
        int a = 0;
        int b = 0;
        for (int x = 0; x < labyWidth; ++x, ++a, ++b) {
            switch (S(x, y)) {
            case kCeiling:
                laby::Put(kSolidLayer, x, y, kCeilings[a % 4]);
                break;
            case 15504:
                a = 3;
                break;
            case 16784:
                b = 3;
                break;
            case kFloorTop:
                laby::Put(kSolidLayer, x, y, kFloors[b % 4]);
                break;
            default:
                break;
            }
        }
    }
    // Walls are counted down the columns, hence a second pass. Below 15504 the right-open wall
    // starts at 15760; below 15509 d goes from 2 to 3, so the left-open wall starts at 16533 and
    // reaches 15765 one cell later.
    for (int x = 0; x < labyWidth; ++x) {
        int c = 0;
        int d = 0;
        for (int y = 0; y < labyHeight; ++y, ++c, ++d) {
            switch (S(x, y)) {
            case 15509:
                d = 2;
                break;
            case 15504:
                c = 3;
                break;
            case kOpenRight:
                laby::Put(kSolidLayer, x, y, kRights[c % 4]);
                break;
            case kOpenLeft:
                laby::Put(kSolidLayer, x, y, kLefts[d % 4]);
                break;
            default:
                break;
            }
        }
    }
}
