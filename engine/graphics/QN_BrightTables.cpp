/*
 * Keeps one table per brightness level, from black through normal to white, and shows a level by
 * giving its table to the screen: a gamma table above 8 bits, a colour table otherwise. The level
 * functions record the level in mainBRIGHT and rely on tables that the build functions made
 * beforehand. For colour tables the order is PrepAnimation, then SetScreenClut, then
 * BuildBrightCluts, which checks for the results of the first two. Each build disposes the old
 * level tables and derives new ones from a single source.
 */
#include "engine/graphics/QN_BrightTables.h"

#include <cstring>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_GraphicsLink.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Memory.h"

// The level last asked for. Brighter and Darker step from it.
int8_t mainBRIGHT = kNormalBright;
GammaHandle brightGAMMA[kBrightLevels] = {};
CTabHandle brightCLUT[kBrightLevels] = {};
uint8_t* brightTABLE[kBrightLevels] = {};
// The base that BuildBrightGammas uses when its caller passes none.
GammaHandle curResGAMMA = nullptr;
Ptr colorRCRD = nullptr;
// The four phases of a colour cycle, filled by CycleEntries. Slot 0 is also the source that table
// id -1 stands for in the build functions.
CTabHandle oldAnimCLUT[4] = {};
PaletteHandle mainPLTT = nullptr;
int32_t clutSEED = 0;
// What BlackenScreen found, so that UnBlackenScreen brings back only a menu bar that was visible.
uint8_t bs_menuBarVis = 0;

