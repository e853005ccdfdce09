// The demo chooser and the custom-levels chooser: which files they list and
// in what order, how each way of choosing or leaving ends (the result, the
// name, the pad flag), the slot a custom levels file goes into and what of
// the room and the profile changes with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/ObjectModel.h"
#include "game/shell/GH3_Choosers.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Pascal.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint8_t kEscapeCode = 0x35;
// A chooser still open after this many passes is stuck: Escape ends it.
constexpr int kMaxPasses = 60;

// The entries are length-prefixed strings, so they are turned into std::string to compare with
// plain literals.
std::string Entry(const GH3List& list, int16_t i) {
    return PascalText(list.entryStr[i]);
}

std::vector<std::string> Entries(const GH3List& list) {
    std::vector<std::string> names;
    for (int16_t i = 0; i < list.count; ++i)
        names.push_back(Entry(list, i));
    return names;
}

// A chooser does not return until something is chosen or it is left, so a test cannot act after
// calling it. Input comes instead from Pass, the modal-wait hook: on the first or second pass it
// runs the function the test stored beforehand with OnFirstPass or OnSecondPass. The folders and
// lists are globals, so SetUp points them at scratch folders and TearDown puts them back.
class ChooserTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Input or events left from an earlier test would otherwise reach the chooser on its first
        // pass.
        heroINPUT.Reset();
        PlatformFlushEvents(everyEvent);
        FSSpec spec;
        ASSERT_EQ(FSSpecFromPath(demos.Path(), &spec), noErr);
        ASSERT_EQ(UseDemoFolder(spec), noErr);
        keptLevels = levelsFOLD;
        levelsFOLD.Init();
        ASSERT_EQ(FSSpecFromPath(levels.Path(), &levelsFOLD.spec), noErr);
        ASSERT_EQ(levelsFOLD.GetInfo(), noErr);
        SetModalWaitProc(Pass, this);
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it must be gone before the object is.
        SetModalWaitProc(nullptr, nullptr);
        heroINPUT.Reset();
        Release();
        CloseFile(&demoFILE);
        demoFILE.Init();
        levelsFOLD = keptLevels;
        // The trophy test turns on items in this global table; they must not stay on for the next
        // test.
        for (ItemGH& item : _ITEM)
            item.on = 0;
    }

    // A failed ASSERT here returns from this helper only; the calling test is marked failed but
    // runs on.
    static void MakeFile(FileClass& folder, const char* name, OSType type, OSType creator) {
        Str255 pascal;
        CToPStr(name, pascal);
        FileClass file;
        // The creator goes before the type here, the reverse of this helper's own parameters. Both
        // are OSType, so a swap would still compile.
        ASSERT_EQ(CreateFile(&file, pascal, creator, type, folder.spec.vRefNum, folder.dirID, 0),
                  noErr)
            << name;
    }

    // The first pass's input; the others let everything go.
    void OnFirstPass(std::function<void()> input) { first = std::move(input); }
    // The second pass's, once the first has drawn the rows.
    void OnSecondPass(std::function<void()> input) { second = std::move(input); }

    // The pointer is moved before the button goes down, so the press lands at the given point. The
    // button stays down until Release on the next pass.
    static void ClickAt(Point where) {
        SetMouse(where);
        HeadlessMouseDown();
    }
    // Here r counts shown rows, not list entries: entry i is in row i - top, so the two agree only
    // while the list is not scrolled. Call it from inside a pass, when the open chooser has set up
    // its rectangles.
    static Point RowPoint(const GH3List& list, int16_t r) {
        const Rect& b = list.entryRect[r];
        return Point{int16_t((b.top + b.bottom) / 2), int16_t(b.left + 20)};
    }
    // Lifts what earlier input pressed: the mouse if it is down, the keys noted in held, and the
    // pad fields that tests set directly in heroINPUT. Clearing held keeps a second call, such as
    // the one in TearDown, from lifting a key twice.
    void Release() {
        if (StillDown2())
            HeadlessMouseUp();
        for (uint8_t code : held)
            HeadlessKeyUp(code);
        held.clear();
        heroINPUT.Reset();
    }
    void Press(uint8_t code) {
        HeadlessKeyDown(code);
        held.push_back(code);
    }

    TempFolder demos{"gh3-choose-demos"};
    TempFolder levels{"gh3-choose-levels"};
    FileClass keptLevels;
    std::function<void()> first;
    std::function<void()> second;
    // Counts passes over the whole test, not per chooser. A test that opens a second chooser must
    // set it to 0 first, or neither stored function runs again.
    int passes = 0;
    std::vector<uint8_t> held;

