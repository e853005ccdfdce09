// Feeds arbitrary bytes as an icon family ('icns') through the reader that
// gives an icon control its image. Damaged data shows the note icon; an
// icon that is read has one pixel per point of its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_DialogWindows.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetErrorReportHook(RefuseFatalReports);
    // Not one of the system icons' numbers, which need no resource.
    constexpr int16_t kIconID = 300;
    PutFuzzResource(FourCC("icns"), kIconID, ""_p, data, size);
    OpaqueControlRef control;
    control.content = ControlContent::IconResource;
    control.contentID = kIconID;
    DialogItem item;
    DescribeControlImage(&control, &item);
    if (item.image.empty()) {
        Require(item.iconNumber == kNoteIcon);
        return 0;
    }
    Require(item.imageWidth > 0 && item.imageHeight > 0);
    Require(item.image.size() == size_t(item.imageWidth) * size_t(item.imageHeight));
    return 0;
}
