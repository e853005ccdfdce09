// The title screen, the last of the intro screens: a night sky drifting
// behind the castle, a vulture on its branch that blinks, dips and turns its
// head, screeches, ruffles its feathers and shifts its feet, twinkling
// stars, crickets, the title music, and an eight-page story whose pages
// fade in and out at fixed times of the music. At 48 s of the music the
// title logo appears in a white flash; about 22 s later, or at once on a
// key, a click or pad input, the screen fades to black and returns.
//
// The screen runs its own loop of passes of two ticks. Its clock is the
// title music's position; where no device plays the stream (headless) or
// the music did not load, it is the engine clock since the music started.
// The animation draws from the engine's generator on a fixed seed, so it
// repeats on every run. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// An animated element of the screen. Positions are in 1/256 pixel, speeds
// in 1/256 pixel a pass, delays in passes.
struct TitleSprite {
    Rect rect;     // on screen
    Rect prevRect; // the previous pass's
    Rect homeRect;
    int8_t frame;
    int8_t direction; // -1 or 1
    int32_t x;
    int32_t y;
    int32_t homeX;
    int32_t homeY;
    int32_t speedX;
    int32_t speedY;
    int32_t targetX;
    int32_t targetY;
    int16_t delay;
    uint16_t animating;
    uint8_t moving;
    uint8_t done;
};

constexpr int kTitleFrames = 5;
constexpr int kTitleStars = 5;
constexpr int kStoryPages = 8;
constexpr int kStoryLines = 3;
// The text brightness of a page fully shown.
constexpr int16_t kTextFullBright = 24;

// Frames of "Title Animations" and the screen's two areas.
extern Rect headPict[kTitleFrames];
extern Rect feetPict[kTitleFrames];
extern Rect starPict[kTitleFrames];
extern Rect vultRect; // the vulture's body
extern Rect textRect; // the story's three lines

extern TitleSprite head;
extern TitleSprite feet;
extern TitleSprite star[kTitleStars];

// The screen's state. The screen runs once a run and keeps it.
extern uint8_t titleOn;    // the logo has appeared
extern uint8_t titleDone;  // the screen is finished
extern int16_t curText;    // the page shown, -1 before the first
extern int16_t fadeDir;    // the text's fade direction, -1 or 1
extern int16_t textBright; // 0 (hidden) to 24 (shown)
extern int32_t textDelay;  // the music time (quarter seconds) the page ends at
extern uint8_t textOn;     // a page is showing
extern int16_t shuffle;    // passes of feather ruffling left
extern Str255 textStr[kStoryLines];

void TitleScreen();
void SetupTitleRects();
void TitleSpriteDefaults();
// Advances the story for the music time t in quarter seconds.
void ProcessTitleText(int32_t t);
// The three lines of the page into textStr; pages above 7 leave them.
void BuildStoryText(int16_t page);
// One pass of feather ruffling: cells of the vulture's body copied from
// backPMAP into buildPMAP a few pixels astray.
void ShuffleBirdfeathers();

// The state at program start, for tests that run the screen again.
void ResetTitleScreenState();

// A probe for tests: called with each animation event as it fires
// ("blink", "dip", "turn", "feet", "feathers", "cricket 1", "cricket 2")
// and with "pass" at the end of every pass. Null removes it.
using TitleEventProc = void (*)(const char* event, void* user);
void SetTitleEventProc(TitleEventProc proc, void* user);
