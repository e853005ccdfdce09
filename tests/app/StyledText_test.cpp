// Styled text: the 'styl' reader and writer, wrapping and alignment with
// the fixed-cell metric (no font folders: at size 12 each character is 6
// wide and a line 12 high, at 24 twice that), the gradients, DrawText's
// erasing, PlaceText with the sample data's text and its failures, the font
// numbers, and the info-text editor driven by scripted keys.
#include "engine/app/QN_StyledText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_InfoTextEditor.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Version.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Text.h"
#include "tests/app/WidgetFixture.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint32_t kWhite16 = 0x7FFF;
constexpr uint32_t kRed16 = 0x7C00;
constexpr RGBColor kBlack = {0, 0, 0};

TextStyle Style(int16_t font, uint8_t face, int16_t size, RGBColor color = kBlack) {
    return TextStyle{font, face, 0, size, color};
}

// Builds scrap bytes by hand: a 2-byte count, then for each start 4 bytes and eight 2-byte values,
// 20 bytes a run. The count is given apart from the starts so that the two can disagree: Scrap(2,
// {0}) claims two runs, 42 bytes, but is only 22 long.
std::vector<uint8_t> Scrap(int16_t count, std::vector<int32_t> starts) {
    std::vector<uint8_t> out;
    PutU16(out, uint16_t(count));
    for (int32_t start : starts) {
        PutU32(out, uint32_t(start));
        for (int i = 0; i < 8; ++i)
            PutU16(out, uint16_t(i == 2 ? 12 : 0));
    }
    return out;
}

TEST(StyleScrap, ReadsWhatItWritesAndRefusesDamagedData) {
    const std::vector<StyleRun> runs = {
        {0, 12, 9, Style(kGenevaFamily, 1, 12, {1, 2, 3})},
        {5, 24, 18, Style(kAppleChanceryFamily, 0, 24, {0xFFFF, 0, 0x8000})}};
    const std::vector<uint8_t> bytes = WriteStyleScrap(runs);
    ASSERT_EQ(bytes.size(), 2 + 2 * kStyleScrapRunBytes);
    std::vector<StyleRun> back;
    ASSERT_TRUE(ReadStyleScrap(bytes.data(), bytes.size(), &back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].start, 5);
    EXPECT_EQ(back[1].height, 24);
    EXPECT_EQ(back[1].ascent, 18);
    EXPECT_TRUE(back[1].style == runs[1].style);
    // Looks at the bytes themselves, past the 2-byte count, the whole first run and 8 bytes of the
    // second. A round trip alone would pass even if reader and writer shared a wrong layout.
    EXPECT_EQ(GetU16(bytes.data() + 2 + kStyleScrapRunBytes + 8), kAppleChanceryFamily);

    // Starts may repeat but not go down, so {0, 0} is accepted and {6, 2} refused. In the empty
    // case the vector's data pointer may be null, so the reader has to judge the length before it
    // reads.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"no runs", Scrap(0, {}), true},
        {"empty", {}, false},
        {"one byte", {0}, false},
        {"short of its count", Scrap(2, {0}), false},
        {"negative count", Scrap(-1, {}), false},
        {"negative start", Scrap(1, {-4}), false},
        {"starts out of order", Scrap(2, {6, 2}), false},
        {"equal starts", Scrap(2, {0, 0}), true},
    };
    for (const auto& c : cases) {
        back.clear();
        EXPECT_EQ(ReadStyleScrap(c.bytes.data(), c.bytes.size(), &back), c.ok) << c.what;
    }
}

class Styled : public WidgetScreen {
protected:
    void SetUp() override {
        // A failed ASSERT in the base SetUp only returns from that function. This macro stops here
        // as well, before the port is set on a picture that may not exist.
        ASSERT_NO_FATAL_FAILURE(WidgetScreen::SetUp());
        PushPort();
        SetPort_(buildPMAP, nullptr);
    }
    void TearDown() override {
        // The port points at buildPMAP, which WidgetScreen::TearDown destroys, so it is popped
        // first.
        PopPort();
        WidgetScreen::TearDown();
    }

