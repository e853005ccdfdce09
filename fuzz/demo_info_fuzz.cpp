// Feeds arbitrary bytes to a demo file's readers: the first two bytes
// (big-endian) are the length of the demo information's property-list text,
// stored scrambled as 'demx' 128, and the rest is the recorder's stream
// 'demo' 128. LoadDemoInfo must leave the clock in range (the room's name
// is kept whole, however long: one longer than a room's is refused when the
// demo is played, never cut to another room's); Demo::Load must refuse a
// stream whose bit count runs past its bytes, and a stream it takes must
// play to its end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/app/QN_Demo.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Crypt.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Platform.h"
#include "fuzz/FuzzSupport.h"
#include "game/shell/GH3_DemoFiles.h"

namespace {

constexpr uint32_t kMostBitsRead = 1 << 16;

void Prepare() {
    static const bool done = [] {
        PlatformSelectBackend(PlatformBackend::Headless);
        APPL.gameDepth = 16;
        SetErrorReportHook(RefuseFatalReports);
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveWithoutFlushing();
    if (size < 2 || size > (1 << 16))
        return 0;
    Prepare();
    const size_t infoSize = std::min(size - 2, size_t(data[0]) << 8 | data[1]);
    std::vector<uint8_t> info(data + 2, data + 2 + infoSize);
    CryptData(reinterpret_cast<char*>(info.data()), long(info.size()), optionsCryptKEY);
    PutFuzzResource(kDemoInfoType, 128, ""_p, info.data(), info.size());
    const size_t streamSize = size - 2 - infoSize;
    PutFuzzResource(kDemoResType, 128, ""_p, data + 2 + infoSize, streamSize);

    demoINFO = DemoInfo();
    LoadDemoInfo();
    Require(demoINFO.hour >= 0 && demoINFO.hour <= 23);
    Require(demoINFO.minute >= 0 && demoINFO.minute <= 59);
    Require(demoINFO.second >= 0 && demoINFO.second <= 59);

    dataPARAMS.reportErrors = 0;
    if (mainDEMO.Load(short(128)) != noErr) {
        Require(mainDEMO.buffer == nullptr || mainDEMO.end == 0);
        return 0;
    }
    Require(streamSize >= 8 && mainDEMO.end <= (streamSize - 8) * 8);
    mainDEMO.Play();
    for (uint32_t bit = 0; bit < mainDEMO.end && bit < kMostBitsRead; ++bit)
        DemoBit(0);
    mainDEMO.Stop();
    mainDEMO.Reset();
    return 0;
}
