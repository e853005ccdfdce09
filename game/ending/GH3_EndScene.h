// The end scene: the ocean with its reflection and ripples, the escape ship
// bobbing on it with the hero and the prince on deck and spray off its hull,
// and the credits rolling up the right of the picture. The end screen runs
// the three loops; the ocean also serves the room "The End" during play
// (room building sets it up, the sky drawing draws it, the extras animate
// it).
//
// The ship borrows game sprites: DOOR is the hull, BOLT the sails, WINCH the
// rigging, _BOSSPOW slots the spray; HERO and TAVRIN stand on deck.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_Momentum.h"
#include "engine/graphics/QN_Ripple.h"
#include "engine/platform/QN_MacTypes.h"
#include "game/render/GH3_ScrollLayer.h"

constexpr int kEndRipples = 6;
// The credits' lines below their title.
constexpr int kCreditLines = 26;

// The end scene's drawing record.
struct EndVars {
    Rect oceanPictRect = {0, 0, 0, 0}; // the ocean picture in the scratch map (enemyPMAP)
    Rect oceanRect = {0, 0, 0, 0};     // where the ocean shows: the picture's bottom 144 rows
    Rect oceanWorkRect = {0, 0, 0, 0}; // the working copy, below oceanPictRect
    Rect sceneBandRect = {0, 0, 0, 0}; // the band above the water line, which the water reflects
    Rect rippleSrc[kEndRipples] = {};
    Rect rippleDst[kEndRipples] = {};
    RippleInfo ripples[kEndRipples] = {};
    ScrollLayer skyLayer;
    int16_t creditsTop = 0;    // the credits title's top; 480 is just below the picture
    int16_t musicQuarters = 0; // the credits music's play time in quarter seconds
    double musicStart = 0;     // the music clock's seconds when the credits music began
    uint8_t creditsRolling = 0;
};

extern EndVars endVARS;
// The ship's centre, and where it heads.
extern MomentumPoint shipSrcePoint;
extern Point shipDestPoint;
// Set when the fade-out has reached black.
extern uint8_t endScreenDone;
// 1 fading in, -1 fading out.
extern int8_t endFadeDir;
// Ticks until the next step of the sky band (of the main screen's clouds
// too, which share it).
extern int8_t scrollDelay;

// waterEdgesFIX (GH3_RoomReset.h) asks DrawEndWater for one whole copy of
// the ocean strip, its edges included.

// The ocean's rectangles and ripples, and the picture "Ocean" drawn into the
// scratch map.
void SetupEndWater();
// The ocean, its reflection and ripples: with inGame 0 into buildPMAP over
// the whole picture; else through the room's water rectangle and region,
// behind the room's pieces.
void DrawEndWater(uint8_t inGame);
// The six ripples at rest, each swinging up to j + 1.
void ResetEndRipples();
// One step of the six ripples.
void AnimateEndWater();
// Sails, hero, hull, prince, waterline, rigging and spray, into buildPMAP.
void DrawEndShip();
// The 26 credit lines into storyTEXT, their title just below the picture.
void SetupCredits();

// The end screen's loops: one logic tick's animation and game steps, and
// one picture.
void AnimationLoop_End();
void GameLoop_End();
void GraphicsLoop_End();

// The credits music's clock in seconds: the stream's while a music is
// loaded, else the engine clock (a headless run streams nothing).
double EndMusicSeconds();
// The ship, its rigging and the two on deck, as the end screen opens: the
// hull at the picture's top-left corner, 16 px right and up; the point it
// bobs about at its centre.
void PlaceEndShip();
