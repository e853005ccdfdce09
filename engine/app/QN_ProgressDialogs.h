// Two ready-made dialogs of the engine's kit, from its nib: a modeless
// progress window (the application's icon, a status text and a bar), and a
// sheet that asks how a picture is to be scaled to a target size. The
// program itself uses neither. Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_DialogWindows.h"
#include "engine/platform/QN_MacTypes.h"

// The open progress window (null when none), its status text ('txt1') and
// its bar ('prog'), and the application's icon held while it is open.
extern WindowRef progressDLOG;
extern ControlRef progressFIELD;
extern ControlRef progressBAR;
extern IconRef applICON;

// Opens the window with its title, text and bar (determinate unless asked);
// when one is open, only UpdateProgressDialog(text, -1). Saves the current
// port, which CloseProgressDialog restores. A missing window or application
// icon is fatal.
void OpenProgressDialog(const unsigned char* title, unsigned char indeterminate,
                        const unsigned char* text);
// step < 0: the bar becomes indeterminate; > 0: determinate and one
// further; 0 leaves it. Sets the text; lets the system run once. Nothing
// without an open window.
void UpdateProgressDialog(const unsigned char* text, signed char step);
void CloseProgressDialog();
unsigned char ProgressDialogVisible();

// Runs the "Scale Image" sheet and, on OK, changes picture by the chosen
// method: 1 fill (the larger ratio), 2 the target itself, 3 fit (the
// smaller ratio), keeping its top-left corner. The first three arguments
// have no effect. Answers the closing command; the picture is left alone
// unless it is 'ok  '.
OSType ScaleDimensionsDialog(const unsigned char* text, unsigned char flag,
                             const unsigned char* string, Rect* picture, const Rect* target,
                             WindowRef parent);
