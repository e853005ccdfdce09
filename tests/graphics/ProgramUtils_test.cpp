// DrawString2's box and pen with a fixed font metric, its colours from the
// game's colour table, text drawn with a real font where one is installed,
// and the window and monitor helpers on the headless back end.
#include "engine/graphics/QN_ProgramUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QN_StartupGlobals.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Fonts.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Text.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Rects.h"

namespace {

constexpr uint32_t kWhite16 = 0x7FFF;
constexpr uint32_t kRed16 = 0x7C00;

// A white 16-bit pixel map of 200 x 100 as the current port. With no font
// folders, text has the fixed metric: at size 12 each character is 6 wide,
// the ascent 9 and the descent 3.
class TextPort : public ::testing::Test {
protected:
    void SetUp() override {
        savedFolders_ = PlatformFontFolders();
        PlatformSetFontFolders({});
        savedClut_ = mainCLUT;
        mainCLUT = nullptr;
        Rect bounds = {0, 0, 100, 200};
        CreatePixMap(16, &map, &bounds, 0, 1, 1);
        ASSERT_NE(map, nullptr);
        PushPort();
        SetPort_(map, nullptr);
        PushTextParams();
        DefaultTextParams();
        TextSize(12);
        RGBForeColor(&black);
    }
    void TearDown() override {
        PopTextParams();
        PopPort();
        DestroyPixMap(&map);
        if (mainCLUT)
            DisposeCTable(mainCLUT);
        mainCLUT = savedClut_;
        PlatformSetFontFolders(savedFolders_);
    }

    // mainCLUT with entry 5 red and entry 6 green.
    static void UseColorTable() {
        mainCLUT = NewColorTable(255);
        ASSERT_NE(mainCLUT, nullptr);
        (**mainCLUT).ctTable[5].rgb = RGBColor{65535, 0, 0};
        (**mainCLUT).ctTable[6].rgb = RGBColor{0, 65535, 0};
    }

    // How many pixels are not white, and whether all of them lie in the
    // rectangle.
    int Inked(const Rect& within, bool* allInside) const {
        int count = 0;
        *allInside = true;
        for (int v = 0; v < 100; ++v)
            for (int h = 0; h < 200; ++h)
                if (GetPixelValue(*map, h, v) != kWhite16) {
                    ++count;
                    if (h < within.left || h >= within.right || v < within.top ||
                        v >= within.bottom)
                        *allInside = false;
                }
        return count;
    }

    PixMapHandle map = nullptr;
    RGBColor black = {0, 0, 0};

private:
    std::vector<std::string> savedFolders_;
    CTabHandle savedClut_ = nullptr;
};

} // namespace

TEST_F(TextPort, TheBoxAndThePenFollowPlaceJustificationAndMargin) {
    const struct {
        const char* what;
        int16_t size;
        short h, v;
        char justify;
        short margin;
        int left, top, right, bottom; // the box
        int penH, penV;               // the pen after the text
    } cases[] = {
        // 7 characters: 42 wide; ascent 9, descent 3.
        {"placed", 12, 100, 50, 0, 2, 100, 50, 146, 66, 144, 61},
        {"centred", 12, 100, 50, 1, 2, 77, 50, 123, 66, 121, 61},
        {"right", 12, 100, 50, 2, 2, 54, 50, 100, 66, 98, 61},
        {"other justification", 12, 100, 50, 7, 0, 100, 50, 142, 62, 142, 59},
        // Size 11: 5 wide, so 35 in all, centred by 17 (truncated).
        {"centred, odd width", 11, 100, 50, 1, 0, 83, 50, 118, 61, 118, 59},
        // At the pen, (30, 40): the box reaches above the baseline.
        {"at the pen", 12, -32768, -32768, 0, 2, 28, 29, 74, 45, 72, 40},
        {"at the pen, centred", 12, 5, -32768, 1, 0, 9, 31, 51, 43, 51, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextSize(c.size);
        MoveTo(30, 40);
        const Rect box = DrawString2("abcdefg"_p, c.h, c.v, c.justify, -1, -1, c.margin, -1);
        ExpectRect(box, c.left, c.top, c.right, c.bottom);
        Point pen;
        GetPen(&pen);
        EXPECT_EQ(pen.h, c.penH);
        EXPECT_EQ(pen.v, c.penV);
    }

    // The number form: "-123" is 4 characters.
    const Rect number = DrawString2(-123L, 0, 0, 0, -1);
    ExpectRect(number, 0, 0, 24, 12);
}

TEST_F(TextPort, TheBackgroundBoxTakesItsColourFromTheTableAndTheForeColourComesBack) {
    // Without the table, the box is painted in the fore colour as it is.
    DrawString2("ab"_p, 10, 10, 0, 5, 6, 1, -1);
    EXPECT_EQ(GetPixelValue(*map, 10, 10), 0u);

    UseColorTable();
    RGBForeColor(&black);
    const Rect box = DrawString2("ab"_p, 50, 20, 0, 5, 6, 1, 6);
    EXPECT_EQ(GetPixelValue(*map, box.left, box.top), kRed16);
    EXPECT_EQ(GetPixelValue(*map, box.right - 1, box.bottom - 1), kRed16);
    EXPECT_EQ(GetPixelValue(*map, box.right, box.bottom), kWhite16);
    RGBColor fore;
    GetForeColor(&fore);
    EXPECT_EQ(fore.red, 0);
    EXPECT_EQ(fore.green, 0);

    // At the pen no box is painted; the outline pass leaves face and pen as
    // they were, so the pen ends after one width of text.
    MoveTo(150, 80);
    TextFace(kItalicStyle);
    DrawString2("ab"_p, -32768, -32768, 0, 5, 6, 0, 6);
    EXPECT_EQ(GetPixelValue(*map, 150, 79), kWhite16);
    EXPECT_EQ(GetTextFace(), kItalicStyle);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 162);
}

