/*
 * Draws, clips and copies in software on pixel maps held in memory. One shared state holds the
 * screen's own port, the current port and the current device; SetGWorld chooses the port, and the
 * drawing calls then take their map, colours, pen and clip from it. Coordinates are those of a
 * map's bounds and are turned into rows and columns just before memory is touched. Copies name
 * their maps themselves and go either row by row or through a general pixel loop, with a converter
 * between maps whose depths or colour tables differ.
 */
#include "engine/platform/QN_Offscreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "engine/platform/QN_Window.h"

// A region is its box and nothing more, so clips and copy masks are plain rectangles.
struct MacRegion {
    Rect rgnBBox; // empty for an empty region
};

namespace {

// Fresh seeds start above the standard tables' seeds, which are their depths.
int32_t gNextSeed = 1024;

// Multiplying by 257 repeats the byte in both halves, so the ends of the range meet: 0xCC becomes
// 0xCCCC and 0xFF becomes 65535.
constexpr uint16_t Channel(uint8_t byte) {
    return uint16_t(byte * 257);
}

void SetEntry(ColorTable* table, int index, uint8_t r, uint8_t g, uint8_t b) {
    table->ctTable[index].value = int16_t(index);
    table->ctTable[index].rgb = RGBColor{Channel(r), Channel(g), Channel(b)};
}

// The classic system palette: the 6 x 6 x 6 cube from white down (black
// left out), ramps of red, green, blue and grey, and black last.
void FillStandard8(ColorTable* table) {
    static const uint8_t kCube[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
    static const uint8_t kRamp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    int index = 0;
    // The cube has 216 colours and black comes last, so the test stops at 215 entries. The four
    // ramps of ten bring the index to 255, where black goes.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                if (index < 215)
                    SetEntry(table, index++, kCube[r], kCube[g], kCube[b]);
    for (uint8_t level : kRamp)
        SetEntry(table, index++, level, 0, 0);
    for (uint8_t level : kRamp)
        SetEntry(table, index++, 0, level, 0);
    for (uint8_t level : kRamp)
        SetEntry(table, index++, 0, 0, level);
    for (uint8_t level : kRamp)
        SetEntry(table, index++, level, level, level);
    SetEntry(table, index, 0, 0, 0);
}

void FillStandard4(ColorTable* table) {
    static const uint8_t kColors[16][3] = {
        {0xFF, 0xFF, 0xFF}, {0xFC, 0xF3, 0x05}, {0xFF, 0x64, 0x02}, {0xDD, 0x08, 0x06},
        {0xF2, 0x08, 0x84}, {0x46, 0x00, 0xA5}, {0x00, 0x00, 0xD4}, {0x02, 0xAB, 0xEA},
        {0x1F, 0xB7, 0x14}, {0x00, 0x64, 0x11}, {0x56, 0x2C, 0x05}, {0x90, 0x71, 0x3A},
        {0xC0, 0xC0, 0xC0}, {0x80, 0x80, 0x80}, {0x40, 0x40, 0x40}, {0x00, 0x00, 0x00},
    };
    // White is index 0 and black the last index, as in the other standard tables.
    for (int i = 0; i < 16; ++i)
        SetEntry(table, i, kColors[i][0], kColors[i][1], kColors[i][2]);
}

bool IndexedDepth(int32_t depth) {
    return depth == 1 || depth == 2 || depth == 4 || depth == 8;
}

bool ValidDepth(int32_t depth) {
    return IndexedDepth(depth) || depth == 16 || depth == 32;
}

// Widened before subtracting: two 16-bit edges can lie up to 65535 apart, more than int16_t holds.
int32_t Width(const Rect& r) {
    return int32_t(r.right) - r.left;
}

int32_t Height(const Rect& r) {
    return int32_t(r.bottom) - r.top;
}

bool EmptyRect(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

Rect Intersection(const Rect& a, const Rect& b) {
    Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
           std::min(a.right, b.right)};
    // Edges that miss each other would leave a rectangle turned inside out; it is replaced by one
    // fixed empty rectangle, which callers detect with EmptyRect.
    if (EmptyRect(r))
        r = Rect{0, 0, 0, 0};
    return r;
}

// ---- Pixel access by coordinates relative to the map's first pixel ----------------------

uint8_t* RowAt(const PixMap* map, int32_t y) {
    // y counts from the map's first row and must not be negative. The row length is asked of
    // PixMapRowBytes because the rowBytes field also carries kPixMapFlag.
    return reinterpret_cast<uint8_t*>(map->baseAddr) + size_t(y) * size_t(PixMapRowBytes(map));
}

uint32_t ReadPixel(const PixMap* map, int32_t x, int32_t y) {
    const uint8_t* row = RowAt(map, y);
    switch (map->pixelSize) {
    case 32: {
        uint32_t value;
        std::memcpy(&value, row + size_t(x) * 4, 4);
        return value;
    }
    case 16: {
        uint16_t value;
        std::memcpy(&value, row + size_t(x) * 2, 2);
        return value;
    }
    case 8:
        return row[x];
    case 4:
        // Pixels smaller than a byte are packed with the leftmost in the high bits. At 4 bits a
        // byte 0x3A holds 3 at an even x and 0xA at the odd x after it.
        return (row[x >> 1] >> (4 * (1 - (x & 1)))) & 0xF;
    case 2:
        return (row[x >> 2] >> (2 * (3 - (x & 3)))) & 0x3;
    default:
        return (row[x >> 3] >> (7 - (x & 7))) & 0x1;
    }
}

void WritePixel(PixMap* map, int32_t x, int32_t y, uint32_t value) {
    uint8_t* row = RowAt(map, y);
    switch (map->pixelSize) {
    case 32:
        std::memcpy(row + size_t(x) * 4, &value, 4);
        return;
    case 16: {
        const uint16_t v16 = uint16_t(value);
        std::memcpy(row + size_t(x) * 2, &v16, 2);
        return;
    }
    case 8:
        row[x] = uint8_t(value);
        return;
    default: {
        const int bits = map->pixelSize;
        const int perByte = 8 / bits;
        // At 2 bits and x = 5 the pixel is in byte 1, with shift 2 * (4 - 1 - 1) = 4 and mask
        // 0x30. The other three pixels of the byte are kept, and value bits beyond the field are
        // cut off.
        const int shift = bits * (perByte - 1 - x % perByte);
        const uint8_t fieldMask = uint8_t(((1u << bits) - 1) << shift);
        uint8_t& byte = row[x / perByte];
        byte = uint8_t((byte & ~fieldMask) | ((value << shift) & fieldMask));
        return;
    }
    }
}

// ---- Worlds ------------------------------------------------------------------------------

// A world's records in one block; the port comes first, so a GWorldPtr is
// the block's address.
struct OffscreenWorld {
    GrafPort port;
    PixMap pixMap;
    // Points at pixMap above. Its own address is what the port holds as its pixel map handle, so
    // the block must not move while the world lives.
    PixMap* master;
    void* ownBlock; // pixels allocated here, or null for the caller's
};

constexpr std::align_val_t kPixelAlignment{32};

// The state behind all drawing calls. Several fields hold addresses of other fields of the same
// object, so it must stay where it was built: a copy would still point into the original. The
// constructor gives the screen's map no pixel address, and the drawing calls return early for a
// map that has none.
struct ScreenState {
    OffscreenWorld screen{};
    GDevice device{};
    GDevice* deviceMaster = &device;
    CGrafPtr port = nullptr;
    GDHandle currentDevice = nullptr;

    ScreenState() {
        screen.pixMap.pixelSize = 32;
        screen.pixMap.pixelType = 16;
        screen.pixMap.cmpCount = 3;
        screen.pixMap.cmpSize = 8;
        screen.pixMap.pixelFormat = 32;
        screen.pixMap.rowBytes = kPixMapFlag;
        screen.master = &screen.pixMap;
        screen.port.portPixMap = &screen.master;
        screen.port.txMode = 1;
        screen.port.pnSize = Point{1, 1};
        screen.port.rgbBkColor = RGBColor{65535, 65535, 65535};
        screen.port.clipRect = kWideOpenRect;
        device.gdPMap = &screen.master;
        port = &screen.port;
        currentDevice = &deviceMaster;
    }
};

ScreenState& Screen() {
    static ScreenState state;
    return state;
}

GrafPort* CurrentPort() {
    return Screen().port;
}

// Makes the worlds of both public calls. A null buffer means the pixels are allocated here and
// belong to the world; otherwise the caller's buffer is used with its own row length. *out is
// cleared first and set only at the very end, so a failure leaves it null.
OSErr MakeWorld(GWorldPtr* out, int32_t depth, const Rect* bounds, CTabHandle cTable, Ptr buffer,
                int32_t callerRowBytes) {
    if (!out)
        return paramErr;
    *out = nullptr;
    if (!bounds)
        return paramErr;
    if (depth == 0)
        depth = 32;
    if (!ValidDepth(depth))
        return cDepthErr;
    const int32_t width = Width(*bounds);
    const int32_t height = Height(*bounds);
    if (width < 0 || height < 0)
        return paramErr;
    // The smallest row that holds the pixels, against rows allocated here, which are rounded up to
    // 4 bytes. Three pixels at 16 bits need (48 + 7) / 8 = 6 bytes and get (48 + 31) / 32 * 4 = 8.
    const int32_t neededRowBytes = (width * depth + 7) / 8;
    const int32_t rowBytes = buffer ? callerRowBytes : (width * depth + 31) / 32 * 4;
    // The row length shares a 16-bit field with kPixMapFlag, hence the upper limit: at 32 bits a
    // world allocated here can be 8191 pixels wide, not 8192. A negative length from the caller
    // fails the second test, since the needed length is at least 0.
    if (rowBytes > 0x7FFF || rowBytes < neededRowBytes)
        return paramErr;

    auto* world = new (std::nothrow) OffscreenWorld{};
    if (!world)
        return memFullErr;
    if (!buffer) {
        // A world without rows or columns still gets one byte, so its baseAddr is not null, which
        // elsewhere means a map without pixels.
        const size_t size = std::max<size_t>(size_t(rowBytes) * size_t(height), 1);
        world->ownBlock = ::operator new(size, kPixelAlignment, std::nothrow);
        if (!world->ownBlock) {
            delete world;
            return memFullErr;
        }
        // All zero is index 0, white in the standard tables, but black in a map of 16 or 32 bits.
        std::memset(world->ownBlock, 0, size);
        buffer = static_cast<Ptr>(world->ownBlock);
    }
    CTabHandle table = nullptr;
    if (IndexedDepth(depth)) {
        // ctSize is the last index, so a 4-bit world takes a table up to ctSize 15; a larger or
        // absent one is replaced by the standard table. The world gets a copy, which DisposeGWorld
        // frees, and the caller keeps its own table.
        const bool fits = cTable && *cTable && (**cTable).ctSize < (1 << depth);
        table = fits ? CopyColorTable(cTable) : StandardColorTable(int16_t(depth));
        if (!table) {
            // What was built so far is undone by hand; a caller's buffer is left alone, as
            // ownBlock is null then.
            if (world->ownBlock)
                ::operator delete(world->ownBlock, kPixelAlignment);
            delete world;
            return memFullErr;
        }
    }

    PixMap& map = world->pixMap;
    map.baseAddr = buffer;
    map.rowBytes = uint16_t(rowBytes) | kPixMapFlag;
    map.bounds = *bounds;
    map.pixelType = IndexedDepth(depth) ? 0 : 16;
    map.pixelSize = int16_t(depth);
    map.cmpCount = IndexedDepth(depth) ? 1 : 3;
    map.cmpSize = IndexedDepth(depth) ? int16_t(depth) : (depth == 16 ? 5 : 8);
    map.pixelFormat = OSType(depth);
    map.pmTable = table;
    world->master = &map;

    GrafPort& port = world->port;
    port.portPixMap = &world->master;
    port.portRect = *bounds;
    port.txMode = 1; // srcOr
    port.pnSize = Point{1, 1};
    port.rgbFgColor = RGBColor{0, 0, 0};
    port.rgbBkColor = RGBColor{65535, 65535, 65535};
    port.clipRect = kWideOpenRect;
    *out = &world->port;
    return noErr;
}

// Fills a rectangle of the current port's pixel map with one colour.
void FillRect(const Rect* rect, const RGBColor& color) {
    if (!rect)
        return;
    PixMap* map = *CurrentPort()->portPixMap;
    if (!map->baseAddr)
        return;
    // The map's bounds keep the writes below inside its memory, whatever clip the port has, so
    // this step must come before any row is addressed.
    const Rect area = Intersection(Intersection(*rect, map->bounds), CurrentPort()->clipRect);
    if (EmptyRect(area))
        return;
    const uint32_t value = ColorToPixel(map, color);
    // From bounds coordinates to columns: with bounds starting at 100, an area starting at 110
    // begins in column 10.
    const int32_t left = area.left - map->bounds.left;
    const int32_t width = area.right - area.left;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint8_t* row = RowAt(map, y - map->bounds.top);
        switch (map->pixelSize) {
        case 32:
            for (int32_t x = 0; x < width; ++x)
                std::memcpy(row + size_t(left + x) * 4, &value, 4);
            break;
        case 16: {
            const uint16_t v16 = uint16_t(value);
            for (int32_t x = 0; x < width; ++x)
                std::memcpy(row + size_t(left + x) * 2, &v16, 2);
            break;
        }
        case 8:
            std::memset(row + left, int(uint8_t(value)), size_t(width));
            break;
        default:
            for (int32_t x = left; x < left + width; ++x)
                WritePixel(map, x, y - map->bounds.top, value);
            break;
        }
    }
}

// ---- Copying -----------------------------------------------------------------------------

// Turns pixel values of one map into values of another, with every answer
// worked out once per copy.
class PixelConverter {
public:
    PixelConverter(const PixMap* src, const PixMap* dst) : src_(src), dst_(dst) {
        // Equal depths are enough for direct colour; indexed pixels also need matching tables,
        // because the same index may stand for another colour.
        identity_ = src->pixelSize == dst->pixelSize &&
                    (src->pixelSize > 8 || SameColors(src->pmTable, dst->pmTable));
        if (!identity_ && IndexedDepth(src->pixelSize)) {
            // An indexed source has at most 256 values, so all of them are converted up front. The
            // answers are kept for the converter's life, so neither map's table may change while
            // it is in use.
            indexMap_.resize(size_t(1) << src->pixelSize);
            for (uint32_t i = 0; i < indexMap_.size(); ++i)
                indexMap_[i] = ColorToPixel(dst, PixelToColor(src, i));
        }
    }

