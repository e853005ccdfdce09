/*
 * Tests the drawing-port layer: the save stacks for the current port and for text settings, copies
 * between pixmaps, the main window's position, recorded pictures and the working folder. Both
 * stacks are process-wide and of fixed depth, so a push has to be matched by a pop within the same
 * test. One push or pop too many is a fatal report, which the tests catch as FatalReportRaised.
 */
#include "engine/graphics/QN_Ports.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "engine/graphics/QN_PixMaps.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Window.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// The stacks are process-wide: each test leaves them empty.
class PortsTest : public ::testing::Test {
protected:
    // These checks do not unwind the stacks, so a test that leaves a push behind fails here and
    // still affects the tests after it.
    void TearDown() override {
        EXPECT_EQ(PortStackSize(), 0);
        EXPECT_EQ(textParamsSTACK.Size(), 0);
    }
};

TEST_F(PortsTest, The129thNestedPushAndAnUnmatchedPopAreFatal) {
    EXPECT_EQ(PortStackSize(), 0);
    for (int i = 0; i < kPortStackDepth; ++i)
        PushPort();
    EXPECT_EQ(PortStackSize(), 128);
    {
        ErrorCapture capture;
        EXPECT_THROW(PushPort(), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  GWorld stack is full!");
        EXPECT_EQ(capture.Reports()[0].context, "");
    }
    // All 128 pops succeed after the refused push, so that push left the stack as it was; the next
    // pop is the unmatched one.
    for (int i = 0; i < kPortStackDepth; ++i)
        PopPort();
    ErrorCapture capture;
    EXPECT_THROW(PopPort(), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  GWorld stack is empty!");
    EXPECT_EQ(capture.Reports()[0].context, "PopPort()");
}

TEST_F(PortsTest, PopPortPutsBackThePortAndDeviceOfItsPush) {
    PixMapHandle map = nullptr;
    Rect bounds{0, 0, 8, 8};
    ASSERT_EQ(CreatePixMap(16, &map, &bounds, 1, 0, 1), noErr);
    CGrafPtr before;
    GDHandle deviceBefore;
    GetGWorld(&before, &deviceBefore);

    PushPort();
    SetPort_(map, nullptr);
    CGrafPtr now;
    GetGWorld(&now, nullptr);
    EXPECT_EQ(now, GetPixMapGWorld(map));
    EXPECT_EQ(GetPortPixMap(now), map);

    CGrafPtr saved = nullptr;
    // GetOldPort() reads the top of the stack without popping it, and accepts null for an output
    // that is not wanted.
    EXPECT_EQ(GetOldPort(&saved, nullptr), 1);
    EXPECT_EQ(saved, before);
    EXPECT_EQ(PortStackSize(), 1);

    // The pop comes before DestroyPixMap(), because until then the current port is the world that
    // belongs to the map.
    PopPort();
    GDHandle deviceAfter;
    GetGWorld(&now, &deviceAfter);
    EXPECT_EQ(now, before);
    EXPECT_EQ(deviceAfter, deviceBefore);

    saved = nullptr;
    GDHandle device = nullptr;
    EXPECT_EQ(GetOldPort(&saved, &device), 0);
    EXPECT_EQ(saved, nullptr);
    EXPECT_EQ(device, nullptr);
    DestroyPixMap(&map);
}

TEST_F(PortsTest, TextParamsStackSavesAndRestoresTheCurrentPortsText) {
    DefaultTextParams();
    EXPECT_EQ(GetTextFace(), 0);
    EXPECT_EQ(GetTextFont(), 0);
    EXPECT_EQ(GetTextMode(), 1);
    EXPECT_EQ(GetTextSize(), 0);

    // The push saves face 0, font 0, mode 1 and size 0; the four setters then replace them with 1,
    // 3, 36 and 12, and the pop has to bring the saved ones back.
    PushTextParams();
    TextFace(1);
    TextFont(3);
    TextMode(36);
    TextSize(12);
    EXPECT_EQ(GetTextSize(), 12);
    PopTextParams();
    EXPECT_EQ(GetTextFace(), 0);
    EXPECT_EQ(GetTextFont(), 0);
    EXPECT_EQ(GetTextMode(), 1);
    EXPECT_EQ(GetTextSize(), 0);
}

TEST_F(PortsTest, The33rdNestedTextPushAndAnUnmatchedTextPopAreFatal) {
    for (int i = 0; i < kTextStackDepth; ++i)
        PushTextParams();
    {
        ErrorCapture capture;
        EXPECT_THROW(PushTextParams(), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  Text params stack is full!");
        EXPECT_EQ(capture.Reports()[0].context, "PushTextParams()");
    }
    for (int i = 0; i < kTextStackDepth; ++i)
        PopTextParams();
    ErrorCapture capture;
    EXPECT_THROW(PopTextParams(), FatalReportRaised);
    EXPECT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].context, "PopTextParams()");
}

TEST_F(PortsTest, CopyBitsOnHandlesCopiesBetweenRegisteredMaps) {
    PixMapHandle src = nullptr, dst = nullptr;
    Rect bounds{0, 0, 4, 4};
    ASSERT_EQ(CreatePixMap(16, &src, &bounds, 1, 0, 1), noErr);
    ASSERT_EQ(CreatePixMap(32, &dst, &bounds, 1, 0, 1), noErr);
    // 0x7C00 is full red at 5 bits a channel; 31 of 31 widens to 255, giving 0x00FF0000 in the
    // 32-bit map.
    SetPixelValue(*src, 1, 2, 0x7C00);
    CopyBits(src, dst, &bounds, &bounds, 0, nullptr);
    EXPECT_EQ(GetPixelValue(*dst, 1, 2), 0x00FF0000u);
    EXPECT_EQ(GetPixelValue(*dst, 0, 0), 0x00FFFFFFu);
    CopyBits(nullptr, dst, &bounds, &bounds, 0, nullptr);
    DestroyPixMap(&src);
    DestroyPixMap(&dst);
}

TEST_F(PortsTest, SetMainWindowCentresTheWindowOnTheMainDisplay) {
    PlatformSelectBackend(PlatformBackend::Headless);
    ASSERT_TRUE(PlatformOpenWindow(Rect{0, 0, 100, 100}, "Test"_p));
    WindowRef saved = mainWIND;
    // The address of saved is not a window; it just makes mainWIND non-null, which SetMainWindow()
    // insists on.
    mainWIND = reinterpret_cast<WindowRef>(&saved);
    // The spare space is halved: (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144, so the window
    // ends at 192 + 640 = 832 and 144 + 480 = 624.
    SetMainWindow(640, 480); // the headless screen is 1024 x 768
    EXPECT_EQ(offsH, 192);
    EXPECT_EQ(offsV, 144);
    EXPECT_EQ(windCORN.h, 192);
    EXPECT_EQ(windCORN.v, 144);
    const Rect bounds = PlatformWindowBounds();
    EXPECT_EQ(bounds.left, 192);
    EXPECT_EQ(bounds.top, 144);
    EXPECT_EQ(bounds.right, 832);
    EXPECT_EQ(bounds.bottom, 624);
    PlatformCloseWindow();

    mainWIND = nullptr;
    ErrorCapture capture;
    EXPECT_THROW(SetMainWindow(640, 480), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Program Error:  InitWindow() must be called once "
                                  "before SetMainWindow().");
    mainWIND = saved;
}

TEST_F(PortsTest, MakePictureRecordsTheRectangleAsAPNG) {
    const struct {
        int depth;
        // An 8-bit value stays a table index in one channel; deeper values become red, green and
        // blue bytes, so 0x00102030 gives 16, 32, 48.
        uint32_t value;
        uint8_t channels;
        std::vector<uint8_t> first; // the picture's first pixel
    } cases[] = {{8, 17, 1, {17}}, {16, 0x7C00, 3, {255, 0, 0}}, {32, 0x00102030, 3, {16, 32, 48}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        PixMapHandle map = nullptr;
        Rect bounds{0, 0, 10, 10};
        ASSERT_EQ(CreatePixMap(int8_t(c.depth), &map, &bounds, 1, 0, 1), noErr);
        SetPixelValue(*map, 2, 3, c.value);
        // The top left corner is row 3, column 2, the pixel just set, so it comes first in the
        // decoded picture.
        Rect rect{3, 2, 5, 12}; // 10 wide, reaching 2 pixels past the map
        Picture** picture = MakePicture(map, &rect);
        ASSERT_NE(picture, nullptr);
        DecodedPicture decoded;
        ASSERT_EQ(DecodePicture(picture, &decoded), noErr);
        EXPECT_EQ(decoded.width, 10u);
        EXPECT_EQ(decoded.height, 2u);
        ASSERT_EQ(decoded.channels, c.channels);
        EXPECT_EQ(std::vector<uint8_t>(decoded.pixels.begin(), decoded.pixels.begin() + c.channels),
                  c.first);
        // Pixel 9 of the first row is column 11, while the map ends at column 9.
        EXPECT_EQ(decoded.pixels[9 * c.channels], c.depth == 8 ? 0 : 255); // past the map: white
        DisposePicture(picture);
        Rect empty{3, 3, 3, 9};
        EXPECT_EQ(MakePicture(map, &empty), nullptr);
        DestroyPixMap(&map);
    }
}

TEST_F(PortsTest, SetDefaultSwapsTheWorkingFolder) {
    TempFolder folder("qn-ports");
    ASSERT_FALSE(folder.Path().empty());
    const int32_t folderID = FSDirIDForPath(folder.Path());
    short oldVolume = 0;
    long oldFolder = 0;
    ASSERT_EQ(SetDefault(FSVolumeForPath(folder.Path()), folderID, &oldVolume, &oldFolder), noErr);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // getcwd() answers with symbolic links resolved, so the comparison needs folder.Path() in that
    // form too.
    EXPECT_EQ(std::string(cwd), folder.Path());
    EXPECT_EQ(RestoreDefault(oldVolume, oldFolder), noErr);
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_NE(std::string(cwd), folder.Path());
    EXPECT_EQ(RestoreDefault(0, 999999), dirNFErr);
}

} // namespace
