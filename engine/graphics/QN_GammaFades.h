// Fading the whole display for full-screen play, in two families that share
// one shape: gamma fades step the display's transfer table, colour-table
// fades step the entries of an indexed colour table. Each fade steps from
// the table in force to a target over a number of ticks (1/60 s), one step
// per tick, blocking its caller, and records the target as the current
// table; setting a table at once is a fade of one tick.
//
// The display's transfer table here is emulated by the picture presenter
// (QN_PlatformDisplays.h), so a fade darkens, brightens or tints the game's
// picture, never the screen's own gamma. It reaches the picture only while
// the game runs full screen: each step is then written to the display and
// the frame presented again. In a window every operation still keeps its
// tables, so the current tables always say what the display would show.
//
// The displays here are all direct-colour (no 8-bit displays), so a
// colour-table fade of the main device only records its target; an indexed
// device's table is stepped as described at FadeScreenTable.
//
// Every operation does nothing (or answers -1) until InitFading has made
// its family's tables. Device arguments may be null: the main device.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// A transfer table: output intensities 0.0 (dark) to 1.0 (full) for the
// input levels 0 to 255 of red (entries 0-255), green (256-511) and blue
// (512-767). The identity ramp is i / 255. Held in a 3072-byte handle.
struct GammaTable {
    float entries[768];
};
using GammaHandle = GammaTable**;

constexpr uint32_t kGammaTableEntries = 768;

extern uint8_t gammaFadingINITED;
extern uint8_t clutFadingINITED;
// The table last set, the working table of a fade, a fade's target, and
// the display's table as read by InitFading.
extern GammaHandle currentGAMMA;
extern GammaHandle fadeGAMMA;
extern GammaHandle tempGAMMA;
extern GammaHandle origGAMMA;
// The display's table as read at start and as last written, and how many
// entries per channel it holds (256 after any write).
extern float curGamma[3][256];
extern uint32_t curGammaCount;
// The colour tables of the same roles; origCLUT is the main device's own
// table, saved at start and again as each colour-table fade begins.
extern CTabHandle currentCLUT;
extern CTabHandle fadeCLUT;
extern CTabHandle tempCLUT;
extern CTabHandle origCLUT;

// ---- Set-up ---------------------------------------------------------------------------------

// Makes the colour tables once (from the main device's table), lists the
// displays, then makes the gamma tables and reads the display's table. An
// alert, and no gamma fades, when the displays cannot be listed ("Unable to
// initialize the monitor."), when the main device has no display ("Unable
// to set the gamma of the monitor.") or, for a game window, when its table
// cannot be read ("Could not get the monitor's gamma table."). None ends
// the program.
void InitFading();
// Restores the start-up gamma (for a game window) and frees every table.
void DisposeFading();

// ---- Gamma tables ---------------------------------------------------------------------------

// A new table holding a copy of origGAMMA in *out; nothing before
// InitFading. Null when memory runs out.
void NewGTable(GammaHandle* out);
// Copies all 768 entries; a null source copies origGAMMA. Nothing for the
// same table twice, a null destination, or before InitFading.
void CopyGTable(GammaHandle src, GammaHandle dst);
GammaHandle GetOrigGTable();
// Copies currentGAMMA into dst.
void GetGammaTable(GammaHandle dst, GDHandle device);
// Fills dst: each channel's entry i is (i x k) / 255 + offset, with k the
// channel's component / 65535 times brightness x contrast and offset
// brightness x (1 - contrast) / 2; brightness and contrast are kept within
// 0 to 1, and a null colour is white.
void BuildGTable(GammaHandle dst, const RGBColor* color, float brightness, float contrast);
// Reads where the display stands now (curGamma, resampled to 256 entries
// per channel) into dst when it is given: 0, or -1 before InitFading.
int16_t GetDeviceGammaTable(GammaHandle dst, GDHandle device);
// Records the table in curGamma; full screen it is written to the device's
// display (its error answered) and the frame presented again, in a window
// it is copied into currentGAMMA (0). -1 before InitFading, paramErr for a
// null table.
int16_t SetDeviceGammaTable(GammaHandle table, GDHandle device);

// Fades from where the display stands to the target (null: the start-up
// table) in ticks steps one tick apart, the last landing exactly on the
// target, which becomes currentGAMMA. 0 ticks writes nothing and only
// records the target.
void FadeGammaTable(GammaHandle target, int16_t ticks, GDHandle device);
// Writes from + (to - from) x step / steps (when steps is not 0), then
// records what fadeGAMMA holds as current. Null tables are the start-up
// table.
void FadeGammaTable_Step(GammaHandle from, GammaHandle to, int16_t step, int16_t steps,
                         GDHandle device);
// Fades to the flat table of one colour (each channel its component /
// 65535).
void FadeGammaColor(const RGBColor* color, int16_t ticks, GDHandle device);
void SetGammaTable(GammaHandle table, GDHandle device);
void SetGammaColor(const RGBColor* color, GDHandle device);
// Resamples n floats into m by linear interpolation: entry i takes the
// value at i (n - 1) / (m - 1). Fewer than 1 source entry gives zeros; a
// single destination entry takes the first source entry. Nothing when the
// arrays are the same.
void InterpolateFloats(const float* src, float* dst, int32_t n, int32_t m);

// ---- Colour tables --------------------------------------------------------------------------

// origCLUT for a direct-colour main device, else the device's own table.
CTabHandle GetOrigCTable();
// Copies currentCLUT into dst.
void GetScreenTable(CTabHandle dst, GDHandle device);
// A direct-colour device only records the target in currentCLUT. An indexed
// one steps every entry's red, green and blue from currentCLUT toward the
// target by (target - current) / ticks (truncated) each tick, showing each
// step, shows the target and records it; the device's own table keeps the
// colours it had. Showing a table: nothing full screen; in a window it
// becomes currentCLUT and the frame is presented again for a game window.
void FadeScreenTable(CTabHandle target, int16_t ticks, GDHandle device);
// Fades to every entry of one colour, through fadeCLUT; a missing fadeCLUT
// or one of other than 256 entries is fatal.
void FadeScreenColor(const RGBColor* color, int16_t ticks, GDHandle device);
void SetScreenTable(CTabHandle table, GDHandle device);
void SetScreenColor(const RGBColor* color, GDHandle device);
// Does nothing: colour-table fades are never stepped by their caller.
void FadeScreenTable_Step(CTabHandle from, CTabHandle to, int16_t step, int16_t steps,
                          GDHandle device);
