/*
 * Puts up the game's message box through the engine's dialogs, and asks for a new hero's name,
 * creates its file and selects it in heroLIST.
 */
#include "game/shell/GH3_HeroStandIns.h"

#include "engine/app/QN_Dialogs.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_Strings.h"
#include "engine/sound/QN_Sounds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/ObjectModel.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_MainScreen.h"

int16_t HelpBox(ConstStringPtr text, uint8_t, uint8_t, int16_t) {
    if (confirmQuit) {
        CopyString("Quit"_p, dlogPARAMS.okString);
        CopyString("Cancel"_p, dlogPARAMS.cancelString);
        return ConfirmDialog(text, 0) == kCommandOK ? 0 : 1;
    }
    AlertDialog(text, ""_p, "OK"_p);
    return 0;
}

// Acts for mode 1 alone, and a cancelled dialog or a failed NewHeroFile leaves the selection as it
// was.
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
    // The search takes the name NewHeroFile was handed used for, not the typed one; its result is
    // the position SelectHero needs.
    heroLIST.SelectEntryString(used, 1);
    SelectHero(heroLIST.selection);
}
