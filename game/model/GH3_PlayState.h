// The state of the game being played: the flags the game screen, the logic
// tick and the subsystems read and set, the story and end-sequence state
// that a new game puts back to rest, and the screen shake.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// The game is to end: the next AnimationLoop closes the game screen.
extern uint8_t gameOVER;
// The player asked to quit; AnimationLoop confirms it.
extern uint8_t gameQUIT;
// The profile has changes that are not saved yet.
extern uint8_t gameSAVE;
extern uint8_t allORBS;
// While set, HelpBox offers "Quit" and "Cancel" in place of "Continue".
extern uint8_t confirmQuit;
// The hero's death countdown has been lengthened once (HeroDeath clears it).
extern uint8_t deathExtend;
// While set (from the start), the fades take the two musics' volume along
// with the brightness; every fade sets it again when it ends. The death's
// room reset clears it around its fades, which then leave the music alone.
extern uint8_t musicFade;
// The virtual mouse in game coordinates (640 x 480), which aiming reads.
extern Point theMOUSE;
extern Point oldMOUSE;

// The story and the end sequence; a new game sets them all to 0.
extern int16_t secretDelay;
extern uint8_t morgrathDEFEAT;
extern int16_t storyTextSIZE;
extern int16_t endGameTIME;
extern int8_t holvikEndSTAGE;
extern int8_t tavrinEndSTAGE;
extern int8_t endGameSTAGE;
extern int16_t storyTextNUM;
extern uint8_t storyMODE;
extern uint8_t letterboxOn;
// Ticks until the next story line may be fetched; -1 waits until a scene
// script sets it to 0.
extern int16_t storyTextPAUSE;
extern int16_t storyTextDELAY;
extern uint8_t armorChase;
extern uint8_t whiteFade;

// In a labyrinth or the hedge maze, and the maze picture last drawn.
extern uint8_t inMAZE;
extern uint8_t inLABY;
extern uint8_t mazeSliceCHANGE;
extern Rect oldMazePict;

// The screen shake: passes left, the directions shaken (signs dropped) and
// the offsets.
extern uint8_t shakeCOUNT;
extern Point shakeDIR;
extern Point shakeVALUE;

// Halloween: the guards wear the "Halloween 2" costume (set from the date).
extern uint8_t halloweenMODE;

// The room the game starts in when no demo or test run names one.
extern Str255 gotoLevelNAME;
// The level editor's test run: the custom file's room to start in, and
// the file's name in the custom levels folder.
extern Str255 testRunLevelNAME;
extern Str255 testRunFileNAME;

// Puts the story and end-sequence state above back to rest.
void ResetStoryState();

// The demo recorder (mainDEMO) is recording or playing the game: a game
// over then ends the demo instead of playing its scene, and a played
// demo's hero counts as saved in a save room as the recorded hero did.
// DemoPlaying: playing only.
uint8_t DemoRunning();
uint8_t DemoPlaying();