    bool Identity() const { return identity_; }

    uint32_t Convert(uint32_t value) {
        if (identity_)
            return value;
        // The mask keeps the index inside the table even if value has bits above the source's
        // depth.
        if (!indexMap_.empty())
            return indexMap_[value & (indexMap_.size() - 1)];
        if (!IndexedDepth(dst_->pixelSize))
            return ColorToPixel(dst_, PixelToColor(src_, value));
        // Reached for direct colour going into an indexed map, where the answer for a value is
        // remembered after its first use.
        auto found = valueMemo_.find(value);
        if (found != valueMemo_.end())
            return found->second;
        const uint32_t converted = ColorToPixel(dst_, PixelToColor(src_, value));
        valueMemo_.emplace(value, converted);
        return converted;
    }

    uint32_t FromColor(const RGBColor& color) {
        if (!IndexedDepth(dst_->pixelSize))
            return ColorToPixel(dst_, color);
        // Packs the three 16-bit channels side by side into 48 bits, so different colours cannot
        // share a key.
        const uint64_t key =
            (uint64_t(color.red) << 32) | (uint32_t(color.green) << 16) | color.blue;
        auto found = colorMemo_.find(key);
        if (found != colorMemo_.end())
            return found->second;
        const uint32_t converted = ColorToPixel(dst_, color);
        colorMemo_.emplace(key, converted);
        return converted;
    }

private:
    static bool SameColors(CTabHandle a, CTabHandle b) {
        if (a == b)
            return true;
        // Tables with equal seeds count as equal without comparing their colours. Code that
        // changes a table's colours must therefore give it a new seed from GetCTSeed, or copies
        // will pass its indices on unconverted.
        return a && b && *a && *b && (**a).ctSeed == (**b).ctSeed;
    }