    // A record over a rectangle 60 wide at (100, 100) holding the text.
    StyledText Make(const std::string& text, int16_t just = teFlushLeft) {
        StyledText te;
        // Rect runs top, left, bottom, right, so this one is 100 high and 60 wide: ten characters
        // of 6 fill a line.
        const Rect r = {100, 100, 200, 160};
        InitStyledText(&te, r, r);
        SetStyledTextChars(&te, reinterpret_cast<const unsigned char*>(text.data()),
                           int32_t(text.size()));
        te.just = just;
        LayOutStyledText(&te);
        return te;
    }
    static void FillRed(const Rect& r) {
        const RGBColor red{0xFFFF, 0, 0};
        RGBForeColor(&red);
        PaintRect(&r);
    }
};

TEST_F(Styled, LinesWrapAtTheWidthAndAlignToEitherSide) {
    // "aaaa bbbb " fills the 60 pixels; "cccc" goes below.
    const struct {
        int16_t just;
        // "cccc" is 24 wide, so flush right it starts at 160 - 24 = 136 and centred at 100 + (60 -
        // 24) / 2 = 118.
        int lastLineLeft;
    } cases[] = {{teFlushLeft, 100}, {teFlushDefault, 100}, {teFlushRight, 136}, {teCenter, 118}};
    for (const auto& c : cases) {
        StyledText te = Make("aaaa bbbb cccc", c.just);
        ASSERT_EQ(te.lines.size(), 2u);
        EXPECT_EQ(te.lines[0].end, 10);
        EXPECT_EQ(te.lines[0].width, 54); // the trailing blank does not count
        EXPECT_EQ(te.lines[1].top, 12);
        EXPECT_EQ(StyledCaretRect(te, 10).left, c.lastLineLeft) << c.just;
        EXPECT_EQ(StyledCaretRect(te, 10).top, 112);
        // Point takes the vertical first. 114 lies in the second line, which runs from 112 to 124,
        // and 7 pixels in is nearest to the edge after the first "c", so the offset is 10 + 1 =
        // 11.
        EXPECT_EQ(StyledOffsetOfPoint(te, Point{114, int16_t(c.lastLineLeft + 7)}), 11);
    }
    // A return ends a line, and the caret after a closing one is on a new line.
    StyledText te = Make("ab\rcd\r");
    // The closing return makes no third entry in lines, yet the caret after it sits a line lower,
    // at 100 + 2 * 12 = 124, and a point down there gives the text's end, 6.
    ASSERT_EQ(te.lines.size(), 2u);
    EXPECT_EQ(te.lines[1].start, 3);
    EXPECT_EQ(StyledCaretRect(te, 6).top, 124);
    EXPECT_EQ(StyledOffsetOfPoint(te, Point{130, 105}), 6);
}

TEST_F(Styled, ALineIsAsHighAsItsTallestStyle) {
    StyledText te = Make("aa bb cc dd");
    // "bb" twice as large: 12 wide per character, 24 high.
    SetStyledTextStyle(&te, 3, 5, doSize, Style(0, 0, 24));
    LayOutStyledText(&te);
    ASSERT_EQ(te.lines.size(), 2u); // "aa bb cc" is 60 wide
    EXPECT_EQ(te.lines[0].end, 9);
    EXPECT_EQ(te.lines[0].height, 24);
    EXPECT_EQ(te.lines[0].ascent, 18);
    EXPECT_EQ(te.lines[1].top, 24);
    EXPECT_EQ(te.lines[1].height, 12);
    // The runs keep their measures for the scrap.
    const std::vector<StyleRun> runs = StyleRunsOf(te, 0, int32_t(te.text.size()));
    // Characters 0 to 2 and 5 to 10 are at size 12 and 3 to 4 at 24. Neighbours of one style share
    // a run, which gives three.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].start, 3);
    EXPECT_EQ(runs[1].height, 24);
    EXPECT_EQ(runs[2].start, 5);
}

