// The story told in the letterbox: two lines of text typed out one
// character a logic tick inside translucent black bars, the white flash of
// the final boss's defeat, and the story lines of the throne room and the
// ending fetched by number. The final boss, the prince and the scripted
// ending start and end the scenes; the stage counters they walk on rise at
// fixed lines here.
//
// Main thread only, inside the logic tick (DrawLetterbox while a picture
// is drawn).
#pragma once

#include <cstdint>

#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"

// The text box: 2 lines; a line's length byte is what has been revealed of
// it, the rest of its text waits beyond.
extern Array<Str255> storyTEXT;
// Lines in use, 0 to 2; the line being typed is textLineNum - 1.
extern int8_t textLineNum;
// The bars: 1 fading in, -1 fading out; opacity 0 to 32.
extern int8_t letterboxDir;
extern int8_t letterboxAlpha;

// Story mode on (the bars fade in, from opacity 1 when they were off) or
// off (the bars fade out, the text goes at once).
void StoryMode(uint8_t on);
// One logic tick of the bars, the typing and the white flash.
void AnimateStoryText();
// The next line, when no pause or typing delay holds it back.
void NextStoryText();
// The box re-made with 2 empty lines; no pause, no delay.
void ClearStoryText();
// Bars, white flash and text into buildPMAP, after the view is composed.
void DrawLetterbox();
// The throne room's greeting with the player's keys locked.
void TestStory();
// Drops the first line (up to its carriage return) of the text and answers
// the carriage return's position (1-based); 0 and the text kept when it
// holds none.
int16_t StripString_Line(StringPtr text);