    const PixMap* src_;
    const PixMap* dst_;
    bool identity_ = false;
    std::vector<uint32_t> indexMap_;
    std::unordered_map<uint32_t, uint32_t> valueMemo_;
    std::unordered_map<uint64_t, uint32_t> colorMemo_;
};

// The average colour of the source pixels [x0, x1) x [y0, y1) that lie in
// the source's bounds (bounds coordinates); false when none does.
bool AverageColor(const PixMap* src, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                  RGBColor* out) {
    const Rect& b = src->bounds;
    // Cuts the block to the source's bounds, so a block hanging over the edge is averaged over the
    // pixels that exist, and n below counts just those.
    x0 = std::max<int32_t>(x0, b.left);
    y0 = std::max<int32_t>(y0, b.top);
    x1 = std::min<int32_t>(x1, b.right);
    y1 = std::min<int32_t>(y1, b.bottom);
    if (x1 <= x0 || y1 <= y0)
        return false;
    uint64_t r = 0, g = 0, bl = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const RGBColor c = PixelToColor(src, ReadPixel(src, x - b.left, y - b.top));
            r += c.red;
            g += c.green;
            bl += c.blue;
        }
    // Adding half of n rounds to the nearest whole value: a sum of 7 over 2 pixels gives (7 + 1) /
    // 2 = 4.
    const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
    *out =
        RGBColor{uint16_t((r + n / 2) / n), uint16_t((g + n / 2) / n), uint16_t((bl + n / 2) / n)};
    return true;
}

} // namespace

// ---- Colour tables ----------------------------------------------------------------

CTabHandle NewColorTable(int16_t ctSize) {
    // ctSize is the last index, not a count: 255 makes 256 entries and -1 makes a table with none.
    // The entries are numbered to the full capacity whatever ctSize is.
    if (ctSize < -1 || ctSize >= kColorTableCapacity)
        return nullptr;
    CTabHandle table = NewRecordHandle<ColorTable>();
    if (!table)
        return nullptr;
    (**table).ctSeed = GetCTSeed();
    (**table).ctSize = ctSize;
    for (int i = 0; i < kColorTableCapacity; ++i)
        (**table).ctTable[i].value = int16_t(i);
    return table;
}

CTabHandle StandardColorTable(int16_t depth) {
    if (!IndexedDepth(depth))
        return nullptr;
    CTabHandle table = NewColorTable(int16_t((1 << depth) - 1));
    if (!table)
        return nullptr;
    ColorTable* t = *table;
    // Replaces the fresh seed by the depth, so any two standard tables of one depth compare as
    // equal and copies between their maps need no conversion.
    t->ctSeed = depth;
    switch (depth) {
    case 1:
        SetEntry(t, 0, 0xFF, 0xFF, 0xFF);
        SetEntry(t, 1, 0, 0, 0);
        break;
    case 2:
        SetEntry(t, 0, 0xFF, 0xFF, 0xFF);
        SetEntry(t, 1, 0xAA, 0xAA, 0xAA);
        SetEntry(t, 2, 0x55, 0x55, 0x55);
        SetEntry(t, 3, 0, 0, 0);
        break;
    case 4:
        FillStandard4(t);
        break;
    default:
        FillStandard8(t);
        break;
    }
    return table;
}

CTabHandle CopyColorTable(CTabHandle table) {
    if (!table || !*table)
        return nullptr;
    // The copy keeps the seed too, so it counts as the same colours as the original until one of
    // them is given another seed.
    CTabHandle copy = NewRecordHandle<ColorTable>();
    if (copy)
        **copy = **table;
    return copy;
}

void DisposeCTable(CTabHandle table) {
    DisposeRecordHandle(table);
}

int32_t GetCTSeed() {
    return gNextSeed++;
}

int16_t NearestColorIndex(const ColorTable* table, const RGBColor& color) {
    if (!table)
        return 0;
    // Guards against a ctSize beyond the array. With ctSize -1 the loop does not run and the
    // answer is 0.
    const int last = std::min<int>(table->ctSize, kColorTableCapacity - 1);
    int16_t best = 0;
    uint64_t bestDistance = UINT64_MAX;
    for (int i = 0; i <= last; ++i) {
        const RGBColor& c = table->ctTable[i].rgb;
        // The differences are 64 bits wide because the sum of squares can reach about 1.3 * 10^10,
        // too much for 32 bits.
        const int64_t dr = int64_t(c.red) - color.red;
        const int64_t dg = int64_t(c.green) - color.green;
        const int64_t db = int64_t(c.blue) - color.blue;
        const uint64_t distance = uint64_t(dr * dr + dg * dg + db * db);
        // Strictly less, so that among equally near colours the lowest index wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int16_t(i);
        }
    }
    return best;
}

