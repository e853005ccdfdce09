/*
 * Answers kCommandCancel at once, whatever pane the caller asks for.
 */
#include "engine/app/QN_StandInsPrefs.h"

#include "engine/app/QN_Dialogs.h"

OSType MainPrefsDialog(uint8_t) {
    return kCommandCancel;
}
