// Level: one room. A grid of square cells in several layers, each cell a
// 16-bit piece number (0 empty), the piece sets that supply the pieces'
// pictures, four tables by piece number (the piece shown in place of each,
// its drawing property, its mask tile, its set), the view through which the
// room is shown, a cache of the composed lower layers, the bytes that follow
// the room record (its level-extra record) and the room's sky map.
//
// Coordinates: level pixels from the room's top-left corner; cells (column
// x / pieceWidth, row y / pieceHeight, index row * sizeX + column); and
// destination coordinates of the picture the room is drawn into, level
// pixels plus (destRect.left - levelX, destRect.top - levelY).
//
// Cell indexes are 32-bit throughout; a room is limited only by its record
// and by its size in pixels fitting a Rect.
//
// Piece properties (propTable): 0 not drawn; 1 opaque, hides the lower
// layers of its cell; 2 key-colour pixels left out; 3, 4 shaded through
// maskTransTable (whole, keyed); 5, 6 through transTable; 7, 8 blended with
// the set's alpha picture; 9 blended over the layer beneath.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/QN_Array.h"
#include "engine/core/QN_AtomicList.h"
#include "engine/core/QN_LinkedList.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/levels/QN_PieceSet.h"
#include "engine/levels/QN_SkyMap.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Offscreen.h"

class FileClass;
class Level;
struct MixerChannel;
struct SndCommand2;

constexpr OSType kLevelType = FourCC("levl");
// A room record (or level file) whose sizes, lengths or pieces cannot be
// right; the level is left disposed.
constexpr OSErr kLevelDamagedErr = -2;
// A level holds at most this many piece sets and this many assembly sets.
constexpr int kMaxLevelPieceSets = 11;
constexpr int kMaxAssemblySets = 10;
// Layers are addressed by signed bytes.
constexpr int kMaxLevelLayers = 127;

// One cell visit of the draw walks, passed to the per-cell operations.
struct LevelDrawLocals {
    int16_t layer;
    int16_t rowX;
    int16_t cellY;
    int16_t cellX;
    int16_t slotLeft;
    int16_t slotTop;
    uint16_t piece;
    int16_t pieceSet;
    int16_t localPiece;
    Rect clip;
    int16_t tempX;
    int16_t rowTempX;
    int16_t tempY;
    int32_t cell;
};

// A background procedure: (level, source, destination, kind). Kind 0 fills
// destination with the background; other kinds draw the cache slot source
// over the background into destination.
using LevelBackProc = void (*)(Level*, Rect const*, Rect const*, char);

class Level {
public:
    Level();
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // ---- Life ---------------------------------------------------------------------
    // Disposes, then sizes the layers (zeroed) and puts the level on levelList.
    void Init(short sizeX, short sizeY, short numLayers, short numPsets);
    // Back to empty: layers, cache, extra data and sets released; off the list.
    void Dispose();
    void InitPsets();

    // ---- Pieces -------------------------------------------------------------------
    // 0xFFFF for a cell outside the layer.
    uint16_t GetPiece(char layer, long cell);
    // Nothing for a cell outside the layer.
    void SetPiece(char layer, long cell, uint16_t piece);
    // The cell under a point, the point first clamped into the level.
    int32_t GetPieceNumber(short h, short v);
    Rect GetPieceRect(long cell);
    long NumPieces() const { return numPieces; }
    void GetName(unsigned char* out);
    void GetPieceSetName(char index, unsigned char* out);
    uint32_t GetMemSize() const { return memSize; }
    void SetActionHV(short h, short v);
    // The collision mask value under a point: the byte of the piece's mask
    // tile in information picture 0. 0 for an empty cell, and for a tile or
    // layer the picture or level does not have.
    uint8_t GetMaskPixel8(short h, short v, short layer, uint8_t animate);
    uint8_t GetMaskPixel1(short h, short v, short layer, uint8_t animate);
    uint8_t GetMaskPixel4(short h, short v, short layer, uint8_t animate);
    int16_t PieceMask(char layer, long cell, uint8_t animate);
    void StripBasePiece(uint16_t* piece, char set);

    // ---- Tables -------------------------------------------------------------------
    void SyncMaskTable(char set);
    void SyncPropTable(char set);
    void RebuildPieceSetTable();
    // Clears cells whose piece belongs to no loaded set; 1 when any was.
    uint8_t CheckPieceRanges(uint8_t alert);
    void InitPieceSetTables(char set);
    // Refreshes the cached pixel addresses after pixel maps moved.
    void Realign();
    void SetCryptKey(const unsigned char* key);
    // The built-in levels key when the last resource load came from the
    // built-in levels file.
    void CheckBuiltIn();

