/*
 * Fades the picture by moving a gamma table (three channels of 256 floats) or a colour table
 * towards a target, one step per tick. InitFading must run first; without it the fades do nothing.
 * A gamma fade copies its target to tempGAMMA, steps fadeGAMMA and passes it to
 * SetDeviceGammaTable, which stores it in curGamma and, in full screen, hands it to the platform's
 * display. Colour fades take the same path through the CLUT tables and ShowColorTable. The fade
 * and temp tables are scratch shared by these calls, so callers must not keep anything in them.
 */
#include "engine/graphics/QN_GammaFades.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Displays.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_PlatformDisplays.h"
#include "engine/platform/QN_Window.h"

uint8_t gammaFadingINITED = 0;
uint8_t clutFadingINITED = 0;
// The table recorded by the last fade, or by a direct set in a window; GetGammaTable hands out
// copies of it.
GammaHandle currentGAMMA = nullptr;
GammaHandle fadeGAMMA = nullptr;
GammaHandle tempGAMMA = nullptr;
// The table in force at set-up. The gamma fades and CopyGTable take a null table to mean this one.
GammaHandle origGAMMA = nullptr;
// The emulated device table, one row per channel. SetDeviceGammaTable writes it and
// GetDeviceGammaTable reads it back, so the display itself is read only in InitFading. Only the
// first curGammaCount entries of a row count.
float curGamma[3][256] = {};
uint32_t curGammaCount = 0;
CTabHandle currentCLUT = nullptr;
CTabHandle fadeCLUT = nullptr;
CTabHandle tempCLUT = nullptr;
CTabHandle origCLUT = nullptr;

namespace {

constexpr int kChannels = 3;
constexpr int kRamp = 256;

GDHandle MainDevice() {
    return mainDEVICE ? mainDEVICE : GetMainDevice();
}

GDHandle DeviceOrMain(GDHandle device) {
    return device ? device : MainDevice();
}

// A device that shows colours directly, with no table to fade.
bool IsDirect(GDHandle device) {
    const PixMapHandle map = (**device).gdPMap;
    // A device without a pixel map counts as direct too, so callers do not go on to look for its
    // table.
    return !map || !*map || (**map).pixelSize > 8;
}

CTabHandle DeviceTable(GDHandle device) {
    const PixMapHandle map = (**device).gdPMap;
    return map && *map ? (**map).pmTable : nullptr;
}

GammaHandle NewGammaHandle() {
    return reinterpret_cast<GammaHandle>(NewHandleClear(sizeof(GammaTable)));
}

void DisposeGamma(GammaHandle& table) {
    if (table)
        DisposeHandle(reinterpret_cast<Handle>(table));
    table = nullptr;
}

// Clearing the flag along with the tables matters: the gamma functions test the flag, not each
// handle, before they dereference.
void DisposeGammaTables() {
    DisposeGamma(currentGAMMA);
    DisposeGamma(fadeGAMMA);
    DisposeGamma(tempGAMMA);
    DisposeGamma(origGAMMA);
    gammaFadingINITED = 0;
}

void DisposeClut(CTabHandle& table) {
    if (table)
        DisposeCTable(table);
    table = nullptr;
}

// Shows a colour table: full screen the displays have no table to write;
// in a window the table is recorded and the frame presented again.
void ShowColorTable(CTabHandle table) {
    // In full screen currentCLUT is not updated here; FadeScreenTable records the target itself
    // when it ends.
    if (IsFullScreen())
        return;
    CopyCTable(table, currentCLUT);
    if (APPL.gameWindow)
        FlushToScreen();
}

void Alert(ConstStringPtr message) {
    AlertDialog(message, ""_p, "OK"_p);
}

} // namespace

// ---- Set-up -----------------------------------------------------------------------------

