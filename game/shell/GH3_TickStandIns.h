// Stand-ins for what the game screen and the logic tick call in parts of
// the game that later work builds, each named as the real function so that
// its owner's definition takes its place (delete the stand-in here when it
// lands):
//   the fades (FadeIn_GH, ZoomFadeOut, ZoomFadeIn): the engine's fader;
//   SetupGameView snaps the camera and redraws the status bar; GameOver
//     reloads the profile and ends the game;
//   MoveRopes records itself in the placement's request log while a room
//     is placed (GH3_PlaceRequests.h), else does nothing;
//   AnimateDoor steps the main screen's drawbridge (creak, slam, down);
//   AnimateEnemies and MoveEnemies run only the extras' steps, and those
//     (AnimateExtras, MoveExtras) only the markers' (GH3_Markers.h);
//   every other subsystem's operation the tick names: nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// The hero.
void RefillLives();
void GameOver();

// The world, the enemies and the story.
void AnimateEnemies();
void AnimateExtras();
void AnimateTavrin();
void AnimateDoor();
void AnimateSwitches();
void AnimateRocks();
void AnimateLifts();
void DayNightProcess();
void CheckGenerators();
void MoveBricks();
void MoveRopes();
void MoveWeapons();
void MoveRocks();
void MoveEnemies();
void MoveExtras();
void MoveTraps();
void MoveLifts();
void BounceLifts();
void HeroCheckHits();
void AnimateStoryText();
void TrainingProcess();
void DoSmallFlames(Rect* area, int16_t count);
void DoFireSmoke(Rect* area, int16_t count);
void DoSplash(int16_t frameSet, int16_t h, int16_t v, int16_t dv, int16_t count, uint8_t sound,
              int32_t scale);
void DisposeMorgrath();
void ExitLabyrinth();

// The fades and the game view's set-up.
void FadeIn_GH();
void ZoomFadeOut();
void ZoomFadeIn();
void SetupGameView();

// Demos and the hero's colours.
struct DemoInfo {
    Str255 levelName = {0}; // the room the demo starts in
};
extern DemoInfo demoINFO;
void SetupDemo();