private:
    static void Pass(ModalStage stage, const char*, void* user) {
        auto& t = *static_cast<ChooserTest*>(user);
        // Other stages are not counted, so one pass means one wait for a press.
        if (stage != ModalStage::AwaitPress)
            return;
        ++t.passes;
        // Releasing before the new input makes each press last exactly one pass, and lets a
        // function that runs on this pass start with nothing held.
        t.Release();
        if (t.passes == 1 && t.first)
            t.first();
        if (t.passes == 2 && t.second)
            t.second();
        if (t.passes == kMaxPasses) {
            ADD_FAILURE() << "the chooser is stuck";
            t.Press(kEscapeCode);
        }
    }
};

TEST_F(ChooserTest, TheDemoChooserListsDemosOfAnyCreatorInFolderOrder) {
    FileClass folder = demoFOLD;
    // Beta is made before Alpha and has a foreign creator: it must still be listed, and after
    // Alpha. Notes has the right creator but the wrong type, and Sub is a folder, so both must be
    // left out.
    MakeFile(folder, "Beta", kDemoFileType, FourCC("XXXX"));
    MakeFile(folder, "Alpha", kDemoFileType, APPL.creator);
    MakeFile(folder, "Notes", FourCC("TEXT"), APPL.creator);
    std::filesystem::create_directory(demos.Path() + "/Sub");
    FolderIterator order;
    ASSERT_EQ(order.Init(&folder), noErr);

    OnFirstPass([this] { Press(kEscapeCode); });
    Str31 name = {0};
    uint8_t pad = 0;
    EXPECT_EQ(ChooseDemo(&pad, name), 0);
    EXPECT_EQ(Entries(demoLIST), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(PascalText(demoLIST.title), "Demos");
    EXPECT_EQ(demoLIST.active, 0);
}

TEST_F(ChooserTest, EachWayOfChoosingOrLeavingTheDemoChooser) {
    FileClass folder = demoFOLD;
    MakeFile(folder, "Alpha", kDemoFileType, APPL.creator);
    MakeFile(folder, "Beta", kDemoFileType, APPL.creator);
    struct Case {
        const char* how;
        std::function<void()> input;
        uint8_t result;
        const char* name;
        uint8_t pad;
    };
    // The name starts as "Kept", so a cancel must leave it alone. The pad flag is 1 just for the
    // two cases that end through heroINPUT, whether they choose or cancel.
    const Case cases[] = {
        {"a click on the second row", [] { ClickAt(RowPoint(demoLIST, 1)); }, 1, "Beta", 0},
        {"the pad on the first row", [] { heroINPUT.shoot = 1; }, 1, "Alpha", 1},
        {"Escape", [this] { Press(kEscapeCode); }, 0, "Kept", 0},
        {"the pad's escape", [] { heroINPUT.escape = 1; }, 0, "Kept", 1},
        {"a click outside the scroll",
         [] {
             // Point takes the vertical coordinate first: this is 460 down and 20 across.
             ClickAt(Point{460, 20});
         },
         0, "Kept", 0},
    };
    for (const Case& c : cases) {
        passes = 0;
        OnFirstPass(c.input);
        Str31 name;
        CopyString("Kept"_p, name);
        uint8_t pad = 0;
        EXPECT_EQ(ChooseDemo(&pad, name), c.result) << c.how;
        EXPECT_EQ(PascalText(name), c.name) << c.how;
        EXPECT_EQ(pad, c.pad) << c.how;
        // Checked for choices only: the cases share one fixture, so on a cancel demoFILE may still
        // name the file chosen by an earlier case.
        if (c.result) {
            EXPECT_EQ(PascalText(demoFILE.spec.name), c.name) << c.how;
        }
        // A choice blinks three passes; a cancel ends at once.
        EXPECT_EQ(passes, c.result ? 3 : 1) << c.how;
    }
}

TEST_F(ChooserTest, APadPressInAnEmptyDemoListOpensNothing) {
    // The press itself has to end the chooser. Were it ignored, the wait would run on to
    // kMaxPasses and fail the test.
    OnFirstPass([] { heroINPUT.action = 1; });
    Str31 name;
    CopyString("Kept"_p, name);
    uint8_t pad = 0;
    EXPECT_EQ(ChooseDemo(&pad, name), 0);
    EXPECT_EQ(PascalText(name), "Kept");
    EXPECT_EQ(demoLIST.count, 0);
    EXPECT_FALSE(demoFILE.isOpen);
}

// Without a demo folder (the user data folder or "GH3 Demos" a file in the
// way) no empty list opens: an alert says why, naming the item in the way.
TEST_F(ChooserTest, WithoutADemoFolderTheDemoListSaysWhyInstead) {
    struct Case {
        const char* inTheWay; // under the scratch data folder
        const char* why;      // after the data folder's path, when it starts with '/'
    } cases[] = {
        {"gravenhold3", "/gravenhold3\": it is a file, not a folder"},
        {"gravenhold3/GH3 Demos", "\"GH3 Demos\": it is a file, not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inTheWay);
        TempFolder data("gh3-no-demos");
        EnvironmentOverride env;
        env.Set("XDG_DATA_HOME", data.Path());
        std::filesystem::create_directories(data.Path() + "/gravenhold3");
        // In the first case this removes the empty folder just made, so that a file can take its
        // name. In the second there is nothing there yet, and remove on a missing path is not an
        // error.
        std::filesystem::remove(data.Path() + "/" + c.inTheWay);
        std::ofstream(data.Path() + "/" + c.inTheWay) << "in the way";
        demoFOLD.Init(); // as the main screen's opening leaves it
        ErrorCapture errors;
        passes = 0;
        // Not expected to run. If a list does open, Escape closes it at once and the check on
        // passes reports it.
        OnFirstPass([this] { Press(kEscapeCode); });
        Str31 name = {0};
        uint8_t pad = 0;
        EXPECT_EQ(ChooseDemo(&pad, name), 0);
        EXPECT_EQ(passes, 0) << "no list opened";
        ASSERT_EQ(errors.Reports().size(), 1u);
        EXPECT_EQ(errors.Reports()[0].text,
                  "The demos cannot be listed: there is no \"GH3 Demos\" folder.");
        // With a data folder of /tmp/x the first case expects "/tmp/x/gravenhold3": it is a file,
        // not a folder, opening quote included. The second case's text is already complete.
        const std::string why = c.why[0] == '/' ? "\"" + data.Path() + c.why : c.why;
        EXPECT_EQ(errors.Reports()[0].context, why + ".");
    }
}

// The column of a row's first dark pixel in the picture, searched across the
// scroll inside its border; -1 when the row holds no text.
int InkStart(const GH3List& list, int16_t r) {
    const PixMap& pm = **buildPMAP;
    const Rect& row = list.entryRect[r];
    int first = -1;
    for (int v = row.top; v < row.bottom; ++v) {
        // Rows are found through the row bytes, which may exceed the visible width, and relative
        // to bounds, whose corner need not be 0, 0.
        const auto* pixels = reinterpret_cast<const uint16_t*>(
            pm.baseAddr + size_t(v - pm.bounds.top) * size_t(PixMapRowBytes(&pm)));
        for (int h = list.frameRect.left + 8; h < list.frameRect.right - 8; ++h) {
            const uint16_t p = pixels[h - pm.bounds.left];
            // A pixel holds five bits each of red, green and blue, 0 to 31. It counts as dark when
            // all three are below 8: 0x1CE7 (7, 7, 7) is dark, 0x7FFF (31, 31, 31) is not.
            const bool dark = (p >> 10 & 31) < 8 && (p >> 5 & 31) < 8 && (p & 31) < 8;
            // The leftmost dark pixel may be on any line of the row, so the smallest column over
            // all lines is kept.
            if (dark && (first < 0 || h < first))
                first = h;
        }
    }
    return first;
}

// Every shown row of either chooser starts its text in one column: the
// lower rows do not step right.
TEST_F(ChooserTest, EveryRowOfEitherChooserStartsInOneColumn) {
    // InkStart reads the picture as 16-bit pixels; at another depth its columns would mean
    // nothing.
    ASSERT_EQ((**buildPMAP).pixelSize, 16);
    struct Case {
        const char* chooser;
        FileClass folder;
        OSType type;
        GH3List* list;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"demos", demoFOLD, kDemoFileType, &demoLIST,
         [] {
             Str31 name = {0};
             uint8_t pad = 0;
             ChooseDemo(&pad, name);
         }},
        {"custom levels", levelsFOLD, FourCC("CUST"), &levelsLIST, [] { ChooseCustomLevels(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chooser);
        FileClass folder = c.folder;
        // Twelve files are more than the ten rows shown, so no row is empty. The names all begin
        // with the same letter, so equal text positions give equal ink columns.
        for (int i = 1; i <= 12; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "Row %02d", i);
            MakeFile(folder, name, c.type, FourCC("GH3E"));
        }
        // What the first pass drew.
        std::vector<int> starts;
        passes = 0;
        OnSecondPass([&] {
            for (int16_t r = 0; r < c.list->rows; ++r)
                starts.push_back(InkStart(*c.list, r));
            Press(kEscapeCode);
        });
        c.open();
        // The stored function refers to this iteration's starts, so it is dropped before that
        // vector goes out of scope.
        OnSecondPass(nullptr);
        // This also stops the test if the second pass never came and starts is empty.
        ASSERT_EQ(starts.size(), 10u);
        for (size_t r = 0; r < starts.size(); ++r) {
            // A row without text gives -1. Without this check, ten blank rows would all agree with
            // each other and pass the next one.
            EXPECT_GT(starts[r], c.list->frameRect.left) << r;
            EXPECT_EQ(starts[r], starts[0]) << "row " << r;
        }
    }
}

TEST_F(ChooserTest, TheSlotsFifteenthFileOpensInTheLastRowAndEscapeKeepsIt) {
    FileClass folder = levelsFOLD;
    for (int i = 1; i <= 15; ++i) {
        char name[8];
        // The leading zero makes name order match number order, so L15 is the last entry, index
        // 14.
        std::snprintf(name, sizeof name, "L%02d", i);
        MakeFile(folder, name, FourCC("CUST"), FourCC("GH3E"));
    }
    // Unlike the demo chooser, this one is expected to leave out a file of the right type with a
    // foreign creator. The count of 15 below covers both this file and the demo.
    MakeFile(folder, "Foreign", FourCC("CUST"), FourCC("XXXX"));
    MakeFile(folder, "Demo", kDemoFileType, FourCC("GH3E"));
    CopyString("L15"_p, heroFILE.customLevelsName[2]);
    heroFILE.customTrophies[1][2] = 1;

    Point pointer = {0, 0};
    OnFirstPass([&] {
        // Read before Escape is pressed, to catch where the chooser itself put the pointer on
        // opening.
        pointer = GetGameMouse();
        Press(kEscapeCode);
    });
    ChooseCustomLevels(2);
    EXPECT_EQ(levelsLIST.count, 15);
    EXPECT_EQ(Entry(levelsLIST, 14), "L15");
    // Fifteen entries in ten rows scroll by at most 15 - 10 = 5, so entry 14 stands in row 14 - 5
    // = 9, the last one.
    EXPECT_EQ(levelsLIST.top, 5);
    EXPECT_EQ(levelsLIST.selection, 14);
    EXPECT_EQ(levelsLIST.cursorRow, 9);
    const Rect& last = levelsLIST.entryRect[9];
    // Through the window's scale and back: within a pixel.
    EXPECT_NEAR(pointer.h, last.left + 16, 1);
    EXPECT_NEAR(pointer.v, last.top + 14, 1);
    EXPECT_EQ(PascalText(heroFILE.customLevelsName[2]), "L15");
    EXPECT_EQ(heroFILE.customTrophies[1][2], 1);
    EXPECT_EQ(PascalText(levelsLIST.title), "Custom Levels");
}

TEST_F(ChooserTest, ChoosingALevelsFileClearsOnlyThatSlotsTrophies) {
    FileClass folder = levelsFOLD;
    MakeFile(folder, "Castle", FourCC("CUST"), FourCC("GH3E"));
    MakeFile(folder, "Dungeon", FourCC("CUST"), FourCC("GH3E"));
    CopyString("Castle"_p, heroFILE.customLevelsName[1]);
    // The second index is the slot. Every cell is set, so a clear that reaches beyond slot 1 shows
    // up in the checks of its neighbours, 0 and 2.
    for (int s = 0; s < 4; ++s)
        for (int slot = 0; slot < 4; ++slot)
            heroFILE.customTrophies[s][slot] = 1;
    // The slot's trophy, another slot's, and another item of index 1.
    const int16_t kinds[3][2] = {{FrameId::trophyFRAME, 1}, {FrameId::trophyFRAME, 2}, {5, 1}};
    // Only item 10 matches in both action and index. Item 11 differs in the index and item 12 in
    // the action, so a clear that tests just one of the two would turn off an item that must stay
    // on.
    for (int i = 0; i < 3; ++i) {
        _ITEM[10 + i].on = 1;
        _ITEM[10 + i].action = kinds[i][0];
        _ITEM[10 + i].index = kinds[i][1];
    }

    OnFirstPass([] { ClickAt(RowPoint(levelsLIST, 1)); });
    ChooseCustomLevels(1);
    EXPECT_EQ(PascalText(heroFILE.customLevelsName[1]), "Dungeon");
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(heroFILE.customTrophies[s][1], 0) << s;
        EXPECT_EQ(heroFILE.customTrophies[s][0], 1) << s;
        EXPECT_EQ(heroFILE.customTrophies[s][2], 1) << s;
    }
    EXPECT_EQ(_ITEM[10].on, 0);
    EXPECT_EQ(_ITEM[11].on, 1);
    EXPECT_EQ(_ITEM[12].on, 1);
    EXPECT_EQ(itemNum, -1);
}

} // namespace