void InitFading() {
    if (!clutFadingINITED) {
        NewCTable(&currentCLUT);
        NewCTable(&fadeCLUT);
        NewCTable(&tempCLUT);
        NewCTable(&origCLUT);
        if (currentCLUT && fadeCLUT && tempCLUT && origCLUT) {
            // On a direct device GetOrigCTable returns origCLUT itself, so source and destination
            // are then the same table.
            CopyCTable(GetOrigCTable(), origCLUT);
            CopyCTable(origCLUT, currentCLUT);
            clutFadingINITED = 1;
        }
    }
    if (InitDisplays(mainDISPLAY) != 0) {
        Alert("Unable to initialize the monitor.  Gamma fading will not be available."_p);
        return;
    }
    // Only a display carries a transfer table.
    const uint32_t display = DeviceToDisplay(MainDevice());
    if (display == 0) {
        Alert("Unable to set the gamma of the monitor.  Gamma fading will not be available."_p);
        return;
    }
    // A repeated call starts the gamma tables afresh: the old four are released first, and
    // origGAMMA then takes the table found by this call.
    DisposeGammaTables();
    currentGAMMA = NewGammaHandle();
    fadeGAMMA = NewGammaHandle();
    tempGAMMA = NewGammaHandle();
    origGAMMA = NewGammaHandle();
    if (!currentGAMMA || !fadeGAMMA || !tempGAMMA || !origGAMMA) {
        DisposeGammaTables();
        ReportMemoryError("InitFading()"_p);
        return;
    }
    // The flag must be set before the GetDeviceGammaTable calls below, which otherwise return -1
    // and leave the new tables zeroed. A failed read of the display clears it again.
    gammaFadingINITED = 1;
    if (APPL.gameWindow) {
        if (PlatformGetDisplayGamma(display, kRamp, curGamma[0], curGamma[1], curGamma[2],
                                    &curGammaCount) != noErr) {
            Alert("Could not get the monitor's gamma table."_p);
            DisposeGammaTables();
            return;
        }
    } else {
        // Without a game window the display is not read: its emulated
        // table starts as the identity ramp, and a table of zeros here would
        // make black the normal level of every table built from it.
        for (int channel = 0; channel < kChannels; ++channel)
            for (int i = 0; i < kRamp; ++i)
                curGamma[channel][i] = float(i) / 255.0f;
        // With a count of 0, GetDeviceGammaTable would fill the tables with zeros despite the
        // ramp.
        curGammaCount = kRamp;
    }
    GetDeviceGammaTable(currentGAMMA, nullptr);
    GetDeviceGammaTable(fadeGAMMA, nullptr);
    GetDeviceGammaTable(tempGAMMA, nullptr);
    GetDeviceGammaTable(origGAMMA, nullptr);
}

void DisposeFading() {
    if (clutFadingINITED) {
        DisposeClut(currentCLUT);
        DisposeClut(fadeCLUT);
        DisposeClut(tempCLUT);
        DisposeClut(origCLUT);
        clutFadingINITED = 0;
    }
    if (gammaFadingINITED) {
        // The original gamma goes back before the tables are released, because SetGammaTable works
        // through tempGAMMA, fadeGAMMA and currentGAMMA.
        if (APPL.gameWindow)
            SetGammaTable(origGAMMA, nullptr);
        DisposeGammaTables();
    }
}

// ---- Gamma tables -----------------------------------------------------------------------

void NewGTable(GammaHandle* out) {
    // When gamma fading is not set up, *out is left as it was, so callers should set it to null
    // beforehand. Otherwise it receives a new copy of origGAMMA that the caller owns, or null when
    // memory runs out.
    if (!gammaFadingINITED || !out)
        return;
    *out = NewGammaHandle();
    if (*out)
        CopyGTable(origGAMMA, *out);
}

void CopyGTable(GammaHandle src, GammaHandle dst) {
    if (!gammaFadingINITED || !dst)
        return;
    if (!src)
        src = origGAMMA;
    if (src == dst)
        return;
    std::memcpy(*dst, *src, sizeof(GammaTable));
}

GammaHandle GetOrigGTable() {
    // This is the table itself, not a copy: writing to it changes what a null table means, and the
    // handle goes stale when DisposeFading runs or InitFading runs again.
    return origGAMMA;
}

void GetGammaTable(GammaHandle dst, GDHandle) {
    CopyGTable(currentGAMMA, dst);
}