    // ---- Piece sets (QN_LevelPieceSets.cpp) -----------------------------------------
    uint8_t AddPieceSet(const unsigned char* setName);
    void AddAssemblyPieceSet(const unsigned char* setName);
    OSErr LoadPieceSets();
    void RemovePieceSet(const unsigned char* setName, uint8_t check);
    void DisposePieceSet(char index);
    void DisposePieceSets();
    PieceSet* HasPieceSet(const unsigned char* setName);
    uint8_t PieceSetsReady();
    PixMapHandle GetPieceSetPixMap(char index);

    // ---- Room records (QN_LevelRecord.cpp) -------------------------------------------
    OSErr Load_Resource(short id, uint8_t loadSets, uint8_t init, const unsigned char* recordName);
    OSErr Revert_Resource();
    OSErr Save_Resource(short id);
    // The parsing step of Load_Resource on a whole, descrambled record: with
    // init the level is made anew (names, sky, extra data); without it only
    // the cells are read, into layers of the same dimensions. 0, or
    // kLevelDamagedErr (reported, not fatal) with the level disposed.
    OSErr ReadRecord(const uint8_t* data, size_t size, uint8_t init);

    // ---- Level files (QN_LevelFiles.cpp) ----------------------------------------------
    // Saves name + ".plist" in the folder whole, keeping the keys of the
    // old file it does not set, and points file at it, closed. A save of
    // the user's files, as QN_LevelFiles.cpp says; 0 or its error.
    OSErr Save(FileClass* file, FileClass* folder);
    OSErr Load(FileClass* file, uint8_t loadSets, uint8_t init, const unsigned char* levelName);
    OSErr Revert(FileClass* file);

    // ---- View (QN_LevelView.cpp) ------------------------------------------------------
    void SetXY(short h, short v);
    void GetXY(short* h, short* v);
    void GetOldXY(short* h, short* v);
    void SetDestRect(Rect* r);
    void GetDestRect(Rect* r);
    void SetDestPmap(PixMapHandle pm);
    void SetBackPmap(PixMapHandle pm);
    void SetInfoPmap(unsigned char index, PixMapHandle pm);
    // The piece number of cell (h, v), both clamped into the level; layer
    // must lie below numLayers.
    uint16_t* operator()(short h, short v, short layer);
    void GetLevelCorners(short* w, short* h);
    void SetLevelCorners(short left, short top, short right, short bottom);
    PixMapHandle NewPixMap(short w, short h, unsigned char alpha);
    void DisposePixMaps();

    // ---- Drawing (QN_LevelDraw.cpp) ---------------------------------------------------
    void Draw(short layer);
    void DrawLevel_Chars(short layer);
    void DrawLevel_Doubles(short layer);
    void SetBackProc_Clip(LevelBackProc proc) { backProcClip = proc; }
    void SetBackProc_NoClip(LevelBackProc proc) { backProcNoClip = proc; }

    // ---- Cell cache (QN_CellCache.cpp) -------------------------------------------------
    void PrepareTempPmap(unsigned char all);
    Rect SetTempPiece(short h, short v, short layer, uint16_t piece);
    Rect UpdatePiece(short h, short v, unsigned char draw);
    bool GetTempRect(short h, short v, Rect* r);
    int32_t GetTempPixel(short h, short v);
    // Builds the cache for the view's size (from SetDestRect).
    void BuildTempPmap();

    // ---- Sprite copies through the cache (QN_LevelSprites.cpp) ---------------------------
    void CopyTempSprite(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, Rect* srcRect,
                        Rect* dstRect, Rect* clipRect, char mode, short colour,
                        unsigned char* lookup, unsigned char* trans, unsigned char flipH,
                        unsigned char flipV, char rotation, unsigned long layers, void* maskValues,
                        unsigned char animated);
    void CopyTempSpriteRGB(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, Rect* srcRect,
                           Rect* dstRect, Rect* clipRect, char mode, short colour,
                           unsigned char* lookup, RGBAColor* tint, unsigned char flipH,
                           unsigned char flipV, char rotation, Rect* maskRect,
                           PixMapHandle alphaMap, Rect* alphaRect, unsigned long layers,
                           void* maskValues, unsigned char animated);

