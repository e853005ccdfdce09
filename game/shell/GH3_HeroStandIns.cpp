#include "game/shell/GH3_HeroStandIns.h"

#include "engine/app/QN_Dialogs.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_Strings.h"
#include "engine/sound/QN_Sounds.h"
#include "game/shell/GH3_HeroFile.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_PlayState.h"
#include "game/shell/GH3_Prefs.h"
#include "game/shell/ObjectModel.h"

int8_t mainSkill = 1;
SndCommand2 trashSnd;

namespace {

// No current hero: nothing of heroFILE's can be saved into a file.
void NoHero() {
    CloseFile(&heroFILE);
    heroLIST.selection = -1;
    prevHERO[0] = 0;
    Time::Set(&gameTIME, 0, 0, 0);
    CalcSkyColors();
    UpdateSkyColors(1);
    heroFILE.videoMode = 0;
    heroFILE.videoFlipH = 0;
}

// The first 'HERO' file of the hero folder named exactly name.
bool FindHeroFile(ConstStringPtr name, FileClass* found) {
    FolderIterator folder;
    if (folder.Init(&heroFOLD) != noErr)
        return false;
    FileClass item;
    while (folder.Next(&item) == noErr) {
        if (item.GetInfo() != noErr)
            return false;
        if (item.finderInfo.fdType == kHeroFileType && EqualStr(item.spec.name, name, true, true)) {
            *found = item;
            return true;
        }
    }
    return false;
}

// The selected entry cannot be played: said once, and the roster shows
// what is there now.
void DropEntry(ConstStringPtr message, OSErr err) {
    ParamText_(prevHERO, ""_p, ""_p, ""_p);
    AlertDialog(message, err ? ConstStringPtr(PStr(Str("%d", err))) : ""_p, "OK"_p);
    BuildHeroList();
    NoHero();
}

} // namespace

int16_t HelpBox(ConstStringPtr text, uint8_t, uint8_t, int16_t) {
    if (confirmQuit) {
        CopyString("Quit"_p, dlogPARAMS.okString);
        CopyString("Cancel"_p, dlogPARAMS.cancelString);
        return ConfirmDialog(text, 0) == kCommandOK ? 0 : 1;
    }
    AlertDialog(text, ""_p, "OK"_p);
    return 0;
}

void SelectHero(int16_t entry) {
    if (entry < 0) {
        NoHero();
        return;
    }
    if (entry >= heroLIST.Size())
        return;
    CopyString(heroLIST.entryStr[heroLIST.sort[entry]], prevHERO);
    FileClass found;
    if (!FindHeroFile(prevHERO, &found)) {
        DropEntry("Unable to locate the file \"^0.\""_p, 0);
        return;
    }
    CloseFile(&heroFILE);
    heroFILE.FileClass::operator=(found);
    OSErr err = OpenFile(&heroFILE, 0, 1, 0);
    if (err == noErr)
        err = heroFILE.Load(nullptr, -1, 0);
    if (err != noErr) {
        DropEntry("An error occured while trying to open the hero file."_p, err);
        return;
    }
    HERO.colorTable = heroFILE.colorTable;
}

void HeroFile::Configure(int8_t mode, uint8_t) {
    if (mode != 1)
        return;
    Str255 name;
    CopyString(spec.name, name);
    dlogPARAMS.charLimit = 1;
    if (InputDialog("Enter your hero's name:"_p, name, nullptr) != kCommandOK)
        return;
    Str255 used = {0};
    if (NewHeroFile(this, name, 1, used) != noErr)
        return;
    heroLIST.SelectEntryString(used, 1);
    SelectHero(heroLIST.selection);
}
