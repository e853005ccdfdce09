// The palette colour picker drawn over the sample widget screen, answered
// by scripted mouse and keys: the swatches' places, the hover marks, a
// press dragged to another swatch, a release between the grid and the
// button, Escape and Cancel, and the picture under it put back.
#include "engine/app/QN_ColorPicker.h"

#include <gtest/gtest.h>

#include "engine/graphics/QN_ColorTables.h"
#include "tests/app/WidgetFixture.h"

namespace {

class Picker : public WidgetScreen {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WidgetScreen::SetUp());
        savedClut_ = mainCLUT;
        mainCLUT = NewColorTable(255);
        ASSERT_NE(mainCLUT, nullptr);
        for (int i = 0; i < 256; ++i)
            (**mainCLUT).ctTable[i].rgb =
                i == 0 ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF}
                       : RGBColor{uint16_t(i * 256), 0x8000, uint16_t(0xFFFF - i * 256)};
        origin = ColorPickerBounds();
        Rect all = mainRECT;
        CreatePixMap(16, &before, &all, 0, 1, 1);
        CopyBits(buildPMAP, before, &all, &all, srcCopy, nullptr);
    }
    void TearDown() override {
        DestroyPixMap(&before);
        DisposeCTable(mainCLUT);
        mainCLUT = savedClut_;
        WidgetScreen::TearDown();
    }

    // A swatch's place in the picture.
    Rect Swatch(int i) const {
        const Rect r = SwatchRect(int16_t(i));
        return Rect{int16_t(r.top + origin.top), int16_t(r.left + origin.left),
                    int16_t(r.bottom + origin.top), int16_t(r.right + origin.left)};
    }
    // The swatch's top-left pixel (its frame when marked) and its middle.
    uint32_t Corner(int i) const { return PixelAt(buildPMAP, Swatch(i).left, Swatch(i).top); }
    uint32_t Middle(int i) const {
        return PixelAt(buildPMAP, Swatch(i).left + 6, Swatch(i).top + 6);
    }
    bool Marked(int i) const { return Corner(i) == 0; }
    bool Plain(int i) const { return Corner(i) == Middle(i); }
    void MoveToSwatch(int i) const { MoveInto(Swatch(i)); }
    std::function<bool()> Press() {
        return Do([] { HeadlessMouseDown(); });
    }
    std::function<bool()> Release() {
        return Do([] { HeadlessMouseUp(); });
    }
    std::function<bool()> Escape() {
        return Do([] { HeadlessKeyDown(kKeyCodeEscape); });
    }
    bool PictureRestored() const { return ShowsAsIn(before, mainRECT, mainRECT); }

    Rect origin{};
    PixMapHandle before = nullptr;

private:
    CTabHandle savedClut_ = nullptr;
};

TEST_F(Picker, SwatchesLieInAGridOfTwelvePixels) {
    const Rect last = SwatchRect(255);
    EXPECT_EQ((std::vector<int>{last.left, last.top, last.right, last.bottom}),
              (std::vector<int>{374, 86, 386, 98}));
    const Rect first = SwatchRect(0);
    EXPECT_EQ((std::vector<int>{first.left, first.top, first.right, first.bottom}),
              (std::vector<int>{2, 2, 14, 14}));
    EXPECT_EQ(SwatchRect(33).left, 14);
    EXPECT_EQ(SwatchRect(33).top, 14);
    // At the alert position of the game area.
    EXPECT_EQ((std::vector<int>{origin.left, origin.top, origin.right, origin.bottom}),
              (std::vector<int>{126, 119, 514, 243}));
}

TEST_F(Picker, HoveringMarksTheSwatchAndTheCurrentOneStaysMarked) {
    bool fiveMarked = false, fiveRepainted = false, currentKept = false;
    Script({Until([this] { return Marked(255); }), // drawn, with the present choice marked
            Do([this] { MoveToSwatch(5); }), Until([this] { return Marked(5); }), Do([&] {
                fiveMarked = true;
                MoveToSwatch(6);
            }),
            Until([this] { return Marked(6); }), Do([&] {
                fiveRepainted = Plain(5);
                MoveToSwatch(255);
            }),
            Polls(8), Do([] { MoveTo(600, 20); }), Polls(8), Do([&] { currentKept = Marked(255); }),
            Escape()});
    EXPECT_EQ(GetColorDialog(255), -1);
    EXPECT_TRUE(fiveMarked);
    EXPECT_TRUE(fiveRepainted);
    EXPECT_TRUE(currentKept);
    EXPECT_TRUE(PictureRestored());
}

TEST_F(Picker, APressDraggedToAnotherSwatchChoosesItAfterTheFlash) {
    Script({Do([this] { MoveToSwatch(10); }), Polls(4), Press(), Polls(8),
            Do([this] { MoveToSwatch(11); }), Until([this] { return Marked(11); }), Release()});
    const uint32_t start = PlatformTickCount();
    EXPECT_EQ(GetColorDialog(0), 11);
    EXPECT_GE(PlatformTickCount() - start, 18u); // three flashes of 3 + 3 ticks
    EXPECT_TRUE(PictureRestored());
}

TEST_F(Picker, AReleaseOffTheSwatchesKeepsItOpenAndEscapeOrCancelAnswerNone) {
    // Below the grid, left of the button: a beep, and the picker goes on.
    Script({Do([this] { MoveTo(origin.left + 200, origin.top + 110); }), Press(), Polls(8),
            Release(), Polls(8), Escape()});
    EXPECT_EQ(GetColorDialog(3), -1);
    EXPECT_TRUE(ScriptDone());
    // Cancel, over the grid's last row.
    Script(
        {Do([this] { MoveTo(origin.left + 333, origin.top + 94); }), Press(), Polls(8), Release()});
    EXPECT_EQ(GetColorDialog(3), -1);
    EXPECT_TRUE(PictureRestored());
}

} // namespace