    // ---- Fields -------------------------------------------------------------------
    FileClass* psetFolder = nullptr;
    Array<PieceSet*> pset;
    Rect levelRect = {0, 0, 0, 0};
    Rect viewRect = {0, 0, 0, 0};
    Rect actionRect = {0, 0, 0, 0};
    Rect drawRect = {0, 0, 0, 0};
    int32_t numPieces = 0;
    Handle extraData = nullptr;
    unsigned char* maskTransTable = nullptr;
    unsigned char* transTable = nullptr;
    Array<Str31> psetName;
    Str31 cryptKey = {0};
    AtomicItemListTemplate<PixMapHandle> levelPixMaps;
    uint8_t ownPixMaps = 0;
    uint16_t pieceWidth = 0;
    uint16_t pieceHeight = 0;
    int16_t sizeX = 0;
    int16_t sizeY = 0;
    Array<PixMapHandle> infoPmap;
    PixMapHandle backPmap = nullptr;
    PixMapHandle tempPmap = nullptr;
    PixMapHandle destPmap = nullptr;
    PixMapHandle scratchPmap = nullptr;
    Array<unsigned short> animTable;
    Array<char> propTable;
    Array<short> maskTable;
    Array<Array<unsigned short>> piece;
    Array<char> psetTable;
    int16_t tempLayer = 1;
    Str31 name = {0};
    int16_t resID = 0;
    int16_t actionH = 0;
    int16_t actionV = 0;
    uint32_t memSize = 0;
    LevelBackProc backProcClip = nullptr;
    LevelBackProc backProcNoClip = nullptr;
    Array<Rect> tempRect;
    int16_t tempCols = 0;
    int16_t tempRows = 0;
    Array<short> tempSourceX;
    Array<short> tempSourceY;
    int16_t levelX = 0;
    int16_t levelY = 0;
    int16_t prevLevelX = 0;
    int16_t prevLevelY = 0;
    int16_t preparedX = 0;
    int16_t preparedY = 0;
    // Slots were emptied (BuildTempPmap) since the cache was last walked.
    bool cacheWalkDue = true;
    Rect destRect = {0, 0, 0, 0};
    int16_t numPsets = 0;
    int16_t numLayers = 0;
    Array<unsigned char> visLayer;
    uint8_t hasTempPmap = 0;
    uint8_t hasScratchPmap = 0;
    uint8_t numInfo = 1;
    Array<unsigned char*> infoBase;
    uint8_t* backBase = nullptr;
    uint8_t* tempBase = nullptr;
    uint8_t* destBase = nullptr;
    uint8_t* scratchBase = nullptr;
    uint8_t* scratchAlphaBase = nullptr;
    Array<short> infoRow;
    uint16_t backRow = 0;
    uint16_t tempRow = 0;
    uint16_t destRow = 0;
    uint16_t scratchRow = 0;
    uint16_t scratchAlphaRow = 0;
    uint8_t loadPicts = 1;
    uint8_t loadHidden = 0;
    uint8_t builtIn = 0;
    uint8_t changed = 0;
    Array<Str31> assemblyPset;
    int8_t numAssembly = 0;
    int8_t version = 0;
    uint8_t compressed = 0;
    SkyMap skyMap;
    uint8_t layerZeroByProp = 0;
    // Cells rendered into the cache since the count was last cleared; for
    // measuring what a scroll costs.
    uint32_t cacheRenders = 0;

private:
    // The piece's set, or null when it has none the level holds.
    PieceSet* SetOfPiece(uint16_t p) const;
    friend struct LevelCells;
};

// Every live level (between Init and Dispose), once each.
extern LinkedList<Level*> levelList;
void AddLevel(Level* level);
void RemoveLevel(Level* level);
void RealignLevels();

// The scroll position the latest SetXY of any level replaced.
extern int16_t levelOldX;
extern int16_t levelOldY;

// The built-in levels file: its resource file reference (-1 until the game
// opens it) and the key its rooms and piece sets are scrambled with. The
// key only keeps the stored rooms from casual reading; it is no secret, and
// it cannot be a setting, since the levels file shipped with the game is
// scrambled with it.
extern int16_t builtInRefNUM;
extern Str31 builtInCryptKEY;
// The key hero profiles and demo information are scrambled with; like the
// built-in key, a constant the stored files depend on.
extern Str31 optionsCryptKEY;

// ---- The main level (the one APPL.mainLevel names) -------------------------------------

void MapLevelRect(Level* level, Rect* r);
Rect GetLevelRect(const Rect* r);
short GetLevelLocH(short h);
short GetLevelLocV(short v);
// Outlines the converted rectangle in the current port's pixel map.
void FrameLevelRect(Rect* r);
// Plays the sound in stereo at a copy of r (level pixels) converted for the
// main level, so that it is heard from where it shows in the view; the last
// two arguments are carried along unused. Nothing without a main level.
void PlayLevelSound(SndCommand2* sound, MixerChannel* channel, Rect* r, short volume,
                    unsigned char note, short a, short b);
// The same for the given level (nothing for null).
void PlayLevelSound_(Level* level, SndCommand2* sound, MixerChannel* channel, Rect* r, short volume,
                     unsigned char note, short a, short b);
// Refreshes a cell of the main level in its cache (index row * sizeX + column).
void UpdatePiece(int32_t index, unsigned char draw);
// Stores a piece in a layer of the main level at v * sizeX + h and refreshes
// the cell; nothing for an index outside the level.
void SetUpdatePiece(char layer, long h, short v, uint16_t piece);
void SetUpdatePiece(char layer, long index, uint16_t piece);

// Prepares the sky map's pictures in its pixel maps and installs the two
// background procedures (the clipping one first).
void SetupSkyMap(Level* level, LevelBackProc clipProc, LevelBackProc noClipProc);
