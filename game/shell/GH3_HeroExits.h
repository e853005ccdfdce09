// The edges of play: the developer logo (no movie on Linux; the still
// variant) and the fade hooks the engine calls around the game window. The
// two operations that send the hero from the main screen into the castle or
// off to the training ground are the hero's (GH3_HeroMainScreen.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Returns at once: there is no movie player on Linux.
void TDRLMovie();
// The still logo: "TDRL" centred, brightening in, until a key, a click, a
// pad button or 300 passes, then fading out with the sound.
void TDRLScreen();
// backPMAP over the whole build picture, then the logo's source rectangle
// of otherPMAP at destination (dithered copy).
void DrawTDRLLogo(const Rect* source, const Rect* destination);
// The emulated gamma to black over 50 ticks (and the half-bright grey copy
// of the start-up colour table kept for VideoFadeIn).
void VideoFadeOut();
// Nothing before the start-up colour table is known; else from black back
// to the start-up gamma over 50 ticks.
void VideoFadeIn();