// ---- Pixel maps ---------------------------------------------------------------------------

uint32_t GetPixelValue(const PixMap* map, int32_t h, int32_t v) {
    if (!map || !map->baseAddr)
        return 0;
    const Rect& b = map->bounds;
    // Right and bottom edges lie outside the map. A point beyond the bounds answers 0, which a
    // caller cannot tell from a pixel that holds 0.
    if (h < b.left || h >= b.right || v < b.top || v >= b.bottom)
        return 0;
    return ReadPixel(map, h - b.left, v - b.top);
}

void SetPixelValue(PixMap* map, int32_t h, int32_t v, uint32_t value) {
    if (!map || !map->baseAddr)
        return;
    const Rect& b = map->bounds;
    if (h < b.left || h >= b.right || v < b.top || v >= b.bottom)
        return;
    WritePixel(map, h - b.left, v - b.top, value);
}

RGBColor PixelToColor(const PixMap* map, uint32_t value) {
    if (map->pixelSize == 32)
        return RGBColor{Channel(uint8_t(value >> 16)), Channel(uint8_t(value >> 8)),
                        Channel(uint8_t(value))};
    if (map->pixelSize == 16) {
        auto widen = [](uint32_t c) {
            // Repeats the five bits down the 16, so that 0 stays 0 and 31 becomes exactly 65535;
            // 16 becomes 32768 + 1024 + 32 + 1 = 33825.
            return uint16_t((c << 11) | (c << 6) | (c << 1) | (c >> 4));
        };
        return RGBColor{widen((value >> 10) & 31), widen((value >> 5) & 31), widen(value & 31)};
    }
    const ColorTable* table = map->pmTable ? *map->pmTable : nullptr;
    // An index past the table's last entry, or a map without a table, reads as black. The capacity
    // test also catches values so large that they turn negative in the signed comparison.
    if (!table || int32_t(value) > table->ctSize || value >= uint32_t(kColorTableCapacity))
        return RGBColor{0, 0, 0};
    return table->ctTable[value].rgb;
}

// ---- Devices, ports and worlds ------------------------------------------------------------

GDHandle GetMainDevice() {
    ScreenState& state = Screen();
    // The rectangle is brought up to date on each call here, so a handle kept from earlier shows
    // the bounds as of the latest call.
    state.device.gdRect = PlatformMainScreenBounds();
    return &state.deviceMaster;
}

// The device and the flags are accepted but have no effect; the pixels are always allocated by
// MakeWorld.
OSErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle cTable,
                GDHandle /*device*/, GWorldFlags /*flags*/) {
    return MakeWorld(world, depth, bounds, cTable, nullptr, 0);
}

OSErr NewGWorldFromPtr(GWorldPtr* world, OSType pixelFormat, const Rect* bounds, CTabHandle cTable,
                       GDHandle /*device*/, GWorldFlags /*flags*/, Ptr buffer, int32_t rowBytes) {
    if (world)
        *world = nullptr;
    if (!buffer)
        return paramErr;
    // A format of 0 is refused here, as MakeWorld would take it to mean 32 bits. The format number
    // is used directly as the depth.
    if (pixelFormat == 0 || !ValidDepth(int32_t(pixelFormat)))
        return cDepthErr;
    return MakeWorld(world, int32_t(pixelFormat), bounds, cTable, buffer, rowBytes);
}

// Null and the screen's own port are ignored. Any other pointer must come from NewGWorld or
// NewGWorldFromPtr, since it is treated as the start of a whole OffscreenWorld block.
void DisposeGWorld(GWorldPtr world) {
    ScreenState& state = Screen();
    if (!world || world == &state.screen.port)
        return;
    // Falls back to the screen before the memory goes, so that later drawing calls do not follow a
    // pointer into the freed block.
    if (state.port == world)
        state.port = &state.screen.port;
    auto* block = reinterpret_cast<OffscreenWorld*>(world);
    // Only pixels allocated by MakeWorld are freed, with the same alignment they were asked for; a
    // caller's buffer stays with the caller.
    if (block->ownBlock)
        ::operator delete(block->ownBlock, kPixelAlignment);
    // A world of 16 or 32 bits has no table, and a null handle is ignored.
    DisposeCTable(block->pixMap.pmTable);
    delete block;
}

PixMapHandle GetGWorldPixMap(GWorldPtr world) {
    return world ? world->portPixMap : nullptr;
}

PixMapHandle GetPortPixMap(CGrafPtr port) {
    return port ? port->portPixMap : nullptr;
}

void GetGWorld(CGrafPtr* port, GDHandle* device) {
    if (port)
        *port = Screen().port;
    if (device)
        *device = Screen().currentDevice;
}

// The two arguments are treated differently when null: a null port selects the screen, while a
// null device leaves the current one in place. The port is not owned and must outlive its time as
// the current one.
void SetGWorld(CGrafPtr port, GDHandle device) {
    ScreenState& state = Screen();
    state.port = port ? port : &state.screen.port;
    if (device)
        state.currentDevice = device;
}

// ---- Text state and colours -----------------------------------------------------------------

void TextFont(int16_t font) {
    CurrentPort()->txFont = font;
}

void TextFace(int16_t face) {
    CurrentPort()->txFace = face;
}

void TextMode(int16_t mode) {
    CurrentPort()->txMode = mode;
}

void TextSize(int16_t size) {
    CurrentPort()->txSize = size;
}

int16_t GetPortTextFont(CGrafPtr port) {
    return port ? port->txFont : 0;
}

int16_t GetPortTextFace(CGrafPtr port) {
    return port ? port->txFace : 0;
}

int16_t GetPortTextMode(CGrafPtr port) {
    return port ? port->txMode : 0;
}

int16_t GetPortTextSize(CGrafPtr port) {
    return port ? port->txSize : 0;
}

void RGBForeColor(const RGBColor* color) {
    if (color)
        CurrentPort()->rgbFgColor = *color;
}

void RGBBackColor(const RGBColor* color) {
    if (color)
        CurrentPort()->rgbBkColor = *color;
}

void GetForeColor(RGBColor* color) {
    if (color)
        *color = CurrentPort()->rgbFgColor;
}

void GetBackColor(RGBColor* color) {
    if (color)
        *color = CurrentPort()->rgbBkColor;
}

// ---- Drawing ----------------------------------------------------------------------------------

void EraseRect(const Rect* rect) {
    FillRect(rect, CurrentPort()->rgbBkColor);
}

void PaintRect(const Rect* rect) {
    FillRect(rect, CurrentPort()->rgbFgColor);
}

