// The room a recording starts in: the custom levels folder's rooms, the
// radios that switch the pop-up, OK and Cancel (and which list the room
// came from), and what OK resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/QN_GameWindow.h"
#include "engine/core/QN_Files.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/shell/GH3_RoomChoice.h"
#include "tests/game/PlayFixture.h"
#include "tests/game/shell/LevelsFiles.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr OSType kCust = FourCC("CUST");
constexpr OSType kEditor = FourCC("GH3E");

std::string Text(ConstStringPtr p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

class RoomChoiceTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_FALSE(folder.Path().empty());
        savedFolder = levelsFOLD;
        ASSERT_EQ(FSSpecFromPath(folder.Path(), &levelsFOLD.spec), noErr);
        ASSERT_EQ(levelsFOLD.GetInfo(), noErr);
        levelsFOLD.isValid = 1;
    }
    void TearDown() override { levelsFOLD = savedFolder; }

    // A levels file of the type holding rooms of these names.
    void WriteLevels(const char* name, OSType type, std::vector<const char*> rooms) {
        WriteLevelsFile(folder.Path() + "/" + name, type, rooms);
    }

    std::vector<std::string> CustomRooms() {
        Array<Str255> list(0);
        CollectCustomRooms(&list);
        std::vector<std::string> names;
        for (uint32_t i = 0; i < list.Size(); ++i)
            names.push_back(Text(list[i]));
        std::sort(names.begin(), names.end());
        return names;
    }

    // The pop-up's entries and value as the dialog's last pass showed them.
    static const DialogItem* Popup() {
        for (const DialogItem& item : PlatformShownDialogs().back().last.items)
            if (item.command == FourCC("levl"))
                return &item;
        return nullptr;
    }

    static const DialogItem* OkButton() {
        for (const DialogItem& item : PlatformShownDialogs().back().last.items)
            if (item.command == FourCC("ok  "))
                return &item;
        return nullptr;
    }

    TempFolder folder{"gh3-rooms"};
    FileClass savedFolder;
};

TEST_F(RoomChoiceTest, TheCustomRoomsComeFromEveryReadableLevelsFile) {
    EXPECT_TRUE(CustomRooms().empty());
    // A room without a name cannot be recorded (a demo names its room): it
    // is not offered as a blank line.
    WriteLevels("Alpha", kCust, {"Zeta", "", "Hall"});
    // The same room name in two files is listed twice.
    WriteLevels("Beta", kCust, {"Hall"});
    WriteLevels("Notes", FourCC("TEXT"), {"Nope"});
    // A levels file without a resource fork cannot be opened: passed by.
    FSSpec empty;
    const OSErr named = FSSpecFromPath(folder.Path() + "/Empty", &empty);
    ASSERT_TRUE(named == noErr || named == fnfErr) << named;
    ASSERT_EQ(FSCreateDataFile(empty, kCust, kEditor), noErr);
    EXPECT_EQ(CustomRooms(), (std::vector<std::string>{"Hall", "Hall", "Zeta"}));

    Array<Str255> list(0);
    AddToList(&list, "One"_p);
    AddToList(&list, ""_p);
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(Text(list[0]), "One");
    EXPECT_EQ(Text(list[1]), "");
}

TEST_F(RoomChoiceTest, OkTakesTheRoomShownAndResetsTheRoomAndTheHero) {
    WriteLevels("Alpha", kCust, {"Zeta", "Hall"});
    WriteLevels("Beta", kCust, {"Hall"});
    CToPStr("Somewhere", mainLEVEL.name);
    heroFILE.info.exitPiece = 7;
    helpSYST.DisableAll();
    const uint8_t eventsBefore = AllEventsEnabled();
    const uint8_t cursorBefore = cursorVIS;
    PlatformQueueDialogAnswer({DialogStep::SetCommandValue(FourCC("cust"), 2),
                               DialogStep::SetCommandValue(FourCC("levl"), 3),
                               DialogStep::ClickCommand(FourCC("ok  "))});
    Str63 name = {0};
    uint8_t custom = 0;
    EXPECT_TRUE(GoToLevelDialog(name, &custom));
    EXPECT_EQ(Text(name), "Zeta");
    EXPECT_EQ(custom, 1) << "chosen from the custom rooms";
    const DialogItem* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // The custom rooms in alphabetical order, the name twice.
    EXPECT_EQ(popup->menuItems, (std::vector<std::string>{"Hall", "Hall", "Zeta"}));
    EXPECT_EQ(mainLEVEL.name[0], 0);
    EXPECT_EQ(heroFILE.info.exitPiece, 0);
    EXPECT_EQ(helpSYST.allowRun, 1);
    EXPECT_EQ(helpSYST.allowWeapon, 1);
    EXPECT_EQ(AllEventsEnabled(), eventsBefore);
    EXPECT_EQ(cursorVIS, cursorBefore);
}

