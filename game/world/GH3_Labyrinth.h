// The labyrinths: "East Labyrinth" and "West Labyrinth" are laid out anew
// in mainLEVEL at every entry instead of being read from the levels file.
//
// A labyrinth is a grid of labySizeH x labySizeV rooms of 21 x 14 cells
// (room (h, v) covers cells h * 21 .. h * 21 + 20, v * 14 .. v * 14 + 13).
// The top and bottom room rows are rock but for one door room each;
// passages, shafts with ropes and crawl tunnels join the rooms between, and
// every interior room is reachable from both doors. The generation draws
// from mainSEED only, in a fixed order: one generator state, one labyrinth.
//
// Cells are addressed as x + y * pieceROW. Every write tests the cell index
// and is dropped outside the level; a read outside the level (x or y out of
// range) yields kNoPiece, which equals no piece a test looks for.
//
// Main thread only, during room entry.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"

// The read of a cell outside the level.
constexpr uint16_t kNoPiece = 0xFFFF;

extern int8_t labySizeH;    // rooms across: 4 to 7 by skill
extern int8_t labySizeV;    // rooms down: labySizeH + 2
extern int16_t labyWidth;   // cells across
extern int16_t labyHeight;  // cells down
extern int8_t roomRandH;    // an interior room opens to its right when R mod this is 0
extern int8_t tunnelPerc;   // percentage of repair joints made as tunnels
extern int16_t doorRoom[2]; // room columns of the top and the bottom door room
extern int8_t keysRoomV;    // the room row that takes the keys
extern int8_t keysRoomH;    // the room column the keys went to
extern int8_t itemPlaceDelay;
extern Array<char> labyPestType; // per room column: 2 rats, 4 snakes
// labySizeH x labySizeV bytes, h * labySizeV + v; 1 = reachable from the
// top door room. Null when no labyrinth is held.
extern unsigned char* labyAccess;

// Builds the labyrinth (west 1 for "West Labyrinth") into mainLEVEL with
// its piece sets, sky and door exits.
void LoadLabyrinth(uint8_t west);
// Lays out the rooms and runs reachability, ropes and texturing; the level
// must be sized and pieceROW set.
void BuildNewLabyrinth(uint8_t west);
// Writes piece into the layer its set gives it; nothing when no set of the
// level owns it or the cell index lies outside the level.
void SetAutoPiece(int16_t x, int16_t y, uint16_t piece);
// Opens rows 4-9 between room (h, v) and room (h + 1, v).
void CutPassageH(int8_t h, int8_t v);
// Forgets the labyrinth: labyAccess released, inLABY cleared.
void ExitLabyrinth();
// A developer's map of the labyrinth in buildPMAP, shown until a click.
void ViewLabyrinth();
void DrawLabyMap();

// Reachability and tunnels.
void CheckRoomAccess(int16_t h, int16_t v);
void CheckLabyAccess(int16_t h, int16_t v);
void CutTunnelRight(int8_t h, int8_t v);
void CutTunnelLeft(int8_t h, int8_t v);
// The tunnel-room and short-tunnel passes run after CheckLabyAccess.
void LabyTunnelPasses();

// Ropes in the shafts, the pests of their columns and the shaft floors.
void MakeLabyRopes();

// Edges, corners, pillars, items, keys, wide passages and variants.
void TextureLabyrinth();
// The edge variants, by position; no random draws.
void CycleLabyPieces();
// May write an item marker (1-7) into layer 8 at (x, y); delay spaces them.
void PlaceLabyItem(int16_t x, int16_t y, int8_t* delay);
// Replaces the room background 15757 of layer 1 at (x, y) by piece.
void TexturePiece(int16_t x, int16_t y, uint16_t piece);

namespace laby {

// The labyrinth's geometry (cells of a room) and the layers and pieces its
// passes share.
constexpr int kRoomW = 21;
constexpr int kRoomH = 14;
constexpr char kBackLayer = 1;
constexpr char kDecoLayer = 2;
constexpr char kSolidLayer = 3;
constexpr char kItemLayer = 4;
constexpr char kMarkerLayer = 8;
constexpr uint16_t kRock = 15501;
constexpr uint16_t kRoomBack = 15757;
constexpr uint16_t kEdgeBack = 15500;
constexpr uint16_t kBeam = 15502;
constexpr uint16_t kFloorStrip = 15503;

// Layer piece at (x, y), kNoPiece outside the level.
uint16_t At(char layer, int x, int y);
// Direct write into layer at (x, y); dropped when the index lies outside.
void Put(char layer, int x, int y, uint16_t piece);
bool InLevel(int x, int y);
// A generated room's level extra: no exits and no per-cell tags (nothing of
// the room before applies to its cells), read as an empty record.
void StartEmptyExtra();
// Lays out an empty built-in level of the size under the room's name and
// loads the piece sets named, in order, from the built-in levels file,
// which the caller has made the current file.
void LoadGeneratedLevel(short width, short height, std::initializer_list<ConstStringPtr> sets);

} // namespace laby