// Steps from the pen's position to (h, v) with whole-number error terms and stamps the pen at each
// point, both ends included. From (0, 0) to (3, 1), dx is 3, dy is -1 and err starts at 2; the
// points are (0, 0), (1, 0), (2, 1) and (3, 1).
void LineTo(int16_t h, int16_t v) {
    GrafPort* port = CurrentPort();
    const int width = std::max<int>(port->pnSize.h, 1);
    const int height = std::max<int>(port->pnSize.v, 1);
    int x = port->pnLoc.h, y = port->pnLoc.v;
    const int dx = std::abs(h - x), dy = -std::abs(v - y);
    const int sx = x < h ? 1 : -1, sy = y < v ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        // The pen hangs to the right of and below the point. Its far edges are computed as int and
        // held at 32767, since a larger value would wrap to a negative edge in the 16-bit fields.
        const Rect dot = {int16_t(y), int16_t(x), int16_t(std::min(y + height, 32767)),
                          int16_t(std::min(x + width, 32767))};
        FillRect(&dot, port->rgbFgColor);
        if (x == h && y == v)
            break;
        const int e2 = 2 * err;
        // Both tests use the same e2, taken before err changes, so one pass can step in x and y
        // together for a diagonal move.
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    // Point holds the vertical value first, hence the swapped order; the next line starts from
    // here.
    port->pnLoc = Point{v, h};
}

void PenSize(int16_t width, int16_t height) {
    CurrentPort()->pnSize = Point{height, width};
}

void PenNormal() {
    PenSize(1, 1);
}

// Draws an outline one pixel wide, whatever the pen size: a pixel belongs to it when it is inside
// the oval and at least one of its four direct neighbours is not.
void FrameOval(const Rect* rect) {
    if (!rect || EmptyRect(*rect))
        return;
    PixMap* map = *CurrentPort()->portPixMap;
    if (!map->baseAddr)
        return;
    const int64_t w = Width(*rect);
    const int64_t h = Height(*rect);
    // A pixel is inside when its centre is inside the ellipse; the products
    // reach 2^64, hence the wide type.
    auto inside = [&](int64_t x, int64_t y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        // Distances are doubled so that pixel centres stay whole numbers: for a width of 4 the
        // columns give -3, -1, 1 and 3. In a 4 by 4 oval the corner gives 9 * 16 + 9 * 16 = 288,
        // above 256, and is left out.
        const int64_t dx = 2 * x + 1 - w;
        const int64_t dy = 2 * y + 1 - h;
        using Wide = unsigned __int128;
        return Wide(dx * dx) * Wide(h * h) + Wide(dy * dy) * Wide(w * w) <=
               Wide(w * w) * Wide(h * h);
    };
    const Rect area = Intersection(Intersection(*rect, map->bounds), CurrentPort()->clipRect);
    const uint32_t value = ColorToPixel(map, CurrentPort()->rgbFgColor);
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) {
            // Counted from the whole rectangle and not from the clipped area, so a clipped oval
            // keeps its shape and gets no false edge along the clip.
            const int64_t rx = x - rect->left;
            const int64_t ry = y - rect->top;
            if (inside(rx, ry) && (!inside(rx - 1, ry) || !inside(rx + 1, ry) ||
                                   !inside(rx, ry - 1) || !inside(rx, ry + 1)))
                WritePixel(map, x - map->bounds.left, y - map->bounds.top, value);
        }
}

namespace {

// Whether the pixel (x, y) of a w by h area lies in it once its corners are
// rounded as quarters of an rw by rh oval (pixel centres tested).
bool InRoundRect(int64_t x, int64_t y, int64_t w, int64_t h, int64_t rw, int64_t rh) {
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    // An oval larger than the area is cut to its size, so opposite corners cannot overlap.
    rw = std::min(rw, w);
    rh = std::min(rh, h);
    if (rw <= 0 || rh <= 0)
        return true;
    // Distance into the corner zone, in half pixels, from the oval's centre.
    const int64_t cx =
        x < rw / 2 ? rw - 2 * x - 1 : (x >= w - rw / 2 ? 2 * x + 1 - (2 * w - rw) : 0);
    // The same measure downwards, 0 between the corner zones. For a side of 10 and an oval of 4,
    // the positions 0, 1 and 2 give 3, 1 and 0, and the positions 8 and 9 give 1 and 3.
    const int64_t cy =
        y < rh / 2 ? rh - 2 * y - 1 : (y >= h - rh / 2 ? 2 * y + 1 - (2 * h - rh) : 0);
    // Outside the corner zone in either direction the edge is straight, and the range check at the
    // top has already settled the answer.
    if (cx <= 0 || cy <= 0)
        return true;
    // The ellipse test without division. With an oval of 4 by 4, the outermost corner pixel gives
    // 9 * 16 + 9 * 16 = 288 against 256 and is cut off, while its neighbour gives 16 + 144 = 160
    // and stays.
    return cx * cx * rh * rh + cy * cy * rw * rw <= rw * rw * rh * rh;
}

} // namespace

void FrameRoundRect(const Rect* rect, int16_t ovalWidth, int16_t ovalHeight) {
    if (!rect || EmptyRect(*rect))
        return;
    GrafPort* port = CurrentPort();
    PixMap* map = *port->portPixMap;
    if (!map->baseAddr)
        return;
    const int64_t w = Width(*rect);
    const int64_t h = Height(*rect);
    const int64_t penH = std::max<int>(port->pnSize.h, 1);
    const int64_t penV = std::max<int>(port->pnSize.v, 1);
    const int64_t ow = std::max<int>(ovalWidth, 0);
    const int64_t oh = std::max<int>(ovalHeight, 0);
    const Rect area = Intersection(Intersection(*rect, map->bounds), port->clipRect);
    const uint32_t value = ColorToPixel(map, port->rgbFgColor);
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) {
            const int64_t rx = x - rect->left;
            const int64_t ry = y - rect->top;
            // The frame is the outer shape minus an inner one, set in by the pen on all sides with
            // its ovals reduced by twice the pen. Width 20, oval 8 and pen 2 leave an inner width
            // of 16 with an oval of 4. When the pen takes up the whole width or height, nothing
            // counts as inner and the shape is filled.
            const bool inner = InRoundRect(rx - penH, ry - penV, w - 2 * penH, h - 2 * penV,
                                           std::max<int64_t>(ow - 2 * penH, 0),
                                           std::max<int64_t>(oh - 2 * penV, 0));
            if (InRoundRect(rx, ry, w, h, ow, oh) && !inner)
                WritePixel(map, x - map->bounds.left, y - map->bounds.top, value);
        }
}

// ---- Regions ----------------------------------------------------------------------------------

RgnHandle NewRgn() {
    return NewRecordHandle<MacRegion>();
}

void DisposeRgn(RgnHandle region) {
    DisposeRecordHandle(region);
}

