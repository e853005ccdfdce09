// Feeds arbitrary bytes as a colour table ('clut') and a lookup table
// ('tabl') through their readers. A damaged colour table gives none; one
// that is read holds the entries its size states. A lookup table shorter
// than its 32768 entries is reported and never read beyond its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/graphics/QN_ColorTables.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Offscreen.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int16_t kTableID = 300;
constexpr size_t kLookupEntries = 32768;

void CheckColorTable(const uint8_t* data, size_t size) {
    PutFuzzResource(FourCC("clut"), kTableID, ""_p, data, size);
    CTabHandle table = GetCTable(kTableID);
    if (!table)
        return;
    const int16_t entries = (**table).ctSize;
    Require(size >= 8 && entries == int16_t(GetU16(data + 6)));
    Require(entries >= -1 && entries < kColorTableCapacity);
    Require(size >= 8 + 8 * size_t(entries + 1));
    DisposeCTable(table);
}

void CheckLookupTable(const uint8_t* data, size_t size) {
    PutFuzzResource(FourCC("tabl"), kTableID, "Fuzz"_p, data, size);
    unsigned short* table = nullptr;
    // A short table is a fatal report for the game's own data; here the
    // report returns and the table must stay unmade.
    ForgetFatalReports();
    SetErrorReportHook(IgnoreReports);
    LoadLookupTable16(&table, "Fuzz"_p);
    SetErrorReportHook(RefuseFatalReports);
    Require((table != nullptr) == (size >= 2 * kLookupEntries));
    if (table) {
        Require(table[kLookupEntries - 1] == GetU16(data + 2 * (kLookupEntries - 1)));
        DisposeLookupTable(&table);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetErrorReportHook(RefuseFatalReports);
    CheckColorTable(data, size);
    CheckLookupTable(data, size);
    return 0;
}
