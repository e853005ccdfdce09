// Stand-ins for what the hero profiles and the roster call in parts of the
// game that later work replaces, each named as the real function or global
// so that its owner's definition takes its place (delete the stand-in here
// when it lands):
//   the help box (HelpBox): an alert with the text and "OK"; while the
//     game asks whether to quit (confirmQuit), "Quit" (0, the default) and
//     "Cancel" (1);
//   the main screen (SelectHero, mainSkill, trashSnd).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

struct SndCommand2;

// The game's message box; the index of the button chosen (0 first).
int16_t HelpBox(ConstStringPtr text, uint8_t trainingCheckbox, uint8_t placeText,
                int16_t inputDelay);

// The main screen's skill choice for a new hero: 0 to 3, Beginner at start.
extern int8_t mainSkill;
// The sound of a hero moved to the trash; the main screen loads it.
extern SndCommand2 trashSnd;

// Makes the roster entry at display position entry the current hero
// (heroFILE, open for writing, loaded with its stored skill), or no hero for
// -1: prevHERO empty and the clock at 0:00:00. An entry whose file has gone
// or cannot be read is reported; the roster is built again and no hero is
// current, so nothing is saved into another hero's file.
void SelectHero(int16_t entry);
