/*
 * Converts colours between RGB, HSV and HSL, makes and copies colour tables, and fills lookup
 * tables that turn a palette index or a 1-5-5-5 pixel into that of a changed colour. A table
 * builder reads the colour behind an entry, alters it in HSV or HSL, then stores the nearest
 * palette index or the packed pixel. The 8-bit results depend on mainCLUT as it stands during the
 * build, so they must be rebuilt when it changes. APPL.gameDepth selects the table format in most
 * operations, so a table has to be used at the depth it was made for.
 */
#include "engine/graphics/QN_ColorTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"

// While this is null or an emptied handle, the 8-bit conversions fall back to the standard 8-bit
// table.
CTabHandle mainCLUT = nullptr;

namespace {

constexpr size_t kTable8Bytes = 256;
// One entry for each value of a 15-bit pixel, at two bytes each: 65536 bytes in all.
constexpr size_t kTable16Entries = 32768;
constexpr size_t kTable16Bytes = kTable16Entries * 2;

// An identity table, made once: every reset copies one. Profiles and
// colour changes reset tables often.
template <typename Entry, size_t N> const std::array<Entry, N>& IdentityTable() {
    // Static because callers get a reference; each combination of entry type and size builds its
    // own table on first use.
    static const auto table = [] {
        std::array<Entry, N> made;
        for (size_t i = 0; i < N; ++i)
            made[i] = Entry(i);
        return made;
    }();
    return table;
}
constexpr OSType kLookupTableType = FourCC("tabl");
constexpr OSType kColorTableType = FourCC("clut");

void ReportDisposeFailure() {
    ErrorDialog(
        "DisposePtr():  Couldn't dispose the pointer!  File:  engine/graphics/QN_ColorTables"_p,
        ""_p, 0, 1);
}

// The palette the 8-bit conversions use.
const ColorTable* Palette() {
    if (mainCLUT && *mainCLUT)
        return *mainCLUT;
    // Made on the first fallback and kept for later ones; callers get it as const because it is
    // shared.
    static const CTabHandle standard = StandardColorTable(8);
    return standard ? *standard : nullptr;
}

// Maps 0..1 to 0..65535, rounding to nearest: 0.5 gives 32768. The clamp absorbs small
// floating-point overshoots that would otherwise wrap in 16 bits.
uint16_t Component(double unit) {
    return uint16_t(std::lround(std::clamp(unit, 0.0, 1.0) * 65535.0));
}

// A hue as a fraction of a turn, from the largest channel and the spread.
double HueOf(double r, double g, double b, double max, double delta) {
    // Greys have no hue; returning 0 here also avoids dividing by a zero spread.
    if (delta <= 0)
        return 0;
    double h;
    // The exact comparison works because max is a copy of one of the channels. Red as the largest
    // gives -1..1, green 1..3 and blue 3..5, in sixths of a turn. Magenta (1, 0, 1) gives -1,
    // which becomes -1/6 and wraps to 5/6.
    if (max == r)
        h = (g - b) / delta;
    else if (max == g)
        h = (b - r) / delta + 2;
    else
        h = (r - g) / delta + 4;
    h /= 6;
    return h < 0 ? h + 1 : h;
}

// Scales by 65536, not 65535, because hue is circular: a turn that rounds up to 65536 is masked to
// 0, the same hue. 5/6 gives 54613.
uint16_t HueComponent(double turn) {
    return uint16_t(std::lround(turn * 65536.0) & 0xFFFF);
}

// The red, green and blue of a hue (a fraction of a turn) at full
// saturation and value, each 0..1.
void HueToUnits(double turn, double* r, double* g, double* b) {
    const double h = turn * 6;
    // x is the channel that ramps between two sectors, rising in even ones and falling in odd
    // ones. At h = 1.5 it is 0.5, so sector 1 gives (0.5, 1, 0).
    const double x = 1 - std::fabs(std::fmod(h, 2.0) - 1);
    switch (int(h) % 6) {
    case 0:
        *r = 1, *g = x, *b = 0;
        break;
    case 1:
        *r = x, *g = 1, *b = 0;
        break;
    case 2:
        *r = 0, *g = 1, *b = x;
        break;
    case 3:
        *r = 0, *g = x, *b = 1;
        break;
    case 4:
        *r = x, *g = 0, *b = 1;
        break;
    default:
        *r = 1, *g = 0, *b = x;
        break;
    }
}

int Depth() {
    return APPL.gameDepth;
}

// A 1-5-5-5 pixel for a colour.
uint16_t PackColor16(const RGBColor& c) {
    // Keeps the top five bits of each channel and leaves bit 15 clear: full red is 0x7C00 and
    // white 0x7FFF, the last index of a 16-bit table.
    return uint16_t(((c.red >> 11) << 10) | ((c.green >> 11) << 5) | (c.blue >> 11));
}

// Runs change over the HSV colour of each entry between the first and the
// last, reading the colour of index i (8 bits) or of pixel value i (16
// bits), then fixes the first and last entries.
template <class Change> void BuildTable8(unsigned char* table, Change change) {
    for (int i = 1; i < 255; ++i) {
        RGBColor rgb;
        Index2Color(i, &rgb);
        HSVColor hsv;
        RGB2HSV(&rgb, &hsv);
        change(&hsv);
        HSV2RGB(&hsv, &rgb);
        // The changed colour is rarely in the palette exactly, so the nearest entry stands for it,
        // and several indexes may share one result.
        table[i] = static_cast<unsigned char>(Color2Index(&rgb));
    }
    table[0] = 0;
    table[255] = 255;
}

template <class Change> void BuildTable16(unsigned short* table, Change change) {
    for (int i = 1; i < int(kTable16Entries) - 1; ++i) {
        RGBColor rgb;
        IndexToRGB_16(i, rgb);
        HSVColor hsv;
        RGB2HSV(&rgb, &hsv);
        change(&hsv);
        HSV2RGB(&hsv, &rgb);
        table[i] = PackColor16(rgb);
    }
    table[0] = 0;
    table[kTable16Entries - 1] = uint16_t(kTable16Entries - 1);
}

// A float limited to 0..65535 and truncated; NaN counts as 0.
uint16_t TruncateComponent(float x) {
    // Written as a negated test so that NaN, for which every comparison is false, also ends here.
    if (!(x > 0))
        return 0;
    // The limit comes before the cast, since converting an out-of-range float to an integer is
    // undefined.
    return x >= 65535.0f ? 65535 : uint16_t(x);
}

} // namespace

