// The sample widget screen presented in a real window on an X server (run
// it under Xvfb; without a display it is skipped): buttons, one pressed,
// check boxes, a slider at half, a scrolled list with its scroll bar, and
// the sample styled text beside a centred one, drawn with the shipped
// fonts. The frame read back from the window shows them where the build
// picture has them. With QN_WIDGET_SHOTS set to a folder, the frame is
// kept there as widget-screen.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/QN_ButtonList.h"
#include "engine/app/QN_ScrollList.h"
#include "engine/app/QN_SliderList.h"
#include "engine/app/QN_StyledText.h"
#include "engine/blit/QN_Highlights.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Fonts.h"
#include "engine/platform/QN_GLPresent.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Text.h"
#include "tests/app/WidgetFixture.h"
#include "tests/graphics/PresentWindow.h"
#include "tests/support/HomeFile.h"
#include "tests/support/SdlWindowTests.h"

namespace {

// Steps the list's layout one row at a time: rect comes in as the previous row and leaves as the
// row below it, 20 pixels high and as wide as the content area. A previous bottom of 100 gives a
// row from 100 to 120. A null item leaves rect as it was.
void ItemProc(ScrollingList* list, void* item, Rect* rect, unsigned char draw,
              unsigned char selected, long) {
    if (!item)
        return;
    *rect = Rect{rect->bottom, list->contentRect.left, int16_t(rect->bottom + 20),
                 list->contentRect.right};
    // The row is already set by now, so a call with draw at zero still measures it and only skips
    // the painting.
    if (!draw)
        return;
    const RGBColor band =
        selected ? RGBColor{0xF000, 0xD800, 0x9000} : RGBColor{0xF8F8, 0xF4F4, 0xECEC};
    RGBForeColor(&band);
    PaintRect(rect);
    Str255 label = {0};
    // The label is a Pascal string put together in two steps; an item pointing at 5 reads "Room
    // 5".
    CToPStr("Room ", label);
    AddNumToString(*static_cast<int*>(item), label);
    const RGBColor ink{0x2000, 0x1800, 0x1000};
    RGBForeColor(&ink);
    MoveTo(int16_t(rect->left + 8), int16_t(rect->bottom - 6));
    DrawString(label);
}

// Paints the scroll bar's thumb as a plain filled rectangle taken from the list's current
// thumbRect; the other parts get no drawing here.
void PartProc(ScrollingList* list, long part, unsigned char, unsigned char) {
    if (part != kThumbPart)
        return;
    const RGBColor thumb{0xB000, 0x3000, 0x2000};
    RGBForeColor(&thumb);
    PaintRect(&list->thumbRect);
}

// Holds the window, the open resource file and the three pictures for one test. SetUp switches
// process-wide settings (backend, data folder, font folders, kept frames), and TearDown puts them
// back for the tests that follow.
class SdlWidgetScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string reason = SelectSdlBackendForTest(); !reason.empty())
            GTEST_SKIP() << reason;
        // TearDown runs even after a skip or a failed assertion in SetUp. Setting this before the
        // first assertion means a half-finished SetUp is still undone, while a skipped test undoes
        // nothing.
        selected_ = true;
        // The test reads its frame back through PlatformKeptFrame, so keeping must be on before
        // anything is presented.
        PlatformKeepPresentedFrames(true);
        PlatformSetDataFolder(SampleDataFolder());
        savedFolders_ = PlatformFontFolders();
        PlatformSetFontFolders({SampleDataFolder() + "/Fonts"});
        ASSERT_TRUE(window.Open(640, 480, 16));
        ASSERT_EQ(FSSpecFromPath(SampleDataFolder() + "/QN Widgets.rsrc", &file.spec), noErr);
        ASSERT_EQ(OpenFile(&file, 0, 0, 1), noErr);
    }
    void TearDown() override {
        if (!selected_)
            return;
        // An assertion in SetUp can stop it before the file is opened.
        if (file.isOpen)
            CloseFile(&file);
        // The file is a member and dies with the fixture, so curFile goes back to the global home
        // file.
        curFile = &homeFILE;
        for (PixMapHandle* map : {&buttons, &marks, &thumb})
            DestroyPixMap(map);
        DisposeScratchPixMaps();
        PlatformSetFontFolders(savedFolders_);
        PlatformSetDataFolder("");
        PlatformKeepPresentedFrames(false);
        window.Close();
        SelectHeadlessBackendAfterTest();
    }

    // Makes a 16-bit map of the given bounds and draws the named PICT into it at its top left
    // corner. The caller owns the map; the test keeps each one in a member so that TearDown
    // destroys it.
    PixMapHandle Load(ConstStringPtr name, Rect bounds) {
        PixMapHandle map = nullptr;
        CreatePixMap(16, &map, &bounds, 0, 1, 1);
        PlacePicture_Point(FourCC("PICT"), name, map, 0, 0, nullptr, nullptr);
        return map;
    }

    PresentWindow window;
    FileClass file;
    PixMapHandle buttons = nullptr;
    PixMapHandle marks = nullptr;
    PixMapHandle thumb = nullptr;
    bool selected_ = false;
    std::vector<std::string> savedFolders_;
};

} // namespace