// A null or empty rectangle is stored as all zeros, so an empty region has one form whatever edges
// were passed in.
void RectRgn(RgnHandle region, const Rect* rect) {
    if (!region)
        return;
    (**region).rgnBBox = (rect && !EmptyRect(*rect)) ? *rect : Rect{0, 0, 0, 0};
}

void SetEmptyRgn(RgnHandle region) {
    if (region)
        (**region).rgnBBox = Rect{0, 0, 0, 0};
}

bool EmptyRgn(RgnHandle region) {
    // A null region counts as empty, which lets PtInRgn follow the handle after this one test.
    return !region || EmptyRect((**region).rgnBBox);
}

bool PtInRgn(Point point, RgnHandle region) {
    if (EmptyRgn(region))
        return false;
    const Rect& b = (**region).rgnBBox;
    return point.h >= b.left && point.h < b.right && point.v >= b.top && point.v < b.bottom;
}

void GetClip(RgnHandle region) {
    RectRgn(region, &CurrentPort()->clipRect);
}

void SetClip(RgnHandle region) {
    // The region's box is copied, so later changes to the region do not touch the clip. An empty
    // region, such as a fresh one from NewRgn, hides all drawing until the clip is set again.
    if (region)
        CurrentPort()->clipRect = (**region).rgnBBox;
}

void ClipRect(const Rect* rect) {
    if (rect)
        CurrentPort()->clipRect = *rect;
}

Rect GetPortClipRect() {
    return CurrentPort()->clipRect;
}

// ---- Copying ----------------------------------------------------------------------------------

namespace {

// The destination pixels a copy may write: inside dst's bounds, dstRect and
// the mask's box; false when there are none or an argument is missing.
bool CopyArea(const PixMap* src, const PixMap* dst, const Rect* srcRect, const Rect* dstRect,
              RgnHandle mask, Rect* area) {
    if (!src || !dst || !srcRect || !dstRect || !src->baseAddr || !dst->baseAddr)
        return false;
    // Besides skipping empty copies, this keeps the destination's width and height from being 0
    // where the scaling code divides by them.
    if (Width(*srcRect) <= 0 || Height(*srcRect) <= 0 || Width(*dstRect) <= 0 ||
        Height(*dstRect) <= 0)
        return false;
    *area = Intersection(*dstRect, dst->bounds);
    // A null mask means no mask, whereas an empty one leaves nothing to copy. The current port's
    // clip plays no part in copies.
    if (mask)
        *area = Intersection(*area, (**mask).rgnBBox);
    return !EmptyRect(*area);
}

uint32_t BackValue(const PixMap* src, int16_t mode) {
    // The key is a pixel value of the source's map, because transparent copies compare source
    // pixels before converting them. In other modes the 0 is passed along but not compared.
    return mode == transparent ? ColorToPixel(src, CurrentPort()->rgbBkColor) : 0;
}

// CopyEachPixel's nearest-pixel copy between maps of one pixel size that
// need no conversion: the source column of each destination column worked
// out once, rows read and written through typed pointers.
template <typename Pixel>
void ScaleRows(const PixMap* src, PixMap* dst, const Rect& srcRect, const Rect& dstRect,
               const Rect& area, bool skipBack, uint32_t backValue) {
    // The products below can reach 65535 * 65535, hence the 64-bit sizes.
    const int64_t sw = Width(srcRect), sh = Height(srcRect);
    const int64_t dw = Width(dstRect), dh = Height(dstRect);
    const Rect& sb = src->bounds;
    const Rect& db = dst->bounds;
    // Each destination column's source column in the map, or -1 outside it.
    std::vector<int32_t> columns(size_t(std::max(0, area.right - area.left)));
    for (int32_t x = area.left; x < area.right; ++x) {
        // Enlarging 2 columns to 4 reads the source columns 0, 0, 1, 1; reducing 4 to 2 reads 0
        // and 2. The area lies within dstRect, so the offset is not negative and the division
        // rounds down.
        const int32_t sx0 = int32_t(srcRect.left + (x - dstRect.left) * sw / dw);
        columns[size_t(x - area.left)] = sx0 < sb.left || sx0 >= sb.right ? -1 : sx0 - sb.left;
    }
    const Pixel back = Pixel(backValue);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const int32_t sy0 = int32_t(srcRect.top + (y - dstRect.top) * sh / dh);
        // A destination row whose source row lies outside the map keeps its old pixels, as columns
        // marked -1 do below.
        if (sy0 < sb.top || sy0 >= sb.bottom)
            continue;
        const Pixel* from = reinterpret_cast<const Pixel*>(RowAt(src, sy0 - sb.top));
        Pixel* to = reinterpret_cast<Pixel*>(RowAt(dst, y - db.top)) + (area.left - db.left);
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i] < 0)
                continue;
            Pixel value;
            std::memcpy(&value, from + columns[i], sizeof value);
            if (skipBack && value == back)
                continue;
            std::memcpy(to + i, &value, sizeof value);
        }
    }
}

// CopyEachPixel's averaging reduction between 16-bit maps: each destination
// pixel the mean of its block of source pixels, rounded as AverageColor
// rounds it and cut to 5 bits a channel as ColorToPixel cuts it, with the
// blocks' columns worked out once and the rows read through typed pointers.
void AverageRows16(const PixMap* src, PixMap* dst, const Rect& srcRect, const Rect& dstRect,
                   const Rect& area) {
    const int64_t sw = Width(srcRect), sh = Height(srcRect);
    const int64_t dw = Width(dstRect), dh = Height(dstRect);
    const Rect& sb = src->bounds;
    const Rect& db = dst->bounds;
    // Each destination column's block of source columns within the map;
    // empty outside it.
    struct Span {
        int32_t first, end;
    };
    std::vector<Span> spans(size_t(std::max(0, area.right - area.left)));
    for (int32_t x = area.left; x < area.right; ++x) {
        const int64_t offX = x - dstRect.left;
        const int32_t sx0 = int32_t(srcRect.left + offX * sw / dw);
        // Blocks meet without gap or overlap: 5 columns reduced to 2 give the blocks 0 to 1 and 2
        // to 4. The minimum of one column matters when only the height is reduced and the width
        // grows, where a block would otherwise be empty.
        const int32_t sx1 =
            std::max<int32_t>(int32_t(srcRect.left + (offX + 1) * sw / dw), sx0 + 1);
        spans[size_t(x - area.left)] = {std::max<int32_t>(sx0, sb.left) - sb.left,
                                        std::min<int32_t>(sx1, sb.right) - sb.left};
    }
    // A 5-bit channel widened to 16 bits, as PixelToColor widens it.
    uint32_t widen[32];
    for (uint32_t c = 0; c < 32; ++c)
        widen[c] = (c << 11) | (c << 6) | (c << 1) | (c >> 4);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const int64_t offY = y - dstRect.top;
        const int32_t sy0 = int32_t(srcRect.top + offY * sh / dh);
        const int32_t sy1 = std::max<int32_t>(int32_t(srcRect.top + (offY + 1) * sh / dh), sy0 + 1);
        const int32_t rowFirst = std::max<int32_t>(sy0, sb.top) - sb.top;
        const int32_t rowEnd = std::min<int32_t>(sy1, sb.bottom) - sb.top;
        // The whole block of rows lies outside the source, so there is nothing to average and the
        // destination row stays as it was.
        if (rowEnd <= rowFirst)
            continue;
        uint16_t* to = reinterpret_cast<uint16_t*>(RowAt(dst, y - db.top)) + (area.left - db.left);
        for (size_t i = 0; i < spans.size(); ++i) {
            const Span span = spans[i];
            if (span.end <= span.first)
                continue;
            uint64_t r = 0, g = 0, b = 0;
            for (int32_t row = rowFirst; row < rowEnd; ++row) {
                const uint16_t* from = reinterpret_cast<const uint16_t*>(RowAt(src, row));
                for (int32_t x = span.first; x < span.end; ++x) {
                    uint16_t value;
                    std::memcpy(&value, from + x, sizeof value);
                    r += widen[(value >> 10) & 31];
                    g += widen[(value >> 5) & 31];
                    b += widen[value & 31];
                }
            }
            const uint64_t n = uint64_t(span.end - span.first) * uint64_t(rowEnd - rowFirst);
            // The mean is rounded in 16 bits and its top five bits are kept. One pixel of 31 and
            // one of 0 give (65535 + 1) / 2 = 32768, and 32768 >> 11 is 16.
            const uint16_t value =
                uint16_t(((((r + n / 2) / n) >> 11) << 10) | ((((g + n / 2) / n) >> 11) << 5) |
                         (((b + n / 2) / n) >> 11));
            std::memcpy(to + i, &value, sizeof value);
        }
    }
}