// ---- Colour spaces ----------------------------------------------------------------------

void RGB2HSV(const RGBColor* rgb, HSVColor* hsv) {
    const double r = rgb->red / 65535.0, g = rgb->green / 65535.0, b = rgb->blue / 65535.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    hsv->hue = HueComponent(HueOf(r, g, b, max, delta));
    // Black has no largest channel to divide by, so its saturation is set to 0.
    hsv->saturation = max > 0 ? Component(delta / max) : 0;
    hsv->value = Component(max);
}

void HSV2RGB(const HSVColor* hsv, RGBColor* rgb) {
    const double s = hsv->saturation / 65535.0;
    const double v = hsv->value / 65535.0;
    double r, g, b;
    HueToUnits(hsv->hue / 65536.0, &r, &g, &b);
    // Each channel lies between the value and the value less the chroma.
    auto blend = [&](double unit) { return v * (1 - s + s * unit); };
    rgb->red = Component(blend(r));
    rgb->green = Component(blend(g));
    rgb->blue = Component(blend(b));
}

void RGB2HSL(const RGBColor* rgb, HSLColor* hsl) {
    const double r = rgb->red / 65535.0, g = rgb->green / 65535.0, b = rgb->blue / 65535.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    const double l = (max + min) / 2;
    // The widest channel spread possible at this lightness; it is 0 at black and white, hence the
    // test below. For (1, 0.5, 0.5) the lightness is 0.75 and both spread and delta are 0.5, so
    // saturation is full.
    const double spread = 1 - std::fabs(2 * l - 1);
    hsl->hue = HueComponent(HueOf(r, g, b, max, delta));
    hsl->saturation = (delta > 0 && spread > 0) ? Component(delta / spread) : 0;
    hsl->lightness = Component(l);
}

void HSL2RGB(const HSLColor* hsl, RGBColor* rgb) {
    const double s = hsl->saturation / 65535.0;
    const double l = hsl->lightness / 65535.0;
    // Undoes RGB2HSL: lightness 0.75 at full saturation gives chroma 0.5 and low 0.5, so hue 0
    // returns to (1, 0.5, 0.5).
    const double chroma = (1 - std::fabs(2 * l - 1)) * s;
    const double low = l - chroma / 2;
    double r, g, b;
    HueToUnits(hsl->hue / 65536.0, &r, &g, &b);
    rgb->red = Component(low + chroma * r);
    rgb->green = Component(low + chroma * g);
    rgb->blue = Component(low + chroma * b);
}