namespace {

constexpr int kEntries = 256;
// One leading word and 256 index words: 514 bytes.
constexpr size_t kColorRecordBytes = 2 + 2 * kEntries;
const RGBColor kBlack = {0, 0, 0};

bool IsLevel(int level) {
    return level >= 0 && level < kBrightLevels;
}

GDHandle MainDevice() {
    return mainDEVICE ? mainDEVICE : GetMainDevice();
}

// Above 8 bits the levels are gamma tables, else colour tables.
bool UsesGamma() {
    return GetMonitorMode(nullptr, nullptr, nullptr) > 8;
}

// The colour table the main device shows from, when it has one.
CTabHandle DeviceTable() {
    const PixMapHandle map = (**MainDevice()).gdPMap;
    return map && *map ? (**map).pmTable : nullptr;
}

// The index of the main device's colour nearest to the colour: its own
// table at 8 bits, else the game's palette.
uint8_t DeviceColorIndex(const RGBColor& color) {
    if (CTabHandle table = DeviceTable(); table && *table)
        return uint8_t(NearestColorIndex(*table, color));
    return uint8_t(Color2Index(&color));
}

int32_t DeviceSeed() {
    if (CTabHandle table = DeviceTable(); table && *table)
        return (**table).ctSeed;
    return currentCLUT && *currentCLUT ? (**currentCLUT).ctSeed : 0;
}

// StartTicks makes the wait count from now and not from an older recorded tick. It overwrites the
// tick a caller may have recorded.
void TwoTickDelay() {
    StartTicks();
    WaitTicks(2);
}

// The menu bar shows through the picture here, so it redraws with the next
// presented frame; nothing needs asking for.
void RedrawMenuBarWhenVisible() {}

// A level's table shown at once.
void ShowLevel(int8_t level) {
    // Takes the level as an index without a range check and leaves mainBRIGHT alone; both are the
    // caller's part.
    if (UsesGamma())
        SetGammaTable(brightGAMMA[level], nullptr);
    else
        SetScreenTable(brightCLUT[level], nullptr);
}

// Clearing the caller's variable keeps a later call from disposing the same table twice and lets a
// failed load show up as null.
void DisposeClut(CTabHandle& table) {
    if (table)
        DisposeCTable(table);
    table = nullptr;
}

// A fresh table from a source: -1 a copy of oldAnimCLUT[0], -2 one of the
// device's start-up table (when allowed), else 'clut' source. Null when
// there is none.
CTabHandle TableFrom(int16_t source, bool startUpAllowed) {
    // Sources -1 and -2 are copied, so a level can be scaled and disposed without touching the
    // table it came from. Where the start-up table is not allowed, -2 goes to LoadCTable like any
    // other id.
    CTabHandle table = nullptr;
    if (source == -1 || (source == -2 && startUpAllowed)) {
        CTabHandle from = source == -1 ? oldAnimCLUT[0] : GetOrigCTable();
        if (from && *from)
            table = CopyColorTable(from);
    } else {
        LoadCTable(&table, source);
    }
    return table;
}

void ScaleComponents(CTabHandle table, int32_t (*scale)(int32_t c, int level), int level) {
    ColorTable& t = **table;
    // ctSize is the index of the last entry, not the count, hence the <= here and in the other
    // table loops.
    for (int i = 0; i <= t.ctSize; ++i) {
        RGBColor& c = t.ctTable[i].rgb;
        c.red = uint16_t(scale(c.red, level));
        c.green = uint16_t(scale(c.green, level));
        c.blue = uint16_t(scale(c.blue, level));
    }
}

// Level 24 returns c unchanged and level 0 returns 0. At level 12, 65535 becomes 65535 - 786420 /
// 24 = 32768. The largest product, 24 * 65535, fits 32 bits easily.
int32_t Darkened(int32_t c, int level) {
    return c - ((24 - level) * c) / 24;
}

// Level 24 returns c unchanged; at level 36 a component of 0 becomes 12 * 65536 / 24 = 32768. At
// level 48 it would reach 65536, which wraps to 0 in 16 bits, so the white level is filled
// directly instead.
int32_t Brightened(int32_t c, int level) {
    return c + ((level - 24) * (65536 - c)) / 24;
}

void FillTable(CTabHandle table, uint16_t component) {
    ColorTable& t = **table;
    for (int i = 0; i <= t.ctSize; ++i)
        t.ctTable[i].rgb = RGBColor{component, component, component};
}

// Each index to the device's index nearest to that entry's colour in the
// level's table. The tables are index to index only at 8 bits.
void BuildLookupTables(int first, int last) {
    for (int level = first; level <= last; ++level) {
        NewLookupTable(&brightTABLE[level]);
        if (!brightTABLE[level] || APPL.gameDepth != 8 || !brightCLUT[level])
            continue;
        const ColorTable& t = **brightCLUT[level];
        // A table with fewer than 256 colours sets only its own indices; the rest stay as
        // NewLookupTable left them.
        for (int i = 0; i < kEntries && i <= t.ctSize; ++i)
            brightTABLE[level][i] = DeviceColorIndex(t.ctTable[i].rgb);
    }
}

// The colours of the window's picture follow mainCLUT again.
void RefreshWindowClut() {
    ResetPmapClut(buildPMAP);
}

void RequireBlackWindow(ConstStringPtr function) {
    if (!blackWind)
        ErrorDialog("Black window is not initialized!"_p, function, 0, 1);
}

} // namespace

// ---- Palettes -------------------------------------------------------------------------------

PaletteHandle NewPalette(int16_t entries, CTabHandle table, int16_t usage, int16_t tolerance) {
    // The palette holds its own ColorTable by value, so the caller keeps ownership of the table
    // and may dispose it straight afterwards, as SetWindowClut does. Null when there is no table
    // or no memory.
    if (!table || !*table)
        return nullptr;
    auto palette = reinterpret_cast<PaletteHandle>(NewHandleClear(sizeof(Palette)));
    if (!palette)
        return nullptr;
    (**palette).entries = entries;
    (**palette).usage = usage;
    (**palette).tolerance = tolerance;
    (**palette).table = **table;
    return palette;
}

// Leaves the caller's variable as it is, so the caller must clear or replace it.
void DisposePalette(PaletteHandle palette) {
    if (palette)
        DisposeHandle(reinterpret_cast<Handle>(palette));
}

// ---- Set-up ---------------------------------------------------------------------------------

void PrepAnimation() {
    colorRCRD = NewPtrClear(kColorRecordBytes);
    if (colorRCRD) {
        auto* words = reinterpret_cast<int16_t*>(colorRCRD);
        // The first word is the last index, 255; the words after it hold 0 to 255 in order.
        words[0] = kEntries - 1;
        for (int i = 0; i < kEntries; ++i)
            words[1 + i] = int16_t(i);
    }
    InitFading();
}