// Every pixel of the area through the general reader, converter and writer,
// scaling by whole source pixels (or averaging them for a reduction in
// ditherCopy). A copy within one map reads from a snapshot of it, so no
// pixel is read after it was written.
void CopyEachPixel(const PixMap* src, PixMap* dst, const Rect& srcRect, const Rect& dstRect,
                   int16_t mode, const Rect& area) {
    std::vector<uint8_t> snapshot;
    PixMap snapshotMap;
    if (src->baseAddr == dst->baseAddr) {
        // The whole map is copied, not just srcRect, so row and column arithmetic on the snapshot
        // is the same as on the original.
        const size_t size = size_t(PixMapRowBytes(src)) * size_t(std::max(0, Height(src->bounds)));
        snapshot.assign(reinterpret_cast<const uint8_t*>(src->baseAddr),
                        reinterpret_cast<const uint8_t*>(src->baseAddr) + size);
        // Only the pixel address differs; the colour table is shared with the original map, so it
        // must not be freed through this copy.
        snapshotMap = *src;
        snapshotMap.baseAddr = reinterpret_cast<Ptr>(snapshot.data());
        src = &snapshotMap;
    }

    const int64_t sw = Width(srcRect), sh = Height(srcRect);
    const int64_t dw = Width(dstRect), dh = Height(dstRect);
    PixelConverter converter(src, dst);
    // Reducing in one direction is enough to choose averaging. As the mode is ditherCopy then,
    // averaging and leaving out the background colour cannot occur in the same copy.
    const bool average = mode == ditherCopy && (sw > dw || sh > dh);
    const bool skipBack = mode == transparent;
    const uint32_t backValue = BackValue(src, mode);
    const Rect& sb = src->bounds;
    const Rect& db = dst->bounds;
    if (average && converter.Identity() && src->pixelSize == 16) {
        AverageRows16(src, dst, srcRect, dstRect, area);
        return;
    }
    if (!average && converter.Identity() && src->pixelSize == dst->pixelSize) {
        switch (src->pixelSize) {
        case 8:
            ScaleRows<uint8_t>(src, dst, srcRect, dstRect, area, skipBack, backValue);
            return;
        case 16:
            ScaleRows<uint16_t>(src, dst, srcRect, dstRect, area, skipBack, backValue);
            return;
        case 32:
            ScaleRows<uint32_t>(src, dst, srcRect, dstRect, area, skipBack, backValue);
            return;
        // Pixels of 1, 2 or 4 bits have no address of their own and go on to the general loop
        // below, as do averages not done by AverageRows16.
        default:
            break;
        }
    }
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const int64_t offY = y - dstRect.top;
        const int32_t sy0 = int32_t(srcRect.top + offY * sh / dh);
        const int32_t sy1 = std::max<int32_t>(int32_t(srcRect.top + (offY + 1) * sh / dh), sy0 + 1);
        for (int32_t x = area.left; x < area.right; ++x) {
            const int64_t offX = x - dstRect.left;
            const int32_t sx0 = int32_t(srcRect.left + offX * sw / dw);
            uint32_t value;
            if (average) {
                const int32_t sx1 =
                    std::max<int32_t>(int32_t(srcRect.left + (offX + 1) * sw / dw), sx0 + 1);
                RGBColor color;
                if (!AverageColor(src, sx0, sx1, sy0, sy1, &color))
                    continue;
                // The mean can be a colour found in no source pixel, so it is matched to the
                // destination by colour and not through the converter's map of source values.
                value = converter.FromColor(color);
            } else {
                if (sx0 < sb.left || sx0 >= sb.right || sy0 < sb.top || sy0 >= sb.bottom)
                    continue;
                const uint32_t source = ReadPixel(src, sx0 - sb.left, sy0 - sb.top);
                if (skipBack && source == backValue)
                    continue;
                value = converter.Convert(source);
            }
            WritePixel(dst, x - db.left, y - db.top, value);
        }
    }
}

// memcpy lets a pixel be read at any byte address, so a row need not be aligned to the pixel's
// size.
template <typename Pixel> Pixel LoadPixel(const uint8_t* row, int32_t i) {
    Pixel value;
    std::memcpy(&value, row + size_t(i) * sizeof(Pixel), sizeof(Pixel));
    return value;
}

template <typename Pixel> void StorePixel(uint8_t* row, int32_t i, Pixel value) {
    std::memcpy(row + size_t(i) * sizeof(Pixel), &value, sizeof(Pixel));
}

// Like pixels, those of the key left out. Every pixel is stored (the old one
// where the source has the key), so the loop needs no branch. Backward runs
// from the row's end, for a source to the left within the same row.
template <typename Pixel>
void CopyRowKeyed(const uint8_t* from, uint8_t* to, int32_t count, uint32_t key, bool backward) {
    const Pixel k = Pixel(key);
    for (int32_t n = 0; n < count; ++n) {
        // Moving A B one place to the right in the same row shows the need: forward, A would
        // overwrite B before B was read and the result would be A A; from the end, B is moved
        // first.
        const int32_t i = backward ? count - 1 - n : n;
        const Pixel s = LoadPixel<Pixel>(from, i);
        StorePixel<Pixel>(to, i, s == k ? LoadPixel<Pixel>(to, i) : s);
    }
}

