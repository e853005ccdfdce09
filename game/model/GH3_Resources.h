// What start-up loads for the whole run, after the frame sets are
// registered: the screen rectangles and regions, the colour table, the
// game's own mixer channels, the mathematical and colour lookup tables, the
// shared pixel maps, the sounds, the cursor, colours and fonts, and the
// sprite layouts. Everything made here lives until the program ends.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Cursors.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

struct MixerChannel;

// ---- Rectangles and regions ------------------------------------------------------------------

// The pad on each side of the water views and the wide sprite sheets.
constexpr int16_t oceanRipplePad = 20;

extern Rect viewRECT;      // the game view above the status bar
extern Rect viewWaterRECT; // the view widened by the ripple pads
extern RgnHandle viewRGN;
extern RgnHandle viewWaterRGN;
extern RgnHandle mainRGN;
extern Rect guardarmPICT[5];
extern Rect barrierPICT;
extern Rect bossRECT;

// Sets the rectangles and regions, and the status bar's (SetupStatusBar).
void SetRectsRgns();

// ---- Tables ---------------------------------------------------------------------------------
// 16-bit lookup tables: 32768 entries, one per 15-bit colour.

extern uint16_t* otherTABLE;
extern uint16_t* transTABLE; // the same table as otherTABLE
extern int32_t* COS;
extern int32_t* SIN;
extern int32_t* cos360;
extern int32_t* sin360;
extern uint16_t* noheroTABLE;
extern uint16_t* swampTABLE;
extern uint16_t* henchTABLE[4];
// One entry per 8-bit mask value: the key colour, except the mask values
// drawn black.
extern uint16_t maskTABLE[256];
extern uint32_t maskLAYERS;
extern uint16_t* alertTABLE;
extern uint16_t* splatTABLE;
extern uint16_t* glowTABLE;
extern uint16_t* wineTABLE;
extern uint16_t* eggTable;
extern uint16_t* shockTABLE[2];
extern uint16_t* fireTABLE;
extern uint16_t* shieldTABLE;
extern uint16_t* purpleTABLE;
extern uint16_t* laserTABLE;
extern uint16_t* stoneTABLE;
extern uint16_t* teleportTABLE;
extern uint16_t* dirtTABLE;
extern uint16_t* medusaTABLE;
extern uint16_t* mgguardTABLE;
extern uint16_t* sepiaTABLE;
extern uint16_t* grayscaleTABLE;
extern uint16_t* slimeTABLE[2];
extern uint16_t* bossEyeTABLE[2];
extern uint16_t* waterTABLE;
extern uint16_t* bombMutantTABLE;
extern uint16_t* shadTABLE;
extern CTabHandle shadowsCLUT;

// ---- Pixel maps -----------------------------------------------------------------------------

extern PixMapHandle backPMAP;
extern PixMapHandle scenePMAP;
extern PixMapHandle heroPMAP;
extern PixMapHandle heroPMAP2;
extern PixMapHandle overlayPMAP;
extern PixMapHandle forePMAP;
extern PixMapHandle guiPMAP;
extern PixMapHandle savePMAP;
extern PixMapHandle fxStuffPMAP;
extern PixMapHandle fxBuildPMAP;
extern PixMapHandle build32PMAP;
extern PixMapHandle enemyPMAP;
extern PixMapHandle otherPMAP;
extern PixMapHandle specPMAP;
extern PixMapHandle masksPMAP;
extern PixMapHandle blackBMAP;
extern PixMapHandle bossPMAP[2];
extern PixMapHandle scrollPMAP;
extern PixMapHandle backStripPMAP;
extern PixMapHandle skyTempPMAP;
extern PixMapHandle alphaPMAP;
extern PixMapHandle alpha2PMAP;
extern PixMapHandle shieldPMAP;
extern PixMapHandle skyStuffPMAP;
extern PixMapHandle torchPMAP;
extern PixMapHandle chopperPMAP;
extern PixMapHandle chopOverlayPMAP;
// Made when the rooms that use them are entered; null until then.
extern PixMapHandle morgrathPMAP;
// The fireplace of room 129, 320 x 208 with alpha.
extern PixMapHandle tempPMAP;
extern PixMapHandle tavrinPMAP;
extern PixMapHandle statusPMAP;

// ---- Channels, cursor, colours, fonts ---------------------------------------------------------

extern MixerChannel* loopCHAN[2];
extern MixerChannel* heroCHAN;
extern MixerChannel* heroLoopCHAN;
extern CCrsrHandle handCURS;
extern RGBColor otherRGB;
extern RGBColor floorRGB;
extern int16_t castleFONT;
extern int16_t chanceryFONT;
extern int16_t berlinFONT;
extern int16_t hoboFONT;
extern int16_t newyorkFONT;
extern int16_t appleChanceryFONT;
extern int16_t blackmoorFONT;

// Loads everything above, the sounds and the layouts, in start-up order.
void LoadResources();
// The computed lookup tables (step 4 of LoadResources).
void BuildComputedTables();
// Fills tables 1 to count - 2 of the row with 8-bit lookup tables that fade
// from tables[0] toward target in steps of a tenth: entry i mixes the
// colours of both tables' entry i (through the game's palette) and takes the
// nearest index; entries 0 and 255 stay 0 and 255. The last table is not
// written. For 8-bit displays; nothing in the game calls it.
void FadeTableList(uint8_t** tables, const uint8_t* target, int16_t count);
// Releases the pixel maps made here (at shut-down).
void DisposeResources();
// Finds the "Layouts" folder (one alert naming it when it is missing;
// start-up goes on), then reads the 29 layouts into the registered frames
// (nothing without the folder).
void SetupLayoutsFolder();
void LoadLayouts();
// The names of the layouts, in loading order.
constexpr int kLayoutCount = 29;
extern const char* const kLayoutNames[kLayoutCount];
