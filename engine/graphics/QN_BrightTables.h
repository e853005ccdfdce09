// Screen brightness on a 49-step scale from black (0) through normal (24)
// to white (48), for both kinds of display: above 8 bits each step is a
// gamma table (QN_GammaFades.h: the presentation's emulated transfer table,
// shown full screen only), at 8 bits a colour table with a lookup table
// from every colour index to the index of its brightened or darkened
// colour. Also the screen's base colour table and its palette, the
// blackened screen, and the four phases of a colour cycle. The main
// device's depth (GetMonitorMode) chooses the kind at each call. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/graphics/QN_GammaFades.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;

constexpr int kBrightLevels = 49;
constexpr int8_t kNormalBright = 24;
constexpr int8_t kWhiteBright = 48;

// A palette: a record of the colour table it was made from, with its usage
// and tolerance. There is no platform palette to attach it to.
struct Palette {
    int16_t entries;
    int16_t usage;
    int16_t tolerance;
    ColorTable table;
};
using PaletteHandle = Palette**;

extern int8_t mainBRIGHT;
extern GammaHandle brightGAMMA[kBrightLevels];
extern CTabHandle brightCLUT[kBrightLevels];
extern uint8_t* brightTABLE[kBrightLevels];
// When set, the normal level of the next BuildBrightGammas without a base.
extern GammaHandle curResGAMMA;
// The entry-selection list: a 16-bit count minus one (255), then the entry
// numbers 0 to 255. Made by PrepAnimation; BuildBrightCluts requires it.
extern Ptr colorRCRD;
// The phases of a colour cycle; nothing makes them but the application.
extern CTabHandle oldAnimCLUT[4];
extern PaletteHandle mainPLTT;
extern int32_t clutSEED;
extern uint8_t bs_menuBarVis;

// A palette of the table's first entries (the table is copied); null when
// memory runs out.
PaletteHandle NewPalette(int16_t entries, CTabHandle table, int16_t usage, int16_t tolerance);
void DisposePalette(PaletteHandle palette);

void PrepAnimation();
void StopAnimation();

// Each records its level. Levels outside 0 to 48 are ignored.
void SetBright(int8_t level);
void SetFastBright(int8_t level);
void MinBright();
void NormBright();
void MaxBright();
// Over 24 ticks, to normal and to black.
void FadeIn();
void FadeOut();
// One level per tick, from white down to normal and from normal up to white.
void WhiteIn();
void WhiteOut();
// One level up or down at once; nothing at the end of the scale.
void Brighter();
void Darker();

// The gamma table of every level from the base (null: curResGAMMA when set,
// else the start-up table) as level 24. Nothing before InitFading.
void BuildBrightGammas(GammaHandle base);
// The colour tables of levels 0 to 24 from the source (-1: oldAnimCLUT[0];
// -2: the device's start-up table; else 'clut' source) and, except for -2,
// their lookup tables.
void BuildDarkFader(int16_t source);
// BuildDarkFader and the tables of levels 25 to 48; nothing for a game
// window deeper than 8 bits. PrepAnimation and SetScreenClut must have run.
void BuildBrightCluts(int16_t source);
void DisableEntries(PixMapHandle pixMap, uint8_t disable);
void EnableEntries(PixMapHandle pixMap);
// Loads 'clut' id as mainCLUT (-1 keeps it), makes its palette and refreshes
// the pixel maps' tables.
void SetScreenClut(int16_t id);
void ChangeScreenClut(int16_t id, uint8_t build);
// The menu bar hidden behind the shell's black window, and back.
void BlackenScreen();
void UnBlackenScreen();
// Entries first..first + 3 of the four oldAnimCLUT phases take the colours
// of mainCLUT entries i1..i4, rotated one place further in each phase.
void CycleEntries(uint8_t i1, uint8_t i2, uint8_t i3, uint8_t i4, uint8_t first, uint8_t ignored);
// mainPLTT becomes a palette of 'clut' id, for the window.
void SetWindowClut(int16_t id, WindowRef window);
