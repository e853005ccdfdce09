// Stand-ins for what the main screen calls in parts of the game that later
// work builds, each named as the real function so that its owner's
// definition takes its place (delete the stand-in here when it lands):
//   the scene: InitDayNight, DayNightProcess's sky bodies (DrawSunMoon) and
//     AnimateStars do nothing; AnimateTorches steps each active torch a
//     frame; DrawDoor and DrawTorches draw their sprites plainly;
//   the themed controls: buttons and radios in the engine's ButtonList look
//     (controlsPMAP holds their normal looks at their screen places), the
//     current one outlined; their pad input reports no movement;
//   the themed lists (GH3_Lists.h): the roster as rows of text over its
//     frame; a click selects, a second click on the same row within the
//     double-click time reports 2; the wheel's pending distance scrolls;
//   the dialogs: ShowHandbook answers 0, ChooseDemo chooses nothing,
//     PlayDemo does nothing, OpenDemoFolder nothing, OpenDemoFile finds no
//     demo, GoToLevelDialog is cancelled.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

class GH3Buttons;
class GH3Radios;

void InitDayNight();
void AnimateStars();
void DrawSunMoon();
void AnimateTorches();
void DrawDoor();
void DrawTorches(const Rect* area);

// The controls' looks (see above); made on first use.
extern PixMapHandle controlsPMAP;
// Draws the buttons' and radios' normal looks into controlsPMAP and makes
// it their source.
void DrawControlLooks(GH3Buttons* buttons, GH3Radios* radios);
void DisposeControlLooks();

uint8_t ShowHandbook(int16_t page, uint8_t alignMouse);
// Answers whether a demo was chosen.
uint8_t ChooseDemo(uint8_t* alignMouse, void* info);
void PlayDemo();
void OpenDemoFolder();
// Answers whether the demo was found and opened.
uint8_t OpenDemoFile(ConstStringPtr name);
// Answers whether a room was chosen (its name into name).
uint8_t GoToLevelDialog(StringPtr name);
