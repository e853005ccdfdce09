// Presenting the game's picture and the frame-rate text drawn over it.
//
// Main thread only.
#pragma once

// Presents buildPMAP; in the black-and-white video mode the picture is
// dithered first. Every screen of the game presents through it.
void FlushToScreen_GH();
// With "Show FPS" on and the game not paused: fpsSTR at the top left of
// buildPMAP, in the rows above kBelowFPS.
void DrawFPS();
bool FPSShown();
// The first row below the frame-rate text, for what is drawn at the top
// left while it shows.
constexpr short kBelowFPS = 17;

// Called after every picture FlushToScreen_GH presents, with buildPMAP as
// shown (gh3sim keeps the last one). Null removes it.
using PresentedFrameProc = void (*)(void* user);
void SetPresentedFrameProc(PresentedFrameProc proc, void* user);