void Index2Color(long index, RGBColor* color) {
    const ColorTable* palette = Palette();
    // ctSize is the last index, not the count, so an index equal to it is valid. Anything outside
    // the table reads as black.
    if (!palette || index < 0 || index > palette->ctSize || index >= kColorTableCapacity) {
        *color = RGBColor{0, 0, 0};
        return;
    }
    *color = palette->ctTable[index].rgb;
}

long Color2Index(const RGBColor* color) {
    // Searches the same palette Index2Color reads. Where two entries hold the same colour, only
    // one of their indexes can come back.
    return NearestColorIndex(Palette(), *color);
}

// ---- Colour tables --------------------------------------------------------------------------

CTabHandle GetCTable(short id) {
    // These ids are depths and get a standard table without a resource lookup.
    if (id == 1 || id == 2 || id == 4 || id == 8)
        return StandardColorTable(id);
    const StoredResource* res = ResGet(kColorTableType, id, true);
    if (!res)
        return nullptr;
    // Seed (4 bytes), flags (2), size (2), then entries of value, red,
    // green, blue (2 bytes each); all big-endian.
    const uint8_t* data = ResData(res);
    const size_t size = ResSize(res);
    if (size < 8)
        return nullptr;
    const int16_t ctSize = int16_t(GetU16(data + 6));
    // The stored size is the count less one, so -1 is an empty table. A size of 255 needs 8 + 8 *
    // 256 = 2056 bytes; a shorter resource is refused before any entry is read.
    if (ctSize < -1 || ctSize >= kColorTableCapacity || size < 8 + 8 * size_t(ctSize + 1))
        return nullptr;
    // The seed in the resource is not carried over to the new table.
    CTabHandle table = NewColorTable(ctSize);
    if (!table)
        return nullptr;
    (**table).ctFlags = GetU16(data + 4);
    for (int i = 0; i <= ctSize; ++i) {
        const uint8_t* entry = data + 8 + 8 * i;
        ColorSpec& spec = (**table).ctTable[i];
        spec.value = int16_t(GetU16(entry));
        spec.rgb = RGBColor{GetU16(entry + 2), GetU16(entry + 4), GetU16(entry + 6)};
    }
    return table;
}

// Overwrites *table without disposing of it, so the caller must not pass its only reference to a
// live table.
void NewCTable(CTabHandle* table) {
    if (!table)
        return;
    *table = StandardColorTable(8);
    if (*table)
        (***table).ctSeed = GetCTSeed();
}

void LoadCTable(CTabHandle* table, short id) {
    if (!table)
        return;
    // The old table goes before the new one is fetched: if the load fails *table is null, and
    // other copies of the old handle are invalid either way.
    if (*table)
        DisposeCTable(*table);
    *table = GetCTable(id);
}

void CopyCTable(CTabHandle src, CTabHandle dst) {
    if (!src || !*src) {
        ErrorDialog("srceClut is nil."_p, "CopyCTable();"_p, 0, 1);
        return;
    }
    if (!dst || !*dst) {
        ErrorDialog("destClut is nil."_p, "CopyCTable();"_p, 0, 1);
        return;
    }
    // Every table holds 256 entries, so all of the source's entries are
    // copied even into a table that had fewer: the size taken over below
    // then describes what the destination holds.
    const int last = std::min<int>((**src).ctSize, kColorTableCapacity - 1);
    // Copies in place, so holders of the destination handle see the new colours. A source of size
    // -1 copies no entries and leaves the destination empty.
    for (int i = 0; i <= last; ++i)
        (**dst).ctTable[i] = (**src).ctTable[i];
    (**dst).ctSeed = (**src).ctSeed;
    (**dst).ctSize = int16_t(last);
    (**dst).ctFlags = (**src).ctFlags;
}

// ---- Lookup tables ---------------------------------------------------------------------------

void ResetLookupTable(void* tableRef) {
    // tableRef is the address of the caller's table pointer, untyped so that byte and 16-bit
    // tables both fit.
    void* table = tableRef ? *static_cast<void**>(tableRef) : nullptr;
    if (!table)
        return;
    if (Depth() == 8)
        std::memcpy(table, IdentityTable<uint8_t, kTable8Bytes>().data(), kTable8Bytes);
    else if (Depth() == 16)
        std::memcpy(table, IdentityTable<uint16_t, kTable16Entries>().data(), kTable16Bytes);
}