void StopAnimation() {
    if (colorRCRD && DisposePtr(colorRCRD) != noErr)
        ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  "
                    "engine/graphics/QN_BrightTables"_p,
                    ""_p, 0, 1);
    // Cleared even when disposing failed, so the pointer is not used again. The level tables are
    // not released here.
    colorRCRD = nullptr;
    DisposeFading();
}

// ---- Levels ---------------------------------------------------------------------------------

void SetFastBright(int8_t level) {
    // A level out of range changes nothing, not even mainBRIGHT.
    if (!IsLevel(level))
        return;
    mainBRIGHT = level;
    if (UsesGamma()) {
        SetGammaTable(brightGAMMA[level], nullptr);
    } else {
        SetScreenTable(brightCLUT[level], nullptr);
        RedrawMenuBarWhenVisible();
    }
}

void SetBright(int8_t level) {
    // Tested here as well, so that a refused level does not cost the two-tick wait.
    if (!IsLevel(level))
        return;
    SetFastBright(level);
    TwoTickDelay();
}

// Black is set as a plain colour, so this needs no built level table.
void MinBright() {
    mainBRIGHT = 0;
    if (UsesGamma())
        SetGammaColor(&kBlack, nullptr);
    else
        SetScreenColor(&kBlack, nullptr);
    TwoTickDelay();
}

void NormBright() {
    mainBRIGHT = kNormalBright;
    if (UsesGamma()) {
        SetGammaTable(brightGAMMA[kNormalBright], nullptr);
        TwoTickDelay();
    } else {
        // At 8 bits or less normal brightness is mainCLUT itself, not the normal level's copy, so
        // it is right even when the levels were built from another source.
        SetScreenTable(mainCLUT, nullptr);
        TwoTickDelay();
        RedrawMenuBarWhenVisible();
    }
}

void MaxBright() {
    mainBRIGHT = kWhiteBright;
    ShowLevel(kWhiteBright);
    TwoTickDelay();
}

void FadeIn() {
    // Set before the fade runs, so mainBRIGHT already holds the final level while the colours are
    // still changing.
    mainBRIGHT = kNormalBright;
    if (UsesGamma()) {
        FadeGammaTable(brightGAMMA[kNormalBright], 24, nullptr);
    } else {
        FadeScreenTable(mainCLUT, 24, nullptr);
        RedrawMenuBarWhenVisible();
    }
}

void FadeOut() {
    mainBRIGHT = 0;
    if (UsesGamma())
        FadeGammaColor(&kBlack, 24, nullptr);
    else
        FadeScreenColor(&kBlack, 24, nullptr);
}

void WhiteIn() {
    for (int8_t level = kWhiteBright; level >= kNormalBright; --level) {
        // Recording the tick before the table is shown makes the time spent showing it part of the
        // one-tick step.
        StartTicks();
        mainBRIGHT = level;
        ShowLevel(level);
        WaitTicks(1);
    }
}

// The reverse of WhiteIn. Both ends are included, so the first step shows the normal level again
// and the last leaves mainBRIGHT at white.
void WhiteOut() {
    for (int8_t level = kNormalBright; level <= kWhiteBright; ++level) {
        StartTicks();
        mainBRIGHT = level;
        ShowLevel(level);
        WaitTicks(1);
    }
}

// Does not wait, so the caller sets the pace. At white, as at black in Darker, the call does
// nothing.
void Brighter() {
    if (mainBRIGHT >= kWhiteBright)
        return;
    ++mainBRIGHT;
    ShowLevel(mainBRIGHT);
}

void Darker() {
    if (mainBRIGHT <= 0)
        return;
    --mainBRIGHT;
    ShowLevel(mainBRIGHT);
}

// ---- Building the levels --------------------------------------------------------------------