TEST_F(Styled, GradientsStepFromTheStartTowardTheEnd) {
    StyledText te = Make("abcd");
    ColorGradient(&te, 0, 4, kBlack, RGBColor{65535, 0, 0});
    // Character k of n gets start + (end - start) * k / n with the fraction dropped: 65535 * 3 / 4
    // = 49151 for the last. The end colour itself is not reached.
    const uint16_t reds[4] = {0, 16383, 32767, 49151};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(te.styles[size_t(k)].tsColor.red, reds[k]) << k;
    // Downward too, truncated toward zero.
    EXPECT_EQ(GradientColor({0, 65535, 0}, {0, 0, 0}, 1, 3).green, 43690);
    // Each word from the start: a and c the start, b and d the middle; the
    // spaces keep their colour.
    StyledText words = Make("ab  cd");
    const RGBColor blue{0, 0, 0xFFFF};
    SetStyledTextStyle(&words, 0, 6, doColor, Style(0, 0, 12, blue));
    WordGradient(&words, 0, 6, kBlack, RGBColor{65535, 65535, 65535}, nullptr);
    const uint16_t greens[6] = {0, 32767, 0, 0, 0, 32767};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(words.styles[size_t(k)].tsColor.green, greens[k]) << k;
    // The space's green of 0 would also fit the black start colour, so only its blue shows that it
    // was left alone.
    EXPECT_EQ(words.styles[2].tsColor.blue, 0xFFFF);
    // A stop asked for between words leaves the rest alone.
    SetStyledTextStyle(&words, 0, 6, doColor, Style(0, 0, 12, blue));
    // The callback answers true the first time it is asked, so "ab" is finished and "cd" is never
    // begun: a coloured "d" would have a blue of 32767.
    WordGradient(&words, 0, 6, kBlack, RGBColor{65535, 65535, 65535}, [] { return true; });
    EXPECT_EQ(words.styles[1].tsColor.green, 32767);
    EXPECT_EQ(words.styles[5].tsColor.blue, 0xFFFF);
}

TEST_F(Styled, DrawTextErasesOnlyWhenAskedAndNeedsAStyle) {
    const Rect r = {100, 100, 140, 220};
    const TextStyle style = Style(kGenevaFamily, 0, 12);
    // PixelAt takes the horizontal first, unlike Rect and Point. The pixel lies just inside the
    // corner where flush-left text begins, within the first line's box from 100 to 112.
    const auto corner = [&] { return PixelAt(buildPMAP, 101, 101); };
    FillRed(r);
    Rect target = r;
    DrawText("\x05hello"_p, &target, nullptr, teFlushLeft, 1);
    EXPECT_EQ(corner(), kRed16); // no style: nothing at all
    DrawText("\x05hello"_p, &target, &style, teFlushLeft, 0);
    EXPECT_EQ(corner(), kRed16); // the picture stays between the letters
    DrawText("\x05hello"_p, &target, &style, teFlushLeft, 1);
    EXPECT_EQ(corner(), kWhite16);                   // the line's box takes the back colour
    EXPECT_EQ(PixelAt(buildPMAP, 101, 130), kRed16); // below the one line
}

TEST_F(Styled, PlaceTextDrawsTheSampleWithTheRegistrysFontNumbers) {
    void* scrap = nullptr;
    ASSERT_EQ(LoadData_Name(&scrap, FourCC("styl"), "Widget Sample"_p), noErr);
    std::vector<StyleRun> runs;
    ASSERT_TRUE(ReadStyleScrap(static_cast<const uint8_t*>(scrap), GetPtrSize(scrap), &runs));
    DisposeData(&scrap);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].style.tsFont, kAppleChanceryFamily);
    EXPECT_EQ(runs[0].style.tsFace, kBoldStyle);
    EXPECT_EQ(runs[1].style.tsFont, kGenevaFamily);
    EXPECT_EQ(runs[1].start, 27); // after "The Handbook of Gravenhold" and its return

    PlatformSetFontFolders({SampleDataFolder() + "/Fonts"});
    if (PlatformFontFile(kGenevaFamily, false).empty())
        GTEST_SKIP() << "the sample data has no fonts";
    Rect area = widgets::kTextArea;
    PlaceText("Widget Sample"_p, &area);
    int inkInside = 0, inkOutside = 0;
    for (int v = 0; v < 480; ++v)
        for (int h = 0; h < 640; ++h) {
            const bool inside = PointInRect(Point{int16_t(v), int16_t(h)}, area);
            // SetUp copied buttonsMap into buildPMAP, so a pixel that differs now was changed by
            // PlaceText. Text must leave marks inside the area and none outside it.
            const bool changed = PixelAt(buildPMAP, h, v) != PixelAt(buttonsMap, h, v);
            (inside ? inkInside : inkOutside) += changed;
        }
    EXPECT_GT(inkInside, 500);
    EXPECT_EQ(inkOutside, 0);
}

