// Cursors: 'CURS' and 'crsr' resources read with their damage refused, the
// colour cursor set only when it changes, and the spinning wait cursor on
// the fake clock, as the headless back end records the pointer's image.
#include "engine/platform/QN_Cursors.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessCursors.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/Bytes.h"
#include "tests/support/DataFiles.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/HomeFile.h"

namespace {

constexpr size_t kMapOffset = 96;
constexpr size_t kDataOffset = kMapOffset + 50;
constexpr size_t kTableOffset = kDataOffset + 16 * 4;

// A 'crsr' of 2-bit pixels: column h has colour h % 4 of a table of white,
// red, green and blue; the mask covers every row but the last; the black-
// and-white form is black in its top row; the hot spot is (v 3, h 4).
std::vector<uint8_t> ColorCursorBytes() {
    Bytes b;
    b.U16(0x8001).U32(kMapOffset).U32(kDataOffset).U32(0).U16(0).U32(0);
    for (int row = 0; row < 16; ++row)
        b.U16(row == 0 ? 0xFFFF : 0);
    for (int row = 0; row < 16; ++row)
        b.U16(row == 15 ? 0 : 0xFFFF);
    b.U16(3).U16(4).U32(0).U32(0);
    // The pixel-map record.
    b.U32(0).U16(0x8004).U16(0).U16(0).U16(16).U16(16).U16(0).U16(0).U32(0);
    b.U32(0x00480000).U32(0x00480000).U16(0).U16(2).U16(1).U16(2).U32(0);
    b.U32(kTableOffset).U32(0);
    for (int i = 0; i < 16 * 4; ++i)
        b.U8(0x1B); // indexes 0, 1, 2, 3
    b.U32(0).U16(0).U16(3);
    const uint16_t colors[4][3] = {
        {0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {0, 0, 0xFFFF}};
    for (uint16_t i = 0; i < 4; ++i)
        b.U16(i).U16(colors[i][0]).U16(colors[i][1]).U16(colors[i][2]);
    return b.b;
}

// A 'CURS' whose image rows all hold the value and whose mask is full.
std::vector<uint8_t> CursorBytes(uint16_t image) {
    Bytes b;
    for (int row = 0; row < 16; ++row)
        b.U16(image);
    for (int row = 0; row < 16; ++row)
        b.U16(0xFFFF);
    b.U16(7).U16(8);
    return b.b;
}

bool ReadColor(const std::vector<uint8_t>& bytes, CCrsr* cursor) {
    auto exact = ExactCopy(bytes);
    return ReadColorCursorResource(exact.get(), bytes.size(), cursor);
}

// The headless back end with an empty cursor log and the pointer shown.
class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessResetEvents();
        HeadlessClearCursorLog();
        PlatformShowCursor();
        cursorVIS = 1;
        currentCURS = nullptr;
    }
    void TearDown() override {
        currentCURS = nullptr;
        cursorVIS = 1;
        HeadlessClearCursorLog();
        HeadlessResetEvents();
    }
};

} // namespace

TEST(CursorResources, AColourCursorTakesItsPixelsFromItsTableAndItsMask) {
    CCrsr cursor{};
    ASSERT_TRUE(ReadColor(ColorCursorBytes(), &cursor));
    EXPECT_EQ(cursor.pixels[0][0], 0xFFFFFFFFu);
    EXPECT_EQ(cursor.pixels[0][1], 0xFFFF0000u);
    EXPECT_EQ(cursor.pixels[7][2], 0xFF00FF00u);
    EXPECT_EQ(cursor.pixels[14][15], 0xFF0000FFu);
    EXPECT_EQ(cursor.pixels[15][1], 0u); // outside the mask
    EXPECT_EQ(cursor.blackAndWhite.data[0], 0xFFFF);
    EXPECT_EQ(cursor.blackAndWhite.mask[15], 0);
    EXPECT_EQ(cursor.blackAndWhite.hotSpot.v, 3);
    EXPECT_EQ(cursor.blackAndWhite.hotSpot.h, 4);

    // Without colour pixels, the black-and-white form gives the colours.
    std::vector<uint8_t> plain = ColorCursorBytes();
    Put16(plain, 0, 0x8000);
    ASSERT_TRUE(ReadColor(plain, &cursor));
    EXPECT_EQ(cursor.pixels[0][5], 0xFF000000u); // image and mask: black
    EXPECT_EQ(cursor.pixels[1][5], 0xFFFFFFFFu); // mask only: white
    EXPECT_EQ(cursor.pixels[15][5], 0u);         // neither: transparent
}

