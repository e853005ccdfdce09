// The few calls that go up from the model and the features to the shell's
// screens. The shell fills the table once at start-up (LinkShell); until
// then each call does what its comment says.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

struct ShellLink {
    // The game's message box; the index of the button chosen (0 first).
    int16_t (*HelpBox)(ConstStringPtr text, uint8_t trainingCheckbox, uint8_t placeText,
                       int16_t inputDelay) = nullptr;
    // Opens the game screen for the room named in gotoLevelNAME.
    void (*OpenGameScreen)() = nullptr;
    // Unticks the help box's "Skip Help Screens" once the box exists.
    void (*UntickHelpSkip)() = nullptr;
    // The handbook, modal, at a page; 1 when it was shown.
    uint8_t (*ShowHandbook)(int16_t page, uint8_t alignMouse) = nullptr;
    // The custom-levels chooser of a slot, 0 to 3, modal.
    void (*ChooseCustomLevels)(uint8_t slot) = nullptr;
};

extern ShellLink shellLINK;

// The message box; 0 (its first button) while the slot is empty.
int16_t LinkHelpBox(ConstStringPtr text, uint8_t trainingCheckbox, uint8_t placeText,
                    int16_t inputDelay);
// Nothing while the slot is empty.
void LinkOpenGameScreen();
// Nothing while the slot is empty.
void LinkUntickHelpSkip();
// 0 (not shown) while the slot is empty.
uint8_t LinkShowHandbook(int16_t page, uint8_t alignMouse);
// Nothing while the slot is empty.
void LinkChooseCustomLevels(uint8_t slot);
