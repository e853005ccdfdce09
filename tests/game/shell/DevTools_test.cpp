// The makers' tools: the gradient painter's rows, the room-name test that
// puts the names back, the colour-table questions that write nothing, the
// fading lookup tables and the speed sum.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_ModalWait.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameTicks.h"
#include "game/shell/GH3_DevTools.h"
#include "tests/game/PlayFixture.h"

namespace {

using DevToolsTest = PlayTest;

std::string Text(ConstStringPtr p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

uint32_t Pixel32(PixMapHandle map, int h, int v) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, PixMapBaseOf(map) + v * PixMapRowOf(map) + 4 * h, 4);
    return pixel & 0x00FFFFFF;
}

uint32_t Rgb32(int red, int green, int blue) {
    return uint32_t((red >> 8) << 16 | (green >> 8) << 8 | (blue >> 8));
}

std::vector<uint8_t> PixelsOf(PixMapHandle map) {
    const Rect& b = (**map).bounds;
    return std::vector<uint8_t>(PixMapBaseOf(map),
                                PixMapBaseOf(map) + size_t(b.bottom - b.top) * PixMapRowOf(map));
}

TEST_F(DevToolsTest, TheGradientPaintsOneRowPerPixelBetweenItsStops) {
    Rect bounds = {0, 0, 30, 8};
    PixMapHandle map = nullptr;
    ASSERT_EQ(CreatePixMap(32, &map, &bounds, 0, 1, 1), noErr);
    GradientRGB g;
    // Three stops; a fourth position without a colour is not used.
    g.count = 4;
    g.positions[0] = 0;
    g.positions[1] = 50;
    g.positions[2] = 100;
    g.positions[3] = 100;
    g.colors.Init(3);
    g.colors[0] = {0, 0, 0};
    g.colors[1] = {50000, 10000, 0};
    g.colors[2] = {50000, 10000, 40000};
    Rect r = {5, 2, 25, 6}; // 20 rows high, 4 wide
    DrawGradientRGB(&g, map, &r);
    struct Row {
        int y; // in r
        uint32_t colour;
    } rows[] = {
        {0, Rgb32(0, 0, 0)},
        // t = 5 * 100 / 10 = 50 between stops 0 and 1.
        {5, Rgb32(25000, 5000, 0)},
        {9, Rgb32(45000, 9000, 0)},
        {10, Rgb32(50000, 10000, 0)},
        // t = 3 * 100 / 10 = 30 between stops 1 and 2.
        {13, Rgb32(50000, 10000, 12000)},
        {19, Rgb32(50000, 10000, 36000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.y);
        for (int h = r.left; h < r.right; ++h)
            EXPECT_EQ(Pixel32(map, h, r.top + row.y), row.colour);
    }
    // Nothing outside r: white stays around it.
    for (Point p : {Point{4, 3}, Point{25, 3}, Point{10, 1}, Point{10, 6}})
        EXPECT_EQ(Pixel32(map, p.h, p.v), 0x00FFFFFFu) << p.h << "," << p.v;

    // Stops past 100 %, and more stops than colours, paint only inside r.
    g.count = 40;
    g.positions[2] = 250;
    const std::vector<uint8_t> before = PixelsOf(map);
    Rect small = {0, 0, 4, 8};
    DrawGradientRGB(&g, map, &small);
    const std::vector<uint8_t> after = PixelsOf(map);
    const size_t rowBytes = PixMapRowOf(map);
    EXPECT_TRUE(std::equal(before.begin() + 4 * long(rowBytes), before.end(),
                           after.begin() + 4 * long(rowBytes)));
    DestroyPixMap(&map);
}

TEST_F(DevToolsTest, TheRoomNameTestPutsTheNamesBack) {
    CToPStr("Trouble 3", levelNAME);
    CToPStr("Trouble 3", mainLEVEL.name);
    const std::vector<uint8_t> before = PixelsOf(backPMAP);
    const size_t shown = PlatformShownDialogs().size();
    PlatformQueueDialogAnswer({DialogStep::ClickCommand(FourCC("not!"))});
    TestLevelName();
    EXPECT_EQ(PixelsOf(backPMAP), before) << "cancelled: nothing drawn";
    PlatformQueueDialogAnswer({DialogStep::ClickCommand(FourCC("ok  "))});
    TestLevelName();
    ASSERT_EQ(PlatformShownDialogs().size(), shown + 2);
    std::string field;
    for (const DialogItem& item : PlatformShownDialogs().back().first.items)
        if (item.kind == DialogItemKind::EditText)
            field = item.text;
    EXPECT_EQ(field, "Untitled");
    EXPECT_NE(PixelsOf(backPMAP), before) << "the name box shows the name tried";
    EXPECT_EQ(Text(levelNAME), "Trouble 3");
    EXPECT_EQ(Text(mainLEVEL.name), "Trouble 3");
}

TEST_F(DevToolsTest, EachColourTableIsAskedAboutOnceAndNothingIsWritten) {
    std::string path;
    ASSERT_EQ(grafxFILE.GetPath(&path), noErr);
    auto bytes = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<char> before = bytes();
    PushFile();
    SwitchFile(&grafxFILE);
    const int16_t tables = ResCount(FourCC("clut"));
    const size_t shown = PlatformShownDialogs().size();
    BuildSkyTransTables();
    PopFile();
    ASSERT_GE(tables, 1);
    ASSERT_EQ(PlatformShownDialogs().size(), shown + size_t(tables));
    for (size_t i = shown; i < PlatformShownDialogs().size(); ++i) {
        const DialogRecord& record = PlatformShownDialogs()[i];
        bool asks = false, save = false;
        for (const DialogItem& item : record.first.items) {
            asks = asks || item.text.find("Save sky transparency correction table for 'clut'") !=
                               std::string::npos;
            save = save || (item.kind == DialogItemKind::PushButton && item.text == "Save");
        }
        EXPECT_TRUE(asks) << i;
        EXPECT_TRUE(save) << i;
    }
    EXPECT_EQ(bytes(), before);
}

TEST_F(DevToolsTest, FadeTablesStepFromTheFirstTableTowardTheTarget) {
    constexpr int kCount = 4;
    uint8_t rows[kCount][256];
    std::memset(rows, 0x55, sizeof rows);
    uint8_t* tables[kCount] = {rows[0], rows[1], rows[2], rows[3]};
    uint8_t target[256];
    for (int i = 0; i < 256; ++i) {
        rows[0][i] = uint8_t(i);
        target[i] = 255; // black
    }
    FadeTableList(tables, target, kCount);
    for (int t = 1; t <= kCount - 2; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(rows[t][0], 0);
        EXPECT_EQ(rows[t][255], 255);
        for (int i : {1, 35, 128, 254}) {
            RGBColor first;
            Index2Color(i, &first);
            const RGBColor want = {uint16_t(first.red * (10 - t) / 10),
                                   uint16_t(first.green * (10 - t) / 10),
                                   uint16_t(first.blue * (10 - t) / 10)};
            EXPECT_EQ(rows[t][i], Color2Index(&want)) << i;
        }
    }
    // The last table of the row is left alone.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(rows[kCount - 1][i], 0x55);
}

TEST_F(DevToolsTest, TheFrameMetersRunUntilEscape) {
    auto& clock = dynamic_cast<FakeClock&>(CurrentClock());
    EXPECT_EQ(InstallUITimer(), noErr);
    EXPECT_EQ(g_bUIShow, 1);
    ASSERT_NE(g_hTimerRef, nullptr);
    uiFrameAverage = 0;
    clock.Advance(20000);
    ServeLoopTimers();
    // 100 / 20 ms, smoothed from 0.
    EXPECT_NEAR(uiFrameAverage, 5.0, 0.01);
    HeadlessKeyDown(0x35);
    clock.Advance(20000);
    ServeLoopTimers();
    EXPECT_EQ(g_hTimerRef, nullptr) << "Escape stops the meter";
    HeadlessKeyUp(0x35);

    // The loop ends on Escape and keeps the game's own pictures.
    PixMapHandle hero = heroPMAP, back = backPMAP;
    struct Count {
        int pumps = 0;
    } count;
    HeadlessSetPumpHook(
        [](void* user) {
            if (++static_cast<Count*>(user)->pumps == 50)
                HeadlessKeyDown(0x35);
        },
        &count);
    uiFrameAverage = 0;
    OpenGLTest();
    HeadlessSetPumpHook(nullptr, nullptr);
    HeadlessKeyUp(0x35);
    // The loop reads the key as held, not its events: they are left over.
    PlatformFlushEvents(everyEvent);
    EnableAllEvents();
    EXPECT_GT(uiFrameAverage, 0.0);
    EXPECT_EQ(heroPMAP, hero);
    EXPECT_EQ(backPMAP, back);
}

TEST_F(DevToolsTest, TheMaskMagnifierFollowsTheArrowsUntilEscape) {
    struct Script {
        int pumps = 0;
    } script;
    HeadlessSetPumpHook(
        [](void* user) {
            const int n = ++static_cast<Script*>(user)->pumps;
            if (n == 5)
                HeadlessKeyDown(0x7C); // right arrow
            if (n == 6)
                HeadlessKeyUp(0x7C);
            if (n == 30)
                HeadlessKeyDown(0x35);
        },
        &script);
    PlatformFlushEvents(everyEvent);
    // A tool for a screen of normal events: the pointer is free to move.
    const bool capture = !AllEventsEnabled();
    EnableAllEvents();
    // On the screen: a game pixel may be less than a screen pixel.
    const Point before = GetGlobalMouse();
    gamePLAY = 1;
    PixelCheck();
    HeadlessSetPumpHook(nullptr, nullptr);
    HeadlessKeyUp(0x35);
    const Point after = GetGlobalMouse();
    if (capture)
        DisableAllEvents();
    EXPECT_EQ(gamePLAY, 0);
    EXPECT_GT(after.h, before.h);
    EXPECT_EQ(after.v, before.v);
}

// The polygon check: the right arrow held for 50 passes moves the quad 200
// pixels right, past the clip rectangle's right edge (x 544), where the
// texture is cut off; Escape ends it. Headless without a driver it draws
// one picture and ends by itself.
TEST_F(DevToolsTest, ThePolygonCheckMovesItsQuadUntilAKeyEndsIt) {
    static int passes = 0;
    passes = 0;
    SetModalWaitProc(
        [](ModalStage stage, const char* name, void*) {
            ASSERT_STREQ(name, "PolygonTests");
            if (stage != ModalStage::AwaitPress)
                return;
            ++passes;
            if (passes == 2)
                HeadlessKeyDown(0x7C); // right arrow
            if (passes == 52) {
                HeadlessKeyUp(0x7C);
                HeadlessKeyDown(0x35);
            }
        },
        nullptr);
    PlatformFlushEvents(everyEvent);
    PolygonTests();
    SetModalWaitProc(nullptr, nullptr);
    HeadlessKeyUp(0x35);
    PlatformFlushEvents(everyEvent);
    // A pass takes one event: the arrow's release on pass 52, Escape on 53.
    EXPECT_EQ(passes, 53) << "Escape ends it; the arrow does not";
    // The texture's red, green and blue, in the 16-bit picture.
    auto textured = [](int h, int v) {
        uint16_t pixel = 0;
        std::memcpy(&pixel, PixMapBaseOf(buildPMAP) + v * PixMapRowOf(buildPMAP) + 2 * h, 2);
        pixel &= 0x7FFF;
        return pixel == 0x7C00 || pixel == 0x03E0 || pixel == 0x001F;
    };
    int inside = 0, outside = 0;
    for (int v = 48; v < 432; ++v)
        for (int h = 400; h < 640; ++h)
            (h < 544 ? inside : outside) += textured(h, v) ? 1 : 0;
    EXPECT_GT(inside, 1000) << "the quad moved right up to the clip";
    EXPECT_EQ(outside, 0) << "nothing drawn past the clip";

    PolygonTests();
    EXPECT_EQ(passes, 53);
}

TEST(SumSpeedTest, SumsTheGrowingStepBelowTheLimit) {
    struct Case {
        int16_t limit;
        int8_t step;
        int32_t sum;
    } cases[] = {
        {10, 3, 18}, // 3 + 6 + 9
        {3, 3, 0},   // the first value is not below the limit
        {4, 3, 3},
        {127, 1, 8001}, // 1 + ... + 126
        // The running value is 8 bits: it stops before it would wrap.
        {200, 100, 100},
        {1000, 1, 8128}, // 1 + ... + 127
        {10, 0, 0},
        {10, -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SumSpeed(c.limit, c.step), c.sum) << c.limit << " " << int(c.step);
}

} // namespace