void BuildGTable(GammaHandle dst, const RGBColor* color, float brightness, float contrast) {
    if (!dst)
        return;
    const RGBColor white = {65535, 65535, 65535};
    const RGBColor& c = color ? *color : white;
    brightness = std::clamp(brightness, 0.0f, 1.0f);
    contrast = std::clamp(contrast, 0.0f, 1.0f);
    // The ramp is centred on half the brightness, and contrast sets its spread. For white at
    // brightness 1 and contrast 0.5, offset is 0.25 and scale 0.5, so entries run from 0.25 to
    // 0.75; contrast 0 gives a flat 0.5. The colour scales only the slope, so the offset is the
    // same in each channel.
    const float offset = float(double(brightness) * (1.0 - double(contrast)) / 2.0);
    const float scale = brightness * contrast;
    const uint16_t components[kChannels] = {c.red, c.green, c.blue};
    for (int channel = 0; channel < kChannels; ++channel) {
        const float k = (float(components[channel]) / 65535.0f) * scale;
        for (int i = 0; i < kRamp; ++i)
            (**dst).entries[channel * kRamp + i] = (float(i) * k) / 255.0f + offset;
    }
}

int16_t GetDeviceGammaTable(GammaHandle dst, GDHandle) {
    if (!gammaFadingINITED)
        return -1;
    if (!dst)
        return 0;
    // A count above what curGamma holds cannot be read past its end.
    const int32_t count = int32_t(std::min<uint32_t>(curGammaCount, kRamp));
    for (int channel = 0; channel < kChannels; ++channel) {
        float* out = (**dst).entries + channel * kRamp;
        if (count == kRamp) {
            std::copy_n(curGamma[channel], kRamp, out);
        } else {
            float scratch[kRamp];
            // A display table with fewer than 256 entries is stretched to the full ramp, keeping
            // its first and last values.
            InterpolateFloats(curGamma[channel], scratch, count, kRamp);
            std::copy_n(scratch, kRamp, out);
        }
    }
    return 0;
}

int16_t SetDeviceGammaTable(GammaHandle table, GDHandle device) {
    if (!gammaFadingINITED)
        return -1;
    if (!table)
        return paramErr;
    // curGamma is updated in both modes, so the next fade starts from this table even if the
    // platform refuses it below.
    for (int channel = 0; channel < kChannels; ++channel)
        std::copy_n((**table).entries + channel * kRamp, kRamp, curGamma[channel]);
    curGammaCount = kRamp;
    // Full screen returns without touching currentGAMMA, which the fade functions update
    // themselves; in a window the table is only recorded, with no frame presented.
    if (IsFullScreen()) {
        const OSErr err = PlatformSetDisplayGamma(DeviceToDisplay(DeviceOrMain(device)), kRamp,
                                                  curGamma[0], curGamma[1], curGamma[2]);
        // The display's table lives in the presentation: the picture shows
        // it once it is presented again.
        FlushToScreen();
        return int16_t(err);
    }
    CopyGTable(table, currentGAMMA);
    return 0;
}

void FadeGammaTable(GammaHandle target, int16_t ticks, GDHandle device) {
    if (!gammaFadingINITED)
        return;
    // The gamma lives in the window's presentation: without a window no
    // step of a fade shows, and the fade only sets its target (the shut-
    // down's fade-in comes after the window has gone).
    if (!PlatformWindowIsOpen() && ticks > 1)
        ticks = 1;
    // The target must be saved before fadeGAMMA is overwritten: FadeGammaColor passes fadeGAMMA
    // itself as the target.
    CopyGTable(target, tempGAMMA);
    GetDeviceGammaTable(fadeGAMMA, device);
    if (ticks != 0) {
        if (ticks > 1) {
            float step[kGammaTableEntries];
            for (uint32_t i = 0; i < kGammaTableEntries; ++i)
                step[i] = ((**tempGAMMA).entries[i] - (**fadeGAMMA).entries[i]) / float(ticks);
            // There are ticks - 1 intermediate steps, then the target. With ticks 4, an entry
            // going from 1 to 0 shows 0.75, 0.5 and 0.25 here, each for at least a tick.
            for (int16_t s = 1; s < ticks; ++s) {
                StartTicks();
                for (uint32_t i = 0; i < kGammaTableEntries; ++i)
                    (**fadeGAMMA).entries[i] += step[i];
                SetDeviceGammaTable(fadeGAMMA, device);
                WaitTicks(1);
            }
        }
        // Setting the saved target, not a last sum, removes the rounding gathered by the steps.
        // With ticks 1 this is the whole fade, without a wait.
        SetDeviceGammaTable(tempGAMMA, device);
    }
    // Needed in full screen, where SetDeviceGammaTable does not record the table; with ticks 0
    // this is the only effect, and nothing is shown.
    CopyGTable(tempGAMMA, currentGAMMA);
}