void DisposeLookupTable(void* tableRef) {
    auto** ref = static_cast<void**>(tableRef);
    if (!ref || !*ref)
        return;
    const OSErr err = DisposePtr(static_cast<Ptr>(*ref));
    *ref = nullptr;
    // The caller's pointer is already null here, so a failed dispose is not repeated on the same
    // block.
    if (err != noErr)
        ReportDisposeFailure();
}

void NewLookupTable(void* tableRef) {
    auto** ref = static_cast<void**>(tableRef);
    if (!ref)
        return;
    // Releasing first means the caller is left with null, not a stale table, at other depths or
    // when memory runs out.
    DisposeLookupTable(ref);
    size_t size;
    if (Depth() == 8)
        size = kTable8Bytes;
    else if (Depth() == 16)
        size = kTable16Bytes;
    else
        return;
    Ptr block = NewPtrClear(size);
    if (!block) {
        ReportMemoryError("NewLookupTable()"_p);
        return;
    }
    *ref = block;
    ResetLookupTable(ref);
}

// Takes the tables themselves, not the addresses of their pointers as the functions above do. Both
// blocks must have the full size for the current depth.
void CopyLookupTable(void* src, void* dst) {
    if (!src || !dst)
        return;
    if (Depth() == 8)
        std::memcpy(dst, src, kTable8Bytes);
    else if (Depth() == 16)
        std::memcpy(dst, src, kTable16Bytes);
}

