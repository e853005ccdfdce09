// The game's own dialogs in the game window, used as a person uses them:
// the mouse and the keys go through the X server (xdotool), and each
// dialog answers them itself, with no script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "game/model/GH3_DataFiles.h"
#include "game/shell/GH3_RoomChoice.h"
#include "tests/game/GameWindowFixture.h"
#include "tests/support/DialogUser.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr OSType kRoomKinds = FourCC("cust");
constexpr OSType kRooms = FourCC("levl");

// A custom levels file of the level editor in the folder, holding rooms of
// these names.
void WriteCustomLevels(const std::string& path, const std::vector<const char*>& rooms) {
    ASSERT_EQ(ResCreateFile(path, FourCC("CUST"), FourCC("GH3E")), noErr);
    FileClass file;
    ASSERT_EQ(FSSpecFromPath(path, &file.spec), noErr);
    ASSERT_EQ(OpenFile(&file, 0, 1, 1), noErr);
    PushFile();
    SwitchFile(&file);
    int16_t id = 128;
    for (const char* room : rooms) {
        Str255 name;
        CToPStr(room, name);
        const uint8_t data = 0;
        ASSERT_EQ(ResAdd(kLevelType, id++, name, &data, 1, nullptr), noErr);
    }
    PopFile();
    CloseFile(&file);
}

// The custom levels folder for the length of a test.
class CustomLevelsFolder {
public:
    CustomLevelsFolder() : saved_(levelsFOLD) {
        FSSpecFromPath(folder_.Path(), &levelsFOLD.spec);
        levelsFOLD.GetInfo();
        levelsFOLD.isValid = 1;
    }
    ~CustomLevelsFolder() { levelsFOLD = saved_; }
    std::string Path() const { return folder_.Path(); }

private:
    TempFolder folder_{"gh3-window-levels"};
    FileClass saved_;
};

} // namespace

// The Record Demo dialog: a click on "Custom levels" shows their rooms in
// the pop-up; a press on it opens the list, and the room the press is let
// go on, dragged down the list, is the one the recording starts in.
TEST_F(SdlWindow, TheRecordDemoRoomListOpensAndTakesTheRoomLetGoOn) {
    CustomLevelsFolder levels;
    WriteCustomLevels(levels.Path() + "/Castle Extras", {"Yard", "Cellar", "Tower", "Hall"});
    if (HasFatalFailure())
        return;
    DialogUser user({
        FocusWindow(Title(), DialogWith(kRooms)),
        {"custom levels clicked", nullptr, AtItem(kRoomKinds, 10, 31, "click 1"), nullptr},
        {"the list pressed", ItemValue(kRoomKinds, 2), AtItem(kRooms, 10, 10, "mousedown 1"),
         nullptr},
        {"dragged to the third room", ListOpen(true), AtItem(kRooms, 10, DropDownRow(2), ""),
         nullptr},
        {"the third room shown lit", Frames(3), nullptr,
         [] { KeepGameWindowShot("record-demo-room-list.png"); }},
        {"let go on it", nullptr, Xdo("mouseup 1"), nullptr},
        {"the dialog confirmed", ItemValue(kRooms, 3), Xdo("key Return"), nullptr},
    });
    Str255 name = {0};
    EXPECT_TRUE(GoToLevelDialog(name));
    EXPECT_EQ(user.Stalled(), "");
    // The rooms are listed alphabetically: Cellar, Hall, Tower, Yard.
    EXPECT_EQ(PascalToUtf8(name), "Tower");
}
