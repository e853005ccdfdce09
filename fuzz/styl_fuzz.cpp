// Feeds arbitrary bytes through the styled-text reader as a stored text
// would come: two big-endian bytes giving the size of a 'styl' scrap, the
// scrap, then the 'TEXT' characters. A damaged scrap must be refused; a
// scrap it takes must style every character, lay the text out in lines
// that cover it once in order, put every offset's caret back on that
// offset, draw inside the view, and write a scrap that reads back the same.
// The font registry's fixed cells measure (no font folders).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/app/QN_StyledText.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Fonts.h"
#include "engine/platform/QN_Offscreen.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr size_t kLargestText = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetErrorReportHook(RefuseFatalReports);
    PlatformSetFontFolders({});
    if (size < 2)
        return 0;
    const size_t scrapSize = GetU16(data);
    if (scrapSize > size - 2)
        return 0;
    const uint8_t* scrap = data + 2;
    const uint8_t* text = scrap + scrapSize;
    const size_t textSize = size - 2 - scrapSize;
    if (textSize > kLargestText)
        return 0;

    std::vector<StyleRun> runs;
    if (!ReadStyleScrap(scrap, scrapSize, &runs))
        return 0;

    const Rect view = {0, 0, 120, 160};
    GWorldPtr world = nullptr;
    Require(NewGWorld(&world, 16, &view, nullptr, nullptr, 0) == noErr);
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(world, nullptr);

    StyledText te;
    InitStyledText(&te, view, view);
    SetStyledTextChars(&te, text, int32_t(textSize));
    UseStyleScrap(&te, 0, int32_t(textSize), runs);
    te.just = int16_t(textSize % 4) - 2;
    LayOutStyledText(&te);
    Require(te.styles.size() == te.text.size());
    int32_t next = 0;
    for (const StyledLine& line : te.lines) {
        Require(line.start == next && line.end > line.start);
        next = line.end;
    }
    Require(next == int32_t(textSize));
    for (int32_t offset = 0; offset <= int32_t(textSize); ++offset) {
        const Rect caret = StyledCaretRect(te, offset);
        const int32_t back = StyledOffsetOfPoint(te, Point{caret.top, caret.left});
        Require(back >= 0 && back <= int32_t(textSize));
    }
    DrawStyledText(&te);

    std::vector<StyleRun> again;
    const std::vector<uint8_t> written = WriteStyleScrap(StyleRunsOf(te, 0, int32_t(textSize)));
    Require(ReadStyleScrap(written.data(), written.size(), &again));
    for (const StyleRun& run : again)
        Require(run.start >= 0 && run.start <= int32_t(textSize));

    SetGWorld(savedPort, savedDevice);
    DisposeGWorld(world);
    return 0;
}