// Adds a writable resource file of its own in a temporary folder. SaveData_Name and LoadData_Name
// are given no file, so they rely on the file opened here being the current one.
class StoredTexts : public Styled {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Styled::SetUp());
        const std::string path = folder.Path() + "/Texts";
        ASSERT_EQ(ResCreateFile(path, FourCC("rsrc"), FourCC("GH3E")), noErr);
        ASSERT_EQ(FSSpecFromPath(path, &texts.spec), noErr);
        ASSERT_EQ(OpenFile(&texts, 0, 1, 0), noErr);
    }
    void TearDown() override {
        if (texts.isOpen)
            CloseFile(&texts);
        Styled::TearDown();
    }
    static void Store(OSType type, ConstStringPtr name, const std::vector<uint8_t>& bytes) {
        void* block = NewPtr(bytes.size());
        if (!bytes.empty())
            std::memcpy(block, bytes.data(), bytes.size());
        ASSERT_EQ(SaveData_Name(&block, type, name), noErr);
        DisposeData(&block);
    }

    TempFolder folder{"styled"};
    FileClass texts;
};

TEST_F(StoredTexts, AMissingOrDamagedStyleScrapEndsTheProgram) {
    Store(FourCC("TEXT"), "Lonely"_p, {'h', 'i'});
    Store(FourCC("TEXT"), "Damaged"_p, {'h', 'i'});
    // The count says three runs but a single byte follows, which ReadStyleScrap refuses. Lonely
    // has a TEXT and no styl at all.
    Store(FourCC("styl"), "Damaged"_p, {0, 3, 0});
    Rect r = widgets::kTextArea;
    {
        // While an ErrorCapture lives, a fatal report throws FatalReportRaised instead of ending
        // the process. Each block has its own, so each counts exactly one report.
        ErrorCapture capture;
        EXPECT_THROW(PlaceText("Lonely"_p, &r), FatalReportRaised);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_NE(capture.Reports()[0].context.find("PlaceText()"), std::string::npos);
    }
    {
        ErrorCapture capture;
        EXPECT_THROW(PlaceText("Damaged"_p, &r), FatalReportRaised);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_NE(capture.Reports()[0].text.find("damaged"), std::string::npos);
    }
}

TEST(FontNumbers, TheRegistryNamesEachFontOnce) {
    // Case does not matter, as "geneva" shows. An unknown or empty name gives 0, which is also
    // Chicago's number, so 0 does not tell the two apart.
    const struct {
        const char* name;
        int16_t number;
    } cases[] = {
        {"Geneva", 3},
        {"geneva", 3},
        {"Chicago", 0},
        {"Monaco", 4},
        {"New York", 2},
        {"Times", 20},
        {"Apple Chancery", 304},
        {"BlackChancery", 301},
        {"GH Dialog Font", 300},
        {"Berlin", 302},
        {"Hobo", 303},
        {"Blackmoor LET", 305},
        {"\xA5Park Avenue", 306},
        {"Comic Sans", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFontNum(c.name), c.number) << c.name;
    EXPECT_EQ(GetFontNum("Geneva"_p), 3);
    // The cast picks the Pascal-string form of the call, which answers a null name with 0 as well.
    EXPECT_EQ(GetFontNum(static_cast<ConstStringPtr>(nullptr)), 0);
}

// ---- The editor -------------------------------------------------------------------------------

constexpr uint8_t kKeyA = 0x00, kKeyS = 0x01, kKeyC = 0x08, kKeyB = 0x0B, kKeyT = 0x11,
                  kKeyL = 0x25;

class Editor : public StoredTexts {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoredTexts::SetUp());
        PlatformResetDialogScript();
        InitDialogs();
        dlogPARAMS.Reset();
    }
    void TearDown() override {
        PlatformResetDialogScript();
        dlogPARAMS.Reset();
        StoredTexts::TearDown();
    }

    // The editor flushes pending input as it starts, so scripts wait a few
    // polls before their first key.
    static Step Key(uint8_t code, bool command = false) {
        // All presses and releases happen within one poll. Command goes down before the key and up
        // after it, so the key event is made while Command is held.
        return Do([code, command] {
            if (command)
                HeadlessKeyDown(kKeyCodeCommand);
            HeadlessKeyDown(code);
            HeadlessKeyUp(code);
            if (command)
                HeadlessKeyUp(kKeyCodeCommand);
        });
    }
    // The text-entry dialog came up, and went again.
    static Step DialogShown() {
        // Has to come before DialogGone in a script: no dialog is up before it opens either, so
        // DialogGone alone would be true at once.
        return Until([] { return FrontDialogWindow() != nullptr; });
    }
    static Step DialogGone() {
        return Until([] { return FrontDialogWindow() == nullptr; });
    }
};

