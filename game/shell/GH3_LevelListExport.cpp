#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Menus.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/core/QN_TextBuffer.h"
#include "game/model/GH3_DataFiles.h"
#include "game/shell/GH3_Extras.h"

namespace {

constexpr MenuID kListMenu = 1000;
constexpr OSType kLevelType = FourCC("levl");
constexpr OSType kTextType = FourCC("TEXT");
constexpr const unsigned char* kListName = "GH3 Level List"_p;
constexpr unsigned char kCR = 13;

// A report about the list file: the message, then its name and why.
void ReportListFile(ConstStringPtr message, OSErr err) {
    Str255 why;
    SaveFailureLine(kListName, err, why);
    ErrorDialog(message, why, 0, 0);
}

// Takes the old list out of the way: a text file, typed 'TEXT' (as earlier
// lists were, in a companion) or a plain file without a type, as the list
// is now. False after a report: a busy file or one that cannot be deleted
// is the user's, and is left as it is.
bool RemoveOldList() {
    FileClass old;
    if (FindFile(&old, kListName, &desktopFOLD, kAnyTypeCreator, kAnyTypeCreator, 1) != noErr ||
        old.isOpen)
        return true;
    const OSType type = old.finderInfo.fdType;
    if (type != kTextType && type != 0)
        return true;
    const OSErr err = DeleteFile(&old);
    if (err == fBsyErr) {
        ReportListFile("The output file is open."_p, err);
        return false;
    }
    if (err != noErr) {
        ReportListFile("Deleting the old file failed."_p, err);
        return false;
    }
    return true;
}

// The menu's items, each followed by a CR, into a new list file. False
// after a report. The list is a plain text file: it gets no type, which
// only an AppleDouble companion beside it could keep.
bool WriteList(MenuRef menu) {
    FileClass file;
    OSErr err = CreateFile(&file, kListName, &desktopFOLD, kAnyTypeCreator, kAnyTypeCreator, 0);
    if (err == noErr)
        err = OpenFile(&file, 1, 1, 0);
    if (err != noErr) {
        ReportListFile("Unable to create an output file."_p, err);
        return false;
    }
    TextBuffer buffer;
    const int16_t count = CountMenuItems(menu);
    for (int16_t item = 1; item <= count; ++item) {
        Str255 name;
        GetMenuItemText(menu, item, name);
        buffer.WriteText(name);
        buffer.WriteChar(kCR);
    }
    err = buffer.SaveFile(&file);
    CloseFile(&file);
    if (err != noErr) {
        ReportListFile("Unable to create an output file."_p, err);
        return false;
    }
    return true;
}

} // namespace

void ExportLevelList() {
    if (LocateDesktopFolder(true) != noErr)
        return;
    MenuRef menu = NewMenu(kListMenu, ""_p);
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    AddResourceMenu2(menu, kLevelType, 0);
    PopFile();
    const bool written = RemoveOldList() && WriteList(menu);
    DisposeMenu(menu);
    if (written)
        AlertDialog("Level list exported."_p, ""_p, "OK"_p);
}
