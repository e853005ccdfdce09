// Stand-ins for the dialogs' start, font numbers, icon registration and the
// input devices, until the dialog and text areas land.
// Each does what its caller relies on with the platform layer alone; the
// owning area's definitions replace these (delete this file and its line in
// QN_StandIns.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_ApplInfo.h"
#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Offscreen.h"

// ---- Dialogs ----------------------------------------------------------------------------

// The resource file current when InitDialogs first ran (-1 before).
extern int16_t dialogsResFile;
// Notes the current resource file, the first time only.
void InitDialogs();

// ---- Text -------------------------------------------------------------------------------

// The font family number of a name: the classic numbers of the fonts the
// engine names (Chicago 0, New York 2, Geneva 3, Monaco 4, Times 20,
// Helvetica 21, Courier 22), compared without case; 0 (the system font) for
// any other name.
int16_t GetFontNum(ConstStringPtr name);

// ---- Icons ------------------------------------------------------------------------------

// Registers icon family resID of the current resource file under
// (APPL.creator, code). Nothing shows registered icons yet, so this only
// checks that the family exists: resNotFound when it does not.
OSErr RegisterIconCode(OSType code, int16_t resID);

// ---- Input devices ----------------------------------------------------------------------

// No device layer is ready yet, so there is nothing to release.
void DisposeInputSprockets();
