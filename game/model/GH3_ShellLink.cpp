/*
 * Passes calls up to the shell through the function pointers in shellLINK. Each wrapper tests just
 * its own pointer, so the table may be filled in part.
 */
#include "game/model/GH3_ShellLink.h"

ShellLink shellLINK;

int16_t LinkHelpBox(ConstStringPtr text, uint8_t trainingCheckbox, uint8_t placeText,
                    int16_t inputDelay) {
    // An empty slot gives the same 0 as the first button, so the caller cannot tell them apart.
    return shellLINK.HelpBox ? shellLINK.HelpBox(text, trainingCheckbox, placeText, inputDelay) : 0;
}

void LinkOpenGameScreen() {
    if (shellLINK.OpenGameScreen)
        shellLINK.OpenGameScreen();
}

void LinkUntickHelpSkip() {
    if (shellLINK.UntickHelpSkip)
        shellLINK.UntickHelpSkip();
}

uint8_t LinkShowHandbook(int16_t page, uint8_t alignMouse) {
    return shellLINK.ShowHandbook ? shellLINK.ShowHandbook(page, alignMouse) : 0;
}

void LinkChooseCustomLevels(uint8_t slot) {
    if (shellLINK.ChooseCustomLevels)
        shellLINK.ChooseCustomLevels(slot);
}