TEST_F(RoomChoiceTest, TheRadiosResetThePopupAndCancelKeepsTheName) {
    WriteLevels("Alpha", kCust, {"Zeta", "Hall"});
    // A hero of the roster: a temporary one keeps no visited rooms.
    heroFILE.temporary = 0;
    // Back to the visited rooms: the pop-up starts again at its first item,
    // the first visited room ("Trouble 3" for a new hero).
    PlatformQueueDialogAnswer({DialogStep::SetCommandValue(FourCC("cust"), 2),
                               DialogStep::SetCommandValue(FourCC("levl"), 2),
                               DialogStep::SetCommandValue(FourCC("cust"), 1),
                               DialogStep::ClickCommand(FourCC("ok  "))});
    Str255 name = {0};
    uint8_t custom = 1;
    EXPECT_TRUE(GoToLevelDialog(name, &custom));
    EXPECT_EQ(Text(name), "Trouble 3");
    EXPECT_EQ(custom, 0) << "chosen from the visited rooms";
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->value, 1);

    const uint8_t eventsBefore = AllEventsEnabled();
    CToPStr("Kept", name);
    CToPStr("Somewhere", mainLEVEL.name);
    PlatformQueueDialogAnswer({DialogStep::SetCommandValue(FourCC("cust"), 2),
                               DialogStep::SetCommandValue(FourCC("levl"), 1),
                               DialogStep::ClickCommand(FourCC("not!"))});
    EXPECT_FALSE(GoToLevelDialog(name, &custom));
    EXPECT_EQ(Text(name), "Kept");
    EXPECT_EQ(custom, 0) << "kept";
    EXPECT_EQ(Text(mainLEVEL.name), "Somewhere");
    EXPECT_EQ(AllEventsEnabled(), eventsBefore);
    mainLEVEL.name[0] = 0;
    heroFILE.temporary = 1;
}

// With no custom levels installed (an empty folder, one holding no levels
// file, none at all), or none with a named room, the pop-up says so in a
// line that cannot be chosen, and OK cannot be pressed, by a click or
// Return: Cancel leaves, the name kept. Back on the visited rooms OK takes
// one again.
TEST_F(RoomChoiceTest, WithNoCustomLevelsThePopupSaysSoAndOkCannotBePressed) {
    // A hero of the roster: a temporary one keeps no visited rooms.
    heroFILE.temporary = 0;
    const std::string none = "No custom levels are installed";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string line;
    } cases[] = {
        {"an empty folder", [] {}, none},
        {"no levels file", [this] { WriteLevels("Notes", FourCC("TEXT"), {"Nope"}); }, none},
        {"rooms without a name",
         [this] {
             WriteLevels("Blank", kCust, {"", ""});
         },
         "No custom level has a named room"},
        {"no folder", [] { levelsFOLD.isValid = 0; }, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        PlatformQueueDialogAnswer({DialogStep::SetCommandValue(FourCC("cust"), 2),
                                   DialogStep::ClickCommand(FourCC("ok  ")),
                                   DialogStep::Press(kKeyCodeReturn),
                                   DialogStep::ClickCommand(FourCC("not!"))});
        Str255 name = {0};
        CToPStr("Kept", name);
        EXPECT_FALSE(GoToLevelDialog(name));
        EXPECT_EQ(Text(name), "Kept");
        ASSERT_NE(Popup(), nullptr);
        EXPECT_EQ(Popup()->menuItems, (std::vector<std::string>{c.line}));
        EXPECT_EQ(Popup()->menuEnabled, (std::vector<bool>{false}));
        ASSERT_NE(OkButton(), nullptr);
        EXPECT_FALSE(OkButton()->enabled);

        PlatformQueueDialogAnswer({DialogStep::SetCommandValue(FourCC("cust"), 2),
                                   DialogStep::SetCommandValue(FourCC("cust"), 1),
                                   DialogStep::ClickCommand(FourCC("ok  "))});
        EXPECT_TRUE(GoToLevelDialog(name));
        EXPECT_EQ(Text(name), "Trouble 3");
    }
    heroFILE.temporary = 1;
}

} // namespace
