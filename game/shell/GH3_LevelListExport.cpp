#include <vector>

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Menus.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/platform/QN_FileIO.h"
#include "game/model/GH3_DataFiles.h"
#include "game/shell/GH3_Extras.h"

namespace {

constexpr MenuID kListMenu = 1000;
constexpr OSType kLevelType = FourCC("levl");
constexpr OSType kTextType = FourCC("TEXT");
constexpr const unsigned char* kListName = "GH3 Level List"_p;
constexpr unsigned char kCR = 13;

// The menu's items, each followed by a CR.
std::vector<uint8_t> ListText(MenuRef menu) {
    TextBuffer buffer;
    const int16_t count = CountMenuItems(menu);
    for (int16_t item = 1; item <= count; ++item) {
        Str255 name;
        GetMenuItemText(menu, item, name);
        buffer.WriteText(name);
        buffer.WriteChar(kCR);
    }
    const auto* start = reinterpret_cast<const uint8_t*>(buffer.Start());
    return std::vector<uint8_t>(start, start + buffer.DataSize());
}

// Whether what has the list's name may be saved over: nothing, an old list
// (typed 'TEXT', as earlier lists were, in a companion, or a plain file
// without a type, as the list is now), a link the save writes through, or
// what the save refuses for what it is (a folder, a pipe), which it then
// says. A file of another type is the user's document: dupFNErr.
OSErr CheckOldList(const FSSpec& spec) {
    FSCatalogInfo info;
    if (FSGetCatalogInfo(spec, &info) != noErr || info.isFolder)
        return noErr;
    return info.type == kTextType || info.type == 0 ? noErr : dupFNErr;
}

// Saves the list over the old one, whole: a crash, a full disk or a refusal
// leaves the old list as it was. A link to a list has the file it leads to
// replaced and stays. False after the report, which names the file and why.
bool SaveList(const std::vector<uint8_t>& text) {
    // Named in the report whatever stops the save.
    FSSpec spec = {desktopFOLD.spec.vRefNum, desktopFOLD.dirID, {0}};
    CopyString(kListName, spec.name);
    std::string path;
    OSErr err = FSMakeSpec(desktopFOLD.dirID, kListName, &spec);
    if (err == noErr || err == fnfErr)
        err = FSSpecToPath(spec, &path);
    if (err == noErr)
        err = CheckOldList(spec);
    if (err == noErr)
        err = WriteFileAtomically(path, text.data(), text.size());
    if (err != noErr) {
        Str255 why;
        SaveFailureLine(spec, err, why);
        ErrorDialog("Unable to create an output file."_p, why, 0, 0);
        return false;
    }
    return true;
}

} // namespace

bool ExportLevelList() {
    if (LocateDesktopFolder(true) != noErr)
        return false;
    MenuRef menu = NewMenu(kListMenu, ""_p);
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    AddResourceMenu2(menu, kLevelType, 0);
    PopFile();
    const bool written = SaveList(ListText(menu));
    DisposeMenu(menu);
    if (written)
        AlertDialog("Level list exported."_p, ""_p, "OK"_p);
    return written;
}
