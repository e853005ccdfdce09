// Stand-ins for routines of the story and the ending that later work builds,
// each named as the real routine so that its definition takes the place of the
// stand-in (delete the stand-in here when it lands). GH3_EndingStandIns.cpp
// says what each stands for and does until then.
//
// Main thread only.
#pragma once

// The scripted ending, one tick of both stage machines (the prince's
// movement calls it).
void EndGameProcess();
