#include "game/shell/GH3_StandIns.h"

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_GammaFades.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Platform.h"
#include "game/shell/GH3_GameState.h"
#include "game/shell/GH3_Main.h"

namespace {

bool SameItem(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && EqualStr(a.name, b.name, true, true);
}

} // namespace

void FadeOut_GH(uint8_t) {
    FadeOut_GL(16);
}

void AssignSpriteTypes() {}

void InitLocalMenus() {
    InsertWindowMenu(FreeMenuID());
}

void CustomEvents() {
    if (!gamePLAY || gamePAUSE)
        SendScreenEvent();
    if (quitEVENT)
        QuitApplication();
}

OSErr AE_OpenFile(FSSpec* spec) {
    // The home file is open already, and closing it would end the program.
    if (homeFILE.isOpen && SameItem(*spec, homeFILE.spec))
        return noErr;
    FileClass document;
    document.spec = *spec;
    PushFile();
    const OSErr err = OpenFile(&document, 0, 0, 0);
    if (err == noErr)
        CloseFile(&document);
    PopFile();
    return err;
}
