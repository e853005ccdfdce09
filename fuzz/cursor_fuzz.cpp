// Feeds arbitrary bytes as cursor resources ('CURS' and 'crsr') through the
// readers, directly and as resources of the open files. A damaged resource
// gives no cursor; a colour cursor's pixels are transparent wherever its
// mask is clear.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/platform/QN_Cursors.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int16_t kCursorID = 128;

void CheckMask(const CCrsr& cursor) {
    for (int v = 0; v < 16; ++v)
        for (int h = 0; h < 16; ++h)
            if (!(cursor.blackAndWhite.mask[v] & (0x8000u >> h)) &&
                (cursor.pixels[v][h] >> 24) != 0) {
                // Only the black-and-white form shows an inverted pixel as
                // opaque black outside its mask.
                Require(cursor.blackAndWhite.data[v] & (0x8000u >> h));
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetErrorReportHook(RefuseFatalReports);
    Cursor cursor;
    Require(ReadCursorResource(data, size, &cursor) == (size >= 68));
    CCrsr color;
    if (ReadColorCursorResource(data, size, &color))
        CheckMask(color);

    PutFuzzResource(FourCC("CURS"), kCursorID, ""_p, data, size);
    PutFuzzResource(FourCC("crsr"), kCursorID, ""_p, data, size);
    CursHandle handle = GetCursor(kCursorID);
    Require((handle != nullptr) == (size >= 68));
    DisposeCursor(handle);
    CCrsrHandle colorHandle = GetCCursor(kCursorID);
    if (colorHandle)
        CheckMask(**colorHandle);
    DisposeCCursor(colorHandle);
    return 0;
}
