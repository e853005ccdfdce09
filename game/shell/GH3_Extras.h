// Two facilities beside the front end, offered on the command line: the
// developer's export of the built-in rooms' names to the desktop, and the
// publisher's logo screen. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Writes the names of the rooms of "GH3 Levels", sorted, each followed by a
// CR, into the text file "GH3 Level List" on the desktop, saved over an old
// one whole (a link to it has the file it leads to replaced), and says
// "Level list exported.". A list that cannot be saved is reported, the old
// one left as it was, and the answer is false; the program goes on.
bool ExportLevelList();

// "Quillfire presents": two discs circle inside an emblem under the three
// lines of text while "Screens/QF Logo" plays; the screen fades out when
// the sound has played, or at once on a key, a click or pad input.
void QuillfireScreen();

// The emblem's state: the two discs' angles in degrees (0-359), half a
// turn apart at the start.
struct QFLogoState {
    int16_t angle[2];
};
extern QFLogoState qfLOGO;

// Draws the emblem in its state into src of backPMAP and copies src halved
// into dst of buildPMAP.
void DrawQFLogo(const Rect* src, const Rect* dst);

// A probe for tests: called at the end of each pass of the logo screen.
// Null removes it.
using QuillfirePassProc = void (*)(void* user);
void SetQuillfirePassProc(QuillfirePassProc proc, void* user);
