// PieceSet: a block of equally sized pieces cut from one picture, with per-
// piece tables of mask tile, drawing property, default layer and animation.
// Rooms name the sets they use; a set loaded for one room is shared, with a
// use count, by every level that names it while it stays loaded (psetLIST).
//
// Piece numbers: a set with base piece B and piecesH columns holds the
// global numbers B + row * 256 + column; its local index of a piece is
// (row - row of B) * piecesH + (column - column of B), rows and columns being
// the high and low bytes.
//
// The 'pset' record, big-endian, named like the set; n = piecesH * piecesV:
//   0 version (1, 2 or 3), 1 pieceWidth, 2 pieceHeight, 3 piecesH,
//   4 piecesV (signed bytes, 1 to 127), 5 basePiece (2);
//   version 1 only: singleLayer (1);
//   hidden (1), isPrivate (1);
//   maskTable (2 x n), propTable (2 x n);
//   versions 2 and 3: layerTable (n);
//   version 3: per piece the successor piece (2) and its delay (1).
// The whole record is scrambled with the set's key when it has one. Sets are
// always written at version 3.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/QN_Array.h"
#include "engine/core/QN_LinkedList.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

class FileClass;
class Level;
class TextBuffer;

constexpr OSType kPieceSetType = FourCC("pset");
// A 'pset' record (or piece-set file) whose sizes or lengths cannot be right.
constexpr OSErr kPieceSetDamagedErr = -4;

// The engine's reference-count base: a count starting at 1; the object is
// deleted when Release brings it below 1.
class RefCount {
public:
    virtual ~RefCount() = default;
    void Acquire() { ++count; }
    void Release() {
        if (--count < 1)
            delete this;
    }
    int32_t Count() const { return count; }

private:
    int32_t count = 1;
};

class PieceSet : public RefCount {
public:
    PieceSet();
    ~PieceSet() override;
    PieceSet(const PieceSet&) = delete;
    PieceSet& operator=(const PieceSet&) = delete;

    // Local index to global number and back (see above).
    uint16_t GlobalPiece(uint16_t index) const;
    uint16_t GetPieceFromIndex(long index) const { return GlobalPiece(uint16_t(index)); }
    int32_t LocalPiece(uint16_t piece) const;
    int16_t NumPieces() const { return numPieces; }
    // Unchecked: index below numPieces.
    Rect PieceRect(long index) const { return rect[uint32_t(index)]; }
    void GetName(unsigned char* out) const;
    // numPieces and the piece rectangles from the grid and piece size.
    void SetPieceRects();
    // The property of a piece from its pixels (0 all key colour, 1 none, 2
    // some), then the application's hook when it has one.
    int16_t CalcPieceProp(uint16_t index);

    // Reads the 'pset' record of that name from any open resource file and
    // draws the pictures. 0; -1 when there is no record (nothing is
    // reported: the caller falls back to the set's file); the picture's
    // error; kPieceSetDamagedErr for a record that cannot be right.
    OSErr Load_Resource(const unsigned char* setName, PixMapHandle pmap, Level* level,
                        uint8_t loadHidden);
    // The parsing step: the fields and tables of a whole, descrambled record.
    // 0, or kPieceSetDamagedErr (reported) with the set left empty. An
    // unknown version is shown in an alert and read as version 3.
    OSErr ReadRecord(const uint8_t* data, size_t size);
    // Writes the set as a version-3 record into the current resource file.
    OSErr Save_Resource();
    // Draw the set picture and its alpha picture into pmap (or a pixel map of
    // their own when the level owns its set pictures): from 'PICT' resources,
    // or from picture files in the level's psetFolder.
    OSErr LoadPict_Resource(Level* level, PixMapHandle pmap);
    OSErr LoadPict(Level* level, PixMapHandle pmap);
    OSErr SavePict_Resource();
    OSErr SaveAlpha_Resource();
    OSErr SavePict(FileClass* folder);
    OSErr SaveAlpha(FileClass* folder);
    // A new grid of h x v pieces; pieces in both grids keep their values.
    void Resize(short h, short v, Level* level);
    // Frees the piece rectangles and gives back the picture's pixel map.
    void Dispose(Level* level);

    // The piece-set file: name + ".plist" in a folder (see QN_LevelFiles.cpp),
    // saved as the level's file is; a file that cannot be saved at all (a
    // pipe, a folder, one that cannot be read or written) is fatal.
    OSErr Save(FileClass* file, FileClass* folder);
    OSErr Load(const unsigned char* setName, PixMapHandle pmap, Level* level, uint8_t loadHidden);
    // Removes the definitions of a block of pieces from a header text.
    void ClearPieceDefines(uint16_t start, uint8_t width, uint8_t height, FileClass* file,
                           TextBuffer* text);

    Str31 name;
    int16_t resID;
    uint16_t pieceWidth;
    uint16_t pieceHeight;
    uint16_t basePiece;
    int16_t piecesH;
    int16_t piecesV;
    int16_t numPieces;
    uint8_t hidden;
    Array<Rect> rect;
    Rect pictRect;
    int8_t version;
    uint8_t isPrivate;
    uint8_t assembly;
    int8_t singleLayer;
    Str31 cryptKey;
    PixMapHandle pict;
    uint8_t* pictBase;
    int16_t pictRow;
    PixMapHandle alphaPmap;
    uint8_t* alphaBase;
    int16_t alphaRow;
    uint8_t hasAlpha;
    Array<short> maskTable;
    Array<short> propTable;
    Array<char> layerTable;
    Array<unsigned short> animTable;
    Array<char> animDelay;
    Array<char> curAnimDelay;
    uint32_t dataSize;
    uint8_t builtIn;

private:
    // Whether the pictures are drawn at load (the level's loadPicts, a map or
    // a level given, the set shown or hidden sets asked for).
    bool WantsPictures(PixMapHandle pmap, Level* level, uint8_t loadHidden) const;
    // Takes the picture's pixel map into use and caches its addresses;
    // kPieceSetDamagedErr, reported, when the grid of pieces does not fit it.
    OSErr BindPicture(PixMapHandle pmap);
    // Whether the grid of pieces fits the pixel map the picture went into.
    bool GridFits() const;
};

// Every loaded piece set, once each.
extern LinkedList<PieceSet*> psetLIST;

// Removes a piece's definition line ("#define ... 1234") from a header text
// and writes the text to the file.
void ClearPieceDefine(uint16_t piece, FileClass* file, TextBuffer* text);