void FadeGammaTable_Step(GammaHandle from, GammaHandle to, int16_t step, int16_t steps,
                         GDHandle device) {
    if (!gammaFadingINITED)
        return;
    if (!from)
        from = origGAMMA;
    if (!to)
        to = origGAMMA;
    if (steps != 0) {
        // Each entry is computed afresh from both ends, so the caller can drive the fade at its
        // own pace and no error builds up. Step 3 of 4 from 1 to 0 gives 0.25. The step is not
        // clamped: one beyond steps overshoots the target.
        for (uint32_t i = 0; i < kGammaTableEntries; ++i) {
            const float a = (**from).entries[i];
            const float b = (**to).entries[i];
            (**fadeGAMMA).entries[i] = a + (b - a) * float(step) / float(steps);
        }
        SetDeviceGammaTable(fadeGAMMA, device);
    }
    CopyGTable(fadeGAMMA, currentGAMMA);
}

void FadeGammaColor(const RGBColor* color, int16_t ticks, GDHandle device) {
    if (!gammaFadingINITED || !color)
        return;
    const uint16_t components[kChannels] = {color->red, color->green, color->blue};
    // A flat channel sends each input level to the same output, so the whole picture ends as one
    // plain colour.
    for (int channel = 0; channel < kChannels; ++channel)
        std::fill_n((**fadeGAMMA).entries + channel * kRamp, kRamp,
                    float(components[channel]) / 65535.0f);
    FadeGammaTable(fadeGAMMA, ticks, device);
}

void SetGammaTable(GammaHandle table, GDHandle device) {
    FadeGammaTable(table, 1, device);
}

void SetGammaColor(const RGBColor* color, GDHandle device) {
    FadeGammaColor(color, 1, device);
}

void InterpolateFloats(const float* src, float* dst, int32_t n, int32_t m) {
    if (src == dst || m <= 0)
        return;
    if (n < 1) {
        std::fill_n(dst, m, 0.0f);
        return;
    }
    if (n == m) {
        std::copy_n(src, m, dst);
        return;
    }
    // Spreads m points evenly over the n source entries, first on first and last on last, blending
    // the two nearest. Source 0, 10, 40 stretched to five entries samples positions 0, 0.5, 1, 1.5
    // and 2, giving 0, 5, 10, 25, 40.
    for (int32_t i = 0; i < m; ++i) {
        // One destination entry has no spacing to divide by.
        const double x = m == 1 ? 0.0 : double(i) * double(n - 1) / double(m - 1);
        const int32_t lo = int32_t(std::floor(x));
        // The cap keeps the upper neighbour inside src should x round up past the last entry.
        const int32_t hi = std::min(int32_t(std::ceil(x)), n - 1);
        dst[i] = src[lo] + (src[hi] - src[lo]) * float(x - lo);
    }
}

// ---- Colour tables ----------------------------------------------------------------------

CTabHandle GetOrigCTable() {
    GDHandle device = MainDevice();
    return IsDirect(device) ? origCLUT : DeviceTable(device);
}

void GetScreenTable(CTabHandle dst, GDHandle) {
    if (clutFadingINITED && dst)
        CopyCTable(currentCLUT, dst);
}