TEST_F(TextPort, ARealFontDrawsInsideItsBoxAndItsFacesChangeTheWidth) {
    PlatformSetFontFolders({"/usr/share/fonts/truetype/dejavu"});
    if (PlatformFontFile(kGenevaFamily, false).empty())
        GTEST_SKIP() << "no DejaVu font installed";
    TextFont(kGenevaFamily);
    TextSize(18);
    const int16_t plain = StringWidth("Hello"_p);
    EXPECT_GT(plain, 30);
    TextFace(kBoldStyle);
    EXPECT_GT(StringWidth("Hello"_p), plain);
    // Outline and condense, as the outline pass draws, keep the width.
    TextFace(kOutlineStyle | kCondenseStyle);
    EXPECT_EQ(StringWidth("Hello"_p), plain);
    TextFace(0);
    FontInfo info;
    GetFontInfo(&info);
    EXPECT_GT(info.ascent, 12);
    EXPECT_GT(info.descent, 2);

    UseColorTable();
    const Rect box = DrawString2("Hello"_p, 20, 30, 0, -1, 5, 0, 6);
    EXPECT_EQ(box.right - box.left, plain);
    bool inside = false;
    EXPECT_GT(
        Inked(Rect{box.top, int16_t(box.left - 1), box.bottom, int16_t(box.right + 1)}, &inside),
        100);
    EXPECT_TRUE(inside);
    // Red text over its green outline: both colours show.
    bool red = false;
    bool green = false;
    for (int v = box.top; v < box.bottom; ++v)
        for (int h = box.left; h < box.right; ++h) {
            red |= GetPixelValue(*map, h, v) == kRed16;
            green |= GetPixelValue(*map, h, v) == 0x03E0u;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);

    // Text that starts outside the map is clipped, not written past it.
    MoveTo(190, 99);
    DrawString("Hello"_p);
    MoveTo(-50, 5);
    DrawString("Hello"_p);
}

class WindowHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessResetEvents();
        whiteRGB = RGBColor{65535, 65535, 65535};
        blackRGB = RGBColor{0, 0, 0};
    }
    void TearDown() override {
        PlatformCloseWindow();
        mainWIND = nullptr;
        blackWind = nullptr;
        HeadlessResetEvents();
    }

    char token = 0;
    char backdrop = 0;
};

TEST_F(WindowHelpers, WindowsAreCountedMeasuredAndShownBlackThenWhite) {
    EXPECT_EQ(CountWindows(), 0);
    ASSERT_TRUE(PlatformOpenWindow(Rect{100, 50, 580, 690}, "Helpers"_p));
    mainWIND = reinterpret_cast<WindowRef>(&token);
    blackWind = reinterpret_cast<WindowRef>(&backdrop);
    EXPECT_EQ(CountWindows(), 1);
    ExpectRect(GetPortRect(mainWIND), 0, 0, 640, 480);
    ExpectRect(GetPortRect(blackWind), 0, 0, 1024, 768);
    EXPECT_EQ(GetWindowBufferBaseAddr(mainWIND), nullptr);
    EXPECT_EQ(GetWindowBufferBaseAddr(nullptr), nullptr);

    WinCTab record{};
    record.wCSeed = 77;
    record.ctTable[3].value = 9;
    WCTabPtr recordPtr = &record;
    BlackenWindow(mainWIND, &recordPtr);
    EXPECT_EQ(record.wCSeed, 0);
    EXPECT_EQ(record.ctTable[3].value, 0);
    EXPECT_EQ(record.ctTable[0].rgb.red, 0);
    EXPECT_EQ(PlatformWindowContentColor().green, 0);

    ShowWindowBlack(mainWIND, &recordPtr);
    EXPECT_TRUE(PlatformWindowIsVisible());
    EXPECT_EQ(record.ctTable[0].rgb.red, 65535);
    EXPECT_EQ(PlatformWindowContentColor().blue, 65535);

    ErrorCapture capture;
    EXPECT_THROW(BlackenWindow(blackWind, &recordPtr), FatalReportRaised);
    EXPECT_EQ(capture.Reports().back().text, "Error:  screenWIND or blackWind is already black");
    errorShutdown = 0;
    EXPECT_THROW(UnBlackenWindow(blackWind, nullptr), FatalReportRaised);
    EXPECT_EQ(capture.Reports().back().text, "Error:  screenWIND or blackWind is black");
    errorShutdown = 0;
}

TEST(MonitorMode, TheMainDevicesDepthInColourAndNoOtherMode) {
    EXPECT_EQ(GetMonitorMode(nullptr, nullptr, nullptr), 32);
    short depth = 0;
    unsigned char color = 0;
    EXPECT_EQ(GetMonitorMode(GetMainDevice(), &depth, &color), 32);
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(color, 1);
    EXPECT_EQ(SetMonitorMode(nullptr, 32, 1), noErr);
    EXPECT_EQ(SetMonitorMode(nullptr, 16, 1), cDepthErr);
    EXPECT_EQ(SetMonitorMode(nullptr, 32, 0), cDepthErr);
}
