/*
 * Holds the play state as plain globals with their start values, and answers whether a demo is
 * running by asking mainDEMO each time, so that no copy of the recorder's state can go stale.
 * ResetStoryState is the one function here that writes the globals.
 */
#include "game/model/GH3_PlayState.h"

#include "engine/app/QN_Demo.h"

uint8_t gameOVER = 0;
uint8_t gameQUIT = 0;
uint8_t gameSAVE = 0;
uint8_t allORBS = 0;
uint8_t confirmQuit = 0;
uint8_t deathExtend = 0;
uint8_t musicFade = 1;
Point theMOUSE = {0, 0};
Point oldMOUSE = {0, 0};

int16_t secretDelay = 0;
uint8_t morgrathDEFEAT = 0;
int16_t storyTextSIZE = 0;
int16_t endGameTIME = 0;
int8_t holvikEndSTAGE = 0;
int8_t tavrinEndSTAGE = 0;
int8_t endGameSTAGE = 0;
int16_t storyTextNUM = 0;
uint8_t storyMODE = 0;
uint8_t letterboxOn = 0;
int16_t storyTextPAUSE = 0;
int16_t storyTextDELAY = 0;
uint8_t armorChase = 0;
uint8_t whiteFade = 0;

uint8_t inMAZE = 0;
uint8_t inLABY = 0;
uint8_t mazeSliceCHANGE = 0;
Rect oldMazePict = {0, 0, 0, 0};

uint8_t shakeCOUNT = 0;
Point shakeDIR = {0, 0};
Point shakeVALUE = {0, 0};

uint8_t halloweenMODE = 0;

// A new hero starts where the game's story begins.
Str255 gotoLevelNAME = "\x09Trouble 3";
Str255 testRunLevelNAME = {0};
Str255 testRunFileNAME = {0};

// Game flags, maze state and screen shake keep their values. Setting storyTextPAUSE to 0 also ends
// a wait of -1 that a scene script never released.
void ResetStoryState() {
    secretDelay = 0;
    morgrathDEFEAT = 0;
    storyTextSIZE = 0;
    endGameTIME = 0;
    holvikEndSTAGE = tavrinEndSTAGE = endGameSTAGE = 0;
    storyTextNUM = 0;
    storyMODE = letterboxOn = 0;
    storyTextPAUSE = storyTextDELAY = 0;
    armorChase = whiteFade = 0;
}

uint8_t DemoRunning() {
    const int16_t state = mainDEMO.GetState();
    return state == kDemoRecording || state == kDemoPlaying ? 1 : 0;
}

uint8_t DemoPlaying() {
    return mainDEMO.GetState() == kDemoPlaying ? 1 : 0;
}