void FadeScreenTable(CTabHandle target, int16_t ticks, GDHandle device) {
    if (!clutFadingINITED || !target)
        return;
    device = DeviceOrMain(device);
    // With no table to step, the target is recorded at once: ticks is ignored and no frame is
    // presented.
    if (IsDirect(device)) {
        CopyCTable(target, currentCLUT);
        return;
    }
    CTabHandle deviceTable = DeviceTable(device);
    if (!deviceTable)
        return;
    CGrafPtr port = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&port, &savedDevice);
    SetGWorld(port, device);
    CopyCTable(deviceTable, origCLUT);
    // The target is copied before fadeCLUT is overwritten, since FadeScreenColor passes fadeCLUT
    // as the target.
    CopyCTable(target, tempCLUT);
    CopyCTable(currentCLUT, fadeCLUT);
    if (ticks != 0) {
        if (ticks > 1) {
            struct Step {
                int32_t red, green, blue;
            };
            Step steps[kColorTableCapacity];
            // ctSize is the index of the last entry, hence the inclusive loops. Entries present in
            // only one of the two tables get no step and change only when the target is shown.
            const int last = std::min((**currentCLUT).ctSize, (**tempCLUT).ctSize);
            for (int i = 0; i <= last; ++i) {
                const RGBColor& from = (**currentCLUT).ctTable[i].rgb;
                const RGBColor& to = (**tempCLUT).ctTable[i].rgb;
                // Steps are fixed before the loop because ShowColorTable overwrites currentCLUT in
                // a window. Division truncates towards zero, so a component cannot pass its target
                // or wrap: from 65535 to 0 in 4 ticks the step is -16383, leaving 16386 after
                // three steps, and showing tempCLUT covers the rest.
                steps[i] = {(int32_t(to.red) - from.red) / ticks,
                            (int32_t(to.green) - from.green) / ticks,
                            (int32_t(to.blue) - from.blue) / ticks};
            }
            const int stepped = std::min<int>((**fadeCLUT).ctSize, last);
            for (int16_t s = 1; s < ticks; ++s) {
                StartTicks();
                for (int i = 0; i <= stepped; ++i) {
                    RGBColor& c = (**fadeCLUT).ctTable[i].rgb;
                    c.red = uint16_t(c.red + steps[i].red);
                    c.green = uint16_t(c.green + steps[i].green);
                    c.blue = uint16_t(c.blue + steps[i].blue);
                }
                ShowColorTable(fadeCLUT);
                WaitTicks(1);
            }
        }
        ShowColorTable(tempCLUT);
    }
    CopyCTable(tempCLUT, currentCLUT);
    // The device's table of record keeps the colours it had before the fade.
    const int kept = std::min((**fadeCLUT).ctSize, (**deviceTable).ctSize);
    for (int i = 0; i <= kept; ++i)
        (**deviceTable).ctTable[i].rgb = (**origCLUT).ctTable[i].rgb;
    // Pairs with the SetGWorld above; the early returns come before that call, so they have
    // nothing to restore.
    SetGWorld(port, savedDevice);
}

void FadeScreenColor(const RGBColor* color, int16_t ticks, GDHandle device) {
    if (!clutFadingINITED || !color)
        return;
    if (!fadeCLUT) {
        ErrorDialog("FadeScreenColor():  fadeCLUT is nil."_p, ""_p, 0, 1);
        return;
    }
    // The fill below writes entries 0 to 255, so the table must hold exactly 256.
    if ((**fadeCLUT).ctSize != 255) {
        Str255 size = {0};
        AddNumToString((**fadeCLUT).ctSize, size);
        ErrorDialog("FadeScreenColor():  fadeCLUT.ctSize is invalid."_p, size, 0, 1);
        return;
    }
    for (int i = 0; i <= 255; ++i)
        (**fadeCLUT).ctTable[i].rgb = *color;
    FadeScreenTable(fadeCLUT, ticks, device);
}

void SetScreenTable(CTabHandle table, GDHandle device) {
    FadeScreenTable(table, 1, device);
}

void SetScreenColor(const RGBColor* color, GDHandle device) {
    FadeScreenColor(color, 1, device);
}

void FadeScreenTable_Step(CTabHandle, CTabHandle, int16_t, int16_t, GDHandle) {}
