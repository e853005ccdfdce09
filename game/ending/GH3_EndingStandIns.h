// Stand-ins for routines of the story and the ending that later work builds,
// each named as the real routine so that its definition takes the place of the
// stand-in (delete the stand-in here when it lands). GH3_EndingStandIns.cpp
// says what each stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"

void TavrinStand();
void DrawTavrin();
void DrawLetterbox();
void PlaceTavrin(short h, short v);
void ClearStoryText();
void AnimateTavrin();
void AnimateStoryText();

// The story's text box, length-prefixed lines; the end screen refills it
// with the credits.
extern Array<Str255> storyTEXT;
