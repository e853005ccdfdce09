#include "engine/app/QN_StandInsDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Prefs.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Window.h"

// ---- Dialogs ----------------------------------------------------------------------------

int16_t dialogsResFile = -1;

void InitDialogs() {
    if (dialogsResFile == -1)
        dialogsResFile = ResCurrentFile();
}

// ---- Text -------------------------------------------------------------------------------

int16_t GetFontNum(ConstStringPtr name) {
    static const struct {
        const char* name;
        int16_t number;
    } kFonts[] = {{"Chicago", 0}, {"New York", 2},   {"Geneva", 3},  {"Monaco", 4},
                  {"Times", 20},  {"Helvetica", 21}, {"Courier", 22}};
    Str255 known;
    for (const auto& font : kFonts) {
        CToPStr(font.name, known);
        if (name && EqualStr(name, known, false, true))
            return font.number;
    }
    return 0;
}

// ---- Icons ------------------------------------------------------------------------------

OSErr RegisterIconCode(OSType, int16_t resID) {
    return ResGet(FourCC("icns"), resID, false) ? noErr : resNotFound;
}

// ---- Input devices ----------------------------------------------------------------------

void DisposeInputSprockets() {}
