// Feeds arbitrary bytes as a sky-map record ('skym') through the reader. A
// damaged record must be refused with a report, never a fatal one, and leave
// the map's pictures as they were; a record it takes must hold pictures of
// the lengths it states.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/levels/QN_SkyMap.h"
#include "engine/platform/QN_PictureCodec.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetErrorReportHook(RefuseFatalReports);
    SkyMap sky;
    const uint8_t marker[] = {1, 2, 3};
    sky.pict[0] = NewPicture(marker, sizeof marker);
    if (sky.ReadRecord(data, size) != noErr) {
        Require(PictureDataSize(sky.pict[0]) == sizeof marker);
        return 0;
    }
    Require(sky.useDrift == sky.fourLayers);
    for (int l = 0; l < 4; ++l) {
        Require(PictureDataSize(sky.pict[l]) == sky.pictSize[l]);
        Require(PictureDataSize(sky.alphaPict[l]) == sky.alphaSize[l]);
        Require(sky.hasAlpha[l] == (sky.alphaSize[l] != 0));
        Require(sky.fourLayers || l == 0 || sky.pict[l] == nullptr);
    }
    return 0;
}
