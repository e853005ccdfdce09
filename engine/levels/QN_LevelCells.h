// The per-cell operations shared by the level drawing (QN_LevelDraw.cpp)
// and the cell cache (QN_CellCache.cpp), and the thin wrappers through which
// they reach the tile blitters. Each is a small class template whose
// constructor does the work, instanced over DrawMode (0: solid copies in
// 4-byte units, 1: in 8-byte units) and Clipped (0: the cell lies wholly in
// the view, 1: every blit is clipped to the view). Internal to the levels
// area.
#pragma once

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_TileBlit.h"

// ---- Tile-blitter wrappers ----------------------------------------------------------------

template <int DrawMode, int Clipped> struct BlitTile {
    BlitTile(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr, short dr,
             Rect clip) {
        if constexpr (DrawMode == 0 && Clipped == 0)
            BlitTile_Chars_NoClip2(s, d, sb, db, sr, dr);
        else if constexpr (DrawMode == 0)
            BlitTile_Chars_Clip(s, d, sb, db, sr, dr, clip);
        else if constexpr (Clipped == 0)
            BlitTile_Doubles_NoClip2(s, d, sb, db, sr, dr);
        else
            BlitTile_Doubles_Clip(s, d, sb, db, sr, dr, clip);
    }
};

template <int Clipped> struct BlitTileMask {
    BlitTileMask(const Rect* s, const Rect* d, const Rect* b, TileBase sb, TileBase db, TileBase bb,
                 short sr, short dr, short br, Rect clip) {
        if constexpr (Clipped)
            BlitTileMask_Chars_Clip(s, d, b, sb, db, bb, sr, dr, br, clip);
        else
            BlitTileMask_Chars_NoClip2(s, d, b, sb, db, bb, sr, dr, br);
    }
};

template <int Clipped> struct BlitTilePartial {
    BlitTilePartial(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr, short dr,
                    Rect clip) {
        if constexpr (Clipped)
            BlitTilePartial_Chars_Clip(s, d, sb, db, sr, dr, clip);
        else
            BlitTilePartial_Chars_NoClip2(s, d, sb, db, sr, dr);
    }
};

template <int Clipped, bool kKeyed> struct BlitTile_Trans {
    BlitTile_Trans(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr, short dr,
                   Rect clip, unsigned char* table) {
        if constexpr (Clipped && kKeyed)
            BlitTile_TransPartial_Clip(s, d, sb, db, sr, dr, clip, table);
        else if constexpr (Clipped)
            BlitTile_TransSolid_Clip(s, d, sb, db, sr, dr, clip, table);
        else if constexpr (kKeyed)
            BlitTile_TransPartial_NoClip2(s, d, sb, db, sr, dr, table);
        else
            BlitTile_TransSolid_NoClip2(s, d, sb, db, sr, dr, table);
    }
};
template <int Clipped> using BlitTile_TransSolid = BlitTile_Trans<Clipped, false>;
template <int Clipped> using BlitTile_TransPartial = BlitTile_Trans<Clipped, true>;

template <int Clipped, bool kKeyed> struct BlitTileMask_Trans {
    BlitTileMask_Trans(const Rect* s, const Rect* d, const Rect* m, TileBase sb, TileBase db,
                       TileBase mb, short sr, short dr, short mr, Rect clip, unsigned char* table) {
        if constexpr (Clipped && kKeyed)
            BlitTileMask_TransPartial_Clip(s, d, m, sb, db, mb, sr, dr, mr, clip, table);
        else if constexpr (Clipped)
            BlitTileMask_TransSolid_Clip(s, d, m, sb, db, mb, sr, dr, mr, clip, table);
        else if constexpr (kKeyed)
            BlitTileMask_TransPartial_NoClip2(s, d, m, sb, db, mb, sr, dr, mr, table);
        else
            BlitTileMask_TransSolid_NoClip2(s, d, m, sb, db, mb, sr, dr, mr, table);
    }
};
template <int Clipped> using BlitTileMask_TransSolid = BlitTileMask_Trans<Clipped, false>;
template <int Clipped> using BlitTileMask_TransPartial = BlitTileMask_Trans<Clipped, true>;

template <int Clipped> struct BlitTile_AlphaSolid {
    BlitTile_AlphaSolid(const Rect* s, const Rect* d, TileBase sb, TileBase db, TileBase ab,
                        short sr, short dr, short ar, Rect clip) {
        if constexpr (Clipped)
            BlitTile_AlphaSolid_Clip(s, d, sb, db, ab, sr, dr, ar, clip);
        else
            BlitTile_AlphaSolid_NoClip2(s, d, sb, db, ab, sr, dr, ar);
    }
};

struct SetTile {
    SetTile(const Rect* r, TileBase base, short row, uint32_t colour) {
        SetTile_Doubles_NoClip2(r, base, row, colour);
    }
};

template <int Clipped> struct BackProc {
    static LevelBackProc Func(Level* level) {
        return Clipped ? level->backProcClip : level->backProcNoClip;
    }
};

// ---- Cells ------------------------------------------------------------------------------

// Where a stored piece's picture lies: its set (which must have a picture)
// and the piece-sized rectangle at the top-left of its piece rectangle.
// False for a piece of no set the level holds, a set without a picture, or
// a local index the set does not have.
bool PieceSource(Level* level, uint16_t stored, uint16_t shown, PieceSet** set, Rect* src,
                 LevelDrawLocals* locals);

// The property of the piece stored on layer l of a cell; 0 past the last layer.
inline int CellProp(Level* level, int l, int32_t cell) {
    if (l < 0 || l >= level->numLayers)
        return 0;
    return level->propTable[level->piece[uint32_t(l)][uint32_t(cell)]];
}

// Draws the cell's piece of locals.layer into the destination (above the cache).
template <int DrawMode, int Clipped> struct BlitRect {
    BlitRect(Level* level, LevelDrawLocals& L);
};

// Copies the cell's composed image from the cache into the destination.
template <int DrawMode, int Clipped> struct BlitTempRect {
    BlitTempRect(Level* level, LevelDrawLocals& L);
};

// Composes the cached layers of locals.cell into its slot (slotLeft, slotTop).
template <int DrawMode, int Clipped> struct BlitTempUpdateRect {
    BlitTempUpdateRect(Level* level, LevelDrawLocals& L);
};

// Renders a cell into a slot of the cache with line skipping off.
void RenderCacheCell(Level* level, int32_t cell, int16_t slotLeft, int16_t slotTop);