void LoadLookupTable16(unsigned short** tableRef, ConstStringPtr name) {
    // The table is reported here when it is missing, whatever the caller
    // asked of dataPARAMS.
    const uint8_t searchAll = dataPARAMS.searchAllFiles;
    dataPARAMS.Reset();
    dataPARAMS.searchAllFiles = searchAll;
    dataPARAMS.reportErrors = 0;
    void* block = nullptr;
    const OSErr err = LoadData_Name(&block, kLookupTableType, name ? name : ""_p);
    if (err != noErr || !block) {
        ReportResError("LoadLookupTable16()"_p);
        return;
    }
    // A table is 32768 entries whatever the application's depth, so it is
    // made here rather than by NewLookupTable, which follows the depth.
    if (GetPtrSize(block) < kTable16Bytes) {
        DisposeData(&block);
        // Supplies the name that replaces ^0 in the message, so it must come before the dialog.
        ParamText_(name, nullptr, nullptr, nullptr);
        ErrorDialog("The lookup table \"^0\" is damaged: it holds fewer than 32768 entries."_p,
                    "LoadLookupTable16()"_p, 0, 1);
        return;
    }
    // Without a destination the call still loads the table and reports problems, then releases the
    // data.
    if (!tableRef) {
        DisposeData(&block);
        return;
    }
    // The old table is given up only after the data has passed its checks, so a missing or damaged
    // resource leaves it in place. If the allocation below fails, the caller's pointer stays null.
    DisposeLookupTable(tableRef);
    Ptr table = NewPtrClear(kTable16Bytes);
    if (!table) {
        DisposeData(&block);
        ReportMemoryError("LoadLookupTable16()"_p);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(block);
    auto* entries = reinterpret_cast<unsigned short*>(table);
    // The resource is big-endian; each entry is turned into native order, so the bytes 7C 00
    // become 0x7C00.
    for (size_t i = 0; i < kTable16Entries; ++i)
        entries[i] = GetU16(bytes + 2 * i);
    *tableRef = entries;
    DisposeData(&block);
}

// The scale is 16.16 fixed point: 65536 keeps the component, and 32768 turns 40000 into 20000. The
// result is cut to 16 bits, not limited, so a scale that takes it past 65535 wraps: 40000 at
// 131072 gives 14464.
uint16_t ScaleColorComponent(uint16_t component, long scale) {
    const auto product = static_cast<int32_t>(uint32_t(component) * static_cast<uint32_t>(scale));
    return static_cast<uint16_t>(product / 65536);
}

// Moves the given percentage of the way to the target, dropping fractions: 1000 towards 2000 at 25
// gives 1250. Percentages from 0 to 100 keep the result between the two.
uint16_t ApproachComponent(uint16_t component, uint16_t target, char percent) {
    const int32_t difference = int32_t(target) - int32_t(component);
    const int32_t step = int32_t(static_cast<signed char>(percent)) * difference / 100;
    return static_cast<uint16_t>(int32_t(component) + step);
}

void MakeHueTable(void* table, unsigned short hue, long satScale, long valueScale) {
    if (!table)
        return;
    // Saturation is scaled, not set, so greys stay grey whatever the hue.
    auto change = [&](HSVColor* c) {
        c->hue = hue;
        c->saturation = ScaleColorComponent(c->saturation, satScale);
        c->value = ScaleColorComponent(c->value, valueScale);
    };
    if (Depth() == 8)
        BuildTable8(static_cast<unsigned char*>(table), change);
    else if (Depth() == 16)
        BuildTable16(static_cast<unsigned short*>(table), change);
}

void MakeHueTable2(unsigned char* table, unsigned short hue) {
    if (!table)
        return;
    // Always writes 256 bytes, whatever the application's depth, so a 16-bit table must not be
    // passed.
    BuildTable8(table, [&](HSVColor* c) { c->hue = hue; });
}

void MakeHueTable3(void* table, unsigned short hue, long saturation, long valueScale,
                   char percent) {
    if (!table)
        return;
    // Only the low 16 bits count: full saturation is 65535, while 65536 would become 0.
    const auto targetSaturation = static_cast<uint16_t>(saturation);
    if (Depth() == 8) {
        // At 8 bits the change is applied in full and percent has no effect. Saturation is set
        // outright, so greys take on the hue too.
        BuildTable8(static_cast<unsigned char*>(table), [&](HSVColor* c) {
            c->hue = hue;
            c->saturation = targetSaturation;
            c->value = ScaleColorComponent(c->value, valueScale);
        });
    } else if (Depth() == 16) {
        BuildTable16(static_cast<unsigned short*>(table), [&](HSVColor* c) {
            // The target comes from the entry's own value: 40000 at scale 32768 has target 20000,
            // and 50 percent of the way there is 30000.
            const uint16_t targetValue = ScaleColorComponent(c->value, valueScale);
            // The hue moves along the number line, not the shorter way round the circle: 60000
            // towards 1000 at 50 percent passes down to 30500.
            c->hue = ApproachComponent(c->hue, hue, percent);
            c->saturation = ApproachComponent(c->saturation, targetSaturation, percent);
            c->value = ApproachComponent(c->value, targetValue, percent);
        });
    }
}

// A 16-bit scale stays below 65536, so saturation can be kept or lowered but not raised.
void MakeSatTable(unsigned char* table, unsigned short satScale) {
    if (!table)
        return;
    BuildTable8(table,
                [&](HSVColor* c) { c->saturation = ScaleColorComponent(c->saturation, satScale); });
}

void BrightenTable(unsigned char* table, unsigned short amount) {
    if (!table)
        return;
    for (int i = 1; i < 255; ++i) {
        RGBColor rgb;
        // Starts from the colour the table already gives, not from index i, so the table must be
        // filled beforehand and repeated calls add up.
        Index2Color(table[i], &rgb);
        HSLColor hsl;
        RGB2HSL(&rgb, &hsl);
        // Added in 32 bits so that it can be limited: 60000 + 10000 gives 65535 where 16 bits
        // would wrap to 4464.
        hsl.lightness =
            static_cast<uint16_t>(std::min<uint32_t>(uint32_t(hsl.lightness) + amount, 65535));
        hsl.saturation = 65535;
        HSL2RGB(&hsl, &rgb);
        table[i] = static_cast<unsigned char>(Color2Index(&rgb));
    }
    table[0] = 0;
    table[255] = 255;
}

// Also works on the table's present contents, but leaves entries 0 and 255 as they are.
void SetTableBrightness(unsigned char* table, float brightness) {
    if (!table)
        return;
    for (int i = 1; i < 255; ++i) {
        RGBColor rgb;
        Index2Color(table[i], &rgb);
        HSVColor hsv;
        RGB2HSV(&rgb, &hsv);
        hsv.value = TruncateComponent(float(hsv.value) * brightness);
        // Saturation moves against value, so brighter colours grow paler: at brightness 2, value
        // 20000 becomes 40000 and saturation 40000 becomes 20000. At 0 or below the division is
        // skipped, and the zero value already makes the colour black.
        if (brightness > 0)
            hsv.saturation = TruncateComponent(float(hsv.saturation) / brightness);
        HSV2RGB(&hsv, &rgb);
        table[i] = static_cast<unsigned char>(Color2Index(&rgb));
    }
}