TEST(CursorResources, DamagedColourCursorsAreRefused) {
    const std::vector<uint8_t> good = ColorCursorBytes();
    const struct {
        const char* what;
        size_t offset; // where a 16- or 32-bit value is written, or the size to cut to
        uint32_t value;
        int width; // 16, 32, or 0 to cut
    } cases[] = {
        {"a short header", 95, 0, 0},
        {"the pixel map past the end", 2, uint32_t(good.size()) - 49, 32},
        {"the pixel map offset near 4 GB", 2, 0xFFFFFFF0u, 32},
        {"the pixels past the end", 6, uint32_t(good.size()) - 63, 32},
        {"the colour table past the end", kMapOffset + 42, uint32_t(good.size()) - 7, 32},
        {"a table of 301 entries", kTableOffset + 6, 300, 16},
        {"a table of 0 entries", kTableOffset + 6, 0xFFFF, 16},
        {"16-bit pixels", kMapOffset + 32, 16, 16},
        {"rows too short", kMapOffset + 4, 0x8003, 16},
        {"a 17-pixel-wide image", kMapOffset + 12, 17, 16},
        {"truncated pixels and table", kDataOffset + 10, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        if (c.width == 0)
            bytes.resize(c.offset);
        else if (c.width == 16)
            Put16(bytes, c.offset, uint16_t(c.value));
        else
            Put32(bytes, c.offset, c.value);
        CCrsr cursor{};
        EXPECT_FALSE(ReadColor(bytes, &cursor));
    }
    Cursor bw{};
    const std::vector<uint8_t> curs = CursorBytes(0x8001);
    EXPECT_FALSE(ReadCursorResource(curs.data(), 67, &bw));
    ASSERT_TRUE(ReadCursorResource(curs.data(), curs.size(), &bw));
    EXPECT_EQ(bw.data[9], 0x8001);
    EXPECT_EQ(bw.hotSpot.v, 7);
    EXPECT_EQ(bw.hotSpot.h, 8);
}

class CursorFiles : public TwoDataFilesTest {
protected:
    CursorFiles() : TwoDataFilesTest("qn-cursors", "Older", "Cursors") {}
};

TEST_F(CursorFiles, CursorsLoadFromTheOpenFilesAndMissingOrDamagedOnesAreNull) {
    const std::vector<uint8_t> curs = CursorBytes(0x00FF);
    const std::vector<uint8_t> crsr = ColorCursorBytes();
    SwitchFile(&older);
    ASSERT_EQ(ResAdd(FourCC("CURS"), 300, ""_p, curs.data(), curs.size(), nullptr), noErr);
    SwitchFile(&file);
    ASSERT_EQ(ResAdd(FourCC("crsr"), 129, ""_p, crsr.data(), crsr.size(), nullptr), noErr);
    ASSERT_EQ(ResAdd(FourCC("crsr"), 130, ""_p, crsr.data(), 100, nullptr), noErr);

    CursHandle cursor = GetCursor(300);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ((**cursor).data[0], 0x00FF);
    DisposeCursor(cursor);
    EXPECT_EQ(GetCursor(301), nullptr);

    CCrsrHandle color = GetCCursor(129);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ((**color).pixels[0][3], 0xFF0000FFu);
    DisposeCCursor(color);
    EXPECT_EQ(GetCCursor(130), nullptr);
    EXPECT_EQ(GetCCursor(131), nullptr);
}

TEST_F(CursorTest, SetCCursor2SetsAndRemembersAndForceShowsThePointer) {
    CCrsr first{};
    CCrsr second{};
    CCrsrPtr firstPtr = &first;
    CCrsrPtr secondPtr = &second;
    first.blackAndWhite.data[0] = 0x1111;
    second.blackAndWhite.data[0] = 0x2222;

    SetCCursor2(nullptr, 1);
    EXPECT_TRUE(HeadlessCursorLog().empty());

    SetCCursor2(&firstPtr, 0);
    EXPECT_EQ(currentCURS, &firstPtr);
    SetCCursor2(&secondPtr, 1); // not the current one: force changes nothing
    EXPECT_EQ(currentCURS, &secondPtr);
    SetCCursor2(&secondPtr, 0); // the current one without force: set again
    ASSERT_EQ(HeadlessCursorLog().size(), 3u);
    EXPECT_EQ(HeadlessCursorLog()[2].shape, CursorShape::Color);
    EXPECT_EQ(HeadlessCursorLog()[2].image.data[0], 0x2222);
    EXPECT_EQ(cursorVIS, 1);

    // Forced while hidden: the arrow, then the cursor, and the pointer shows.
    PlatformHideCursor();
    cursorVIS = 0;
    SetCCursor2(&secondPtr, 1);
    ASSERT_EQ(HeadlessCursorLog().size(), 5u);
    EXPECT_EQ(HeadlessCursorLog()[3].shape, CursorShape::Arrow);
    EXPECT_EQ(HeadlessCursorLog()[4].shape, CursorShape::Color);
    EXPECT_EQ(PlatformCursorShape(), CursorShape::Color);
    EXPECT_EQ(cursorVIS, 1);
    EXPECT_TRUE(PlatformCursorIsVisible());
}

class BeachballTest : public SampleHomeFileTest {
protected:
    void SetUp() override {
        SetClock(&clock);
        HeadlessResetEvents();
        HeadlessClearCursorLog();
        SampleHomeFileTest::SetUp();
    }
    void TearDown() override {
        SampleHomeFileTest::TearDown();
        HeadlessClearCursorLog();
        SetClock(nullptr);
    }

    FakeClock clock;
};

TEST_F(BeachballTest, TheSpinnerTurnsEveryDelayPlusOneTicksUntilTheTimeIsUp) {
    Cursor frames[4];
    for (int i = 0; i < 4; ++i) {
        CursHandle cursor = GetCursor(int16_t(2000 + i));
        ASSERT_NE(cursor, nullptr);
        frames[i] = **cursor;
        DisposeCursor(cursor);
    }
    PlatformHideCursor();
    cursorVIS = 0;
    FileClass* before = GetCurFile();
    const uint32_t start = PlatformTickCount();

    BeachballCursor(60, 2);

    EXPECT_EQ(PlatformTickCount() - start, 60u);
    EXPECT_EQ(GetCurFile(), before);
    EXPECT_TRUE(PlatformCursorIsVisible());
    EXPECT_EQ(cursorVIS, 1);
    const auto& log = HeadlessCursorLog();
    // The arrow, frame 0 at once, then a new frame at ticks 1, 4, 7, ..., 58.
    ASSERT_EQ(log.size(), 2u + 20u);
    EXPECT_EQ(log[0].shape, CursorShape::Arrow);
    for (size_t i = 1; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        const uint32_t expectedTick = i == 1 ? 0 : uint32_t(1 + 3 * (i - 2));
        EXPECT_EQ(log[i].tick - start, expectedTick);
        EXPECT_EQ(log[i].shape, CursorShape::BlackAndWhite);
        const Cursor& frame = frames[(i - 1) % 4];
        EXPECT_EQ(std::vector<uint16_t>(log[i].image.data, log[i].image.data + 16),
                  std::vector<uint16_t>(frame.data, frame.data + 16));
    }

    // A delay of 0 turns it every tick; no time at all shows only frame 0.
    HeadlessClearCursorLog();
    BeachballCursor(5, 0);
    EXPECT_EQ(HeadlessCursorLog().size(), 2u + 4u);
    HeadlessClearCursorLog();
    BeachballCursor(0, 2);
    EXPECT_EQ(HeadlessCursorLog().size(), 2u);
}

class MissingSpinner : public TwoDataFilesTest {
protected:
    MissingSpinner() : TwoDataFilesTest("qn-spinner", "Older", "Engine") {}
};

TEST_F(MissingSpinner, AMissingFrameEndsTheProgramNamingIt) {
    const std::vector<uint8_t> curs = CursorBytes(0);
    SwitchFile(&file);
    ASSERT_EQ(ResAdd(FourCC("CURS"), 2000, ""_p, curs.data(), curs.size(), nullptr), noErr);
    qnelFILE = file;
    FileClass* before = GetCurFile();
    ErrorCapture capture;
    EXPECT_THROW(BeachballCursor(10, 2), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Failed to load cursor resource #2001.");
    EXPECT_EQ(GetCurFile(), before);
    qnelFILE = FileClass();
}
