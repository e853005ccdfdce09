// The help box: the game's one modal message window during play. A panel
// of three picture slices with a shadow, the bat as its icon, the text in
// the Apple Chancery face, a push button ("Continue", or "Quit" beside
// "Cancel" while a quit is confirmed) and, in the training area, the "Skip
// Help Screens" check box. It runs its own loop over the frozen game
// picture until a button is chosen and answers which (0 the first).
//
// Headless, the box is also a dialog run of the platform (its text as a
// static text, its buttons and check box by their titles): a scripted
// answer clicks one of them, and an unanswered box takes Return.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class GH3Buttons;
class GH3CheckList;

// Made on the first help box and kept for the program's life.
extern GH3Buttons* helpButtons;
extern GH3CheckList* helpCheckList;

// text is the message (with placeText, the name of a styled text resource
// drawn by PlaceText); trainingCheckbox shows the check box; inputDelay
// passes ignore the player's input, the pointer hidden. Sets the training
// record's boxClosed; a ticked check box (an odd number of clicks) ends the
// lessons and enables every control.
int16_t HelpBox(ConstStringPtr text, uint8_t trainingCheckbox, uint8_t placeText,
                int16_t inputDelay);
// Makes both lists when neither exists.
void InitHelpButtons();
// One pass's redraw of the buttons (and the check box with withCheckbox):
// the current one highlighted, pressed while clicked.
void UpdateHelpButtons(uint8_t withCheckbox);
// Unticks "Skip Help Screens" once the box exists (training starts).
void UntickHelpSkip();