TEST_F(Editor, TypesStylesSavesAndLoadsAStoredText) {
    PlatformQueueDialogAnswer({DialogStep::Type("18"), DialogStep::Press(kKeyCodeReturn)});
    // Types ab, selects all with Command-A, makes it bold with Command-B, opens the size dialog
    // with Command-T, saves with Command-S and leaves with Enter. The six polls between keys give
    // the editor's loop time to act on one before the next arrives.
    Script({Polls(3), Key(kKeyA), Key(kKeyB), Polls(6), Key(kKeyA, true), Polls(6),
            Key(kKeyB, true), Polls(6), Key(kKeyT, true), DialogShown(), DialogGone(),
            Key(kKeyS, true), Polls(6), Key(kKeyCodeEnter)});
    Rect area = widgets::kTextArea;
    EditInfoText(&area, "Edited"_p);
    ASSERT_TRUE(ScriptDone());

    void* text = nullptr;
    void* scrap = nullptr;
    ASSERT_EQ(LoadData_Name(&text, FourCC("TEXT"), "Edited"_p), noErr);
    ASSERT_EQ(LoadData_Name(&scrap, FourCC("styl"), "Edited"_p), noErr);
    EXPECT_EQ(std::string(static_cast<const char*>(text), GetPtrSize(text)), "ab");
    std::vector<StyleRun> runs;
    ASSERT_TRUE(ReadStyleScrap(static_cast<const uint8_t*>(scrap), GetPtrSize(scrap), &runs));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].style.tsFace, kBoldStyle);
    EXPECT_EQ(runs[0].style.tsSize, 18);
    EXPECT_EQ(runs[0].style.tsFont, kGenevaFamily);
    DisposeData(&text);
    DisposeData(&scrap);

    // A second run loads it, copies it all, and the copy reaches the clipboard.
    CopyText(""_p);
    Script({Polls(3), Key(kKeyL, true), Polls(6), Key(kKeyA, true), Polls(6), Key(kKeyC, true),
            Polls(6), Key(kKeyCodeEnter)});
    EditInfoText(&area, "Edited"_p);
    Str255 clip;
    GetClipboardText(clip);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clip + 1), clip[0]), "ab");
}

// Escape throws away the typed 40. The text is selected at that time and saved afterwards, so the
// stored run would show any change; 12 is the size the editor starts with.
TEST_F(Editor, ACancelledSizeChangesNothing) {
    PlatformQueueDialogAnswer({DialogStep::Type("40"), DialogStep::Press(kKeyCodeEscape)});
    Script({Polls(3), Key(kKeyA), Polls(6), Key(kKeyA, true), Polls(6), Key(kKeyT, true),
            DialogShown(), DialogGone(), Key(kKeyS, true), Polls(6), Key(kKeyCodeEnter)});
    Rect area = widgets::kTextArea;
    EditInfoText(&area, "Cancelled"_p);
    void* scrap = nullptr;
    ASSERT_EQ(LoadData_Name(&scrap, FourCC("styl"), "Cancelled"_p), noErr);
    std::vector<StyleRun> runs;
    ASSERT_TRUE(ReadStyleScrap(static_cast<const uint8_t*>(scrap), GetPtrSize(scrap), &runs));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].style.tsSize, 12);
    DisposeData(&scrap);
}

} // namespace