void BuildBrightGammas(GammaHandle base) {
    if (!gammaFadingINITED)
        return;
    // The old tables go before the base is copied, so base must not be one of them. If an
    // allocation fails, that slot stays null and the later levels keep their old tables.
    for (GammaHandle& table : brightGAMMA) {
        if (table)
            DisposeHandle(reinterpret_cast<Handle>(table));
        table = nullptr;
        NewGTable(&table);
        if (!table) {
            ReportMemoryError("build bright gamma tables"_p);
            return;
        }
    }
    // The base goes into the normal level first, because every other level is computed from that
    // copy.
    CopyGTable(base          ? base
               : curResGAMMA ? curResGAMMA
                             : GetOrigGTable(),
               brightGAMMA[kNormalBright]);
    const float* normal = (**brightGAMMA[kNormalBright]).entries;
    for (int level = 0; level < kBrightLevels; ++level) {
        // The normal level is the source of the loop and must stay unscaled.
        if (level == kNormalBright)
            continue;
        float* entries = (**brightGAMMA[level]).entries;
        for (uint32_t i = 0; i < kGammaTableEntries; ++i) {
            // For b = 0.5, level 12 gives 0.5 * 12 / 24 = 0.25, and level 36 gives 1 - 0.5 * 12 /
            // 24 = 0.75. The two end levels are exact constants, whatever the base holds.
            const float b = normal[i];
            if (level == 0)
                entries[i] = 0.0f;
            else if (level < kNormalBright)
                entries[i] = b * float(level) / 24.0f;
            else if (level < kWhiteBright)
                entries[i] = 1.0f - (1.0f - b) * float(48 - level) / 24.0f;
            else
                entries[i] = 1.0f;
        }
    }
}

void BuildDarkFader(int16_t source) {
    for (int level = 0; level <= kNormalBright; ++level) {
        DisposeClut(brightCLUT[level]);
        // Each level starts from a fresh copy of the source, so rounding does not build up from
        // level to level.
        brightCLUT[level] = TableFrom(source, true);
        if (!brightCLUT[level]) {
            ReportMemoryError("BuildDarkFader()"_p);
            return;
        }
        if (level == 0)
            FillTable(brightCLUT[level], 0);
        else
            ScaleComponents(brightCLUT[level], Darkened, level);
    }
    // The start-up table is the device's own: its lookup tables stay.
    if (source == -2)
        return;
    // Has to follow the loop, since the lookup tables are computed from the finished colour
    // tables.
    BuildLookupTables(0, kNormalBright);
    RefreshWindowClut();
}

void BuildBrightCluts(int16_t source) {
    if (APPL.gameWindow && APPL.gameDepth > 8)
        return;
    // Each way out below this line needs its own PopPort.
    PushPort();
    if (APPL.gameWindow && buildPMAP)
        SetPort_PixMap(buildPMAP, nullptr);
    BuildDarkFader(source);
    for (int level = kNormalBright + 1; level <= kWhiteBright; ++level) {
        DisposeClut(brightCLUT[level]);
        brightCLUT[level] = TableFrom(source, false);
        if (!brightCLUT[level]) {
            PopPort();
            ReportMemoryError("build bright cluts"_p);
            return;
        }
        if (level == kWhiteBright)
            FillTable(brightCLUT[level], 65535);
        else
            ScaleComponents(brightCLUT[level], Brightened, level);
    }
    BuildLookupTables(kNormalBright + 1, kWhiteBright);
    // Tested only after the levels are built: should the report return, the new tables are in
    // place but clutSEED is still the old one.
    if (!colorRCRD || !mainPLTT) {
        // The port goes back before the report ends the program.
        PopPort();
        ErrorDialog(
            !colorRCRD
                ? "Program Error:  PrepAnimation() must be called once before BuildBrightCluts()."_p
                : "Program Error:  SetScreenClut() must be called once before BuildBrightCluts()."_p,
            ""_p, 0, 1);
        return;
    }
    RefreshWindowClut();
    clutSEED = DeviceSeed();
    PopPort();
}

void DisableEntries(PixMapHandle, uint8_t) {}

void EnableEntries(PixMapHandle) {}

// ---- The screen's colour table --------------------------------------------------------------