// Draws every widget and both texts into buildPMAP, presents it once, then compares the window's
// frame with buildPMAP at four points and counts the text's pixels against the bare picture.
TEST_F(SdlWidgetScreen, TheWidgetScreenAndAStyledTextShowInTheWindow) {
    Rect screen = mainRECT;
    buttons = Load("Widget Buttons"_p, screen);
    marks = Load("Check Marks"_p, Rect{0, 0, 20, 40});
    thumb = Load("Slider Thumb"_p, widgets::kThumb);
    CopyBits(buttons, buildPMAP, &screen, &screen, srcCopy, nullptr);

    ButtonList list(0, nullptr, nullptr, 0);
    list.Init(0, nullptr, nullptr, 0);
    list.srcPixMap = buttons;
    list.copyPixMap = buttons;
    for (Rect r : {widgets::kPlay, widgets::kOptions, widgets::kQuit})
        list.Add(&r);
    // Indexes follow the order of adding: 1 is the Options button, drawn pressed, and 2 is Quit,
    // disabled.
    list.DrawClicked(1, 0);
    list.Disable(2);

    CheckList checks;
    checks.Init(0, nullptr, nullptr, 0);
    checks.srcPixMap = buttons;
    checks.markPixMap = marks;
    checks.markPict[0] = widgets::kMarkOff;
    checks.markPict[1] = widgets::kMarkOn;
    for (Rect r : {widgets::kSound, widgets::kMusic})
        checks.Add(&r);
    // Only the first box, sound, is checked; music is drawn with the off mark's state.
    checks.SetState(0, 1, 0);
    checks.Draw(1);

    ThumbList slider;
    slider.Init(0, nullptr, nullptr, 0);
    slider.backPixMap = buttons;
    slider.thumbPixMap = thumb;
    slider.thumbPict = widgets::kThumb;
    Rect r = widgets::kTrack;
    slider.Add(&r);
    slider.track[0] = widgets::kTrack;
    // State 5 of 10 puts the thumb at half its travel, which the check near kTrack.left + 50
    // relies on.
    slider.SetMaxState(0, 10);
    slider.SetState(0, 5, 0);

    ScrollingList scrolling(0);
    ScrollingList::ItemList items;
    // The list holds pointers into this vector, which ItemProc casts back to int. It is sized up
    // front, so no element moves while the list uses it.
    std::vector<int> rooms(15);
    for (int i = 0; i < 15; ++i) {
        rooms[size_t(i)] = i + 1;
        items.AddItem(&rooms[size_t(i)]);
    }
    scrolling.port = buildPMAP;
    scrolling.textSize = 12;
    scrolling.contentRect = widgets::kListContent;
    scrolling.upRect = widgets::kListUp;
    scrolling.downRect = widgets::kListDown;
    // Rect fields run top, left, bottom, right: both page areas start with no height, and the
    // thumb with only its left and right sides.
    scrolling.pageUpRect = {76, 560, 76, 576};
    scrolling.pageDownRect = {284, 560, 284, 576};
    scrolling.thumbRect = {0, 561, 0, 575};
    scrolling.itemProc = ItemProc;
    scrolling.partProc = PartProc;
    scrolling.SetList(&items);
    // The fifth entry holds 5, so "Room 5" is the row given the selected band.
    scrolling.SetCurrentItem(&rooms[4]);
    // Forty pixels are two of ItemProc's 20-pixel rows.
    scrolling.ScrollPixels(40);
    scrolling.DrawEntries();
    scrolling.DrawControls();

    PushPort();
    SetPort_(buildPMAP, nullptr);
    Rect left = {330, 50, 450, 310};
    PlaceText("Widget Sample"_p, &left);
    const TextStyle centred{kAppleChanceryFamily, 0, 0, 16, RGBColor{0x3000, 0x3000, 0x9000}};
    Rect right = {330, 330, 450, 590};
    DrawText("Centred in its box, over the picture, in the handbook's own hand."_p, &right,
             &centred, teCenter, 0);
    PopPort();
    // The frame must be presented before it can be read back, so this follows all the drawing.
    FlushToScreen();

    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(PlatformKeptFrame(&width, &height, &pixels));
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    KeepWindowShot("QN_WIDGET_SHOTS", "widget-screen.png", width, height, pixels);
    // Tells whether the window's pixel matches buildPMAP's at the same point. The 16-bit colour
    // parts are cut to their top bytes and packed as 0xRRGGBB, so 0xF000, 0xD800, 0x9000 becomes
    // 0xF0D890. Each channel may differ by up to 8, which leaves room for rounding between pixel
    // depths.
    const auto shown = [&](int h, int v) {
        const RGBColor c = PixelToColor(*buildPMAP, GetPixelValue(*buildPMAP, h, v));
        const uint32_t want =
            (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.blue >> 8);
        // Pixels lie row by row: (400, 90) is at 90 * 640 + 400 = 58000.
        const uint32_t got = pixels[size_t(v) * size_t(width) + size_t(h)];
        for (int shift : {0, 8, 16})
            if (std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)) > 8)
                return false;
        return true;
    };
    // The thumb at half, the checked mark, the pressed button, a list row.
    EXPECT_TRUE(shown(widgets::kTrack.left + 50 + 2, 290));
    EXPECT_TRUE(shown(widgets::kSound.left + 10, widgets::kSound.top + 10));
    EXPECT_TRUE(shown(widgets::kOptions.left + 12, 116));
    EXPECT_TRUE(shown(400, 90));
    // Text was drawn in both boxes.
    int inkLeft = 0, inkRight = 0;
    // The buttons map has the picture without the texts, so a pixel that differs in this band is
    // ink. Columns below 310 count for the left box and the rest for the right one, whose box
    // starts at 330.
    for (int v = 330; v < 450; ++v)
        for (int h = 50; h < 590; ++h)
            if (GetPixelValue(*buildPMAP, h, v) != GetPixelValue(*buttons, h, v))
                (h < 310 ? inkLeft : inkRight) += 1;
    EXPECT_GT(inkLeft, 500);
    EXPECT_GT(inkRight, 500);
}