template <typename From, typename To>
void CopyRowConverted(const uint8_t* from, uint8_t* to, int32_t count, bool skipBack, uint32_t key,
                      PixelConverter& converter) {
    // Runs forward without regard to overlap. Rows are converted only between maps with different
    // base addresses, since CopiesByRows asks for the same table and depth within one map.
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t s = LoadPixel<From>(from, i);
        if (skipBack && s == key)
            continue;
        StorePixel<To>(to, i, To(converter.Convert(s)));
    }
}

template <typename From>
void CopyRowConvertedFrom(const uint8_t* from, uint8_t* to, int32_t count, int dstSize,
                          bool skipBack, uint32_t key, PixelConverter& converter) {
    // Together with the switch in CopyRows this picks one of nine typed loops, so the depths are
    // not tested again for each pixel. The default stands for 8 bits, as CopiesByRows refuses
    // smaller pixels.
    switch (dstSize) {
    case 32:
        CopyRowConverted<From, uint32_t>(from, to, count, skipBack, key, converter);
        return;
    case 16:
        CopyRowConverted<From, uint16_t>(from, to, count, skipBack, key, converter);
        return;
    default:
        CopyRowConverted<From, uint8_t>(from, to, count, skipBack, key, converter);
        return;
    }
}

// An unscaled copy between maps of 8, 16 or 32 bits, row by row. Within one
// map the rows go in the order that reads each source row before it is
// written over, and a row onto itself runs away from the overlap.
void CopyRows(const PixMap* src, PixMap* dst, const Rect& srcRect, const Rect& dstRect,
              int16_t mode, const Rect& area) {
    const Rect& sb = src->bounds;
    const Rect& db = dst->bounds;
    // Offsets from destination to source: the pixel (x, y) is read from (x + dx, y + dy).
    const int32_t dx = int32_t(srcRect.left) - dstRect.left;
    const int32_t dy = int32_t(srcRect.top) - dstRect.top;
    // The destination pixels fed from inside the source's bounds.
    const int32_t top = std::max<int32_t>(area.top, sb.top - dy);
    const int32_t bottom = std::min<int32_t>(area.bottom, sb.bottom - dy);
    const int32_t left = std::max<int32_t>(area.left, sb.left - dx);
    // With source bounds from 0 to 100, a srcRect starting at 90 and a dstRect starting at 0, dx
    // is 90 and right is at most 10. Destination columns from there on keep their old pixels.
    const int32_t right = std::min<int32_t>(area.right, sb.right - dx);
    if (top >= bottom || left >= right)
        return;

    PixelConverter converter(src, dst);
    const bool skipBack = mode == transparent;
    const uint32_t key = BackValue(src, mode);
    const bool sameMap = src->baseAddr == dst->baseAddr;
    // A negative dy means the source rows lie above their destination, so the lowest row is copied
    // first. When dy is not 0, the source and destination rows differ and the direction within a
    // row does not matter.
    const bool upward = sameMap && dy < 0;
    const bool backward = sameMap && dy == 0 && dx < 0;
    const int32_t count = right - left;
    const size_t srcBytes = size_t(src->pixelSize / 8);
    const size_t dstBytes = size_t(dst->pixelSize / 8);
    for (int32_t n = 0; n < bottom - top; ++n) {
        const int32_t y = upward ? bottom - 1 - n : top + n;
        const uint8_t* from = RowAt(src, y + dy - sb.top) + size_t(left + dx - sb.left) * srcBytes;
        uint8_t* to = RowAt(dst, y - db.top) + size_t(left - db.left) * dstBytes;
        if (converter.Identity() && !skipBack) {
            // memmove copes with overlap inside a row by itself; the backward flag serves only the
            // keyed loops below.
            std::memmove(to, from, size_t(count) * dstBytes);
        } else if (converter.Identity()) {
            switch (dst->pixelSize) {
            case 32:
                CopyRowKeyed<uint32_t>(from, to, count, key, backward);
                break;
            case 16:
                CopyRowKeyed<uint16_t>(from, to, count, key, backward);
                break;
            default:
                CopyRowKeyed<uint8_t>(from, to, count, key, backward);
                break;
            }
        } else {
            switch (src->pixelSize) {
            case 32:
                CopyRowConvertedFrom<uint32_t>(from, to, count, dst->pixelSize, skipBack, key,
                                               converter);
                break;
            case 16:
                CopyRowConvertedFrom<uint16_t>(from, to, count, dst->pixelSize, skipBack, key,
                                               converter);
                break;
            default:
                CopyRowConvertedFrom<uint8_t>(from, to, count, dst->pixelSize, skipBack, key,
                                              converter);
                break;
            }
        }
    }
}

// Whole rows serve unscaled copies of whole-byte pixels (a ditherCopy that
// does not reduce is a plain copy). Within one map they need the same
// layout on both sides, which makes the pixels alike.
bool CopiesByRows(const PixMap* src, const PixMap* dst, const Rect& srcRect, const Rect& dstRect) {
    // With equal sizes the scaling formulas reduce to a fixed offset, which is what CopyRows
    // relies on.
    if (Width(srcRect) != Width(dstRect) || Height(srcRect) != Height(dstRect))
        return false;
    if (src->pixelSize < 8 || dst->pixelSize < 8)
        return false;
    if (src->baseAddr != dst->baseAddr)
        return true;
    // With another row length or other bounds, the same coordinates would name different bytes,
    // and the row order chosen in CopyRows would no longer protect unread pixels. Such copies go
    // to CopyEachPixel, which reads from a snapshot.
    return src->pixelSize == dst->pixelSize && src->rowBytes == dst->rowBytes &&
           src->pmTable == dst->pmTable && src->bounds.top == dst->bounds.top &&
           src->bounds.left == dst->bounds.left;
}

} // namespace

// CopyArea settles what may be written, and must succeed before either path runs, since both
// follow the pointers and divide by the sizes it has checked. If it fails, nothing is written and
// the caller is not told.
void CopyBits(const PixMap* src, PixMap* dst, const Rect* srcRect, const Rect* dstRect,
              int16_t mode, RgnHandle mask) {
    Rect area;
    if (!CopyArea(src, dst, srcRect, dstRect, mask, &area))
        return;
    if (CopiesByRows(src, dst, *srcRect, *dstRect))
        CopyRows(src, dst, *srcRect, *dstRect, mode, area);
    else
        CopyEachPixel(src, dst, *srcRect, *dstRect, mode, area);
}

// Sends unscaled copies through CopyEachPixel as well, never through CopyRows. The area is found
// in the same way as in CopyBits, and copies within one map work from the snapshot.
void CopyBitsPixelByPixel(const PixMap* src, PixMap* dst, const Rect* srcRect, const Rect* dstRect,
                          int16_t mode, RgnHandle mask) {
    Rect area;
    if (CopyArea(src, dst, srcRect, dstRect, mask, &area))
        CopyEachPixel(src, dst, *srcRect, *dstRect, mode, area);
}