void SetScreenClut(int16_t id) {
    // An id of -1 keeps the current mainCLUT and only makes the palette anew from it; any other id
    // replaces the table.
    if (id != -1)
        DisposeClut(mainCLUT);
    DisposePalette(mainPLTT);
    // Cleared at once because a failed load returns before a new palette is made.
    mainPLTT = nullptr;
    if (id != -1)
        LoadCTable(&mainCLUT, id);
    if (!mainCLUT) {
        Str255 context = {0};
        AddString("CLUT    #"_p, context);
        AddNumToString(id, context);
        ReportResError(context);
        return;
    }
    mainPLTT = NewPalette(kEntries, mainCLUT, 8, 0);
    if (!mainPLTT) {
        ReportMemoryError("NewPalette()"_p);
        return;
    }
    if (APPL.gameDepth < 8)
        RefreshWindowClut();
    UpdatePixMaps();
    FadeScreenTable(mainCLUT, 0, nullptr);
    if (APPL.gameWindow)
        clutSEED = DeviceSeed();
}

void ChangeScreenClut(int16_t id, uint8_t build) {
    // Remembered once, so that PushPort and PopPort stay paired even if mainWIND changes in
    // between.
    const bool window = mainWIND != nullptr;
    if (window) {
        PushPort();
        if (buildPMAP)
            SetPort_PixMap(buildPMAP, nullptr);
    }
    // Must come before the build, which needs the palette made here. With id -1 the two calls
    // differ: this one keeps mainCLUT, while BuildBrightCluts copies oldAnimCLUT[0].
    SetScreenClut(id);
    if (build)
        BuildBrightCluts(id);
    if (window)
        PopPort();
}

// ---- The blackened screen -------------------------------------------------------------------
// The shell's black window is a backdrop over the desktop; here
// the game window covers the screen itself, so the black window has nothing
// of its own to show or hide, and only the menu bar changes.

void BlackenScreen() {
    RequireBlackWindow("BlackenScreen()"_p);
    // Tested again because the report may return.
    if (!blackWind)
        return;
    // Read before the bar is hidden. A second call before UnBlackenScreen would record a hidden
    // bar, so the two calls belong in pairs.
    bs_menuBarVis = LinkIsMenuBarVisible();
    if (bs_menuBarVis)
        LinkHideMenuBar();
}

void UnBlackenScreen() {
    RequireBlackWindow("UnBlackenScreen()"_p);
    if (!blackWind)
        return;
    if (bs_menuBarVis)
        LinkShowMenuBar();
}

// ---- Colour cycles and window palettes ------------------------------------------------------

void CycleEntries(uint8_t i1, uint8_t i2, uint8_t i3, uint8_t i4, uint8_t first, uint8_t) {
    // Phase 0 gets i1, i2, i3, i4 from first onwards and phase 1 gets i4, i1, i2, i3. The colours
    // are read from mainCLUT, not from the phases, so repeated calls do not add up. Only the phase
    // tables change here, not the screen.
    if (!mainCLUT || !*mainCLUT)
        return;
    const uint8_t sources[4] = {i1, i2, i3, i4};
    for (int phase = 0; phase < 4; ++phase) {
        CTabHandle table = oldAnimCLUT[phase];
        if (!table || !*table)
            continue;
        // A run that starts at 254 sets entries 254 and 255 only and does not wrap to 0.
        for (int k = 0; k < 4 && first + k < kEntries; ++k) {
            // Phase p rotates the four sources p places to the right.
            const uint8_t from = sources[(k - phase + 4) % 4];
            (**table).ctTable[first + k].rgb = (**mainCLUT).ctTable[from].rgb;
        }
    }
}

void SetWindowClut(int16_t id, WindowRef window) {
    // This table is only a temporary source for the palette; mainCLUT stays as it is.
    CTabHandle table = GetCTable(id);
    if (!table) {
        ErrorDialog("Clut not found!"_p, "SetWindowClut()"_p, 0, 1);
        return;
    }
    DisposePalette(mainPLTT);
    mainPLTT = NewPalette(kEntries, table, 10, 0);
    DisposeCTable(table);
    if (!mainPLTT) {
        ReportMemoryError("SetWindowClut()"_p);
        return;
    }
    // The window is only checked, and by then mainPLTT has already been replaced.
    if (!window)
        ErrorDialog("The clut could not be set because the window was not initialized."_p,
                    "SetWindowClut()"_p, 0, 1);
}
