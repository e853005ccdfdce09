// Cursors: reading 'CURS' and 'crsr' resources, and the pointer's image,
// recorded for both back ends and set on the real pointer with SDL.
#include "engine/platform/QN_Cursors.h"

#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessCursors.h"
#include "engine/platform/sdl/QN_SdlBackend.h"

namespace {

// 32 bytes of image, 32 of mask and 4 of hot spot.
constexpr size_t kCursorBytes = 68;
// The 'crsr' header and the pixel-map record it points to.
constexpr size_t kColorHeaderBytes = 96;
constexpr size_t kPixMapRecordBytes = 50;
constexpr uint16_t kNoColorPixels = 0x8000;
constexpr size_t kLogCapacity = 1024;

CursorShape gShape = CursorShape::Arrow;
std::vector<HeadlessCursorChange> gLog;

// Notes the shape on both back ends, but logs only when headless. A full log keeps its first 1024
// changes and drops later ones until it is cleared; the shape is still updated.
void Record(CursorShape shape, const Cursor* image) {
    gShape = shape;
    if (!PlatformIsHeadless() || gLog.size() >= kLogCapacity)
        return;
    HeadlessCursorChange change{PlatformTickCount(), shape, Cursor{}};
    if (image)
        change.image = *image;
    gLog.push_back(change);
}

// Reads 32 bytes, which the caller must have checked are there.
void ReadBits(const uint8_t* bytes, uint16_t (&rows)[16]) {
    for (int row = 0; row < 16; ++row)
        rows[row] = GetU16(bytes + 2 * row);
}

// Column 0 is the top bit, 0x8000, and column 15 the lowest.
bool Bit(uint16_t row, int h) {
    return (row & (0x8000u >> h)) != 0;
}

// The colours of a black-and-white cursor: black, white, or transparent.
// Inverting needs the window system; as a colour it shows black.
void ColorsFromBlackAndWhite(CCrsr* cursor) {
    const Cursor& bw = cursor->blackAndWhite;
    for (int v = 0; v < 16; ++v)
        for (int h = 0; h < 16; ++h) {
            const bool image = Bit(bw.data[v], h);
            const bool mask = Bit(bw.mask[v], h);
            cursor->pixels[v][h] =
                mask ? (image ? 0xFF000000u : 0xFFFFFFFFu) : (image ? 0xFF000000u : 0);
        }
}

// Whether [offset, offset + length) lies within size bytes.
bool Fits(size_t offset, size_t length, size_t size) {
    // Subtracts instead of adding, since offset + length could wrap where size_t has 32 bits and a
    // huge offset would then seem to fit.
    return offset <= size && length <= size - offset;
}

} // namespace

bool ReadCursorResource(const uint8_t* bytes, size_t size, Cursor* cursor) {
    if (!bytes || size < kCursorBytes)
        return false;
    ReadBits(bytes, cursor->data);
    ReadBits(bytes + 32, cursor->mask);
    cursor->hotSpot = Point{int16_t(GetU16(bytes + 64)), int16_t(GetU16(bytes + 66))};
    return true;
}

