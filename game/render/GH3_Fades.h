// The game's screen transitions through the presentation's fader: the plain
// fade in and out, with the music following the brightness while musicFade
// is set; the oval zoom that closes the old room's view and opens the new
// one; the set-up of a freshly built room's view; and the pause with its
// picture. Every step is presented and lasts at least one tick (1/60 s).
//
// Main thread only; the fades hold the game loop while they run.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Brightens to 255 (no step when it is there already), then sets musicFade.
void FadeIn_GH();
// Hides the cursor and darkens to 0; with stopMusic and musicFade both set
// the two musics stop. Then sets musicFade.
void FadeOut_GH(uint8_t stopMusic);
// The new room, drawn into buildPMAP, opens from the picture's centre in a
// growing circle over black, the status bar with it.
void ZoomFadeIn();
// Black closes in over the frozen picture to the centre. After a game over
// the status bar is left as it is.
void ZoomFadeOut();
// A freshly built room: a black picture at brightness 0, the ropes, the sun,
// the moon and the stars in place, the sky's drift taken up, the room's
// cells prepared, the status bar drawn and the camera snapped to the hero.
void SetupGameView();

// Pauses a running game (the loops, the music and the echo held, the pause
// picture shown, menus and the cursor back) or resumes a paused one (all
// of it undone, the input gathered meanwhile dropped).
void PauseGame();
// The game view with the pause picture over it, presented.
void RefreshPauseScreen();
// The pause picture centred 4 pixels right of and below the picture's
// centre, presented.
void DrawGamePaused();

// Switches over the game window's lock, which presenting requires. No part
// of the game calls them.
void DisableFlushing();
void EnableFlushing();
uint8_t FlushingEnabled();

// ---- Exposed for the tests -----------------------------------------------------------------

// The zoom's circle at a brightness: the square of side b × 804 / 256
// centred on (320, 240), 800 at 255 (the picture's diagonal).
Rect ZoomOval(int16_t brightness);
// The columns [left, right) of row inside the circle inscribed in oval; false
// when the row misses it.
bool OvalRowSpan(const Rect& oval, int16_t row, int16_t* left, int16_t* right);