// The black-and-white form is filled in before the colour parts are checked, so a false answer can
// leave the cursor partly written.
bool ReadColorCursorResource(const uint8_t* bytes, size_t size, CCrsr* cursor) {
    if (!bytes || size < kColorHeaderBytes)
        return false;
    const uint16_t type = GetU16(bytes);
    // Both offsets count from the start of the resource, as does the colour table's further down.
    const size_t mapOffset = GetU32(bytes + 2);
    const size_t dataOffset = GetU32(bytes + 6);
    Cursor& bw = cursor->blackAndWhite;
    // The image takes bytes 20 to 51, the mask 52 to 83 and the hot spot 84 to 87, all within the
    // header length checked above.
    ReadBits(bytes + 20, bw.data);
    ReadBits(bytes + 52, bw.mask);
    bw.hotSpot = Point{int16_t(GetU16(bytes + 84)), int16_t(GetU16(bytes + 86))};
    if (type == kNoColorPixels) {
        ColorsFromBlackAndWhite(cursor);
        return true;
    }

    if (!Fits(mapOffset, kPixMapRecordBytes, size))
        return false;
    const uint8_t* map = bytes + mapOffset;
    // The top bit is a QuickDraw flag and no part of the length: 0x8010 means 16 bytes a row.
    const size_t rowBytes = GetU16(map + 4) & 0x7FFFu;
    // The bounds are signed and stored as top, left, bottom, right from byte 6 on.
    const int height = int16_t(GetU16(map + 10)) - int16_t(GetU16(map + 6));
    const int width = int16_t(GetU16(map + 12)) - int16_t(GetU16(map + 8));
    const int depth = GetU16(map + 32);
    const size_t tableOffset = GetU32(map + 42);
    // Rows may be padded but not short: 4 bits a pixel need at least (64 + 7) / 8 = 8 bytes. The
    // depths allowed also ensure that no pixel straddles two bytes, which the unpacking below
    // relies on.
    if (width != 16 || height != 16 || (depth != 1 && depth != 2 && depth != 4 && depth != 8) ||
        rowBytes < size_t(16 * depth + 7) / 8 || !Fits(dataOffset, rowBytes * 16, size) ||
        !Fits(tableOffset, 8, size))
        return false;
    // The table stores its count less one: 255 means 256 entries, and 0xFFFF reads as -1, giving
    // none, which is refused.
    const int entries = int16_t(GetU16(bytes + tableOffset + 6)) + 1;
    if (entries < 1 || entries > 256 || !Fits(tableOffset + 8, size_t(entries) * 8, size))
        return false;
    const uint8_t* table = bytes + tableOffset + 8;

    for (int v = 0; v < 16; ++v) {
        const uint8_t* row = bytes + dataOffset + size_t(v) * rowBytes;
        for (int h = 0; h < 16; ++h) {
            const int bit = h * depth;
            // Pixels are packed from the high bits down. At depth 2, column 5 starts at bit 10:
            // byte 1, shifted right by 8 - 2 - 2 = 4, masked with 3.
            const int index = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
            // An index beyond the table stays opaque black.
            uint32_t color = 0xFF000000u;
            if (index < entries) {
                const uint8_t* entry = table + size_t(index) * 8;
                // Each entry is four 16-bit words, the last three being red, green and blue; the
                // high byte of each is used. The first word is not consulted: an entry's position
                // is its index.
                color |= (uint32_t(entry[2]) << 16) | (uint32_t(entry[4]) << 8) | entry[6];
            }
            // The black-and-white mask alone decides what is transparent, whatever the colour.
            cursor->pixels[v][h] = Bit(bw.mask[v], h) ? color : 0;
        }
    }
    return true;
}

CursHandle GetCursor(int16_t id) {
    const StoredResource* res = ResGet(FourCC("CURS"), id, true);
    Cursor cursor;
    // Read into a local first, so a missing or damaged resource never costs a handle.
    if (!res || !ReadCursorResource(ResData(res), ResSize(res), &cursor))
        return nullptr;
    CursHandle handle = NewRecordHandle<Cursor>();
    if (handle)
        **handle = cursor;
    return handle;
}

void DisposeCursor(CursHandle cursor) {
    DisposeRecordHandle(cursor);
}

CCrsrHandle GetCCursor(int16_t id) {
    const StoredResource* res = ResGet(FourCC("crsr"), id, true);
    if (!res)
        return nullptr;
    CCrsrHandle handle = NewRecordHandle<CCrsr>();
    // Unlike GetCursor, this reads straight into the new record, so a failed read has to dispose
    // of the handle before answering null.
    if (handle && !ReadColorCursorResource(ResData(res), ResSize(res), *handle)) {
        DisposeRecordHandle(handle);
        return nullptr;
    }
    return handle;
}

void DisposeCCursor(CCrsrHandle cursor) {
    DisposeRecordHandle(cursor);
}

void SetCursor(const Cursor* cursor) {
    if (!cursor)
        return;
    if (!PlatformIsHeadless())
        SdlSetBlackAndWhiteCursor(*cursor);
    Record(CursorShape::BlackAndWhite, cursor);
}

void SetCCursor(CCrsrHandle cursor) {
    // Both the handle and the pointer it holds may be null; either way the pointer keeps its
    // image.
    if (!cursor || !*cursor)
        return;
    if (!PlatformIsHeadless())
        SdlSetColorCursor(**cursor);
    // The log keeps only the black-and-white form, not the colour pixels.
    Record(CursorShape::Color, &(**cursor).blackAndWhite);
}

void SetArrowCursor() {
    if (!PlatformIsHeadless())
        SdlSetArrowCursor();
    Record(CursorShape::Arrow, nullptr);
}

void InitCursor() {
    SetArrowCursor();
    PlatformShowCursor();
}

CursorShape PlatformCursorShape() {
    return gShape;
}

// This is the live log, not a copy: later changes extend it, which can invalidate iterators, and
// clearing empties it.
const std::vector<HeadlessCursorChange>& HeadlessCursorLog() {
    return gLog;
}

void HeadlessClearCursorLog() {
    gLog.clear();
}
